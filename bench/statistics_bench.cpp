// The statistics of 200 seasons of a breeder with 1000 pairs a season (159 MB of cards),
// beside the floor: reading every season file once; and the chart of those seasons, and of a
// club of 40 breeders with 20 seasons each, PDF included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/scratch_folder.h"
#include "breeding/breeding_statistics.h"
#include "data/breeder_file.h"
#include "data/breeder_record.h"
#include "data/pair_record.h"
#include "data/text_field.h"
#include "print/breeding_chart.h"

namespace fs = std::filesystem;

namespace {

// Both ends count, so 2099 - 1900 + 1 = 200 seasons, the figure that BM_BreederChart and
// BM_Statistics check for; change the range and those two must follow.
constexpr long kFirst = 1900, kLast = 2099;
// Padded with blanks to its four characters and with no terminating null, so it must not be passed
// where a C string is expected.
const char kNumber[4] = {'1', '2', ' ', ' '};

// The values depend on the index alone, so every run measures the same cards.
std::vector<PairRecord> SeasonOf(size_t pairs) {
  std::vector<PairRecord> season(pairs);
  for (size_t i = 0; i < season.size(); ++i) {
    ClearPair(season[i]);
    // Pairs 0, 10, 20... are Dropped, 100 in a season of 1000.
    season[i].status = i % 10 ? Active : Dropped;
    for (int k = 0; k < 3; ++k) {
      Store(season[i].clutches[k].date, "01/04/98");
      // The counts vary but stay consistent, failed and hatched never exceeding the eggs: pair 3
      // has 4 eggs, 1 failed and 3 hatched, pair 5 has 6, 1 and 3.
      season[i].clutches[k].eggs = static_cast<int16_t>(4 + i % 3);
      season[i].clutches[k].failed = static_cast<int16_t>(i % 2);
      season[i].clutches[k].hatched = 3;
      season[i].clutches[k].dead = static_cast<int16_t>(i % 4 == 0);
    }
  }
  return season;
}

void WriteSeason(const fs::path& file, const std::vector<PairRecord>& season) {
  // The temporary stream closes at the end of the statement, so the file is written out before
  // anything reads it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(season.data()),
             static_cast<std::streamsize>(season.size() * sizeof(PairRecord)));
}

// Filled on the first call and then shared by the benchmarks of a single breeder.
const fs::path& Loft() {
  static const ScratchFolder folder("stats", [](const fs::path& d) {
    const std::vector<PairRecord> season = SeasonOf(1000);
    // The same 1000 pairs go into all 200 files; only the year given to PairFileName changes.
    for (long y = kFirst; y <= kLast; ++y) WriteSeason(d / PairFileName(kNumber, y), season);
  });
  return folder.path();
}

// 40 breeders, each with 100 pairs in each of 20 seasons.
const fs::path& Club() {
  static const ScratchFolder folder("club", [](const fs::path& d) {
    const std::vector<PairRecord> season = SeasonOf(100);
    std::string error;
    for (int b = 0; b < 40; ++b) {
      BreederRecord breeder{};
      // Numbers B0 to B39 keep the breeders' season files apart, 800 in all.
      Store(breeder.breederNumber, "B" + std::to_string(b));
      AppendBreeder(d, breeder, error);
      for (long y = 2001; y <= 2020; ++y)
        WriteSeason(d / PairFileName(breeder.breederNumber, y), season);
    }
  });
  return folder.path();
}

void Chart(benchmark::State& state, const fs::path& dir, const std::string& number, long first,
           long last, size_t seasons) {
  for (auto _ : state) {
    ChartData chart;
    std::string error, pdf;
    // The PDF is tried only once the chart has been worked out, so error holds the message of the
    // step that failed.
    if (!ChartOf(dir, number, first, last, chart, error) || !StatisticsChartPdf(chart, pdf, error))
      state.SkipWithError(error.c_str());
    else if (chart.statistics.seasons.size() != seasons)
      state.SkipWithError("a season is missing");
    benchmark::DoNotOptimize(pdf);
  }
}

void BM_BreederChart(benchmark::State& state) {
  // Loft() is evaluated as an argument, so the folder is filled before the timed loop starts.
  Chart(state, Loft(), "12", kFirst, kLast, 200);
}
BENCHMARK(BM_BreederChart)->Unit(benchmark::kMillisecond);

void BM_ClubChart(benchmark::State& state) {
  Chart(state, Club(), "", 2001, 2020, 20);
}
BENCHMARK(BM_ClubChart)->Unit(benchmark::kMillisecond);

void BM_Statistics(benchmark::State& state) {
  PairRecord last;
  for (auto _ : state) {
    YearStatistics s = ComputeYearStatistics(Loft(), kNumber, kFirst, kLast, last);
    benchmark::DoNotOptimize(s);
    // A row for each season is required, so that a run which missed files does not pass for a fast
    // one.
    if (s.rows.size() != 200) state.SkipWithError("a season is missing");
  }
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);

void BM_ReadEverySeasonOnce(benchmark::State& state) {
  // Exactly one season file of Loft(), allocated outside the timing; it must keep step with the
  // 1000 pairs written there, or the floor would read only part of each file.
  std::vector<char> bytes(1000 * sizeof(PairRecord));
  for (auto _ : state) {
    for (long y = kFirst; y <= kLast; ++y) {
      std::ifstream in(Loft() / PairFileName(kNumber, y), std::ios::binary);
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      benchmark::DoNotOptimize(bytes.data());
    }
  }
}
BENCHMARK(BM_ReadEverySeasonOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
