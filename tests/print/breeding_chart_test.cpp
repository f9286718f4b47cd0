#include "print/breeding_chart.h"

#include <cctype>

#include "reports/statistics.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

namespace {

// Runs of blanks made one and leading blanks dropped, so that texts laid out by a PDF reader
// can be compared; the "%" the screen puts before a number too wide for its column goes too,
// since the printed columns are wider.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
    if (c == '%' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
      continue;
    out += c;
  }
  return out;
}

}  // namespace

class BreedingChart : public ProgramTest {
 protected:
  // A season of n pairs of breeder number, each clutch with counts that vary with the year.
  void Season(const std::string& number, int year, int n) {
    std::vector<PairRecord> pairs;
    for (int k = 0; k < n; ++k) {
      PairRecord r = MakePair(number + "-1", "1990", number + "-2", "1990");
      SetClutch(r, 1, "01/04/00", 4 + (year + k) % 3, (year + k) % 2, 3, k % 2, "");
      pairs.push_back(r);
    }
    WriteSeason(number + std::to_string(year).substr(1) + ".DAT", pairs);
  }
  std::string PdfText(const ChartData& chart, std::string* info = nullptr) {
    std::string pdf, error;
    EXPECT_TRUE(StatisticsChartPdf(chart, pdf, error)) << error;
    WriteFile("chart.pdf", pdf);
    const std::string path = (dir / "chart.pdf").string();
    if (info) *info = CommandOutput("pdfinfo '" + path + "'");
    return Squeezed(CommandOutput("pdftotext -layout '" + path + "' -"));
  }
};

// The chart's numbers are the statistics screen's, row for row, with its gaps and totals.
TEST_F(BreedingChart, TheNumbersAreTheStatisticsScreensForTheSameRange) {
  p.CurrentBreeder = MakeBreeder("12", "2000");
  WriteFile(kBreederFile, Bytes(p.CurrentBreeder));
  for (int year : {1998, 1999, 2001, 2002}) Season("12", year, 3 + year % 4);  // 2000 empty
  std::vector<std::string> screen;
  device.onKey = [&](const Screen&) {
    screen.clear();
    for (int r = 11; r <= 16; ++r) screen.push_back(TrimRight(TextAt(r, 3, 71)));
  };
  Keys({keys::Enter, "1998", keys::Enter, "2002", keys::Enter, "x"});
  ASSERT_TRUE(Run(ShowYearStatistics));
  ChartData chart;
  std::string error, info;
  ASSERT_TRUE(ChartOf(dir, "12", 1998, 2002, chart, error)) << error;
  ASSERT_EQ(chart.statistics.seasons.size(), 4u);  // the empty season is a gap, not a zero
  const std::string text = PdfText(chart, &info);
  EXPECT_NE(info.find("841.89 x 595.28 pts (A4)"), std::string::npos) << info;
  size_t rows = 0;
  for (const std::string& row : screen) {
    if (row.empty() || row[0] == '=') continue;
    EXPECT_NE(text.find(Squeezed(row)), std::string::npos) << row << "\n" << text;
    ++rows;
  }
  EXPECT_EQ(rows, 5u);  // four seasons and the totals
  EXPECT_NE(text.find("Estadísticas de cría del criador 12, 1998-2002"), std::string::npos);
}

TEST_F(BreedingChart, OneSeasonAndTwoHundred) {
  WriteFile(kBreederFile, Bytes(MakeBreeder("12")));
  Season("12", 2026, 2);
  ChartData chart;
  std::string error, info;
  ASSERT_TRUE(ChartOf(dir, "12", 2026, 2026, chart, error));
  EXPECT_NE(PdfText(chart).find(Squeezed(cp437::ToUtf8(chart.statistics.rows[0]))),
            std::string::npos);
  for (int year = 1900; year < 2100; ++year) Season("12", year, 1);
  ASSERT_TRUE(ChartOf(dir, "12", 1900, 2099, chart, error));
  ASSERT_EQ(chart.statistics.seasons.size(), 200u);
  const std::string text = PdfText(chart, &info);
  for (const std::string& row : chart.statistics.rows)
    EXPECT_NE(text.find(Squeezed(cp437::ToUtf8(row))), std::string::npos) << row;
  EXPECT_NE(info.find("Pages:           5"), std::string::npos) << info;  // the table goes on
  // Thirty seasons still keep chart and table on one page.
  ASSERT_TRUE(ChartOf(dir, "12", 1990, 2019, chart, error));
  PdfText(chart, &info);
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
}

TEST_F(BreedingChart, TheClubIsTheSumOfItsBreedersWithTheBestOfEachRate) {
  WriteFile(kBreederFile,
            Bytes(MakeBreeder("12")) + Bytes(MakeBreeder("34")) + Bytes(MakeBreeder("56")));
  Season("12", 2000, 4);
  Season("12", 2001, 2);
  Season("34", 2001, 5);
  ChartData club, one, two;
  std::string error;
  ASSERT_TRUE(ChartOf(dir, "", 2000, 2001, club, error));
  ASSERT_TRUE(ChartOf(dir, "12", 2000, 2001, one, error));
  ASSERT_TRUE(ChartOf(dir, "34", 2000, 2001, two, error));
  const BreedingCounts& all = club.statistics.total;
  EXPECT_EQ(all.eggs, one.statistics.total.eggs + two.statistics.total.eggs);
  EXPECT_EQ(all.failed, one.statistics.total.failed + two.statistics.total.failed);
  EXPECT_EQ(all.hatched, one.statistics.total.hatched + two.statistics.total.hatched);
  EXPECT_EQ(all.dead, one.statistics.total.dead + two.statistics.total.dead);
  ASSERT_EQ(club.statistics.seasons.size(), 2u);
  EXPECT_EQ(club.statistics.seasons[1].counts.eggs,
            one.statistics.seasons[1].counts.eggs + two.statistics.seasons[0].counts.eggs);
  ASSERT_EQ(club.best.size(), 4u);
  EXPECT_EQ(club.best[0].substr(0, 19), "Menos fallos (Ifa):");
  const std::string csv = StatisticsCsv(club);
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(csv.find("\r\n2001,"), std::string::npos) << csv;
  // A club's counts outgrow the screen's columns; the printed table still shows every number.
  Season("56", 2001, 4000);
  ASSERT_TRUE(ChartOf(dir, "", 2000, 2001, club, error));
  ASSERT_GT(club.statistics.total.eggs, 9999);
  const std::string text = PdfText(club);
  EXPECT_EQ(text.find("***"), std::string::npos) << text;
  const BreedingCounts& big = club.statistics.total;
  EXPECT_NE(text.find("Total " + std::to_string(static_cast<long>(big.eggs)) + " " +
                      std::to_string(static_cast<long>(big.failed)) + " "),
            std::string::npos)
      << text;
}
