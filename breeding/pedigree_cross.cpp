/*
 * Works out exact genotype odds for a pair's sons and daughters by multiplying independent groups
 * of loci into one distribution per sex. PedigreeCross gathers the mutants that matter from the
 * pedigree and from the varieties' cross, then folds each group into both distributions with
 * Combine, starting from an all-wild bird. A group the pedigree makes impossible is put off and
 * joins those read from the varieties' cross. Doomed dominant whites are taken out last, because
 * their share can only be summed over the finished genotypes.
 */
#include "breeding/pedigree_cross.h"

#include <deque>
#include <map>
#include <tuple>

#include "breeding/carrier_inference.h"
#include "breeding/colour_models.h"

namespace {

// A distribution over genotypes set at some loci only (the others wild).
using Key = std::tuple<bool, std::array<std::array<uint8_t, kZLoci>, 2>,
                       std::array<std::array<uint8_t, 2>, kLoci - kZLoci>>;
using Distribution = std::map<Key, mpq_class>;

Key KeyOf(ColourGenotype g) {
  // A cock's two Z chromosomes have no order, so they are sorted and A/B and B/A add up under one
  // key. A hen's stay in place, as her z[1] is no second chromosome.
  if (!g.hen && g.z[1] < g.z[0]) std::swap(g.z[0], g.z[1]);
  for (auto& pair : g.autosome)
    if (pair[1] < pair[0]) std::swap(pair[0], pair[1]);
  return {g.hen, g.z, g.autosome};
}

ColourGenotype GenotypeOf(const Key& k) {
  ColourGenotype g;
  g.hen = std::get<0>(k);
  g.z = std::get<1>(k);
  g.autosome = std::get<2>(k);
  return g;
}

// The genotype at the loci only.
ColourGenotype Restricted(const ColourGenotype& g, const std::vector<int>& loci) {
  ColourGenotype out;
  out.hen = g.hen;
  for (int l : loci) {
    if (OnZ(l)) {
      out.z[0][static_cast<size_t>(l)] = g.z[0][static_cast<size_t>(l)];
      out.z[1][static_cast<size_t>(l)] = g.z[1][static_cast<size_t>(l)];
    } else {
      out.Pair(l) = g.Pair(l);
    }
  }
  return out;
}

// b's loci put into a's genotype: at the Z of a cock heterozygous in both, either way at half.
Distribution Combine(const Distribution& a, const Distribution& b, const std::vector<int>& loci) {
  Distribution out;
  const bool onZ = OnZ(loci.front());
  for (const auto& [ka, pa] : a)
    for (const auto& [kb, pb] : b) {
      const ColourGenotype x = GenotypeOf(ka), y = GenotypeOf(kb);
      const auto put = [&](bool swapped, const mpq_class& weight) {
        ColourGenotype g = x;
        for (int l : loci) {
          if (OnZ(l)) {
            g.z[0][static_cast<size_t>(l)] = y.z[swapped ? 1 : 0][static_cast<size_t>(l)];
            g.z[1][static_cast<size_t>(l)] = y.z[swapped ? 0 : 1][static_cast<size_t>(l)];
          } else {
            g.Pair(l) = y.Pair(l);
          }
        }
        out[KeyOf(g)] += pa * pb * weight;
      };
      // With A/wild in x and B/wild in y, A and B may lie on the same Z or on opposite ones, so
      // AB/wild and A/B each get half of pa * pb: from 1/2 and 1/2, 1/8 each. If either side has
      // two equal Zs, swapping gives the same key and one put is enough.
      const bool both = onZ && !x.hen && x.z[0] != x.z[1] && y.z[0] != y.z[1];
      if (both) {
        put(false, mpq_class(1, 2));
        put(true, mpq_class(1, 2));
      } else {
        put(false, 1);
      }
    }
  return out;
}

Distribution FromClasses(const std::vector<YoungClass>& classes, const std::vector<int>& loci) {
  Distribution out;
  // Classes that differ only at other loci fall on one key and their fractions add up, so each
  // group enters with its own total odds.
  for (const YoungClass& c : classes) out[KeyOf(Restricted(c.genotype, loci))] += c.fraction;
  return out;
}

Distribution FromZygotes(const ColourModel& model, const std::vector<mpq_class>& zygotes) {
  Distribution out;
  // Zero states are dropped because Combine visits every pairing of entries, and they would only
  // multiply its work.
  for (int s = 0; s < model.States(); ++s)
    if (sgn(zygotes[static_cast<size_t>(s)]) != 0)
      out[KeyOf(model.GenotypeOf(s))] += zygotes[static_cast<size_t>(s)];
  return out;
}

// The mutants that coloured birds of the pair's part of the pedigree show.
MutantsSeen MutantsAroundPair(const ColourPedigree& p, int cock, int hen) {
  MutantsSeen m{};
  std::vector<bool> seen(p.birds.size(), false);
  std::deque<int> todo{cock, hen};
  while (!todo.empty()) {
    const int b = todo.front();
    todo.pop_front();
    // An unknown parent is a negative index. The seen mark ends the walk, which would otherwise go
    // back and forth between parent and child for ever.
    if (b < 0 || seen[static_cast<size_t>(b)]) continue;
    seen[static_cast<size_t>(b)] = true;
    const ColourBird& bird = p.birds[static_cast<size_t>(b)];
    if (bird.coloured) AddMutantsShown(bird.seen, m);
    todo.push_back(bird.father);
    todo.push_back(bird.mother);
    for (int c : p.children[static_cast<size_t>(b)]) todo.push_back(c);
  }
  return m;
}

std::string FactorNames(const ColourModel& model) {
  std::string out;
  for (size_t i = 0; i < model.Factors().size(); ++i)
    out += (i ? "/" : "") + std::string(InfoOf(model.Factors()[i]).name);
  return out;
}

}  // namespace

