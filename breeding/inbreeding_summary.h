// What the tools, the screens and the certificate tell of a bird's inbreeding, or of the young a
// male and a hen would have: F, the generations it rests on, and the common ancestors' shares.
#pragma once

#include <string>
#include <vector>

#include "data/bird_base_reader.h"

// The common ancestors a breeder looks for stand in the last generations; beyond them every
// bird of a closed aviary is one, and listing them costs the square of the pedigree.
constexpr int kCommonAncestorGenerations = 6;

struct AncestorShare {
  std::string key, variety;  // code page 437
  double share;              // its part of F, largest first
};

struct InbreedingSummary {
  enum Outcome { Worked, NotInBase, Loop } outcome = Worked;
  std::string missingKey;                    // the bird not in the base
  std::string error;                         // the loop, in Spanish
  std::vector<std::string> keys, varieties;  // the bird, or the male and the hen, as found
  double f = 0;
  int generations = 0;
  std::vector<AncestorShare> common;
  // 0 when the shares cover the whole pedigree (and add up to F); else they cover only this many
  // last generations.
  int commonGenerations = 0;
};

// One key: the bird's own F; two: the F of the young of that male and hen. Over the whole
// recorded pedigree, or generations of it (0 for the whole).
InbreedingSummary SummarizeInbreeding(const BirdBaseReader& base,
                                      const std::vector<std::string>& keys, int generations = 0);
