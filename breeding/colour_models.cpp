/*
 * Builds the probability model of one locus, or of brown and dilute together, for the carrier
 * inference. The constructor makes the haplotypes from the alleles in use, then the unordered
 * pairs of them; a state is an index into those pairs or, for a hen at a Z locus, Pairs() plus a
 * haplotype index. Build then fills two kinds of table over the states: founder priors and the
 * chances of a child given its parents, in exact fractions and as doubles. The remaining methods
 * read a state back as a genotype to compare it with what was seen or declared.
 */
#include "breeding/colour_models.h"

#include <algorithm>
#include <bit>

namespace {

// The row number is the factor's number, so the order must match whatever indexes by factor, such
// as the settings' frequencies. Red, intensive and mosaic have no row.
constexpr FactorInfo kFactorInfo[kFactors] = {
    {"bruno", "bruno", "bruna", kBrown, 1, true},
    {"agata", "ágata", "ágata", kDilute, 1, true},
    {"satine", "satiné", "satiné", kDilute, 2, true},
    {"pastel", "pastel", "pastel", kPastel, 1, true},
    {"marfil", "marfil", "marfil", kIvory, 1, true},
    {"opal", "opal", "opal", kOpal, 1, true},
    {"onix", "ónix", "ónix", kOpal, 2, true},
    {"feo", "feo", "feo", kPhaeo, 1, true},
    {"topacio", "topacio", "topacio", kPhaeo, 2, true},
    {"eumo", "eumo", "eumo", kEumo, 1, true},
    {"cobalto", "cobalto", "cobalto", kCobalt, 1, true},
    {"urucum", "urucum", "urucum", kUrucum, 1, true},
    {"jaspe", "jaspe", "jaspe", kJaspe, 1, false},
    {"blanco-recesivo", "blanco recesivo", "blanco recesivo", kRecessiveWhite, 1, true},
    {"blanco-dominante", "blanco dominante", "blanco dominante", kDominantWhite, 1, false},
};

// The constructor uses the result as an index without testing for -1, so every mutant allele given
// to a model needs a row in the table.
int FactorOf(int locus, uint8_t allele) {
  for (int f = 0; f < kFactors; ++f)
    if (kFactorInfo[f].locus == locus && kFactorInfo[f].allele == allele) return f;
  return -1;
}

// The plain letters of a name: accents dropped, lower case, "-", "_" and blanks alike.
std::string Plain(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // In UTF-8 the accented Latin letters are 0xC3 and a second byte, both consumed here: "Ónix"
    // becomes "onix". A letter outside the table becomes '?', which matches no command.
    if (c == 0xC3 && i + 1 < utf8.size()) {
      const unsigned char d = static_cast<unsigned char>(utf8[++i]);
      static constexpr std::pair<unsigned char, char> kFolds[] = {
          {0xA1, 'a'}, {0x81, 'a'}, {0xA9, 'e'}, {0x89, 'e'}, {0xAD, 'i'},
          {0x8D, 'i'}, {0xB3, 'o'}, {0x93, 'o'}, {0xBA, 'u'}, {0x9A, 'u'},
          {0xBC, 'u'}, {0x9C, 'u'}, {0xB1, 'n'}, {0x91, 'n'}};
      char plain = '?';
      for (auto [byte, letter] : kFolds)
        if (byte == d) plain = letter;
      out += plain;
    } else if (c == '_' || c == ' ') {
      out += '-';
    } else {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  return out;
}

mpq_class Fraction(long num, long den) {
  // The two-integer constructor does not reduce, and GMP arithmetic expects reduced fractions.
  mpq_class q(num, den);
  q.canonicalize();
  return q;
}

}  // namespace

const FactorInfo& InfoOf(int factor) {
  // No range check: a -1 from FactorNamed has to be caught by the caller.
  return kFactorInfo[factor];
}

int FactorNamed(std::string_view utf8) {
  // Matches the whole command, so "Blanco recesivo" is found as "blanco-recesivo" but "blanco"
  // alone gives -1.
  const std::string plain = Plain(utf8);
  for (int f = 0; f < kFactors; ++f)
    if (plain == kFactorInfo[f].command) return f;
  return -1;
}

std::vector<std::vector<int>> ModelLoci(const MutantsSeen& mutants) {
  std::vector<std::vector<int>> groups;
  // Brown and dilute are linked, so with mutants at both they share one model. Every other locus
  // stands alone, pastel and ivory included although they are on the Z too. With b, ag and op in
  // use the groups are {B, D} and {Op}.
  if (mutants[kBrown] && mutants[kDilute])
    groups.push_back({kBrown, kDilute});
  else
    for (int l : {kBrown, kDilute})
      if (mutants[static_cast<size_t>(l)]) groups.push_back({l});
  for (int l = kPastel; l < kLoci; ++l)
    if (l != kMosaic && l != kRed && l != kIntensive && mutants[static_cast<size_t>(l)])
      groups.push_back({l});
  return groups;
}

// Adds to mutants and clears nothing, so calling it for bird after bird gathers the alleles of
// them all.
void AddMutantsShown(const ColourObservation& seen, MutantsSeen& mutants) {
  for (int l = 0; l < kLoci; ++l) {
    const uint8_t mask = seen[l];
    // A mask with every class open is an unseen locus and tells nothing about mutants.
    if (mask == AllClasses(l)) continue;
    // The classes in which each mutant shows.
    if (l == kOpal || l == kPhaeo) {
      // Class 3, the compound, holds both alleles, so bit 3 is in both masks: op may show in
      // classes 1 and 3, ox in 2 and 3.
      if (mask & 0b1010) mutants[l] |= 1u << 1;
      if (mask & 0b1100) mutants[l] |= 1u << 2;
    } else if (l == kDilute) {
      // Here the class is the allele shown. An ág/sa cock shows ágata and so adds ag but not sa.
      if (mask & 0b010) mutants[l] |= 1u << 1;
      if (mask & 0b100) mutants[l] |= 1u << 2;
    } else if (mask & ~1u) {
      mutants[l] |= 1u << 1;
    }
  }
}

// Takes one locus or two, in chain order when two, with the wild allele first in each list.
ColourModel::ColourModel(const std::vector<int>& loci,
                         const std::vector<std::vector<uint8_t>>& alleles,
                         const GeneticsSettings& settings)
    : loci_(loci), alleles_(alleles) {
  sexLinked_ = OnZ(loci.front());
  lethal_ = loci.front() == kDominantWhite && settings.lethalDominantWhite;
  // The first interval of the chain, B to D; Gametes uses it when the model has two loci.
  recombination_ = Fraction(settings.recombination[0], 1000);
  // Allele frequencies from the settings, wild the rest; haplotypes in linkage equilibrium.
  std::vector<std::vector<mpq_class>> frequency(loci.size());
  for (size_t k = 0; k < loci.size(); ++k) {
    // Wild takes what the mutants leave: with ag at 20 and sa at 10 thousandths it is 970/1000.
    mpq_class wild = 1;
    frequency[k].resize(alleles[k].size());
    for (size_t a = 1; a < alleles[k].size(); ++a) {
      const int factor = FactorOf(loci[k], alleles[k][a]);
      frequency[k][a] = Fraction(settings.frequency[static_cast<size_t>(factor)], 1000);
      wild -= frequency[k][a];
      factors_.push_back(factor);
    }
    frequency[k][0] = wild;
  }
  // Sorted before frequencyOfFactor_ is filled, because FrequencyText reads the two lists by the
  // same index.
  std::sort(factors_.begin(), factors_.end());
  // Haplotype 0 is wild throughout. With b, ag and sa in use there are 2 x 3 = 6 haplotypes, 21
  // pairs, and 6 more states for hens.
  for (size_t a = 0; a < alleles[0].size(); ++a)
    for (size_t b = 0; b < (loci.size() > 1 ? alleles[1].size() : 1); ++b) {
      haplotypes_.push_back({alleles[0][a], loci.size() > 1 ? alleles[1][b] : uint8_t{0}});
      frequency_.push_back(frequency[0][a] * (loci.size() > 1 ? frequency[1][b] : mpq_class(1)));
    }
  for (int i = 0; i < Haplotypes(); ++i)
    for (int j = i; j < Haplotypes(); ++j) pairs_.push_back({i, j});
  for (int f : factors_) frequencyOfFactor_.push_back(settings.frequency[static_cast<size_t>(f)]);
  // Comes last because the tables need the haplotypes, their frequencies and the pairs.
  Build();
}

ColourModel ColourModel::ForLoci(const std::vector<int>& loci, const MutantsSeen& mutants,
                                 const GeneticsSettings& settings) {
  std::vector<std::vector<uint8_t>> alleles;
  for (int l : loci) {
    std::vector<uint8_t> list{0};
    for (uint8_t a = 1; a < kLocusInfo[l].alleles; ++a)
      if (mutants[l] & (1u << a)) list.push_back(a);
    alleles.push_back(list);
  }
  return ColourModel(loci, alleles, settings);
}

ColourModel ColourModel::ForFactor(int factor, const MutantsSeen& seen,
                                   const GeneticsSettings& settings) {
  const FactorInfo& info = kFactorInfo[factor];
  MutantsSeen mutants = seen;
  // The factor asked for gets its allele even if no bird has shown it, or the model could not
  // speak of it.
  mutants[info.locus] |= 1u << info.allele;
  std::vector<int> loci{info.locus};
  // Tested on seen, before the added allele: with ágata alone in the records, a question about
  // bruno gets a model of B by itself.
  if ((info.locus == kBrown || info.locus == kDilute) && seen[kBrown] && seen[kDilute])
    loci = {kBrown, kDilute};
  return ForLoci(loci, mutants, settings);
}

std::string ColourModel::Label() const {
  std::string out = "(";
  for (size_t i = 0; i < factors_.size(); ++i)
    out += (i ? "/" : "") + std::string(kFactorInfo[factors_[i]].name);
  return out + ")";
}

std::string ColourModel::CsvLabel() const {
  std::string out;
  for (size_t i = 0; i < factors_.size(); ++i)
    out += (i ? "/" : "") + std::string(kFactorInfo[factors_[i]].command);
  return out;
}

std::string ColourModel::FrequencyText() const {
  std::string out;
  for (size_t i = 0; i < factors_.size(); ++i)
    out += (i ? ", " : "") + std::string(kFactorInfo[factors_[i]].name) + " " +
           TenthsText(frequencyOfFactor_[i], true) + " %";
  return out;
}

ColourGenotype ColourModel::GenotypeOf(int state) const {
  ColourGenotype g;
  // Marks a single-Z state, not the bird's sex: at an autosome a hen's state is a pair too and
  // leaves this false.
  g.hen = !IsPair(state);
  const auto put = [&](int which, int hap) {
    for (size_t k = 0; k < loci_.size(); ++k) {
      const int l = loci_[k];
      const uint8_t allele = haplotypes_[static_cast<size_t>(hap)][k];
      if (OnZ(l))
        g.z[static_cast<size_t>(which)][static_cast<size_t>(l)] = allele;
      else
        g.Pair(l)[static_cast<size_t>(which)] = allele;
    }
  };
  if (IsPair(state)) {
    put(0, pairs_[static_cast<size_t>(state)].first);
    put(1, pairs_[static_cast<size_t>(state)].second);
  } else {
    put(0, state - Pairs());
  }
  return g;
}

bool ColourModel::Lethal(int state) const {
  // True for W/W alone, and then only if the settings make it lethal; in other models lethal_ is
  // false.
  if (!lethal_ || !IsPair(state)) return false;
  const auto [i, j] = pairs_[static_cast<size_t>(state)];
  return haplotypes_[static_cast<size_t>(i)][0] == 1 && haplotypes_[static_cast<size_t>(j)][0] == 1;
}

std::vector<int> ColourModel::StatesOf(Sex sex) const {
  std::vector<int> out;
  // An unknown sex at a Z locus gets both the cocks' pairs and the hens' single haplotypes.
  if (!sexLinked_ || sex != Sex::Hen)
    for (int s = 0; s < Pairs(); ++s)
      if (!Lethal(s)) out.push_back(s);
  if (sexLinked_ && sex != Sex::Male)
    for (int s = Pairs(); s < States(); ++s) out.push_back(s);
  return out;
}

bool ColourModel::Allows(const ColourObservation& seen, int state) const {
  const ColourGenotype g = GenotypeOf(state);
  // Every locus of the model must agree; an unseen one has all its bits set and rules nothing out.
  for (int l : loci_)
    if (!(seen[l] & (1u << VisibleClass(g, l)))) return false;
  return true;
}

// Asks whether one chromosome bears all the named mutants together: for b and ag, the pair b ag
// over + + does, while b + over + ag does not. put is indexed by Z locus, so this is for
// sex-linked models.
bool ColourModel::HoldsChromosome(const std::array<uint8_t, kZLoci>& put, int state) const {
  const auto holds = [&](int hap) {
    bool named = false;
    for (size_t k = 0; k < loci_.size(); ++k) {
      const int l = loci_[k];
      if (!put[static_cast<size_t>(l)]) continue;
      named = true;
      if (haplotypes_[static_cast<size_t>(hap)][k] != put[static_cast<size_t>(l)]) return false;
    }
    // A chromosome that names nothing at this model's loci gives false, not a match by default.
    return named;
  };
  if (!IsPair(state)) return holds(state - Pairs());
  const auto [i, j] = pairs_[static_cast<size_t>(state)];
  return holds(i) || holds(j);
}

bool ColourModel::HoldsAllele(int locus, uint8_t allele, int state) const {
  // Counts any dose, shown or hidden. A locus outside the model reads as wild.
  const ColourGenotype g = GenotypeOf(state);
  if (OnZ(locus))
    return g.z[0][static_cast<size_t>(locus)] == allele ||
           (!g.hen && g.z[1][static_cast<size_t>(locus)] == allele);
  return g.Pair(locus)[0] == allele || g.Pair(locus)[1] == allele;
}

bool ColourModel::Shows(int factor, int state) const {
  const FactorInfo& info = kFactorInfo[factor];
  const ColourGenotype g = GenotypeOf(state);
  const int l = info.locus;
  const uint8_t m = info.allele;
  if (OnZ(l)) {
    if (g.hen) return g.z[0][static_cast<size_t>(l)] == m;
    // Alleles are numbered from the most dominant, so the smaller one is what a cock shows.
    const uint8_t x = std::min(g.z[0][static_cast<size_t>(l)], g.z[1][static_cast<size_t>(l)]);
    return x == m;  // ágata shows on ág/ág and ág/sa: the more dominant allele
  }
  const auto [x, y] = std::minmax(g.Pair(l)[0], g.Pair(l)[1]);
  if (!info.recessive) return y == m || x == m;
  // op/ox and a/tz count as showing both of their factors, and so as carrying neither in Carries.
  if ((l == kOpal || l == kPhaeo) && x == 1 && y == 2) return true;  // the compound
  return x == m && y == m;
}

bool ColourModel::Carries(int factor, int state) const {
  const FactorInfo& info = kFactorInfo[factor];
  // A dominant factor is seen in one dose, so it has no hidden carriers.
  if (!info.recessive) return false;
  const ColourGenotype g = GenotypeOf(state);
  const int l = info.locus;
  const uint8_t m = info.allele;
  if (OnZ(l)) {
    if (g.hen) return false;
    const auto [x, y] = std::minmax(g.z[0][static_cast<size_t>(l)], g.z[1][static_cast<size_t>(l)]);
    // Satiné is recessive to ágata as well as to wild, so both +/sa and ág/sa carry it, the second
    // while showing ágata.
    if (l == kDilute && m == 2) return y == 2 && x != 2;  // satiné under + or ágata
    return x == 0 && y == m;
  }
  const auto [x, y] = std::minmax(g.Pair(l)[0], g.Pair(l)[1]);
  return x == 0 && y == m;
}

std::vector<mpq_class> ColourModel::Gametes(int state) const {
  std::vector<mpq_class> out(static_cast<size_t>(Haplotypes()), 0);
  // A negative state is an unknown parent, whose gamete is a random draw from the founders'
  // haplotypes.
  if (state < 0) return frequency_;
  const auto [i, j] = pairs_[static_cast<size_t>(state)];
  if (loci_.size() == 1) {
    // Added, not assigned: in a pair of equal haplotypes both halves fall on the same entry and
    // make 1.
    out[static_cast<size_t>(i)] += mpq_class(1, 2);
    out[static_cast<size_t>(j)] += mpq_class(1, 2);
    return out;
  }
  // Two linked loci: the parental haplotypes and the two recombinants.
  const mpq_class parental = (1 - recombination_) / 2, recombinant = recombination_ / 2;
  const auto hapOf = [&](uint8_t b, uint8_t d) {
    for (int h = 0; h < Haplotypes(); ++h)
      if (haplotypes_[static_cast<size_t>(h)][0] == b &&
          haplotypes_[static_cast<size_t>(h)][1] == d)
        return h;
    // Not reached in practice: the constructor lists every combination of the two loci's alleles.
    return 0;
  };
  const auto& hi = haplotypes_[static_cast<size_t>(i)];
  const auto& hj = haplotypes_[static_cast<size_t>(j)];
  out[static_cast<size_t>(i)] += parental;
  out[static_cast<size_t>(j)] += parental;
  // When the two haplotypes agree at a locus the recombinants equal the parentals, and the sums
  // come back to a half each.
  out[static_cast<size_t>(hapOf(hi[0], hj[1]))] += recombinant;
  out[static_cast<size_t>(hapOf(hj[0], hi[1]))] += recombinant;
  return out;
}

void ColourModel::Build() {
  const int S = States();
  // Founders: Hardy–Weinberg, each sex; an unknown sex is half each; W/W left out.
  for (Sex sex : {Sex::Male, Sex::Hen, Sex::Unknown}) {
    std::vector<mpq_class> prior(static_cast<size_t>(S), 0);
    // Halving keeps the cock states and the hen states of an unknown sex adding up to 1 together.
    const mpq_class weight = sexLinked_ && sex == Sex::Unknown ? mpq_class(1, 2) : mpq_class(1);
    if (!sexLinked_ || sex != Sex::Hen)
      for (int s = 0; s < Pairs(); ++s) {
        if (Lethal(s)) continue;
        const auto [i, j] = pairs_[static_cast<size_t>(s)];
        // A pair with i < j stands for both orders of inheritance, hence the factor 2.
        prior[static_cast<size_t>(s)] = weight * frequency_[static_cast<size_t>(i)] *
                                        frequency_[static_cast<size_t>(j)] * (i == j ? 1 : 2);
      }
    if (sexLinked_ && sex != Sex::Male)
      for (int h = 0; h < Haplotypes(); ++h)
        prior[static_cast<size_t>(Pairs() + h)] = weight * frequency_[static_cast<size_t>(h)];
    mpq_class sum = 0;
    for (const mpq_class& p : prior) sum += p;
    // Makes up for the W/W left out: with W at 1/10 the rest are 81/100 and 18/100, which become
    // 9/11 and 2/11.
    for (mpq_class& p : prior) p /= sum;
    const int k = SexIndex(sex);
    priorQ_[static_cast<size_t>(k)] = prior;
    priorD_[static_cast<size_t>(k)].clear();
    for (const mpq_class& p : prior) priorD_[static_cast<size_t>(k)].push_back(p.get_d());
  }
  // Transmission: every father state (or none) with every mother state (or none).
  for (Sex sex : {Sex::Male, Sex::Hen, Sex::Unknown}) {
    const size_t k = static_cast<size_t>(SexIndex(sex));
    // The false table gives chances among viable young; the true one keeps the share of W/W as it
    // is at fertilisation.
    for (bool zygote : {false, true}) {
      auto& table = childQ_[k][zygote];
      // S + 1 parent rows because row 0 is the unknown parent, -1. With 27 states a table has 28 x
      // 28 x 27 = 21168 entries. Impossible parents are skipped below and keep their zeros.
      table.assign(static_cast<size_t>((S + 1) * (S + 1) * S), 0);
      for (int f = -1; f < S; ++f) {
        if (f >= 0 && (!IsPair(f) || Lethal(f))) continue;  // a father is a pair
        const std::vector<mpq_class> fromFather = Gametes(f);
        for (int m = -1; m < S; ++m) {
          if (m >= 0 && sexLinked_ && IsPair(m)) continue;  // a mother at the Z is one haplotype
          if (m >= 0 && !sexLinked_ && Lethal(m)) continue;
          std::vector<mpq_class> fromMother;
          if (!sexLinked_) {
            fromMother = Gametes(m);
          } else if (m >= 0) {
            fromMother.assign(static_cast<size_t>(Haplotypes()), 0);
            // A hen hands her one Z to her sons whole, with no crossing-over.
            fromMother[static_cast<size_t>(m - Pairs())] = 1;
          } else {
            fromMother = frequency_;
          }
          std::vector<mpq_class> child(static_cast<size_t>(S), 0);
          const mpq_class weight =
              sexLinked_ && sex == Sex::Unknown ? mpq_class(1, 2) : mpq_class(1);
          // Sons (and every bird at an autosome): a gamete of each parent.
          if (!sexLinked_ || sex != Sex::Hen)
            for (int s = 0; s < Pairs(); ++s) {
              const auto [i, j] = pairs_[static_cast<size_t>(s)];
              // Father's gamete i with mother's j, and for unlike haplotypes the reverse as well.
              // A +/b cock with a b hen gives a +/b son with 1/2 x 1 + 1/2 x 0 = 1/2.
              mpq_class p = fromFather[static_cast<size_t>(i)] * fromMother[static_cast<size_t>(j)];
              if (i != j)
                p += fromFather[static_cast<size_t>(j)] * fromMother[static_cast<size_t>(i)];
              child[static_cast<size_t>(s)] = weight * p;
            }
          // Daughters at the Z: the father's gamete; the mother gives her W.
          if (sexLinked_ && sex != Sex::Male)
            for (int h = 0; h < Haplotypes(); ++h)
              child[static_cast<size_t>(Pairs() + h)] = weight * fromFather[static_cast<size_t>(h)];
          if (!zygote) {
            // Two +/W parents lose 1/4, leaving 3/4 viable, so +/W rises from 1/2 to 2/3 of the
            // young.
            mpq_class viable = 0;
            for (int s = 0; s < S; ++s)
              if (Lethal(s))
                child[static_cast<size_t>(s)] = 0;
              else
                viable += child[static_cast<size_t>(s)];
            // If no child is viable the row stays at zero instead of dividing by zero.
            if (sgn(viable) != 0)
              for (mpq_class& p : child) p /= viable;
          }
          for (int s = 0; s < S; ++s)
            table[static_cast<size_t>(((f + 1) * (S + 1) + m + 1) * S + s)] =
                child[static_cast<size_t>(s)];
        }
      }
    }
    childD_[k].clear();
    // Doubles are kept for the viable table alone, which is why ChildD takes no zygote argument.
    for (const mpq_class& p : childQ_[k][0]) childD_[k].push_back(p.get_d());
  }
}

// father and mother may be -1 for unknown, and the index must follow the layout written in Build.
// An impossible parent, such as a single-Z state given as father, reads 0. The reference points
// into the model's table, so it must not outlive the model.
const mpq_class& ColourModel::Child(Sex sex, int child, int father, int mother, bool zygote) const {
  const int S = States();
  return childQ_[static_cast<size_t>(SexIndex(sex))][zygote]
                [static_cast<size_t>(((father + 1) * (S + 1) + mother + 1) * S + child)];
}

double ColourModel::ChildD(Sex sex, int child, int father, int mother) const {
  const int S = States();
  return childD_[static_cast<size_t>(SexIndex(sex))]
                [static_cast<size_t>(((father + 1) * (S + 1) + mother + 1) * S + child)];
}
