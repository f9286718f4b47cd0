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
  long pair = 0;            // the card's number in its season file
  Sex slot = Sex::Unknown;  // the slot it stands in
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
  // UTF-8: the cards disagree ("12AB-401 (2026) anotado como 'Verde' (12AB 2025, pareja 3) y como
  // 'Bruno' (12AB 2026, pareja 8)"); the colour is then not used.
  std::string error;
  std::vector<std::string> notes;  // UTF-8: varieties not understood, warnings, no colour
  // What the review lists, each without the bird: "Verde pintón: no entiendo 'pinton'".
  std::vector<std::string> notUnderstood, henCarriers, disagreements;
  bool coloured = false;  // some card's variety was used
};
// name is the bird as the texts write it ("12AB-401 (2026)"). Each card is read with the sex of
// its slot (sex when the slot is not known). With keepGoing, cards that disagree at a locus leave
// that locus unseen and the rest is used.
BirdColour ColourOfBird(const std::vector<CardVariety>& cards, Sex sex, const VarietyRules& rules,
                        const std::string& name, bool keepGoing = false);
