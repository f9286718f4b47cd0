#include "reports/statistics.h"

#include <set>

#include "tests/support/program_fixture.h"
#include "tests/support/records.h"
#include "text/number_format.h"

TEST(ReportFormat, MasksRoundAlignAndMarkWhatDoesNotFit) {
  struct Case {
    const char* mask;
    double value;
    const char* text;
  } cases[] = {
      {"###  ", 7, "  7  "},           {"###  ", 999, "999  "},
      {"###  ", 1000, "%1000  "},      {"###  ", -12, "-12  "},
      {" ##.#%  ", 20, " 20.0%  "},    {" ##.#%  ", 12.25, " 12.3%  "},
      {" ##.#%  ", 100, " %100.0%  "}, {" ##.#%  ", 99.96, " %100.0%  "},
      {" ##.#%  ", 0, "  0.0%  "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatUsing(c.mask, {c.value}), c.text) << c.mask << c.value;
  EXPECT_EQ(FormatUsing("  ##.#%     ##.#%", {80, 75}), "  80.0%     75.0%");
  EXPECT_EQ(AsNumber(1998), " 1998 ");
}

TEST(StatisticsRows, SeasonRowsByCase) {
  const auto counts = [](float e, float f, float h, float d) { return BreedingCounts{e, f, h, d}; };
  struct Case {
    const char* name;
    BreedingCounts c;
    const char* row;
  } cases[] = {
      {"all zero", counts(0, 0, 0, 0), " 1998      0    0            0    0            0  "},
      {"eggs, none hatched", counts(10, 2, 0, 0),
       " 1998     10    2   20.0%    0    0            0  "},
      {"every rate", counts(20, 4, 16, 2),
       " 1998     20    4   20.0%   16    2   12.5%   14    80.0%     87.5%"},
      // A rate of exactly 100 takes two more places and shifts what follows.
      {"rate of 100", counts(5, 5, 4, 4),
       " 1998      5    5   %100.0%    4    4   %100.0%    0     0.0%      0.0%"},
  };
  for (const Case& c : cases) EXPECT_EQ(SeasonRow(1998, c.c), c.row) << c.name;
  EXPECT_EQ(TotalsRow(counts(20, 4, 16, 2)),
            " Total    20    4   20.0%   16    2   12.5%   14    80.0%     87.5%");
  EXPECT_EQ(TotalsRow(counts(20, 4, 0, 0)), "");  // no hatched birds: the message instead
}

class Statistics : public ProgramTest {
 protected:
  static PairRecord Counts(int eggs, int failed, int hatched, int dead, int16_t status = Active) {
    PairRecord r = MakePair("1-1", "1997", "1-2", "1997");
    r.status = status;
    SetClutch(r, 1, "01/04/98", eggs, failed, hatched, dead, "");
    SetClutch(r, 4, "", 1, 0, 1, 0, "");  // a row without a date counts too
    return r;
  }
  // Breeder 12, the two years, then a key for each screen shown.
  bool Ask(const std::string& first, const std::string& last, int screens = 1) {
    Keys({"12", keys::Enter, first, keys::Enter, last, keys::Enter});
    for (int i = 0; i < screens; ++i) Keys({"x"});
    return Run(ShowYearStatistics);
  }
};

// Counts too wide for their columns keep the frame whole: "%" while the row still fits, "***"
// in the columns that overflow once it would not.
TEST(StatisticsRows, HugeCountsKeepTheRowInsideTheFrame) {
  const BreedingCounts some{1234, 5, 1000, 2}, huge{9876543, 12345, 8765432, 54321};
  EXPECT_EQ(SeasonRow(1998, some).substr(0, 16), " 1998    %1234  ");
  for (const BreedingCounts& c : {some, huge}) {
    EXPECT_LE(SeasonRow(1998, c).size(), 77u);
    EXPECT_LE(TotalsRow(c).size(), 77u);
  }
  EXPECT_EQ(SeasonRow(1998, huge).substr(0, 19), " 1998    ***  ***  ");
}

TEST_F(Statistics, NoSeasonFileGivesTheMessage) {
  ASSERT_TRUE(Ask("1998", "1999"));
  EXPECT_EQ(TextAt(1, 20, 34), " ESTADISTICAS DE PAREJAS POR AÑOS ");
  EXPECT_EQ(TextAt(3, 3, 44), "Ifa = Indice de fallos ( % de huevos agua ).");
  EXPECT_EQ(TextAt(10, 3, 10), std::string(10, ' '));  // no column header without data
  EXPECT_EQ(TextAt(11, 3, 71), std::string(71, '='));
  EXPECT_EQ(TextAt(13, 1, 41), "*** No existen datos o estos son erróneos");
  EXPECT_EQ(Trimmed(p.CurrentBreeder.breederNumber), "12");
  EXPECT_FALSE(Exists("12998.DAT"));  // opening would have created it; nothing is left behind
}

TEST_F(Statistics, SeasonsDroppedPairsAndEmptyFiles) {
  WriteSeason("12998.DAT", {Counts(10, 2, 8, 1), Counts(4, 0, 4, 0, Dropped)});
  WriteFile("12999.DAT", "");
  WriteFile("12000.DAT", std::string(10, 'x'));  // only a partial record: kept, no row
  WriteSeason("12001.DAT", {Counts(0, 0, 0, 0)});
  ASSERT_TRUE(Ask("1998", "2001"));
  EXPECT_EQ(TextAt(10, 3, 12), " Año     Hu.");
  // 1998: both pairs, each with the dateless row's egg and bird.
  EXPECT_EQ(TextAt(11, 3, 67),
            " 1998     16    2   12.5%   14    1    7.1%   13    87.5%     92.9%");
  EXPECT_EQ(TextAt(12, 3, 8), " 2001   ");
  EXPECT_EQ(TextAt(13, 3, 71), std::string(71, '='));
  EXPECT_EQ(TextAt(14, 3, 6), " Total");
  EXPECT_FALSE(Exists("12999.DAT"));
  EXPECT_TRUE(Exists("12000.DAT"));
  EXPECT_EQ(Trimmed(p.CurrentPair.clutches[0].date), "01/04/98");  // the last pair read
}

TEST_F(Statistics, YearsOutsideTheRangeReturnAtOnce) {
  WriteSeason("122100.DAT", {Counts(1, 0, 1, 0)});
  struct Case {
    const char* first;
    const char* last;
    bool shown;
  } cases[] = {{"2100", "2100", true},  {"2101", "2200", false}, {"1899", "1950", false},
               {"1999", "1998", false}, {"1999", "9e9", false},  {"1999", "9999", true}};
  for (const Case& c : cases) {
    DrawScreenHeader(p);
    const size_t before = device.Pending();
    EXPECT_TRUE(Ask(c.first, c.last)) << c.first << "-" << c.last;
    // The result screen takes the last key; a refused range leaves it unread.
    EXPECT_EQ(device.Pending() == before, c.shown) << c.first << "-" << c.last;
    while (device.Pending() > 0) device.ReadKey(console.screen(), true);
  }
}

TEST_F(Statistics, FortySeasonsGoAScreenAtATime) {
  for (int y = 1950; y < 1990; ++y)
    WriteSeason("12" + std::to_string(y).substr(1) + ".DAT", {Counts(y - 1940, 1, 2, 1)});
  std::multiset<std::string> years;
  bool totals = false, frameKept = true;
  int prompts = 0;
  device.onKey = [&](const Screen&) {
    if (TextAt(1, 20, 10) != " ESTADISTI") return;  // still on the input screen
    for (int r = 11; r <= 25; ++r) {
      const std::string year = TextAt(r, 4, 4);
      if (year >= "1950" && year <= "1989") years.insert(year);
    }
    totals |= ScreenShows(" Total ");
    frameKept &= TextAt(24, 1, 1) == "╚" || ScreenShows(" Total ");
    prompts += ScreenShows("pulsa una tecla para ver la pantalla siguiente");
  };
  ASSERT_TRUE(Ask("1950", "1989", 4));
  EXPECT_EQ(years.size(), 40u);
  EXPECT_EQ(std::set<std::string>(years.begin(), years.end()).size(), 40u);  // each once
  EXPECT_TRUE(totals);
  EXPECT_TRUE(frameKept);
  EXPECT_EQ(prompts, 3);
  EXPECT_EQ(device.Pending(), 0u);
}
