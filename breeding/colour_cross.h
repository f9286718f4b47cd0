// The young a cock and a hen will give, per sex, in exact fractions: the cock's Z gametes with
// crossing-over along the chain B - D - Pa - Iv - Mo, the hen's Z to her sons and her W to her
// daughters, each autosomal locus by its four allele pairs, and dominant white's double dose
// dying in the egg when the settings say so.
#pragma once

#include <gmpxx.h>

#include <array>
#include <string>
#include <vector>

#include "breeding/colour_loci.h"
#include "breeding/colour_variety.h"
#include "data/genetics_settings.h"

enum class CockPhase { Cis, Trans, Unknown };

// A parent's genotype; a cock whose phase is not known is half one, half the other.
struct ColourParent {
  std::vector<std::pair<mpq_class, ColourGenotype>> mix;
};

// The genotype a variety's reading stands for: what shows (a recessive on both chromosomes, a
// dominant once), each declared carrier in, and what is not seen taken as wild. phase decides a
// cock's two carried Z when the variety leaves it open. False with the reason (UTF-8) when the
// variety was not understood or does not say enough ("jaspe" alone).
bool ParentOf(const VarietyReading& reading, bool hen, CockPhase phase, ColourParent& parent,
              std::string& error);

struct CrossRules {
  std::array<mpq_class, kZLoci - 1> recombination;  // between each locus of the chain and the next
  bool lethalDominantWhite = true;
};
CrossRules CrossRulesOf(const GeneticsSettings& settings);

struct YoungClass {
  ColourGenotype genotype;
  mpq_class fraction;  // of the sex's viable young
};

struct CrossResult {
  std::vector<YoungClass> sons, daughters;
  // The share of each sex's fertilised eggs that dies with dominant white twice; 0 when none.
  mpq_class lethal;
  std::array<bool, kLoci> inPlay{};  // where a parent has an allele other than the wild one
};

CrossResult Cross(const ColourParent& cock, const ColourParent& hen, const CrossRules& rules);
