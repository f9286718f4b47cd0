// Who carries what: for one colour factor, every asked bird's exact probability of showing it and
// of carrying it, from the whole recorded pedigree and every colour on the cards. One plan over
// the birds that carry information (the asked, the coloured, their ancestors), a junction tree
// calibrated in doubles for the probabilities and in Booleans for what is possible at all
// ("seguro", "no puede", "muestra", and records that cannot be true); exact rationals for the
// young of a pair to come. A pedigree too tangled for the memory bound is computed exactly
// around each asked bird instead, and says so.
#pragma once

#include <gmpxx.h>

#include <string>
#include <vector>

#include "breeding/colour_models.h"
#include "breeding/colour_pedigree.h"
#include "data/bird_name.h"
#include "data/genetics_settings.h"

// The largest table of an exact plan.
constexpr double kLargestTable = 4000000;

struct CarrierSide {
  bool present = false;  // the bird may be of this sex
  double shows = 0, carries = 0;
  bool mayShow = false, mayNotShow = false, mayCarry = false, mayNotCarry = false;
};

struct BirdCarrier {
  int bird = -1;
  std::array<CarrierSide, 2> side;  // as a male, as a hen
};

struct CarrierInference {
  bool impossible = false;
  ColourProblem problem;  // when impossible: the review's line
  bool approximate = false;
  int generations = 0;                  // around each bird, when approximate
  std::vector<BirdCarrier> birds;       // in the order asked
  std::vector<ColourProblem> declared;  // declared carriers the result contradicts
};

class PlanCache;

// The inference of one model for the birds asked (indices of the pedigree). factor is the one
// asked (-1: the model of the review, every factor of it). Declared carriers are checked for
// every asked bird that declares one of the model's factors (unless the settings use them).
// plans: kept from one model to the next of the same records (nullptr: none kept).
CarrierInference InferCarriers(const ColourPedigree& pedigree, const ColourModel& model,
                               const GeneticsSettings& settings, const std::vector<int>& asked,
                               const BirdNames& names, int factor = -1, PlanCache* plans = nullptr);

// The mutants the records show at each locus.
MutantsSeen MutantsOfRecords(const ColourPedigree& pedigree, bool withDeclared);

// The zygotes a son and a daughter of the cock and the hen would be, over the model's states,
// exact; impossible when the records cannot be true for the model.
struct YoungZygotes {
  bool impossible = false;
  bool tooLarge = false;  // the pedigree around the pair passes the bound
  std::vector<mpq_class> son, daughter;
};
YoungZygotes ZygotesOfPair(const ColourPedigree& pedigree, const ColourModel& model,
                           const GeneticsSettings& settings, int cock, int hen);
