/*
 * Runs a cock and a hen, each given as variety words, through the whole crossing path and compares
 * the young with worked tables. ReadVariety turns the words into a reading, ParentOf turns the
 * reading into a parent, Cross gives sons, daughters and the lethal share, and ColourLines names
 * them in the chosen view. CrossOf and YoungOf wrap that path so that a test can be written in
 * strings. Fractions are exact rationals, and the string lists are compared in order, so sorting
 * is under test as much as genetics.
 */
#include "breeding/colour_cross.h"

#include <gtest/gtest.h>

#include <map>

#include "breeding/colour_report.h"

namespace {

// One cross flattened to text, so that a whole result compares with a list of literals. Fraction
// and name are joined by one space, which stays even when the name is empty.
struct Young {
  std::vector<std::string> sons, daughters;  // "97/200 negro /bruno", largest first
  // Share of the fertilised eggs, on another base than the two lists: those add up to 1 over the
  // viable young, so 1/4 here goes with 2/3 and 1/3 there.
  mpq_class lethal;
};

// Tenths of a percent between bruno and ágata: 30 is 3 %, 125 is 12.5 %. The rates further along
// the chain keep their defaults.
GeneticsSettings WithRecombination(int tenths) {
  GeneticsSettings s;
  s.recombination[0] = tenths;
  return s;
}

CrossResult CrossOf(const std::string& cock, const std::string& hen, const GeneticsSettings& s = {},
                    CockPhase phase = CockPhase::Unknown) {
  // The mosaic model changes how words are read, so the settings that reach the cross through
  // CrossRulesOf must reach the reading as well.
  const VarietyRules rules{s.mosaicSexLinked};
  ColourParent father, mother;
  std::string error;
  EXPECT_TRUE(ParentOf(ReadVariety(cock, Sex::Male, rules), false, phase, father, error)) << error;
  EXPECT_TRUE(ParentOf(ReadVariety(hen, Sex::Hen, rules), true, phase, mother, error)) << error;
  // EXPECT_TRUE records a failure but does not leave the function. A parent with an empty mix is
  // therefore stopped here and an empty result goes back, so a misspelt variety shows as a failed
  // test with its error text.
  if (father.mix.empty() || mother.mix.empty()) return {};
  return Cross(father, mother, CrossRulesOf(s));
}

Young YoungOf(const std::string& cock, const std::string& hen, const GeneticsSettings& s = {},
              ColourView view = ColourView::Carriers, CockPhase phase = CockPhase::Unknown) {
  const CrossResult r = CrossOf(cock, hen, s, phase);
  Young y;
  y.lethal = r.lethal;
  // Both sexes are named with the same inPlay, which belongs to the cross and not to one sex. That
  // is how a factor brought by one parent can be named in the sons and the daughters alike.
  for (bool daughters : {false, true})
    for (const ColourLine& line : ColourLines(daughters ? r.daughters : r.sons, r.inPlay, view))
      (daughters ? y.daughters : y.sons).push_back(FractionText(line.fraction) + " " + line.text);
  return y;
}

using Lines = std::vector<std::string>;

}  // namespace

