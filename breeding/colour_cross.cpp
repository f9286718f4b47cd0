/*
 * Turns variety readings into parent genotypes and works out their young in exact fractions.
 * ParentOf has to succeed for both birds before Cross runs, because Cross reads the front entry of
 * each mix without testing for an empty one; CrossRulesOf turns the settings into its rules. Cross
 * builds the cock's Z gametes and the autosomal combinations apart, then multiplies them for sons
 * and for daughters, since the Z and the autosomes segregate independently.
 */
#include "breeding/colour_cross.h"

#include <algorithm>
#include <bit>
#include <map>

namespace {

// The single class a locus is seen in; -1 when there are several or it is unseen.
int SingleClass(const ColourObservation& seen, int locus) {
  const uint8_t mask = seen[locus];
  // One set bit is a certain class, so mask 0b100 gives 2, while 0b110 leaves two open and gives
  // -1.
  if (mask == AllClasses(locus) || std::popcount(mask) != 1) return -1;
  return std::countr_zero(mask);
}

using ZChromosome = std::array<uint8_t, kZLoci>;

ZChromosome WithFactors(ZChromosome z, const CarriedChromosome& c) {
  // A zero in put means "not named", so it leaves the allele already there and can never turn a
  // mutant back to wild.
  for (int l = 0; l < kZLoci; ++l)
    if (c.put[l]) z[l] = c.put[l];
  return z;
}

}  // namespace

bool ParentOf(const VarietyReading& reading, bool hen, CockPhase phase, ColourParent& parent,
              std::string& error) {
  // Cleared before any check, so a failed reading leaves no genotype of an earlier call behind.
  parent.mix.clear();
  if (!reading.Used()) {
    error = reading.error;
    return false;
  }
  ColourGenotype g;
  g.hen = hen;
  const ColourObservation& seen = reading.seen;
  for (int l = kZLoci; l < kLoci; ++l) {
    const int cls = SingleClass(seen, l);
    const uint8_t carried = reading.carried[l - kZLoci];
    // The pair when no case below replaces it: wild, or wild over the carried allele. An unseen
    // locus (cls -1) ends here too.
    std::array<uint8_t, 2> pair{0, carried};
    switch (l) {
      case kDominantWhite:
      case kIntensive:
        if (cls == 1) pair = {0, 1};
        break;
      case kRed:
        if (cls == 1) pair = {0, 1};
        if (cls == 2) pair = {1, 1};
        break;
      case kJaspe:
        // Mask 0b110 says that jaspe shows but leaves one dose or two open, and the two breed
        // differently, so no genotype is chosen.
        if (seen[l] == ((1u << 1) | (1u << 2))) {
          error = "con 'jaspe' solo no se sabe si es SD o DD: escribe jaspe SD o jaspe DD";
          return false;
        }
        if (cls == 1) pair = {0, 1};
        if (cls == 2) pair = {1, 1};
        break;
      case kOpal:
      case kPhaeo:
        if (cls == 1 || cls == 2) pair = {static_cast<uint8_t>(cls), static_cast<uint8_t>(cls)};
        // Class 3 is the compound, one of each mutant allele, unlike classes 1 and 2, which need
        // the same allele twice.
        if (cls == 3) pair = {1, 2};
        break;
      default:  // recessive: shown on both
        if (cls == 1) pair = {1, 1};
        break;
    }
    g.Pair(l) = pair;
  }
  ZChromosome visible{};
  for (int l = 0; l < kZLoci; ++l) visible[l] = VisibleZAllele(seen, l);
  // What shows is put on both Z; a carried factor then replaces alleles on one of them, so the
  // other keeps the visible allele.
  g.z[0] = g.z[1] = visible;
  if (hen) {
    g.z[1] = {};
    parent.mix.push_back({1, g});
    return true;
  }
  const auto& carried = reading.carriedZ;
  if (carried.size() == 1) g.z[1] = WithFactors(visible, carried[0]);
  // Phase matters when there are two carried chromosomes to place; otherwise one genotype takes
  // the whole weight.
  if (carried.size() != 2) {
    parent.mix.push_back({1, g});
    return true;
  }
  ColourGenotype cis = g, trans = g;
  // For a wild-looking cock carrying b and ag, cis is + + over b ag, and trans is b + over + ag.
  cis.z[1] = WithFactors(WithFactors(visible, carried[0]), carried[1]);
  trans.z[0] = WithFactors(visible, carried[0]);
  trans.z[1] = WithFactors(visible, carried[1]);
  // A variety that itself says trans wins over the phase passed in.
  if (reading.trans || phase == CockPhase::Trans)
    parent.mix.push_back({1, trans});
  else if (phase == CockPhase::Cis)
    parent.mix.push_back({1, cis});
  else
    parent.mix = {{mpq_class(1, 2), cis}, {mpq_class(1, 2), trans}};
  return true;
}

CrossRules CrossRulesOf(const GeneticsSettings& settings) {
  CrossRules rules;
  for (size_t i = 0; i < settings.recombination.size(); ++i) {
    // Settings are in thousandths. GMP does not reduce a fraction built from two integers and its
    // arithmetic expects it reduced, hence canonicalize: 50/1000 becomes 1/20.
    rules.recombination[i] = mpq_class(settings.recombination[i], 1000);
    rules.recombination[i].canonicalize();
  }
  // The sex-linked mosaic locus segregates freely from ivory.
  rules.recombination[kZLoci - 2] = mpq_class(1, 2);
  rules.lethalDominantWhite = settings.lethalDominantWhite;
  return rules;
}

