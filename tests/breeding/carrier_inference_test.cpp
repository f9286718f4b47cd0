/*
 * Checks the inference of hidden colour factors on pedigrees built by hand or at random. Small
 * lofts are compared with a sum over every possible assignment of genotypes, and some also with
 * fractions worked out on paper. Other tests fix the exact messages for impossible colours and
 * declared carriers, and the linked model's transmission. Pedigrees too tangled for that sum are
 * checked against a smaller loft cut out around the bird, which the inference can solve exactly.
 */
#include "breeding/carrier_inference.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <numeric>
#include <random>

#include "breeding/carrier_report.h"

namespace {

// A small pedigree written by hand: birds in key order, colours as varieties.
struct Loft {
  ColourPedigree p;
  // With this prefix known, the key 12AB12025 is written as 12AB-1 (2025) in the messages the
  // tests compare.
  BirdNames names{{"12AB"}};
  // Parents are given by the index an earlier call returned, so they are added before their young
  // and have lower indices; -1 is a parent not recorded. An empty variety leaves the bird without
  // colour, and it then rules out no genotype.
  int Add(const std::string& key, Sex sex, const std::string& variety, int father = -1,
          int mother = -1) {
    ColourBird b;
    b.key = key;
    b.sex = sex;
    b.father = father;
    b.mother = mother;
    if (!variety.empty()) {
      const VarietyReading r = ReadVariety(variety, sex);
      // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
      EXPECT_TRUE(r.Used()) << variety << ": " << r.error;
      b.coloured = true;
      b.seen = r.seen;
      b.carriedZ = r.carriedZ;
      b.carried = r.carried;
      b.variety = variety;
    }
    const int i = static_cast<int>(p.birds.size());
    p.birds.push_back(b);
    p.index[key] = i;
    // Each bird gets its own empty list of young, which keeps children in step with birds; only
    // then is it entered in its parents' lists.
    p.children.push_back({});
    for (int parent : {father, mother})
      if (parent >= 0) p.children[static_cast<size_t>(parent)].push_back(i);
    return i;
  }
};

// The frequency is in tenths of a percent: 50 is 5 %, a q of 0.05.
GeneticsSettings Frequency(int factor, int tenths) {
  GeneticsSettings s;
  s.frequency[static_cast<size_t>(factor)] = tenths;
  return s;
}

// Every assignment of states to every bird, weighed: P(shows) and P(carries) of each bird by
// direct enumeration (each sex of a bird of unknown sex apart).
struct Enumerated {
  // In each pair, place 0 is the bird as a cock and place 1 as a hen. These are raw sums of
  // weight; dividing shows or carries by the weight of the same side gives the probability given
  // that sex.
  std::vector<std::array<double, 2>> shows, carries, weight;
  double total = 0;
};
// The work is the product of the birds' numbers of states, so it suits only lofts of a few birds:
// three birds with 3, 2 and 2 states already make 12 assignments.
Enumerated Enumerate(const ColourPedigree& p, const ColourModel& model, int factor) {
  const size_t n = p.birds.size();
  Enumerated e;
  e.shows.assign(n, {0, 0});
  e.carries.assign(n, {0, 0});
  e.weight.assign(n, {0, 0});
  std::vector<std::vector<int>> states(n);
  // A bird's seen colour is applied here, by dropping the states it forbids, so the weights below
  // need only the priors and the transmission.
  for (size_t b = 0; b < n; ++b)
    for (int s : model.StatesOf(p.birds[b].sex))
      if (!p.birds[b].coloured || model.Allows(p.birds[b].seen, s)) states[b].push_back(s);
  std::vector<int> at(n, 0);
  std::function<void(size_t)> walk = [&](size_t b) {
    if (b == n) {
      double w = 1;
      for (size_t k = 0; k < n; ++k) {
        const ColourBird& bird = p.birds[k];
        const int s = states[k][static_cast<size_t>(at[k])];
        const int f = bird.father >= 0
                          ? states[static_cast<size_t>(bird.father)]
                                  [static_cast<size_t>(at[static_cast<size_t>(bird.father)])]
                          : -1;
        const int m = bird.mother >= 0
                          ? states[static_cast<size_t>(bird.mother)]
                                  [static_cast<size_t>(at[static_cast<size_t>(bird.mother)])]
                          : -1;
        // Only a bird with neither parent recorded takes the founder's prior. With one parent
        // known, ChildD is still used and gets -1 for the other.
        w *= bird.father < 0 && bird.mother < 0 ? model.PriorD(bird.sex)[static_cast<size_t>(s)]
                                                : model.ChildD(bird.sex, s, f, m);
      }
      e.total += w;
      for (size_t k = 0; k < n; ++k) {
        const int s = states[k][static_cast<size_t>(at[k])];
        // In a sex-linked model the state itself tells the sex, a pair being a cock, so a bird of
        // unknown sex adds to both sides. In an autosomal model the state does not tell it, and a
        // bird of unknown sex is counted on side 0.
        const int side = model.SexLinked()            ? (model.IsPair(s) ? 0 : 1)
                         : p.birds[k].sex == Sex::Hen ? 1
                                                      : 0;
        e.weight[k][static_cast<size_t>(side)] += w;
        if (model.Shows(factor, s)) e.shows[k][static_cast<size_t>(side)] += w;
        if (model.Carries(factor, s)) e.carries[k][static_cast<size_t>(side)] += w;
      }
      return;
    }
    // The loop counter is at[b] itself, so when the walk reaches the last bird, at holds the state
    // chosen for every bird.
    for (at[b] = 0; at[b] < static_cast<int>(states[b].size()); ++at[b]) walk(b + 1);
  };
  walk(0);
  return e;
}

// The inference for every bird against the enumeration.
void ExpectAsEnumerated(const Loft& loft, int factor, const GeneticsSettings& s = {}) {
  // The inference and the enumeration share this model, so their agreement proves the summing over
  // the pedigree, not the priors or the transmission; those are tested with worked numbers
  // elsewhere.
  const ColourModel model = ColourModel::ForFactor(factor, MutantsOfRecords(loft.p, false), s);
  std::vector<int> all(loft.p.birds.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  const CarrierInference r = InferCarriers(loft.p, model, s, all, loft.names, factor);
  ASSERT_FALSE(r.impossible) << r.problem.Line();
  const Enumerated e = Enumerate(loft.p, model, factor);
  ASSERT_GT(e.total, 0);
  ASSERT_EQ(r.birds.size(), all.size());
  for (const BirdCarrier& c : r.birds)
    for (int side = 0; side < 2; ++side) {
      const double w = e.weight[static_cast<size_t>(c.bird)][static_cast<size_t>(side)];
      // A side the bird cannot have, such as the hen's side of a known cock, has no weight and
      // would give 0/0.
      if (w == 0) continue;
      SCOPED_TRACE(loft.p.birds[static_cast<size_t>(c.bird)].key + " side " + std::to_string(side));
      EXPECT_NEAR(c.side[static_cast<size_t>(side)].shows,
                  e.shows[static_cast<size_t>(c.bird)][static_cast<size_t>(side)] / w, 1e-12);
      EXPECT_NEAR(c.side[static_cast<size_t>(side)].carries,
                  e.carries[static_cast<size_t>(c.bird)][static_cast<size_t>(side)] / w, 1e-12);
    }
}

// Searches by the bird's index, so callers need not know the order of the results. The reference
// points into r, which must outlive it; the static empty result gives a missing bird something
// valid to return after the failure is noted.
const BirdCarrier& Of(const CarrierInference& r, int bird) {
  for (const BirdCarrier& c : r.birds)
    if (c.bird == bird) return c;
  static const BirdCarrier none;
  ADD_FAILURE() << "no result for bird " << bird;
  return none;
}

CarrierInference Infer(const Loft& loft, int factor, const std::vector<int>& asked,
                       const GeneticsSettings& s = {}) {
  const ColourModel model = ColourModel::ForFactor(factor, MutantsOfRecords(loft.p, false), s);
  return InferCarriers(loft.p, model, s, asked, loft.names, factor);
}

}  // namespace

// A proven carrier, his son and the son's daughters (the design notes' first example).
TEST(CarrierInference, AProvenCarrierHisSonAndTheSonsDaughters) {
  // The brown daughter proves that g carries, so s carries with 1/2 before his young are seen. Two
  // green daughters have a chance of 1/4 if he carries and 1 if not: 1/8 against 1/2, which gives
  // 0.2. His next daughter shows it with half of that, 0.1. The founders' frequency cancels out,
  // hence the same numbers at 5 % and 1 %.
  for (int tenths : {50, 10}) {
    Loft loft;
    const int g = loft.Add("12AB12024", Sex::Male, "Verde");
    const int h = loft.Add("12AB22024", Sex::Hen, "Verde");
    loft.Add("12AB32025", Sex::Hen, "Bruno", g, h);
    const int s = loft.Add("12AB42025", Sex::Male, "Verde", g, h);
    const int k = loft.Add("12AB52024", Sex::Hen, "Verde");
    loft.Add("12AB62026", Sex::Hen, "Verde", s, k);
    loft.Add("12AB72026", Sex::Hen, "Verde", s, k);
    const int y = loft.Add("12AB82026", Sex::Hen, "", s, k);
    const CarrierInference r =
        Infer(loft, kFactorBruno, {g, s, y}, Frequency(kFactorBruno, tenths));
    ASSERT_FALSE(r.impossible);
    EXPECT_TRUE(Of(r, g).side[0].mayCarry);
    EXPECT_FALSE(Of(r, g).side[0].mayNotCarry);  // seguro
    EXPECT_NEAR(Of(r, s).side[0].carries, 0.2, 1e-12) << tenths;
    EXPECT_NEAR(Of(r, y).side[1].shows, 0.1, 1e-12) << tenths;
    // A hen has a single Z, so she either shows bruno or does not have it; she cannot carry it
    // hidden.
    EXPECT_FALSE(Of(r, y).side[1].mayCarry);
    ExpectAsEnumerated(loft, kFactorBruno, Frequency(kFactorBruno, tenths));
  }
}

// The second example: founders' frequency q, a young of unknown sex.
TEST(CarrierInference, FromTheFoundersFrequencyToAYoungOfUnknownSex) {
  for (auto [tenths, q] : {std::pair{50, 0.05}, {10, 0.01}}) {
    Loft loft;
    const int g = loft.Add("12AB12024", Sex::Male, "Verde");
    const int h = loft.Add("12AB22024", Sex::Hen, "Verde");
    const int s = loft.Add("12AB32025", Sex::Male, "Verde", g, h);
    const int k = loft.Add("12AB42024", Sex::Hen, "Verde");
    const int y = loft.Add("12AB52026", Sex::Unknown, "", s, k);
    const CarrierInference r =
        Infer(loft, kFactorBruno, {g, s, y}, Frequency(kFactorBruno, tenths));
    // A green founder cock is not brown, which leaves 2q(1-q) out of 1-q², or 2q/(1+q): about
    // 0.095 at q = 0.05. His son has half of that, 0.048, and the son's young half again, 0.024.
    EXPECT_NEAR(Of(r, g).side[0].carries, 2 * q / (1 + q), 1e-12);
    EXPECT_NEAR(Of(r, s).side[0].carries, q / (1 + q), 1e-12);
    EXPECT_NEAR(Of(r, y).side[0].carries, q / (2 * (1 + q)), 1e-12);
    // As a cock the young gets a green Z from k, so it can carry but not show; as a hen it has
    // only the father's Z and shows with the same probability.
    EXPECT_EQ(Of(r, y).side[0].shows, 0);
    EXPECT_FALSE(Of(r, y).side[0].mayShow);
    EXPECT_NEAR(Of(r, y).side[1].shows, q / (2 * (1 + q)), 1e-12);
    ExpectAsEnumerated(loft, kFactorBruno, Frequency(kFactorBruno, tenths));
  }
}

// A loop: a sire's children by two hens mated together, their young opal; an autosome.
TEST(CarrierInference, AHalfSiblingLoopAtAnAutosomeAsByEnumeration) {
  Loft loft;
  const int x = loft.Add("12AB12020", Sex::Male, "Negro");
  const int a = loft.Add("12AB22020", Sex::Hen, "Negro");
  const int b = loft.Add("12AB32020", Sex::Hen, "");
  const int c = loft.Add("12AB42021", Sex::Male, "Negro", x, a);
  const int d = loft.Add("12AB52021", Sex::Hen, "Negro", x, b);
  loft.Add("12AB62022", Sex::Hen, "Negro opal", c, d);
  loft.Add("12AB72022", Sex::Male, "", c, d);
  loft.Add("12AB82022", Sex::Unknown, "Negro", c, d);
  ExpectAsEnumerated(loft, kFactorOpal);
  const CarrierInference r = Infer(loft, kFactorOpal, {c, d, x});
  EXPECT_FALSE(Of(r, c).side[0].mayNotCarry);  // both parents of an opal carry it
  EXPECT_FALSE(Of(r, d).side[1].mayNotCarry);
  // The opal young needs one allele from c and one from d, but these may have come from a and b
  // instead of x, so x stays open.
  EXPECT_TRUE(Of(r, x).side[0].mayCarry && Of(r, x).side[0].mayNotCarry);
}

// Bruno and ágata together with their linkage, and the same loop at the Z.
TEST(CarrierInference, BrunoAndAgataLinkedAsByEnumeration) {
  Loft loft;
  const int x = loft.Add("12AB12020", Sex::Male, "Negro /isabela");
  const int a = loft.Add("12AB22020", Sex::Hen, "Ágata");
  const int c = loft.Add("12AB42021", Sex::Male, "", x, a);
  const int d = loft.Add("12AB52021", Sex::Hen, "Bruno", x, a);
  // An isabela hen has both mutants on her one Z. Her father c can pass it on as he received it,
  // or make it by recombination from a bruno Z of x and the ágata Z of a, so the result depends on
  // the linkage rate.
  loft.Add("12AB62022", Sex::Hen, "Isabela", c, d);
  loft.Add("12AB72022", Sex::Unknown, "", c, d);
  for (int factor : {kFactorBruno, kFactorAgata}) {
    ExpectAsEnumerated(loft, factor);
    GeneticsSettings s;
    // 200 tenths of a percent is a recombination of 0.2, to show that a rate set by the user
    // reaches the model.
    s.recombination[0] = 200;
    ExpectAsEnumerated(loft, factor, s);
  }
  const ColourModel model =
      ColourModel::ForFactor(kFactorBruno, MutantsOfRecords(loft.p, false), {});
  // Asked only for bruno, the model must take in ágata as well, since the records show both and
  // they are linked.
  EXPECT_EQ(model.Loci(), (std::vector<int>{kBrown, kDilute}));
  EXPECT_EQ(model.Label(), "(bruno/ágata)");
}

// Records that cannot be: the birds any one of whose colour, dropped, lets them be, and the rule.
TEST(CarrierInference, ImpossibleFamiliesNameTheBirdsAndTheRule) {
  struct Case {
    const char* name;
    std::function<void(Loft&)> build;
    int factor;
    const char* told;
  };
  const Case cases[] = {
      {"a cock's green daughter",
       [](Loft& l) {
         const int f = l.Add("12AB12025", Sex::Male, "Bruno");
         const int m = l.Add("12AB22025", Sex::Hen, "Bruno");
         // The daughter's only Z comes from her father, so dropping the mother's colour would mend
         // nothing and she is not named.
         l.Add("12AB32026", Sex::Hen, "Verde", f, m);
       },
       kFactorBruno,
       "Estos colores no pueden ser (bruno): revisa el color o los padres de uno de estos "
       "pájaros: 12AB-1 (2025) Bruno, 12AB-3 (2026) Verde. La hija de un macho bruno es bruna."},
      {"a brown cock's green mother",
       [](Loft& l) {
         const int f = l.Add("12AB12025", Sex::Male, "");
         const int m = l.Add("12AB22025", Sex::Hen, "Verde");
         // The father has no colour and may well have given a brown Z, so the fault lies between
         // the green mother and her brown son.
         l.Add("12AB32026", Sex::Male, "Bruno", f, m);
       },
       kFactorBruno,
       "Estos colores no pueden ser (bruno): revisa el color o los padres de uno de estos "
       "pájaros: 12AB-2 (2025) Verde, 12AB-3 (2026) Bruno. Un macho bruno tiene la madre bruna."},
      {"two opals' young",
       [](Loft& l) {
         const int f = l.Add("12AB12025", Sex::Male, "Negro opal");
         const int m = l.Add("12AB22025", Sex::Hen, "Negro opal");
         l.Add("12AB32026", Sex::Male, "Negro", f, m);
       },
       kFactorOpal,
       "Estos colores no pueden ser (opal): revisa el color o los padres de uno de estos "
       "pájaros: 12AB-1 (2025) Negro opal, 12AB-2 (2025) Negro opal, 12AB-3 (2026) Negro. De "
       "dos opal solo salen opal."},
      // Two families wrong apart: no one colour mends both; the first family is named.
      {"two separate errors",
       [](Loft& l) {
         const int f = l.Add("12AB12025", Sex::Male, "Negro opal");
         const int m = l.Add("12AB22025", Sex::Hen, "Negro opal");
         l.Add("12AB32026", Sex::Male, "Negro", f, m);
         const int g = l.Add("12AB42025", Sex::Male, "Negro opal");
         const int h = l.Add("12AB52025", Sex::Hen, "Negro opal");
         l.Add("12AB62026", Sex::Male, "Negro", g, h);
         l.Add("12AB72026", Sex::Male, "", f, h);  // joins the two families into one part
       },
       kFactorOpal,
       "Estos colores no pueden ser (opal): revisa el color o los padres de uno de estos "
       "pájaros: 12AB-1 (2025) Negro opal, 12AB-2 (2025) Negro opal, 12AB-3 (2026) Negro. De "
       "dos opal solo salen opal."},
  };
  // An impossible family gives no probabilities at all, not even for the birds outside it, only
  // the message, which is compared word for word.
  for (const Case& c : cases) {
    Loft loft;
    c.build(loft);
    std::vector<int> all(loft.p.birds.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    const CarrierInference r = Infer(loft, c.factor, all);
    EXPECT_TRUE(r.impossible) << c.name;
    EXPECT_EQ(r.problem.Line(), c.told) << c.name;
    EXPECT_TRUE(r.birds.empty()) << c.name;
  }
}

TEST(CarrierInference, DeclaredCarriersAreCheckedOrUsed) {
  Loft loft;
  // By default the /opal in the variety is not evidence: it is set beside the calculated figure
  // for the breeder to compare.
  const int a = loft.Add("12AB12024", Sex::Male, "Negro /opal");
  GeneticsSettings s;
  CarrierInference r = Infer(loft, kFactorOpal, {a}, s);
  ASSERT_EQ(r.declared.size(), 1u);
  // A founder that does not show it carries it with 2q/(1+q): 9,5 % at 5 %.
  EXPECT_EQ(r.declared[0].Line(), "12AB-1 (2024) Negro /opal: declarado /opal, calculado 9,5 %");
  EXPECT_EQ(r.declared[0].factor, "opal");
  // Now the declaration counts as evidence, so the bird carries with exactly 1 and there is
  // nothing left to compare.
  s.useDeclaredCarriers = true;
  r = Infer(loft, kFactorOpal, {a}, s);
  EXPECT_TRUE(r.declared.empty());
  EXPECT_EQ(Of(r, a).side[0].carries, 1);
}

// The transmission of the linked model: a cock's parental and recombinant gametes.
TEST(CarrierInference, TheLinkedModelPassesRecombinantsAtTheRateInForce) {
  MutantsSeen seen{};
  // Marking allele 1 as seen at both loci gives the linked model without building a pedigree.
  seen[kBrown] = 1u << 1;
  seen[kDilute] = 1u << 1;
  for (int tenths : {0, 30, 250}) {
    GeneticsSettings s;
    s.recombination[0] = tenths;
    const ColourModel m = ColourModel::ForFactor(kFactorBruno, seen, s);
    // Finds the number of the state with the given alleles, bruno first and ágata second. A cock's
    // two Z have no order, so both ways round are tried; for a hen only the first is compared and
    // the second argument is ignored.
    const auto state = [&](bool hen, std::array<uint8_t, 2> a, std::array<uint8_t, 2> b) {
      for (int st = 0; st < m.States(); ++st) {
        const ColourGenotype g = m.GenotypeOf(st);
        if (g.hen != hen) continue;
        const std::array<uint8_t, 2> z0{g.z[0][kBrown], g.z[0][kDilute]};
        const std::array<uint8_t, 2> z1{g.z[1][kBrown], g.z[1][kDilute]};
        if (hen ? z0 == a : (z0 == a && z1 == b) || (z0 == b && z1 == a)) return st;
      }
      return -1;
    };
    const int cis = state(false, {0, 0}, {1, 1});  // negro /isabela
    const double r = tenths / 1000.0;
    // A daughter gets one of the father's four kinds of gamete. At 30 tenths, r is 0.03: 0.485 for
    // the isabela Z he holds whole and 0.015 for each recombinant. At 0 the recombinants must
    // vanish.
    EXPECT_NEAR(m.ChildD(Sex::Hen, state(true, {1, 1}, {}), cis, -1), (1 - r) / 2, 1e-15);
    EXPECT_NEAR(m.ChildD(Sex::Hen, state(true, {1, 0}, {}), cis, -1), r / 2, 1e-15);
    EXPECT_NEAR(m.ChildD(Sex::Hen, state(true, {0, 1}, {}), cis, -1), r / 2, 1e-15);
    // A founder hen: the haplotypes' frequencies, in linkage equilibrium.
    EXPECT_NEAR(m.PriorD(Sex::Hen)[static_cast<size_t>(state(true, {1, 1}, {}))], 0.05 * 0.05,
                1e-15);
  }
}

namespace {

// Generations of birds mated at random, opal handed down as Mendel says; a few without colour.
Loft TangledLoft(int generations, int perGeneration) {
  Loft loft;
  // A fixed seed and the generator's raw output, which the standard defines, give the same loft on
  // every platform; the library's distributions may differ from one to another.
  std::mt19937 random(2026);
  std::vector<int> opal;  // each bird's opal alleles
  std::vector<int> previous;
  // Starting at 100 keeps the ring at three digits for up to 900 birds, so the keys come out in
  // ascending order, as a loft needs.
  int ring = 100;
  for (int g = 0; g < generations; ++g) {
    std::vector<int> now;
    for (int i = 0; i < perGeneration; ++i) {
      const Sex sex = i % 2 ? Sex::Hen : Sex::Male;
      int father = -1, mother = -1, alleles = 0;
      if (g == 0) {
        alleles = (random() % 10 < 3) + (random() % 10 < 3);
      } else {
        // Cocks stand at the even places and hens at the odd ones, so doubling a random half-index
        // picks a cock, and one more picks a hen.
        father = previous[2 * (random() % (previous.size() / 2))];
        mother = previous[2 * (random() % (previous.size() / 2)) + 1];
        for (int parent : {father, mother}) {
          // Two alleles always pass one on, a single one does so half the time, and none never
          // does.
          const int a = opal[static_cast<size_t>(parent)];
          alleles += a == 2 || (a == 1 && random() % 2);
        }
      }
      // The true alleles are kept even when the colour is left blank, so the records always agree
      // with some real inheritance and the inference cannot find them impossible.
      const std::string variety = random() % 7 == 0 ? "" : alleles == 2 ? "Negro opal" : "Negro";
      const std::string key = "12AB" + std::to_string(ring++) + std::to_string(2000 + g);
      now.push_back(loft.Add(key, sex, variety, father, mother));
      opal.push_back(alleles);
    }
    previous = now;
  }
  return loft;
}

// The birds within g parent-child links of a bird and the other parent of any of their young,
// as a loft of their own: a bird whose parents lie outside is a founder.
Loft AroundBird(const Loft& loft, int bird, int g, int& asked) {
  const ColourPedigree& p = loft.p;
  std::vector<int> distance(p.birds.size(), -1);
  distance[static_cast<size_t>(bird)] = 0;
  // Spreads outwards one link at a time, to parents and to young; a bird keeps the first distance
  // it is given, which is the shortest.
  for (int d = 0; d < g; ++d)
    for (size_t b = 0; b < p.birds.size(); ++b) {
      if (distance[b] != d) continue;
      std::vector<int> next = p.children[b];
      next.push_back(p.birds[b].father);
      next.push_back(p.birds[b].mother);
      for (int n : next)
        if (n >= 0 && distance[static_cast<size_t>(n)] < 0)
          distance[static_cast<size_t>(n)] = d + 1;
    }
  std::vector<bool> in(p.birds.size(), false);
  for (size_t b = 0; b < p.birds.size(); ++b)
    if (distance[b] >= 0) {
      in[b] = true;
      // The other parent is taken in even when the young itself lies just beyond the distance.
      // Such mates get no distance of their own, so their relatives are not followed.
      for (int c : p.children[b]) {
        if (p.birds[static_cast<size_t>(c)].father >= 0)
          in[static_cast<size_t>(p.birds[static_cast<size_t>(c)].father)] = true;
        if (p.birds[static_cast<size_t>(c)].mother >= 0)
          in[static_cast<size_t>(p.birds[static_cast<size_t>(c)].mother)] = true;
      }
    }
  Loft near;
  std::vector<int> renamed(p.birds.size(), -1);
  for (size_t b = 0; b < p.birds.size(); ++b) {
    if (!in[b]) continue;
    const ColourBird& old = p.birds[b];
    const auto inside = [&](int parent) {
      return parent >= 0 ? renamed[static_cast<size_t>(parent)] : -1;
    };
    // Birds are copied in ascending order, so a parent inside already has its new index; one left
    // outside gives -1.
    renamed[b] = near.Add(old.key, old.sex, old.variety, inside(old.father), inside(old.mother));
  }
  asked = renamed[static_cast<size_t>(bird)];
  return near;
}

// The bird's own index is not compared, because it differs in a loft cut out around it.
void ExpectSame(const BirdCarrier& a, const BirdCarrier& b) {
  for (size_t side = 0; side < 2; ++side) {
    EXPECT_NEAR(a.side[side].shows, b.side[side].shows, 1e-12);
    EXPECT_NEAR(a.side[side].carries, b.side[side].carries, 1e-12);
    EXPECT_EQ(a.side[side].mayCarry, b.side[side].mayCarry);
    EXPECT_EQ(a.side[side].mayNotCarry, b.side[side].mayNotCarry);
    EXPECT_EQ(a.side[side].mayShow, b.side[side].mayShow);
  }
}

}  // namespace

// Too tangled for one plan: each bird is computed exactly on its neighbourhood, and says so.
TEST(CarrierInference, ATangledPedigreeIsComputedAroundEachBird) {
  const int generations = 10, perGeneration = 40;
  const Loft loft = TangledLoft(generations, perGeneration);
  GeneticsSettings s;
  // The radius in links of each bird's neighbourhood, the same 2 that is passed to AroundBird
  // below.
  s.generations = 2;
  // A bird of the middle generations that may or may not carry.
  int bird = 5 * perGeneration;
  CarrierInference r = Infer(loft, kFactorOpal, {bird}, s);
  // A bird whose state is certain would compare only zeros and ones, and a wrong sum could go
  // unseen, so the search goes on until one is open.
  const auto open = [&] {
    const CarrierSide& side = r.birds.front().side[bird % 2];  // cocks even, hens odd
    return side.mayCarry && side.mayNotCarry;
  };
  while (!open()) r = Infer(loft, kFactorOpal, {++bird}, s);
  ASSERT_FALSE(r.impossible) << r.problem.Line();
  ASSERT_TRUE(r.approximate);
  EXPECT_EQ(r.generations, 2);
  int asked = -1;
  const Loft near = AroundBird(loft, bird, 2, asked);
  const CarrierInference exact = Infer(near, kFactorOpal, {asked}, s);
  // The cut-out loft must be small enough to solve whole; otherwise this would compare one
  // approximation with another.
  ASSERT_FALSE(exact.approximate);
  ExpectSame(r.birds.front(), exact.birds.front());

  // A list shares its birds out over the cores; each comes out as asked alone.
  std::vector<int> young(2 * perGeneration);
  // Indices 320 to 399, the last two generations.
  std::iota(young.begin(), young.end(), (generations - 2) * perGeneration);
  const CarrierInference list = Infer(loft, kFactorOpal, young, s);
  ASSERT_EQ(list.birds.size(), young.size());
  EXPECT_TRUE(list.approximate);
  // An odd step takes cocks and hens in turn: 0, 9, 18 and so on to 72, nine birds in all.
  for (size_t i = 0; i < young.size(); i += 9) {
    SCOPED_TRACE(loft.p.birds[static_cast<size_t>(young[i])].key);
    ExpectSame(list.birds[i], Infer(loft, kFactorOpal, {young[i]}, s).birds.front());
  }
}

// Every factor of one bird at once, as factor by factor.
TEST(CarrierInference, EveryFactorOfOneBirdAsFactorByFactor) {
  const Loft loft = TangledLoft(4, 12);
  // The fourth bird of the third generation, a hen, with both ancestors and young in the loft to
  // draw on.
  const int bird = 2 * 12 + 3;
  const GeneticsSettings s;
  const std::vector<CarrierInference> every = CarriersOfBird(loft.p, bird, s, loft.names);
  ASSERT_EQ(every.size(), static_cast<size_t>(kFactors));
  for (int f = 0; f < kFactors; ++f) {
    SCOPED_TRACE(f);
    const CarrierInference one = Infer(loft, f, {bird}, s);
    ASSERT_EQ(every[static_cast<size_t>(f)].birds.size(), 1u);
    // Going through all the factors at once must not change which of them are solved whole and
    // which by neighbourhood.
    EXPECT_EQ(every[static_cast<size_t>(f)].approximate, one.approximate);
    ExpectSame(every[static_cast<size_t>(f)].birds.front(), one.birds.front());
  }
}
