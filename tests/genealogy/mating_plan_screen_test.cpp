#include <cstring>

#include "data/bird_sexes.h"
#include "genealogy/genera.h"
#include "pairs/pair_maintenance.h"
#include "tests/support/bird_family.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class MatingPlanScreen : public ProgramTest {
 protected:
  MatingPlanScreen() {
    p.CurrentBreeder = MakeBreeder("AB12", "2000");
    WriteFile(kBreederFile, Bytes(p.CurrentBreeder));
    Family()
        .Child("AB1211999", "AB12101998", "AB12201998")
        .Child("AB1221999", "AB12101998", "AB12201998")
        .Child("AB1232000", "AB1211999", "AB1221999", "Agata")
        .Child("AB1241999", "", "")
        .Child("AB1251999", "", "", "Isabela")
        .WriteBase(dir);
    WriteSeason("AB12000.DAT", {MakePair("AB12-1", "1999", "AB12-2", "1999"),
                                MakePair("AB12-4", "1999", "AB12-3", "2000")});
    // Elsewhere 5 is a hen on a card.
    WriteSeason("AB12999.DAT", {MakePair("AB12-4", "1999", "AB12-5", "1999")});
  }
};

TEST_F(MatingPlanScreen, TheTableThePlanABirdAddedAndTakenAwayAndPrinted) {
  Keys({keys::Enter, keys::Enter, "1", keys::Enter, keys::Enter});
  bool table = false, plan = false, added = false;
  device.onKey = [&](const Screen&) {
    table |= TextAt(6, 3, 15) == "M1 AB12-1 (1999" &&
             TrimRight(TextAt(6, 30, 14)) == " 25,00  37,50" && HasRole(6, 31, RoleMark);
    plan |=
        ScreenShows("por macho como mucho): F media de las crías 12,50 %") &&
        ScreenShows("Macho AB12-1 (1999) x Hembra AB12-2 (1999): F crías 25,00 % *") &&
        TrimRight(TextAt(7, 5, 74)) == "Colores: machos 100 % negro /isabela; hembras 100 % negro";
    added |= ScreenShows("3 hembras") && ScreenShows("H3 AB12-5 (1999)");
  };
  Keys({"p", "t", "a", "AB12-5 1999", keys::Enter, "x", "q", "AB12 5 1999", keys::Enter, "i",
        keys::Esc});
  ASSERT_TRUE(Run(ShowMatingPlan));
  EXPECT_TRUE(table);
  EXPECT_TRUE(plan);
  EXPECT_TRUE(added);
  EXPECT_TRUE(ScreenShows("2 hembras"));  // 5 taken away again
  ASSERT_EQ(printer.begun.size(), 1u);
  EXPECT_EQ(printer.begun[0].title, "ZORVEL: plan de cruces 2000 del criador AB12");
  EXPECT_NE(printer.jobs[0].second.find(Tx("F media de las crías 12,50 %")), std::string::npos);
  EXPECT_NE(printer.jobs[0].second.find(
                Tx("  AB12-1 (1999) x AB12-2 (1999): machos 100 % negro /isabela; hembras 100 % "
                   "negro\r\n")),
            std::string::npos)
      << printer.jobs[0].second;
}

// A value that is none is told, and the form comes back with what was typed.
TEST_F(MatingPlanScreen, AThresholdThatIsNoneIsToldAndAskedAgain) {
  bool told = false;
  device.onKey = [&](const Screen&) {
    told |= ScreenShows("Umbral (%): es un porcentaje") && ScreenShows("de 0 a 100, no 6,2x");
  };
  Keys({keys::Enter, keys::Enter, keys::Enter, "6,2x", keys::Enter, "x", keys::Enter, keys::Enter,
        keys::Enter, "7.5", keys::Enter, keys::Esc});
  ASSERT_TRUE(Run(ShowMatingPlan));
  EXPECT_TRUE(told);
  EXPECT_TRUE(ScreenShows("umbral 7,50 %"));
}

// The coming season, planned before its cards exist: the candidates say where they came from,
// the young's sexes are given once and kept, and the plan becomes the season's first cards, the
// same bytes "Altas" writes for the pair.
class ComingSeasonPlan : public ProgramTest {
 protected:
  ComingSeasonPlan() {
    p.CurrentBreeder = MakeBreeder("12AB", "2026", "Ana", "Ruiz");
    WriteFile(kBreederFile, Bytes(p.CurrentBreeder));
    WriteSeason("12AB025.DAT", {MakePair("12AB-3", "2023", "12AB-4", "2023")});
    Family()
        .Child("12AB1012025", "12AB32023", "12AB42023", "Agata")
        .Child("12AB1022025", "12AB32023", "12AB42023", "Isabela")
        .Child("12AB32023", "", "", "Verde")
        .Child("12AB42023", "", "", "Isabela")
        .WriteBase(dir);
  }
};

