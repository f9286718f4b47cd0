/*
 * Runs the breeding chart for one breeder and for the whole club, and checks both forms of the
 * print job: the plain text lines and the PDF drawn through the job's callback. The fixture stores
 * two breeders whose seasons hold different numbers of identical pairs, so the totals show whose
 * files were summed.
 */
#include "reports/statistics_chart.h"

#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class StatisticsChartScreen : public ProgramTest {
 protected:
  StatisticsChartScreen() {
    p.CurrentBreeder = MakeBreeder("12", "2000");
    WriteFile(kBreederFile, Bytes(p.CurrentBreeder) + Bytes(MakeBreeder("34")));
    PairRecord r = MakePair("12-1", "1999", "12-2", "1999");
    // Five eggs, one failed, four hatched and one dead: the failure rate is 1/5, or 20.0%, however
    // many copies of the record are added up.
    SetClutch(r, 1, "01/04/00", 5, 1, 4, 1, "");
    WriteSeason("12000.DAT", {r});
    // Two copies give this breeder 10 eggs against the other's 5, so only a sum over both files
    // reaches 15.
    WriteSeason("34000.DAT", {r, r});
  }
  // The PDF the printer got, as text.
  std::string PrintedPdfText() {
    // The ASSERT macros need a void function, so this check is followed by an explicit return. The
    // empty text then makes the caller's search fail instead of indexing an empty list.
    EXPECT_EQ(printer.begun.size(), 1u);
    if (printer.begun.empty() || !printer.begun[0].drawPdf) return "";
    std::string pdf, error;
    EXPECT_TRUE(printer.begun[0].drawPdf(pdf, error)) << error;
    WriteFile("printed.pdf", pdf);
    // Needs the pdftotext program on the machine that runs the tests.
    return CommandOutput("pdftotext '" + (dir / "printed.pdf").string() + "' -");
  }
};

// The breeder's chart goes to the printer as one job, its text the statistics' numbers.
TEST_F(StatisticsChartScreen, ABreedersSeasonsArePrintedAsAChart) {
  Keys({keys::Enter, "2000", keys::Enter, "2000", keys::Enter, "x"});
  ASSERT_TRUE(Run(ShowStatisticsChart));
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.begun[0].title, "ZORVEL: gráficos de cría 2000-2000 del criador 12");
  EXPECT_NE(printer.jobs[0].second.find(Tx(" 2000      5    1   20.0%")), std::string::npos)
      << printer.jobs[0].second;
  EXPECT_NE(PrintedPdfText().find("criador 12, 2000-2000"), std::string::npos);
}

// "todo" (or a blank number) is the whole club, and leaves the breeder at work as it was.
TEST_F(StatisticsChartScreen, TheClubSumsEveryBreederAndKeepsTheCurrentOne) {
  // The typed word replaces the offered breeder number.
  Keys({"todo", keys::Enter, "2000", keys::Enter, "2000", keys::Enter, "x"});
  ASSERT_TRUE(Run(ShowStatisticsChart));
  EXPECT_EQ(Trimmed(p.CurrentBreeder.breederNumber), "12");
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_NE(printer.jobs[0].second.find(Tx(" 2000     15    3   20.0%")), std::string::npos)
      << printer.jobs[0].second;
  const std::string text = PrintedPdfText();
  EXPECT_NE(text.find("del club"), std::string::npos) << text;
  EXPECT_NE(text.find("Más criados (Ipv): 12"), std::string::npos) << text;
}

TEST_F(StatisticsChartScreen, YearsOutOfRangePrintNothing) {
  // The first year is later than the last. No key is queued after the final Enter, so the screen
  // has to return without asking for another.
  Keys({keys::Enter, "2001", keys::Enter, "2000", keys::Enter});
  ASSERT_TRUE(Run(ShowStatisticsChart));
  EXPECT_TRUE(printer.jobs.empty());
}
