// Regenerating the bird base of generated clubs of 10^4, 10^5 and 10^6 birds (and 10^7 with
// --long), each beside its floor measured in the same run, in interleaved rounds: reading every
// season file once and writing as many bytes with fsync. Prints the medians, their ratio and the
// regeneration's peak memory beside the base's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/generated_club.h"
#include "bench/scratch_folder.h"
#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "data/record_file.h"
#include "data/text_field.h"
#include "genealogy/regeneration.h"

namespace fs = std::filesystem;

namespace {

class Quiet : public RegenerationProgress {};

struct Club {
  std::unique_ptr<ScratchFolder> folder;
  size_t baseBytes = 0;
  double peakBytes = 0;  // of one regeneration
};

// What one regeneration adds to the memory at its peak.
double PeakOfRegeneration(const fs::path& dir) {
  return PeakBytesOf([&] {
    Quiet q;
    std::string error;
    if (!RebuildBirdBase(dir, kFirstSeason, kLastSeason, q, error)) std::abort();
  });
}

Club& ClubOf(long birds) {
  static std::map<long, Club> clubs;
  Club& c = clubs[birds];
  if (c.folder) return c;
  c.folder = std::make_unique<ScratchFolder>("regeneration",
                                             [&](const fs::path& d) { MakeClub(d, birds); });
  c.peakBytes = PeakOfRegeneration(c.folder->path());
  c.baseBytes = fs::file_size(c.folder->path() / "GTIPOS.DAT");
  return c;
}

void BM_Regeneration(benchmark::State& state) {
  Club& club = ClubOf(state.range(0));
  Quiet q;
  for (auto _ : state) {
    std::string error;
    if (!RebuildBirdBase(club.folder->path(), kFirstSeason, kLastSeason, q, error))
      state.SkipWithError(error.c_str());
  }
  state.counters["birds"] = static_cast<double>(club.baseBytes / 85);
  state.counters["base_MB"] = static_cast<double>(club.baseBytes) / 1e6;
  state.counters["peak_MB"] = club.peakBytes / 1e6;
}

// Every season file read once and as many bytes as the base written with fsync.
void Floor(Club& club, std::vector<char>& buffer, const std::vector<char>& base) {
  size_t read = 0;
  for (const auto& entry : fs::directory_iterator(club.folder->path())) {
    const std::string name = entry.path().filename().string();
    if (name == "GTIPOS.DAT" || name == "FLOOR.DAT" || name[0] == '.' ||
        name.rfind("zorvel", 0) == 0)
      continue;
    RecordFile f(club.folder->path(), name, 1);
    f.ReadAll(buffer);
    read += buffer.size();
  }
  std::string error;
  ReplaceDataFile(club.folder->path(), "FLOOR.DAT", base.data(), base.size(), error);
  benchmark::DoNotOptimize(read);
}

// The regeneration and its floor in interleaved rounds: the ratio the goals speak of.
void BM_RegenerationOverFloor(benchmark::State& state) {
  Club& club = ClubOf(state.range(0));
  std::vector<char> buffer, base(club.baseBytes, 'x');
  Quiet q;
  InterleavedWithFloor(
      state,
      [&] {
        std::string error;
        if (!RebuildBirdBase(club.folder->path(), kFirstSeason, kLastSeason, q, error))
          std::abort();
      },
      [&] { Floor(club, buffer, base); });
}

void BM_Floor(benchmark::State& state) {
  Club& club = ClubOf(state.range(0));
  std::vector<char> buffer, base(club.baseBytes, 'x');
  for (auto _ : state) {
    Floor(club, buffer, base);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // --long adds the club of ten million birds (about 1.4 GB of cards and a 0.85 GB base).
  const std::vector<long> sizes = SizesOf(argc, argv, {10000, 100000, 1000000}, 10000000);
  for (long n : sizes) {
    const double seconds = n >= 1000000 ? 3.0 : 1.0;
    benchmark::RegisterBenchmark("BM_Regeneration", BM_Regeneration)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(seconds);
    benchmark::RegisterBenchmark("BM_Floor", BM_Floor)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(seconds);
    benchmark::RegisterBenchmark("BM_RegenerationOverFloor", BM_RegenerationOverFloor)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(n >= 10000000 ? 5 : 11);
  }
  benchmark::Initialize(&argc, argv);
  RunRecorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The medians of the interleaved rounds.
  std::printf("\n%10s %10s %12s %10s %7s %10s %7s\n", "birds", "base MB", "regeneration", "floor",
              "ratio", "peak MB", "× base");
  for (long n : sizes) {
    const std::string name = "BM_RegenerationOverFloor/" + std::to_string(n);
    const double ratio = reporter.Counter(name, "ratio");
    if (ratio == 0) continue;
    const Club& club = ClubOf(n);
    std::printf("%10zu %10.1f %10.1f ms %7.1f ms %6.2f× %10.1f %6.2f×\n", club.baseBytes / 85,
                club.baseBytes / 1e6, reporter.Counter(name, "work_ms"),
                reporter.Counter(name, "floor_ms"), ratio, club.peakBytes / 1e6,
                club.peakBytes / static_cast<double>(club.baseBytes));
  }
  benchmark::Shutdown();
}
