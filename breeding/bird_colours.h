// The colour of a bird of the records: the varieties written on every card that names it as a
// parent, read and intersected locus by locus, with the carriers declared on its latest card.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "breeding/colour_variety.h"
#include "data/bird_sexes.h"

// A parent's entry on one card.
struct CardVariety {
  std::string variety;  // code page 437, trailing blanks dropped
  std::string breeder;  // the card's breeder number
  long season = 0;
  long pair = 0;  // the card's number in its season file
};

// Every card entry of every bird named as a parent, by key, in season then pair order. The
// error (Spanish, code page 437) names a season file that could not be read.
struct CardVarieties {
  std::unordered_map<std::string, std::vector<CardVariety>> byBird;
  std::string error;
};
CardVarieties VarietiesOnTheCards(const std::filesystem::path& dir);

// What the colours of birds are read from: the cards' varieties and the sexes, read once.
struct ColourRecords {
  CardVarieties cards;
  CardSexes sexes;
  RememberedSexes remembered;
  std::string error;  // a file that could not be read (Spanish, code page 437)
};
ColourRecords ColourRecordsOf(const std::filesystem::path& dir);

struct BirdColour {
  VarietyReading reading;
  std::string error;               // UTF-8: the cards disagree; the colour is then not used
  std::vector<std::string> notes;  // UTF-8: varieties not understood, warnings, no colour
};
// name is the bird as the texts write it ("12AB-401 (2026)").
BirdColour ColourOfBird(const std::vector<CardVariety>& cards, Sex sex, const VarietyRules& rules,
                        const std::string& name);