// The published crosses, at the default 3 % between bruno and ágata.
TEST(ColourCross, ThePublishedTablesForBothSexes) {
  struct Case {
    const char* name;
    const char* cock;
    const char* hen;
    Lines sons, daughters;  // empty daughters: the same as the sons
  };
  // T7 shows the arithmetic. Paspartú has bruno on one Z and ágata on the other; at 3 % each
  // parental Z comes in (1 - 0.03) / 2 = 97/200 of the young and each recombinant in 0.03 / 2 =
  // 3/200. Daughters get that Z alone and show it, while sons also get the hen's plain Z and just
  // carry it. Lines with equal fractions stand in byte order of their text, which puts ágata after
  // negro. With no factor in play, as in Verde by Verde, the name is clásico.
  const Case cases[] = {
      {"T1", "Bruno", "Verde", {"1/1 negro /bruno"}, {"1/1 bruno"}},
      {"T2", "Verde", "Bruno", {"1/1 negro /bruno"}, {"1/1 negro"}},
      {"T3",
       "Verde /bruno",
       "Verde",
       {"1/2 negro", "1/2 negro /bruno"},
       {"1/2 bruno", "1/2 negro"}},
      {"T4",
       "Verde /bruno",
       "Bruno",
       {"1/2 bruno", "1/2 negro /bruno"},
       {"1/2 bruno", "1/2 negro"}},
      {"T5", "Bruno", "Bruno", {"1/1 bruno"}, {"1/1 bruno"}},
      {"T6", "Ágata", "Bruno", {"1/1 negro /bruno /ágata"}, {"1/1 ágata"}},
      {"T7",
       "Paspartú",
       "Verde",
       {"97/200 negro /bruno", "97/200 negro /ágata", "3/200 negro", "3/200 negro /isabela"},
       {"97/200 bruno", "97/200 ágata", "3/200 isabela", "3/200 negro"}},
      {"T9", "Verde", "Isabela", {"1/1 negro /isabela"}, {"1/1 negro"}},
      {"T10",
       "Verde /isabela",
       "Verde",
       {"97/200 negro", "97/200 negro /isabela", "3/200 negro /bruno", "3/200 negro /ágata"},
       {"97/200 isabela", "97/200 negro", "3/200 bruno", "3/200 ágata"}},
      {"T11", "Satiné", "Negro", {"1/1 negro /satiné"}, {"1/1 satiné"}},
      {"T12",
       "Negro /satiné",
       "Isabela",
       {"97/200 isabela /satiné", "97/200 negro /isabela", "3/200 bruno /isabela",
        "3/200 ágata /isabela /ágata satiné"},
       {"97/200 negro", "97/200 satiné", "3/200 bruno", "3/200 ágata satiné"}},
      {"T14", "Blanco dominante", "Amarillo", {"1/2 amarillo", "1/2 blanco dominante"}, {}},
      {"T15", "Blanco recesivo", "Amarillo", {"1/1 amarillo /blanco recesivo"}, {}},
      {"T16",
       "Blanco recesivo",
       "Amarillo /blanco recesivo",
       {"1/2 amarillo /blanco recesivo", "1/2 blanco recesivo"},
       {}},
      {"T17",
       "Amarillo /blanco recesivo",
       "Amarillo /blanco recesivo",
       {"1/2 amarillo /blanco recesivo", "1/4 amarillo", "1/4 blanco recesivo"},
       {}},
      {"T18",
       "Blanco dominante",
       "Blanco recesivo",
       {"1/2 amarillo /blanco recesivo", "1/2 blanco dominante /blanco recesivo"},
       {}},
      {"T20", "Negro opal", "Negro", {"1/1 clásico /opal"}, {}},
      {"T21", "Negro opal", "Negro /opal", {"1/2 clásico /opal", "1/2 opal"}, {}},
      {"T22", "Negro /opal", "Negro /opal", {"1/2 clásico /opal", "1/4 clásico", "1/4 opal"}, {}},
      {"T23", "Ágata opal", "Ágata topacio", {"1/1 ágata /opal /topacio"}, {}},
      {"T24", "Negro opal", "Negro ónix", {"1/1 opal-ónix"}, {}},
      // The hen shows no type: the cock's ágata is in play and the sons carry it.
      {"T24b", "Ágata topacio", "Feo", {"1/1 negro feo-topacio /ágata"}, {"1/1 ágata feo-topacio"}},
      {"T25", "Amarillo intenso", "Amarillo nevado", {"1/2 intenso", "1/2 nevado"}, {}},
      {"T27", "Rosa", "Rojo", {"1/1 rojo /marfil"}, {"1/1 rojo marfil"}},
      {"T28", "Rojo", "Rosa", {"1/1 rojo /marfil"}, {"1/1 rojo"}},
      {"T29",
       "Satiné blanco recesivo",
       "Feo blanco recesivo",
       {"1/1 negro blanco recesivo /satiné /feo"},
       {"1/1 satiné blanco recesivo /feo"}},
      {"T29r",
       "Feo blanco recesivo",
       "Satiné blanco recesivo",
       {"1/1 negro blanco recesivo /satiné /feo"},
       {"1/1 negro blanco recesivo /feo"}},
      {"T30", "Negro urucum", "Negro", {"1/1 clásico /urucum"}, {}},
      {"nothing", "Verde", "Verde", {"1/1 clásico"}, {}},
  };
  for (const Case& c : cases) {
    const Young y = YoungOf(c.cock, c.hen);
    EXPECT_EQ(y.sons, c.sons) << c.name;
    EXPECT_EQ(y.daughters, c.daughters.empty() ? c.sons : c.daughters) << c.name;
    // No pair in the table has dominant white on both sides, so no egg may be counted as dead.
    EXPECT_EQ(y.lethal, 0) << c.name;
  }
}

