// What the statistics chart shows, for a breeder or for the whole club: the seasons' numbers,
// the bars and the rates with their targets, the totals, the best breeder of each rate; the
// same numbers for a spreadsheet and for a printer that takes text. Drawn in print/.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "breeding/breeding_statistics.h"

struct ChartData {
  std::string title;              // UTF-8
  YearStatistics statistics;      // the seasons with cards, their rows and totals
  std::vector<std::string> best;  // for the club, the best breeder of each rate (UTF-8)
};

// The chart of a breeder's seasons (number in code page 437; blank for the club) from first to
// last year. False, with the reason in Spanish, when a file cannot be read. removeEmpty: as the
// statistics (the tools leave the empty season files).
bool ChartOf(const std::filesystem::path& dir, const std::string& breeder, long firstYear,
             long lastYear, ChartData& chart, std::string& error, bool removeEmpty = true);

// The four rates as the chart draws them: their names, and the targets of the breeding guides
// (85 % hatched, 98 % reared, and their counterparts), in %.
struct RateSeries {
  Rate rate;
  const char* name;  // UTF-8
  const char* what;  // what the rate counts: "fallos"
  double target;
};
const std::array<RateSeries, 4>& ChartRates();

// The bars of a season: eggs, fertile (eggs not failed), hatched and reared (hatched not dead),
// with their names.
constexpr std::array<const char*, 4> kBarNames = {"huevos", "fértiles", "nacidos", "criados"};
std::array<double, 4> ChartBars(const BreedingCounts& c);
// "Total: 40 huevos, 35 fértiles, 30 nacidos, 28 criados" (UTF-8).
std::string ChartTotalsLine(const BreedingCounts& total);
// The numbers table under the chart: the header, a row a season, the "=" line and the totals or
// the message that there are none (UTF-8).
std::vector<std::string> ChartTableLines(const ChartData& chart);
// The chart for a printer that takes text: the title and the statistics screen's rows (code
// page 437, CR LF, a form feed at the end).
std::string ChartText(const ChartData& chart);
// The numbers per season for a spreadsheet (UTF-8 CSV with its byte-order mark).
std::string StatisticsCsv(const ChartData& chart, char delimiter = ',');
// The header of those numbers, and their rows through a writer of typed cells (the CSV writer, a
// workbook's sheet): counts as numbers, rates as percentages.
const std::vector<std::string>& StatisticsColumns();
template <typename Rows>
void StatisticsRows(Rows& rows, const ChartData& chart) {
  for (const SeasonCounts& s : chart.statistics.seasons) {
    const BreedingCounts& c = s.counts;
    rows.Number(s.year);
    for (double v : {c.eggs, c.failed, c.hatched, c.dead, c.hatched - c.dead}) rows.Decimal(v, 0);
    for (Rate r : {Rate::Ifa, Rate::Iba, Rate::Ipn, Rate::Ipv}) {
      if (HasRate(r, c))
        rows.Percent(RateOf(r, c), 1);
      else
        rows.Empty();
    }
    rows.EndRow();
  }
}
