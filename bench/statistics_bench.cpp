// The statistics of 200 seasons of a breeder with 1000 pairs a season (159 MB of cards),
// beside the floor: reading every season file once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "data/pair_record.h"
#include "data/text_field.h"
#include "reports/statistics.h"

namespace fs = std::filesystem;

namespace {

constexpr long kFirst = 1900, kLast = 2099;
const char kNumber[4] = {'1', '2', ' ', ' '};

const fs::path& Loft() {
  static const fs::path dir = [] {
    char templ[] = "/tmp/zorvel-stats-XXXXXX";
    fs::path d = mkdtemp(templ);
    std::vector<PairRecord> season(1000);
    for (size_t i = 0; i < season.size(); ++i) {
      ClearPair(season[i]);
      season[i].status = i % 10 ? Active : Dropped;
      for (int k = 0; k < 3; ++k) {
        Store(season[i].clutches[k].date, "01/04/98");
        season[i].clutches[k].eggs = static_cast<int16_t>(4 + i % 3);
        season[i].clutches[k].failed = static_cast<int16_t>(i % 2);
        season[i].clutches[k].hatched = 3;
        season[i].clutches[k].dead = static_cast<int16_t>(i % 4 == 0);
      }
    }
    for (long y = kFirst; y <= kLast; ++y)
      std::ofstream(d / PairFileName(kNumber, y), std::ios::binary)
          .write(reinterpret_cast<const char*>(season.data()),
                 static_cast<std::streamsize>(season.size() * sizeof(PairRecord)));
    return d;
  }();
  return dir;
}

void BM_Statistics(benchmark::State& state) {
  PairRecord last;
  for (auto _ : state) {
    YearStatistics s = ComputeYearStatistics(Loft(), kNumber, kFirst, kLast, last);
    benchmark::DoNotOptimize(s);
    if (s.rows.size() != 200) state.SkipWithError("a season is missing");
  }
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);

void BM_ReadEverySeasonOnce(benchmark::State& state) {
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
