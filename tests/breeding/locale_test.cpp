// Every number is written by our own rules: the same bytes whatever locale the process runs in,
// a Spanish one (decimal comma) included.
#include <clocale>
#include <string>

#include "breeding/breeding_chart_data.h"
#include "breeding/mating_plan.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"
#include "text/number_format.h"
#include "text/spanish_numbers.h"

class NumbersInEveryLocale : public ProgramTest {
 protected:
  // What the statistics, the chart, its CSV and a plan write, in the process's locale now.
  std::string Everything() {
    ChartData chart;
    std::string error;
    EXPECT_TRUE(ChartOf(dir, "12", 1998, 1999, chart, error)) << error;
    std::string out;
    for (const std::string& row : chart.statistics.rows) out += row + "\n";
    out += TotalsRow(chart.statistics.total) + "\n" + ChartText(chart) + StatisticsCsv(chart);
    for (const std::string& line : ChartTableLines(chart)) out += line + "\n";
    out += ChartTotalsLine(chart.statistics.total) + "\n";
    MatingTable table;
    table.males = {"1211997"};
    table.hens = {"1221997", "1231997"};
    table.maleVarieties = {""};
    table.henVarieties = {"", ""};
    table.f = {{0.25, 1.0 / 3}};
    table.maleMean = {0.2916};
    table.henMean = {0.25, 1.0 / 3};
    const MatingPlan plan = PlanMatings(table.f, 1);
    for (const std::string& line : MatingPlanLines(table, plan, {}, BirdNames({"12"})))
      out += line + "\n";
    return out + FormatUsing("##.#% ###.## #", {11.15, 2.5, 7}) + DecimalText(-0.0001, 2) +
           PercentText(0.125);
  }
};

TEST_F(NumbersInEveryLocale, TheSameBytesUnderCAndASpanishLocale) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("12", "1998")));
  PairRecord a = MakePair("12-1", "1997", "12-2", "1997");
  SetClutch(a, 1, "01/04/98", 9, 1, 8, 1, "5 6 7");
  WriteSeason("12998.DAT", {a});
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const std::string inC = Everything();
  ASSERT_NE(std::setlocale(LC_ALL, "es_ES.UTF-8"), nullptr)
      << "the locale es_ES.UTF-8 is missing: scripts/install-deps makes it";
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  const std::string inSpanish = Everything();
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(inSpanish, inC);
  EXPECT_NE(inC.find("  11.1%"), std::string::npos) << inC;              // the screen's masks
  EXPECT_NE(inC.find(",11.1,12.5,"), std::string::npos) << inC;          // the CSV's columns
  EXPECT_NE(inC.find(Tx("F crías 25,00 %")), std::string::npos) << inC;  // our Spanish texts
  EXPECT_NE(inC.find("0.0012,50 %"), std::string::npos) << inC;
}
