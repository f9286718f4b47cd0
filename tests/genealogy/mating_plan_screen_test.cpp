#include "genealogy/genera.h"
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
    plan |= ScreenShows("por macho como mucho): F media de las crías 12,50 %") &&
            ScreenShows("H1 AB12-2 (1999) con M1 AB12-1 (1999)  F 25,00 % * (sobre el umbral)");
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