// The cock has isabela on one Z and a plain one on the other, so here isabela and negro are the
// parental colours and bruno and ágata the recombinants, the reverse of paspartú. At 12.5 % that
// gives 7/16 and 1/16. The rates 0 and 500 are the two ends: no crossing over, and four equal
// quarters.
TEST(ColourCross, CrossingOverFollowsTheRateInForce) {
  for (int tenths : {0, 30, 125, 333, 500}) {
    const mpq_class r(tenths, 1000);
    mpq_class parental = (1 - r) / 2, recombinant = r / 2;
    // Equality of mpq_class compares numerators and denominators as they stand, and the
    // constructor does not reduce 30/1000. Without lowest terms, equal values could compare as
    // different.
    parental.canonicalize();
    recombinant.canonicalize();
    std::map<std::string, mpq_class> daughters;
    const CrossResult result = CrossOf("Verde /isabela", "Verde", WithRecombination(tenths));
    for (const ColourLine& l : ColourLines(result.daughters, result.inPlay, ColourView::Visible))
      daughters[l.text] = l.fraction;
    EXPECT_EQ(daughters["isabela"], parental) << tenths;
    EXPECT_EQ(daughters["negro"], parental) << tenths;
    EXPECT_EQ(daughters["bruno"], recombinant) << tenths;
    EXPECT_EQ(daughters["ágata"], recombinant) << tenths;
    // The map holds one fraction per name, so a colour listed twice would overwrite its first
    // share and the sum would fall short of 1. A name that is absent reads as 0, which is what the
    // rate 0 expects of the recombinants.
    mpq_class sum;
    for (const auto& [name, f] : daughters) sum += f;
    EXPECT_EQ(sum, 1) << tenths;
  }
  // Pastel and marfil along the chain: ágata-pastel at 10 % gives a recombinant Z of ágata
  // without pastel in one daughter in twenty.
  GeneticsSettings s;
  s.recombination[1] = 100;
  const CrossResult r = CrossOf("Negro /ágata pastel", "Negro", s);
  std::map<std::string, mpq_class> daughters;
  for (const ColourLine& l : ColourLines(r.daughters, r.inPlay, ColourView::Visible))
    daughters[l.text] = l.fraction;
  // With r = 1/10 the parental share is (1 - 1/10) / 2 = 9/20 and the recombinant one 1/20. Both
  // of the cock's Z are alike at bruno, so the bruno-ágata rate does not show in these numbers.
  EXPECT_EQ(daughters["ágata pastel"], mpq_class(9, 20));
  EXPECT_EQ(daughters["ágata"], mpq_class(1, 20));
  EXPECT_EQ(daughters["negro pastel"], mpq_class(1, 20));
}

