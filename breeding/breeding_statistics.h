// The breeding statistics of seasons: eggs, failed, hatched and dead, their four rates, and the
// rows the statistics screen shows; for a breeder or the whole club.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/pair_record.h"

// The four counts of a season or of a range, in single precision as they are summed.
struct BreedingCounts {
  float eggs = 0, failed = 0, hatched = 0, dead = 0;
  void Add(const PairRecord& pair);  // every clutch, whatever its date and the pair's status
  void Add(const BreedingCounts& other);
};

// What the statistics show in place of the totals when there are none (UTF-8), and the width of
// the "=" line above the totals.
constexpr const char* kNoStatistics = "*** No existen datos o estos son erróneos";
constexpr size_t kTotalsRule = 71;

// The row of one season, from column 3, and the totals line (empty when the totals have no
// eggs or no hatched birds: the message takes its place).
std::string SeasonRow(long year, const BreedingCounts& c);
std::string TotalsRow(const BreedingCounts& total);
// The same numbers in columns wide enough for a club's counts, for print; the header is UTF-8.
std::string WideHeaderRow();
std::string WideSeasonRow(long year, const BreedingCounts& c);
std::string WideTotalsRow(const BreedingCounts& total);

// The four rates of the screen, in %: failed of eggs (Ifa), dead of hatched (Iba), eggs not
// failed (Ipn), hatched not dead (Ipv); each needs eggs (or hatched birds) to be known.
enum class Rate { Ifa, Iba, Ipn, Ipv };
bool HasRate(Rate rate, const BreedingCounts& c);
float RateOf(Rate rate, const BreedingCounts& c);

struct SeasonCounts {
  long year;
  BreedingCounts counts;
};

// Every season of the range that has cards, in year order, with its row as the screen shows it,
// the totals, and the last pair read.
struct YearStatistics {
  std::vector<SeasonCounts> seasons;
  std::vector<std::string> rows;
  BreedingCounts total;
  bool read = true;  // false when a season file could not be read
  std::string error;
};
YearStatistics ComputeYearStatistics(const std::filesystem::path& dir,
                                     const char (&breederNumber)[4], long firstYear, long lastYear,
                                     PairRecord& lastPair, bool removeEmpty = true);

// A breeder number typed that stands for the whole club: blank, "todos", or "todo" as a field of
// four characters keeps it (code page 437, any case).
bool MeansTheClub(std::string_view number);

// The club: every enrolled breeder's seasons added up year by year, and each breeder's totals.
struct ClubStatistics {
  YearStatistics all;
  std::vector<std::pair<std::string, BreedingCounts>> breeders;  // number (code page 437), totals
};
// removeEmpty: as SeasonsOfRange (the screens delete the empty season files, the tools do not).
ClubStatistics ComputeClubStatistics(const std::filesystem::path& dir, long firstYear,
                                     long lastYear, bool removeEmpty = true);
