// The CSV export of a club with a million birds and a hundred thousand cards, beside the floor:
// writing the same bytes into three files with fsync. Prints both, their ratio and the export's
// peak memory beside the base's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/scratch_folder.h"
#include "data/bird_base.h"
#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "data/text_field.h"
#include "io/output_file.h"
#include "tools/csv_export.h"

namespace fs = std::filesystem;

namespace {

constexpr long kBirds = 1000000;
constexpr int kBreeders = 50, kSeasons = 20, kCards = 100;  // 100 000 cards

std::string Key(long i) {
  char key[40];
  std::snprintf(key, sizeof key, "%04d%06ld%04ld", 1000 + static_cast<int>(i % kBreeders),
                i % 1000000, 2001 + i % kSeasons);
  return std::string(key).substr(0, 14);
}

void MakeClub(const fs::path& d) {
  std::ofstream people(d / kBreederFile, std::ios::binary);
  for (int b = 0; b < kBreeders; ++b) {
    BreederRecord r;
    std::memset(&r, ' ', sizeof r);
    Store(r.name, "Juan");
    Store(r.surnames, "Pérez");
    Store(r.breederNumber, std::to_string(1000 + b));
    Store(r.workingYear, "2020");
    people.write(reinterpret_cast<const char*>(&r), sizeof r);
    for (int year = 2001; year < 2001 + kSeasons; ++year) {
      std::vector<PairRecord> season(kCards);
      for (int n = 0; n < kCards; ++n) {
        PairRecord& p = season[static_cast<size_t>(n)];
        ClearPair(p);
        p.status = Active;
        for (ParentEntry* e : {&p.male, &p.female}) {
          Store(e->variety, "Mosaico rojo");
          Store(e->ring, std::to_string(1000 + b) + "-" + std::to_string(n * 2 + (e == &p.male)));
          Store(e->year, std::to_string(year - 1));
          Store(e->origin, "Juan Pérez");
        }
        for (int k = 0; k < 3; ++k) {
          LayingEntry& c = p.clutches[k];
          Store(c.date, "12/04/" + std::to_string(year).substr(2));
          c.eggs = 5;
          c.failed = 1;
          c.hatched = 4;
          c.dead = 1;
          Store(c.rings, std::to_string(n * 10 + k * 3) + " " + std::to_string(n * 10 + k * 3 + 1));
        }
        Store(p.remarks, "Buena pareja");
      }
      std::ofstream(d / PairFileName(r.breederNumber, year), std::ios::binary)
          .write(reinterpret_cast<const char*>(season.data()),
                 static_cast<std::streamsize>(season.size() * sizeof(PairRecord)));
    }
  }
  std::ofstream base(d / kBirdBaseFile, std::ios::binary);
  std::vector<BirdRecord> block;
  for (long i = 0; i < kBirds; ++i) {
    block.push_back(
        MakeBirdRecord(Key(i), "Verde", i > 2 ? Key(i / 2) : "", i > 2 ? Key(i / 3) : ""));
    if (block.size() == 65536 || i + 1 == kBirds) {
      base.write(reinterpret_cast<const char*>(block.data()),
                 static_cast<std::streamsize>(block.size() * sizeof(BirdRecord)));
      block.clear();
    }
  }
}

const fs::path& Club() {
  static const ScratchFolder folder("export", MakeClub);
  return folder.path();
}

size_t exportedBytes = 0;
double peakBytes = 0;

void BM_Export(benchmark::State& state) {
  const fs::path out = Club() / "out";
  for (auto _ : state) {
    fs::remove_all(out);
    ExportCounts counts;
    std::string error;
    peakBytes = PeakBytesOf([&] {
      if (!ExportCsv(Club(), out, {}, counts, error)) state.SkipWithError(error.c_str());
    });
  }
  exportedBytes = 0;
  for (const auto& e : fs::directory_iterator(out)) exportedBytes += fs::file_size(e.path());
  state.counters["out_MB"] = static_cast<double>(exportedBytes) / 1e6;
  state.counters["peak_MB"] = peakBytes / 1e6;
}

void BM_Floor(benchmark::State& state) {
  const std::string bytes(exportedBytes / 3, 'x');
  for (auto _ : state) {
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
      OutputFile f(Club() / name);
      f.Write(bytes);
      f.Commit();
    }
  }
}

}  // namespace

// The export and its floor in interleaved rounds: the ratio the goals speak of.
void BM_ExportOverFloor(benchmark::State& state) {
  const fs::path out = Club() / "out";
  if (exportedBytes == 0) {  // the floor writes what an export writes
    ExportCounts counts;
    std::string error;
    fs::remove_all(out);
    if (!ExportCsv(Club(), out, {}, counts, error)) std::abort();
    for (const auto& e : fs::directory_iterator(out)) exportedBytes += fs::file_size(e.path());
  }
  const std::string bytes(exportedBytes / 3, 'x');
  InterleavedWithFloor(
      state,
      [&] {
        fs::remove_all(out);
        ExportCounts counts;
        std::string error;
        if (!ExportCsv(Club(), out, {}, counts, error)) std::abort();
      },
      [&] {
        for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
          OutputFile f(Club() / name);
          f.Write(bytes);
          f.Commit();
        }
      });
}

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExportOverFloor)->Unit(benchmark::kMillisecond)->Iterations(11);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RunRecorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The medians of the interleaved rounds.
  const double exportMs = reporter.Counter("BM_ExportOverFloor/iterations:11", "work_ms");
  const double floorMs = reporter.Counter("BM_ExportOverFloor/iterations:11", "floor_ms");
  const double ratio = reporter.Counter("BM_ExportOverFloor/iterations:11", "ratio");
  const double base = static_cast<double>(fs::file_size(Club() / kBirdBaseFile));
  std::printf(
      "\nexport: %.1f MB in %.0f ms, floor %.0f ms, ratio %.2f×; peak memory %.1f MB, "
      "%.2f× the %.0f MB base\n",
      static_cast<double>(exportedBytes) / 1e6, exportMs, floorMs, ratio, peakBytes / 1e6,
      peakBytes / base, base / 1e6);
  benchmark::Shutdown();
}