TEST(ColourCross, ThePhaseOfACockWithTwoCarriedChromosomes) {
  // Trans: the parental Z are bruno and ágata; cis: isabela and negro; unknown: half each.
  EXPECT_EQ(
      YoungOf("Negro /bruno /ágata", "Negro", {}, ColourView::Visible, CockPhase::Trans).daughters,
      (Lines{"97/200 bruno", "97/200 ágata", "3/200 isabela", "3/200 negro"}));
  // Same words as above with the phase turned round: the 97/200 and 3/200 pairs change places.
  EXPECT_EQ(
      YoungOf("Negro /bruno /ágata", "Negro", {}, ColourView::Visible, CockPhase::Cis).daughters,
      (Lines{"97/200 isabela", "97/200 negro", "3/200 bruno", "3/200 ágata"}));
  // Averaging the two phases gives every colour (97/200 + 3/200) / 2 = 1/4, whatever the rate, and
  // the text alone then settles the order.
  EXPECT_EQ(YoungOf("Negro /bruno /ágata", "Negro", {}, ColourView::Visible).daughters,
            (Lines{"1/4 bruno", "1/4 isabela", "1/4 negro", "1/4 ágata"}));
  // Paspartú and "doble portador" say trans themselves.
  for (const char* v :
       {"Negro paspartú", "Negro doble portador bruno y ágata", "Negro doble portador bruno ágata"})
    EXPECT_EQ(YoungOf(v, "Negro", {}, ColourView::Visible, CockPhase::Cis).daughters,
              (Lines{"97/200 bruno", "97/200 ágata", "3/200 isabela", "3/200 negro"}))
        << v;
}

TEST(ColourCross, DominantWhiteTwiceDiesInTheEggUnlessTheSettingSaysItLives) {
  Young y = YoungOf("Blanco dominante", "Blanco dominante");
  // Of the eggs 1/4 are W/W, 1/2 are +/W and 1/4 are +/+. Without the dead quarter the rest is
  // divided by 3/4: 1/2 becomes 2/3 and 1/4 becomes 1/3.
  EXPECT_EQ(y.lethal, mpq_class(1, 4));
  EXPECT_EQ(y.sons, (Lines{"2/3 blanco dominante", "1/3 amarillo"}));
  EXPECT_EQ(y.daughters, y.sons);
  GeneticsSettings lives;
  lives.lethalDominantWhite = false;
  y = YoungOf("Blanco dominante", "Blanco dominante", lives);
  EXPECT_EQ(y.lethal, 0);
  // Now nothing is divided: W/W and +/W look the same and fall in one line, 1/4 + 1/2 = 3/4.
  EXPECT_EQ(y.sons, (Lines{"3/4 blanco dominante", "1/4 amarillo"}));
  // The six genotypes of the viable young of two dominant whites carrying recessive white.
  y = YoungOf("Blanco dominante /blanco recesivo", "Blanco dominante /blanco recesivo");
  EXPECT_EQ(y.lethal, mpq_class(1, 4));
  // The two loci are independent. Young with +/W and one recessive white are 1/2 x 1/2 = 1/4 of
  // the eggs, which over 3/4 gives 1/3; +/+ with two recessive whites are 1/16, which gives 1/12.
  // Two recessive whites cover the dominant one, hence the name with "oculto".
  EXPECT_EQ(y.sons, (Lines{"1/3 blanco dominante /blanco recesivo", "1/6 amarillo /blanco recesivo",
                           "1/6 blanco dominante", "1/6 blanco recesivo (blanco dominante oculto)",
                           "1/12 amarillo", "1/12 blanco recesivo"}));
}

TEST(ColourCross, TheGenotypeView) {
  EXPECT_EQ(YoungOf("Amarillo intenso", "Amarillo intenso", {}, ColourView::Genotype).sons,
            (Lines{"1/2 I:+/I", "1/4 I:+/+", "1/4 I:I/I"}));
  EXPECT_EQ(YoungOf("Verde", "Isabela", {}, ColourView::Genotype).sons,
            (Lines{"1/1 Z[+,+]/Z[b,ag]"}));
  // W after a Z is the hen's other chromosome, while in "W:+/W" it is the dominant white locus and
  // its allele. Opal is not on the Z, so a daughter has two copies of it.
  EXPECT_EQ(YoungOf("Isabela opal", "Negro opal", {}, ColourView::Genotype).daughters,
            (Lines{"1/1 Z[b,ag]/W Op:op/op"}));
  // The pair is not written by parent: the cock gives Z[b,ag,pa] here, yet it stands second.
  EXPECT_EQ(YoungOf("Isabela pastel", "Ágata", {}, ColourView::Genotype).sons,
            (Lines{"1/1 Z[+,ag,+]/Z[b,ag,pa]"}));
  EXPECT_EQ(YoungOf("Blanco dominante", "Blanco recesivo", {}, ColourView::Genotype).sons,
            (Lines{"1/2 W:+/+ Wh:+/wh", "1/2 W:+/W Wh:+/wh"}));
  EXPECT_EQ(YoungOf("Lutino", "Lutino", {}, ColourView::Genotype).sons, (Lines{"1/1 A:a/a"}));
  // No locus is in play, so the genotype is empty and just the joining space is left.
  EXPECT_EQ(YoungOf("Verde", "Verde", {}, ColourView::Genotype).sons, (Lines{"1/1 "}));
}