TEST_F(ComingSeasonPlan, FromTheYoungOfLastSeasonToTheCardsOfThisOne) {
  bool origin = false, unsexed = false, list = false, asked = false;
  device.onKey = [&](const Screen&) {
    origin |= ScreenShows("Temporada sin fichas: los adultos de las fichas de 2025 y las crías de");
    unsexed |= ScreenShows("Sin sexo conocido (dáselo en Sexos):");
    list |= ScreenShows("Crías de 2025 del criador 12AB") &&
            TextAt(5, 3, 21) == "12AB-101 (2025) Agata" && TextAt(5, 49, 2) == "? ";
    asked |= ScreenShows("¿Creo las fichas de las 2 parejas del plan en la temporada 2026? (s/n)");
  };
  // The season's fields as offered; the young given a sex: 101 a male, 102 a hen; the plan kept.
  Keys({keys::Enter, keys::Enter, keys::Enter, keys::Enter, "s", "m", "h", keys::Esc, "p", "g", "s",
        "x", keys::Esc});
  int outcome = -1;
  ASSERT_TRUE(Run([&](Program& q) { outcome = ShowMatingPlan(q); }));
  EXPECT_TRUE(origin);
  EXPECT_TRUE(unsexed);
  EXPECT_TRUE(list);
  EXPECT_TRUE(asked);
  EXPECT_EQ(outcome, 1);  // cards written: the regeneration question is due
  EXPECT_EQ(p.PairDataChanged, 1);
  EXPECT_EQ(ReadFile(kBirdSexesFile), "zorvel sexos 1\nM 12AB1012025\nH 12AB1022025\n");
  const std::string made = ReadFile("12AB026.DAT");
  ASSERT_EQ(made.size(), 2 * sizeof(PairRecord));
  // Kept across runs: the next plan knows the sexes and asks nothing; the cards are there, so the
  // season plans from them.
  Keys({keys::Enter, keys::Enter, keys::Enter, keys::Enter, "g", "s", "x", keys::Esc});
  ASSERT_TRUE(Run([&](Program& q) { outcome = ShowMatingPlan(q); }));
  EXPECT_EQ(outcome, 0);  // every pair has its card already
  EXPECT_EQ(ReadFile("12AB026.DAT"), made);
  // The same pair through "Altas", typed: the same bytes.
  PairRecord planned;
  std::memcpy(&planned, made.data(), sizeof planned);
  std::filesystem::remove(dir / "12AB026.DAT");
  Keys({Trimmed(planned.male.ring), keys::Enter, Trimmed(planned.male.year), keys::Enter,
        keys::Enter, keys::Enter, Trimmed(planned.female.ring), keys::Enter,
        Trimmed(planned.female.year), keys::Enter, keys::End, "s", "n"});
  ASSERT_TRUE(Run([](Program& q) { AddPairs(q, q.CurrentBreeder); }));
  EXPECT_EQ(ReadFile("12AB026.DAT"), made.substr(0, sizeof(PairRecord)));
  EXPECT_EQ(Trimmed(planned.male.origin), "Ana Ruiz");
  EXPECT_EQ(Trimmed(planned.female.variety), "Isabela");
}

// Candidates the base does not hold are told and marked: their F counts as of birds with no
// known parents; the tool says the same.
TEST_F(MatingPlanScreen, BirdsOutsideTheBaseAreToldAndMarked) {
  WriteSeason("AB12000.DAT", {MakePair("AB12-1", "1999", "AB12-2", "1999"),
                              MakePair("AB12-77", "1999", "AB12-3", "2000")});
  bool told = false, marked = false;
  device.onKey = [&](const Screen&) {
    told |= TrimRight(TextAt(23, 3, 76)) ==
                "Fuera de la base general: 1 de 4 pájaros (cuentan sin padres conocidos)" &&
            HasRole(23, 3, RoleAttention);
    marked |= TextAt(7, 3, 18) == "M2 AB12-77 (1999)?";
  };
  Keys({keys::Enter, keys::Enter, "1", keys::Enter, keys::Enter, "t", keys::Esc});
  ASSERT_TRUE(Run(ShowMatingPlan));
  EXPECT_TRUE(told);
  EXPECT_TRUE(marked);
  std::string out, err;
  ASSERT_EQ(Tool({"cruces", "AB12", "2000"}, out, &err), 0) << err;
  EXPECT_NE(out.find("Fuera de la base general: 1 de 4 pájaros (cuentan sin padres conocidos)"),
            std::string::npos)
      << out;
}
