/*
 * Drives the inbreeding report from queued keys to a captured print job, over a small pedigree and
 * one season file of four cards that the fixture writes before each test. A test queues its keys
 * first, runs ShowPairInbreeding, then reads the rows left on the screen and what reached the
 * printer.
 */
#include "reports/pair_inbreeding.h"

#include "tests/support/bird_family.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class PairInbreedingReport : public ProgramTest {
 protected:
  PairInbreedingReport() {
    p.CurrentBreeder = MakeBreeder("12", "1998");
    WriteFile(kBreederFile, Bytes(p.CurrentBreeder));
    // 1 and 2 full siblings of 0 and 9; 5 of 0 and an unknown hen.
    Family()
        .Child("1211997", "1201996", "1291996")
        .Child("1221997", "1201996", "1291996")
        .Child("1251997", "1201996", "")
        .WriteBase(dir);
    // A card's number is its place in this list, so the order matters: the siblings are card 2 and
    // the father with his daughter card 4. Both give 25 %: siblings share two parents, 1/8 + 1/8,
    // and a father mated to his daughter gives 1/4.
    WriteSeason("12998.DAT", {MakePair("12-5", "1997", "12-8", "1997"),    // half known: 0 %
                              MakePair("12-1", "1997", "12-2", "1997"),    // siblings: 25 %
                              MakePair("X1", "1997", "X2", "1997"),        // no pedigree
                              MakePair("12-0", "1996", "12-5", "1997")});  // father, daughter
  }
};

TEST_F(PairInbreedingReport, EveryCardHighestFirstMarkedFromACousinMatingAndPrinted) {
  // The two Enters accept the offered breeder and season.
  Keys({keys::Enter, keys::Enter, "s"});
  ASSERT_TRUE(Run(ShowPairInbreeding));
  EXPECT_EQ(TrimRight(TextAt(3, 3, 76)), "Criador 12, temporada 1998: 4 parejas");
  // Siblings and father with daughter tie at 25 %: the card numbers decide.
  EXPECT_EQ(TrimRight(TextAt(6, 3, 76)),
            "*2     12-1 (1997)                  12-2 (1997)                  25,00 %");
  EXPECT_TRUE(HasRole(6, 3, RoleMark));
  EXPECT_EQ(TextAt(7, 3, 2), "*4");
  // A known 0 % still ranks above card 3, which has no pedigree and comes last.
  EXPECT_EQ(TextAt(8, 3, 2), " 1");
  EXPECT_TRUE(HasRole(8, 3, RoleNormal));
  EXPECT_NE(TrimRight(TextAt(9, 3, 76)).find("sin pedigrí"), std::string::npos);
  ASSERT_EQ(printer.begun.size(), 1u);
  EXPECT_EQ(printer.begun[0].title, "ZORVEL: consanguinidad 1998 del criador 12");
  const std::string& job = printer.jobs[0].second;
  EXPECT_NE(job.find(Tx("*4     12-0 (1996)")), std::string::npos) << job;
  EXPECT_EQ(job.substr(job.size() - 3), "\f\r\n");
}

TEST_F(PairInbreedingReport, ASeasonWithoutCardsIsTold) {
  Keys({keys::Enter, "2001", keys::Enter, "x"});
  ASSERT_TRUE(Run(ShowPairInbreeding));
  EXPECT_TRUE(ScreenShows("No hay parejas de ese criador"));
  EXPECT_TRUE(printer.jobs.empty());
}
