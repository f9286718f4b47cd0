// The models of the carrier inference: one per colour factor, over its locus (bruno, ágata and
// satiné over B and D together, with their linkage, when the records show mutants at both), with
// the alleles in play, every bird's possible states, the founders' Hardy–Weinberg priors from the
// settings' frequencies, and the transmission of each state from the parents' states.
#pragma once

#include <gmpxx.h>

#include <array>
#include <string>
#include <vector>

#include "breeding/colour_loci.h"
#include "data/bird_sexes.h"
#include "data/genetics_settings.h"

// The factors in the settings' order (kGeneticsFactors).
enum GeneticsFactor : int {
  kFactorBruno,
  kFactorAgata,
  kFactorSatine,
  kFactorPastel,
  kFactorMarfil,
  kFactorOpal,
  kFactorOnix,
  kFactorFeo,
  kFactorTopacio,
  kFactorEumo,
  kFactorCobalto,
  kFactorUrucum,
  kFactorJaspe,
  kFactorBlancoRecesivo,
  kFactorBlancoDominante,
  kFactors
};

struct FactorInfo {
  const char* command;   // as zorvel portadores names it, and the CSV: "blanco-recesivo"
  const char* name;      // as the texts name it: "blanco recesivo"
  const char* feminine;  // "bruna"
  int locus;
  uint8_t allele;
  bool recessive;
};
const FactorInfo& InfoOf(int factor);
// The factor a typed name stands for (accents, capitals, "-" or "_" or a blank alike); -1 if none.
int FactorNamed(std::string_view utf8);

// Which mutant alleles a locus shows somewhere in the records: bit a for allele a.
using MutantsSeen = std::array<uint8_t, kLoci>;
// The mutants an observation allows to show at each locus (nothing for an unseen locus).
void AddMutantsShown(const ColourObservation& seen, MutantsSeen& mutants);
// The loci of each model the mutants seen call for: B and D together when both show one, every
// other locus that shows one alone; red, intensive and mosaic are never inferred.
std::vector<std::vector<int>> ModelLoci(const MutantsSeen& mutants);

class ColourModel {
 public:
  // The model for a factor: its locus (B and D together when both show mutants in the records),
  // the wild allele, the factor's, and every other mutant of those loci that the records show.
  static ColourModel ForFactor(int factor, const MutantsSeen& seen,
                               const GeneticsSettings& settings);
  // The model of one locus group with the mutants given (the review: no factor asked). group is
  // kBrown (B and D together when joint), or any other locus.
  static ColourModel ForLoci(const std::vector<int>& loci, const MutantsSeen& mutants,
                             const GeneticsSettings& settings);

  bool SexLinked() const { return sexLinked_; }
  const std::vector<int>& Loci() const { return loci_; }
  // The factors of the model's mutant alleles, in factor order.
  const std::vector<int>& Factors() const { return factors_; }
  // "(bruno/ágata)" and "bruno/agata".
  std::string Label() const;
  std::string CsvLabel() const;
  // The frequencies of the model's factors as the foot says them: "bruno 5 %, ágata 5 %".
  std::string FrequencyText() const;

  // States: pairs of haplotypes first (a cock, or any bird at an autosome), then single
  // haplotypes (a hen at the Z).
  int Haplotypes() const { return static_cast<int>(haplotypes_.size()); }
  int Pairs() const { return static_cast<int>(pairs_.size()); }
  int States() const { return Pairs() + (sexLinked_ ? Haplotypes() : 0); }
  bool IsPair(int state) const { return state < Pairs(); }
  // The states a bird of that sex may be in (both sexes' when unknown), a W/W never.
  std::vector<int> StatesOf(Sex sex) const;
  // Whether a state agrees with what a bird was seen to show.
  bool Allows(const ColourObservation& seen, int state) const;
  // Whether a state holds a Z carried as declared (the model's alleles put in), or the allele.
  bool HoldsChromosome(const std::array<uint8_t, kZLoci>& put, int state) const;
  bool HoldsAllele(int locus, uint8_t allele, int state) const;
  // The genotype of a state at the model's loci (other loci wild).
  ColourGenotype GenotypeOf(int state) const;

  bool Shows(int factor, int state) const;
  bool Carries(int factor, int state) const;

  // A founder's prior probability of each state for a bird of that sex; exact and as doubles.
  const std::vector<mpq_class>& Prior(Sex sex) const { return priorQ_[SexIndex(sex)]; }
  const std::vector<double>& PriorD(Sex sex) const { return priorD_[SexIndex(sex)]; }
  // P(child state | father state, mother state) for a child of that sex; -1 for a parent not in
  // the pedigree (its gamete from the founders' frequencies). zygote: dominant white twice is
  // kept (a young to come); otherwise the viable young only.
  const mpq_class& Child(Sex sex, int child, int father, int mother, bool zygote = false) const;
  double ChildD(Sex sex, int child, int father, int mother) const;

 private:
  ColourModel(const std::vector<int>& loci, const std::vector<std::vector<uint8_t>>& alleles,
              const GeneticsSettings& settings);
  static int SexIndex(Sex sex) { return sex == Sex::Male ? 0 : sex == Sex::Hen ? 1 : 2; }
  void Build();
  // A parent's gametes over the haplotypes (a pair state; -1 for the founders' frequencies).
  std::vector<mpq_class> Gametes(int state) const;
  bool Lethal(int state) const;

  std::vector<int> loci_;
  std::vector<std::vector<uint8_t>> alleles_;  // per model locus, wild first
  std::vector<std::array<uint8_t, 2>> haplotypes_;
  std::vector<std::pair<int, int>> pairs_;
  std::vector<int> factors_;
  bool sexLinked_ = false, lethal_ = false;
  mpq_class recombination_;
  std::vector<mpq_class> frequency_;  // per haplotype
  std::array<std::vector<mpq_class>, 3> priorQ_;
  std::array<std::vector<double>, 3> priorD_;
  // child[sex][zygote][((father+1) * (S+1) + mother+1) * S + child]
  std::array<std::array<std::vector<mpq_class>, 2>, 3> childQ_;
  std::array<std::vector<double>, 3> childD_;
  std::vector<int> frequencyOfFactor_;
};
