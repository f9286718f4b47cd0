// The season statistics as a chart, for a breeder or for the whole club, on one A4 landscape
// PDF; the numbers under it are the statistics screen's, from the same computation.
#pragma once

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
// last year. False, with the reason in Spanish, when a file cannot be read.
bool ChartOf(const std::filesystem::path& dir, const std::string& breeder, long firstYear,
             long lastYear, ChartData& chart, std::string& error);

// The PDF: bars of eggs, fertile, hatched and reared birds per season, the four rates as lines
// on a 0-100 % axis with their targets dashed, the totals and the numbers table. Seasons without
// cards are gaps; one season draws as bars alone.
bool StatisticsChartPdf(const ChartData& chart, std::string& pdf, std::string& error);
// The numbers per season for a spreadsheet (UTF-8 CSV with its byte-order mark).
std::string StatisticsCsv(const ChartData& chart);
