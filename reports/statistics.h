// "[2] Estadisticas": eggs, failed, hatched and dead of a breeder's seasons, and their rates.
#pragma once

#include <string>
#include <vector>

#include "data/pair_record.h"
#include "shell/program.h"

void ShowYearStatistics(Program& p);

// The four counts of a season or of a range, in single precision as they are summed.
struct BreedingCounts {
  float eggs = 0, failed = 0, hatched = 0, dead = 0;
  void Add(const PairRecord& pair);  // every clutch, whatever its date and the pair's status
  void Add(const BreedingCounts& other);
};

// The row of one season, from column 3, and the totals line (empty when the totals have no
// eggs or no hatched birds: the message takes its place).
std::string SeasonRow(long year, const BreedingCounts& c);
std::string TotalsRow(const BreedingCounts& total);

// Every season row of the range in year order, the totals, and the last pair read.
struct YearStatistics {
  std::vector<std::string> rows;
  BreedingCounts total;
  bool read = true;  // false when a season file could not be read
  std::string error;
};
YearStatistics ComputeYearStatistics(const std::filesystem::path& dir,
                                     const char (&breederNumber)[4], long firstYear, long lastYear,
                                     PairRecord& lastPair);
