// The records the carrier inference reads: the birds that carry information (those of the cards
// with their colours, the birds asked about, the sexes given) and every ancestor the bird base
// records for them, each with its parents, its sex, what all its cards' varieties say it shows
// (intersected locus by locus), the carriers declared on its latest card, and the problems the
// records themselves hold. A bird with no colour and no descendants says nothing of the others,
// so the rest of the base is left out.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "breeding/colour_variety.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/bird_sexes.h"
#include "data/genetics_settings.h"

struct ColourBird {
  std::string key;  // code page 437, trailing blanks dropped
  int father = -1, mother = -1;
  Sex sex = Sex::Unknown;
  ColourObservation seen = Unseen();
  bool coloured = false;  // a card's variety says something of it
  // The carriers its latest card declares.
  std::vector<CarriedChromosome> carriedZ;
  std::array<uint8_t, kLoci - kZLoci> carried{};
  std::string variety;  // its latest card's variety (code page 437), for its name
};

// One problem of the colours, as the review lists them.
struct ColourProblem {
  enum Kind { NotUnderstood, HenCarrier, BothSlots, Disagree, Impossible, Declared };
  Kind kind = NotUnderstood;
  std::string factor;              // for the CSV: "bruno", "bruno/agata"; empty when none
  std::string bird;                // the bird the line begins with ("12AB-401 (2026)"), or empty
  std::string problem;             // the rest of the line (UTF-8)
  std::vector<std::string> birds;  // every bird named, "12AB-401 (2026)"
  std::string key;                 // for the order within a kind
  std::string Line() const { return bird.empty() ? problem : bird + " " + problem; }
};

struct ColourPedigree {
  std::vector<ColourBird> birds;  // in key order
  std::unordered_map<std::string, int> index;
  std::vector<std::vector<int>> children;
  std::vector<ColourProblem> problems;  // the records' own (not the inference's)
  std::string error;                    // a file that could not be read (code page 437)
  int IndexOf(const std::string& key) const {
    const auto it = index.find(key);
    return it == index.end() ? -1 : it->second;
  }
};

// The pedigree of the data folder. also: keys of birds asked about, gathered whether or not they
// carry information (a bird not in the base nor on a card is left out).
ColourPedigree GatherColourPedigree(const std::filesystem::path& dir, const BirdBaseReader& base,
                                    const BirdNames& names, const GeneticsSettings& settings,
                                    const std::vector<std::string>& also = {});

// "12AB-401 (2026) Verde": a bird with the variety of its latest card.
std::string ColourBirdName(const ColourPedigree& pedigree, const BirdNames& names, int bird);