TEST(ColourCross, NamesWithCarriers) {
  EXPECT_EQ(YoungOf("Bruno", "Negro pastel").sons, (Lines{"1/1 negro /bruno /pastel"}));
  // Factors on the same carried Z follow a single slash, unlike /bruno /pastel above, which sit on
  // different chromosomes. Ágata shows because both Z have it.
  EXPECT_EQ(YoungOf("Isabela pastel", "Ágata").sons, (Lines{"1/1 ágata /isabela pastel"}));
  // Every daughter gets ivory on the cock's Z and one red factor from him, hence naranja marfil.
  // Where a white covers the ground, both are reported in brackets instead. Half get dominant
  // white, and recessive white splits 1/4, 1/2, 1/4, which makes the quarters and eighths.
  EXPECT_EQ(
      YoungOf("Rosa /blanco", "Blanco dominante /blanco recesivo").daughters,
      (Lines{"1/4 blanco dominante /blanco recesivo (marfil oculto) (herencia naranja)",
             "1/4 naranja marfil /blanco recesivo",
             "1/8 blanco dominante (marfil oculto) (herencia naranja)",
             "1/8 blanco recesivo (marfil oculto) (blanco dominante oculto) (herencia naranja)",
             "1/8 blanco recesivo (marfil oculto) (herencia naranja)", "1/8 naranja marfil"}));
  EXPECT_EQ(YoungOf("Amarillo marfil", "Amarillo").sons, (Lines{"1/1 amarillo /marfil"}));
}

TEST(ColourCross, TheSexLinkedMosaicModel) {
  GeneticsSettings s;
  s.mosaicSexLinked = true;
  const Young y = YoungOf("Amarillo mosaico", "Amarillo nevado", s);
  // The cock gives a mosaico Z to all his young: sons cover it with the hen's Z, daughters have
  // nothing to cover it with.
  EXPECT_EQ(y.sons, (Lines{"1/1 clásico /mosaico"}));
  EXPECT_EQ(y.daughters, (Lines{"1/1 mosaico"}));
  // Without it, mosaico is a category and gives nothing.
  EXPECT_EQ(YoungOf("Amarillo mosaico", "Amarillo nevado").sons, (Lines{"1/1 clásico"}));
}

TEST(ColourCross, AParentThatCannotBeUsed) {
  ColourParent p;
  std::string error;
  EXPECT_FALSE(
      ParentOf(ReadVariety("Negro jaspe", Sex::Male), false, CockPhase::Unknown, p, error));
  // Bare jaspe is a valid reading that leaves one or two doses open, so the refusal comes from
  // ParentOf, which needs to know which. Written with SD, the same variety is accepted below.
  EXPECT_EQ(error, "con 'jaspe' solo no se sabe si es SD o DD: escribe jaspe SD o jaspe DD");
  EXPECT_FALSE(
      ParentOf(ReadVariety("Verde pintón", Sex::Male), false, CockPhase::Unknown, p, error));
  // An error of the reading comes out through ParentOf unchanged, quoting the word without its
  // accent.
  EXPECT_EQ(error, "no entiendo 'pinton'");
  EXPECT_TRUE(
      ParentOf(ReadVariety("Negro jaspe SD", Sex::Male), false, CockPhase::Unknown, p, error));
}
