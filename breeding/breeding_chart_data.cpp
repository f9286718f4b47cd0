/*
 * Turns breeding counts over a range of years into the figures of a chart and the same figures as
 * a table, a printable text and a CSV. ChartOf fills a ChartData for one breeder or the whole
 * club, and the table, text and CSV functions then read it without computing the seasons again.
 * The table lines are UTF-8; the printable text is code page 437.
 */
#include "breeding/breeding_chart_data.h"

#include "data/text_field.h"
#include "text/cp437.h"
#include "text/csv_writer.h"
#include "text/number_format.h"
#include "text/spanish_numbers.h"

// BestBreeders takes the first three characters of each name as the abbreviation, so a name has to
// begin with it.
const std::array<RateSeries, 4>& ChartRates() {
  static const std::array<RateSeries, 4> rates = {{{Rate::Ifa, "Ifa (fallos)", "fallos", 15},
                                                   {Rate::Iba, "Iba (bajas)", "bajas", 2},
                                                   {Rate::Ipn, "Ipn (nacidos)", "nacidos", 85},
                                                   {Rate::Ipv, "Ipv (criados)", "criados", 98}}};
  return rates;
}

// With 10 eggs, 2 failed, 7 hatched and 1 dead the bars are 10, 8, 7 and 6. Their order must be
// that of kBarNames, which ChartTotalsLine pairs with them by index.
std::array<double, 4> ChartBars(const BreedingCounts& c) {
  return {c.eggs, c.eggs - c.failed, c.hatched, c.hatched - c.dead};
}

std::string ChartTotalsLine(const BreedingCounts& t) {
  const std::array<double, 4> bars = ChartBars(t);
  std::string line = "Total: ";
  for (size_t k = 0; k < bars.size(); ++k)
    line += (k ? ", " : "") + DecimalText(bars[k], 0) + " " + kBarNames[k];
  return line;
}

namespace {

// The best breeder of each rate over the range: fewest failures and losses, most hatched and
// reared.
std::vector<std::string> BestBreeders(const ClubStatistics& club) {
  std::vector<std::string> best;
  for (const RateSeries& series : ChartRates()) {
    const bool low = series.rate == Rate::Ifa || series.rate == Rate::Iba;
    const std::pair<std::string, BreedingCounts>* found = nullptr;
    for (const auto& b : club.breeders) {
      // A breeder for whom the rate does not exist is passed over, so it cannot win a
      // lowest-is-best rate by having no figures.
      if (!HasRate(series.rate, b.second)) continue;
      const float r = RateOf(series.rate, b.second);
      const float so_far = found ? RateOf(series.rate, found->second) : 0;
      // The comparison is strict, so on a tie the earlier breeder stays: of failures 12, 9 and 9,
      // the second is named.
      if (!found || (low ? r < so_far : r > so_far)) found = &b;
    }
    // A rate that no breeder has adds no line, so the list may hold fewer than four.
    if (!found) continue;
    best.push_back(std::string(low ? "Menos " : "Más ") + series.what + " (" +
                   std::string(series.name, 3) + "): " + cp437::ToUtf8(found->first) + ", " +
                   PercentText(RateOf(series.rate, found->second) / 100.0));
  }
  return best;
}

}  // namespace

bool ChartOf(const std::filesystem::path& dir, const std::string& breeder, long firstYear,
             long lastYear, ChartData& chart, std::string& error, bool removeEmpty) {
  // Emptied first, so the best breeders of an earlier club chart do not linger in the chart of one
  // breeder, which sets none.
  chart = {};
  const std::string years = std::to_string(firstYear) + "-" + std::to_string(lastYear);
  // A blank breeder number stands for the whole club.
  if (TrimBoth(breeder).empty()) {
    const ClubStatistics club = ComputeClubStatistics(dir, firstYear, lastYear, removeEmpty);
    chart.statistics = club.all;
    chart.title = "Estadísticas de cría del club (todos los criadores), " + years;
    chart.best = BestBreeders(club);
  } else {
    char number[4];
    Store(number, breeder);
    PairRecord last{};
    chart.statistics = ComputeYearStatistics(dir, number, firstYear, lastYear, last, removeEmpty);
    chart.title =
        "Estadísticas de cría del criador " + cp437::ToUtf8(TrimBoth(breeder)) + ", " + years;
  }
  // Both branches leave their outcome in chart.statistics, so one test covers them. On failure the
  // chart already has its title, and the caller should go by the false.
  if (!chart.statistics.read) {
    error = chart.statistics.error;
    return false;
  }
  return true;
}

std::vector<std::string> ChartTableLines(const ChartData& chart) {
  std::vector<std::string> lines = {WideHeaderRow()};
  for (const SeasonCounts& s : chart.statistics.seasons)
    lines.push_back(WideSeasonRow(s.year, s.counts));
  const std::string totals = WideTotalsRow(chart.statistics.total);
  // The rule is measured in code page 437, where a character is one byte. In UTF-8 an accented
  // letter takes two and would make the rule too long.
  lines.push_back(std::string(cp437::FromUtf8(lines[0]).size(), '='));
  lines.push_back(totals.empty() ? kNoStatistics : totals);
  return lines;
}

// The rows are joined as they are, while the title and the no-data text are converted. Lines end
// in CR LF, and the closing form feed ejects the page on a printer.
std::string ChartText(const ChartData& chart) {
  std::string text = "        " + cp437::FromUtf8(chart.title) + "\r\n\r\n";
  for (const std::string& row : chart.statistics.rows) text += row + "\r\n";
  const std::string totals = TotalsRow(chart.statistics.total);
  return text + std::string(kTotalsRule, '=') + "\r\n" +
         (totals.empty() ? Tx(kNoStatistics) : totals) + "\r\n\f\r\n";
}

// The order of the names must be that in which StatisticsRows writes its values.
const std::vector<std::string>& StatisticsColumns() {
  static const std::vector<std::string> columns = {
      "temporada", "huevos", "fallados", "nacidos", "bajas", "criados", "ifa", "iba", "ipn", "ipv"};
  return columns;
}

std::string StatisticsCsv(const ChartData& chart, char delimiter) {
  // The byte order mark has to be in the string before the writer adds the header, as it counts
  // only at the very start of a file.
  std::string csv(kUtf8Bom);
  CsvWriter rows(csv, delimiter);
  rows.Header(StatisticsColumns());
  StatisticsRows(rows, chart);
  return csv;
}