CrossResult Cross(const ColourParent& cock, const ColourParent& hen, const CrossRules& rules) {
  CrossResult out;
  const ColourGenotype& mother = hen.mix.front().second;
  for (int l = 0; l < kLoci; ++l) {
    bool mutant = OnZ(l) ? mother.z[0][l] != 0 : mother.Pair(l)[0] || mother.Pair(l)[1];
    for (const auto& [w, g] : cock.mix)
      mutant = mutant || (OnZ(l) ? g.z[0][l] || g.z[1][l] : g.Pair(l)[0] || g.Pair(l)[1]);
    out.inPlay[l] = mutant;
  }

  // The cock's gametes: a start on either Z, and a switch of Z in each interval with its
  // recombination fraction, independently.
  std::map<ZChromosome, mpq_class> gametes;
  // Each genotype gives 2 starts by 16 switch patterns, 32 paths whose probabilities add up to its
  // weight. Bit l - 1 of switches is a crossing between loci l - 1 and l; paths that end in the
  // same alleles are summed in the map.
  for (const auto& [weight, g] : cock.mix) {
    for (int start = 0; start < 2; ++start) {
      for (unsigned switches = 0; switches < (1u << (kZLoci - 1)); ++switches) {
        mpq_class p = weight / 2;
        ZChromosome gamete{};
        int on = start;
        for (int l = 0; l < kZLoci; ++l) {
          if (l > 0) {
            const bool cross = switches & (1u << (l - 1));
            const mpq_class& r = rules.recombination[l - 1];
            p *= cross ? r : 1 - r;
            if (cross) on = 1 - on;
          }
          gamete[l] = g.z[on][l];
        }
        if (p != 0) gametes[gamete] += p;
      }
    }
  }

  // Each autosomal locus: the four allele pairs of the parents, a quarter each; all the loci
  // together in whole numbers of quarters, the eggs that die left out.
  using Autosomes = std::array<std::array<uint8_t, 2>, kLoci - kZLoci>;
  std::vector<std::pair<Autosomes, uint64_t>> autosomal{{Autosomes{}, 1}};
  // One entry of the mix is enough for the autosomes: cis and trans differ in their Z alone.
  const ColourGenotype& father = cock.mix.front().second;
  int lethalQuarters = 0;
  for (int l = kZLoci; l < kLoci; ++l) {
    // A locus with no mutant in either parent stays wild in every young and would add nothing but
    // work.
    if (!out.inPlay[l]) continue;
    std::vector<std::pair<std::array<uint8_t, 2>, uint64_t>> pairs;
    for (uint8_t a : father.Pair(l))
      for (uint8_t b : mother.Pair(l)) {
        // Sorted so that +/W and W/+ count as one pair with two quarters.
        const std::array<uint8_t, 2> pair{std::min(a, b), std::max(a, b)};
        // With +/W on both sides one quarter dies, and the rest keep counts 1 (+/+) and 2 (+/W),
        // so viable is 3 and the young are 1/3 and 2/3.
        if (l == kDominantWhite && pair[0] == 1 && rules.lethalDominantWhite) {
          ++lethalQuarters;
          continue;
        }
        const auto it = std::find_if(pairs.begin(), pairs.end(),
                                     [&](const auto& e) { return e.first == pair; });
        if (it == pairs.end())
          pairs.push_back({pair, 1});
        else
          ++it->second;
      }
    std::vector<std::pair<Autosomes, uint64_t>> next;
    next.reserve(autosomal.size() * pairs.size());
    for (const auto& [autosomes, count] : autosomal)
      for (const auto& [pair, quarters] : pairs) {
        next.push_back({autosomes, count * quarters});
        next.back().first[l - kZLoci] = pair;
      }
    autosomal = std::move(next);
  }
  out.lethal = mpq_class(lethalQuarters, 4);
  out.lethal.canonicalize();
  uint64_t viable = 0;
  for (const auto& e : autosomal) viable += e.second;

  for (bool daughters : {false, true}) {
    std::map<std::array<ZChromosome, 2>, mpq_class> zygotes;
    for (const auto& [gamete, p] : gametes) {
      std::array<ZChromosome, 2> z{gamete, {}};
      // Sorting a son's two Z gives his genotype one form, whichever parent each came from.
      if (!daughters) z = {std::min(gamete, mother.z[0]), std::max(gamete, mother.z[0])};
      zygotes[z] += p;
    }
    std::vector<YoungClass>& classes = daughters ? out.daughters : out.sons;
    classes.reserve(zygotes.size() * autosomal.size());
    mpq_class share;
    for (const auto& [z, p] : zygotes)
      for (const auto& [autosomes, count] : autosomal) {
        YoungClass& c = classes.emplace_back();
        c.genotype.hen = daughters;
        c.genotype.z = z;
        c.genotype.autosome = autosomes;
        // The share among the viable eggs: count of viable.
        mpz_set_ui(share.get_num_mpz_t(), count);
        mpz_set_ui(share.get_den_mpz_t(), viable);
        share.canonicalize();
        c.fraction = p * share;
      }
  }
  return out;
}
