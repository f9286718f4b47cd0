// The season statistics as a chart, for a breeder or for the whole club, on one A4 landscape
// PDF; the numbers under it are the statistics screen's, from the same computation.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "breeding/breeding_chart_data.h"

// The PDF: bars of eggs, fertile, hatched and reared birds per season, the four rates as lines
// on a 0-100 % axis with their targets dashed, the totals and the numbers table. Seasons without
// cards are gaps; one season draws as bars alone.
bool StatisticsChartPdf(const ChartData& chart, std::string& pdf, std::string& error);