bool PedigreeCross(const ColourPedigree& pedigree, int cock, int hen,
                   const CrossResult& fromVarieties, const GeneticsSettings& settings,
                   CrossResult& result, ColourFootFacts& facts, std::string& error) {
  MutantsSeen mutants = MutantsAroundPair(pedigree, cock, hen);
  // The parents' own alleles, declared carriers included, as the varieties give them.
  for (const auto* classes : {&fromVarieties.sons, &fromVarieties.daughters})
    for (const YoungClass& c : *classes)
      for (int l = 0; l < kLoci; ++l) {
        const auto add = [&](uint8_t a) {
          // Bit a stands for allele a. Allele 0 is the wild one and sets no bit, so a zero mask
          // means the locus is not in play.
          if (a) mutants[static_cast<size_t>(l)] |= 1u << a;
        };
        if (OnZ(l)) {
          add(c.genotype.z[0][static_cast<size_t>(l)]);
          if (!c.genotype.hen) add(c.genotype.z[1][static_cast<size_t>(l)]);
        } else {
          add(c.genotype.Pair(l)[0]);
          add(c.genotype.Pair(l)[1]);
        }
      }
  // A lethal share means allele 1 is present even if no surviving class carries it.
  if (fromVarieties.lethal != 0) mutants[kDominantWhite] |= 1u << 1;
  // Only result is cleared; facts is appended to, so the caller must hand it over empty.
  result = CrossResult{};
  for (int l = 0; l < kLoci; ++l)
    result.inPlay[static_cast<size_t>(l)] = mutants[static_cast<size_t>(l)] != 0;
  for (int l : {kMosaic, kRed, kIntensive})  // never inferred: as the varieties say
    result.inPlay[static_cast<size_t>(l)] = fromVarieties.inPlay[static_cast<size_t>(l)];
  // The models in play; red, intensive and mosaic from the varieties.
  const std::vector<std::vector<int>> groups = ModelLoci(mutants);
  std::vector<std::vector<int>> fromCross;
  for (int l : {kMosaic, kRed, kIntensive})
    if (fromVarieties.inPlay[static_cast<size_t>(l)]) fromCross.push_back({l});

  std::array<Distribution, 2> young;  // son, daughter
  for (int sex = 0; sex < 2; ++sex) {
    ColourGenotype start;
    start.hen = sex == 1;
    // One all-wild bird with probability 1 is the neutral start: the first Combine yields just
    // that group's odds.
    young[static_cast<size_t>(sex)][KeyOf(start)] = 1;
  }
  bool lethalFromPedigree = false;
  std::vector<std::string> frequencies;
  for (const std::vector<int>& loci : groups) {
    const ColourModel model = ColourModel::ForLoci(loci, mutants, settings);
    const YoungZygotes z = ZygotesOfPair(pedigree, model, settings, cock, hen);
    if (z.tooLarge) {
      // By now result holds only its inPlay flags and facts may already have names in it, so
      // neither is usable after false.
      error = "el pedigrí de la pareja es demasiado enredado para calcularlo exactamente";
      return false;
    }
    if (z.impossible) {
      // The names tell the report which factors fell back; the group itself is combined in the
      // loop below, and its frequency text is not listed.
      facts.fromVarieties.push_back(FactorNames(model));
      fromCross.push_back(loci);
      continue;
    }
    frequencies.push_back(model.FrequencyText());
    if (loci.front() == kDominantWhite) lethalFromPedigree = true;
    young[0] = Combine(young[0], FromZygotes(model, z.son), loci);
    young[1] = Combine(young[1], FromZygotes(model, z.daughter), loci);
  }
  for (const std::vector<int>& loci : fromCross) {
    young[0] = Combine(young[0], FromClasses(fromVarieties.sons, loci), loci);
    young[1] = Combine(young[1], FromClasses(fromVarieties.daughters, loci), loci);
  }
  // Dominant white twice dies in the egg: its share told, the rest over the viable young.
  result.lethal = lethalFromPedigree ? mpq_class(0) : fromVarieties.lethal;
  for (int sex = 0; sex < 2; ++sex) {
    std::vector<YoungClass>& classes = sex == 0 ? result.sons : result.daughters;
    mpq_class dead = 0;
    for (const auto& [key, p] : young[static_cast<size_t>(sex)]) {
      const ColourGenotype g = GenotypeOf(key);
      if (lethalFromPedigree && settings.lethalDominantWhite && g.Pair(kDominantWhite)[0] == 1 &&
          g.Pair(kDominantWhite)[1] == 1) {
        dead += p;
        continue;
      }
      classes.push_back({g, p});
    }
    // The sons' share serves for both sexes, since dominant white is read as an autosomal pair and
    // so strikes them alike.
    if (lethalFromPedigree && sex == 0) result.lethal = dead;
    // Brings the survivors back to a sum of 1: with 1/4 dead, a class of 1/2 becomes 2/3 and one
    // of 1/4 becomes 1/3.
    for (YoungClass& c : classes)
      if (sgn(dead) != 0) c.fraction /= 1 - dead;
  }
  facts.pedigree = true;
  for (size_t i = 0; i < frequencies.size(); ++i)
    facts.frequencies += (i ? ", " : "") + frequencies[i];
  return true;
}
