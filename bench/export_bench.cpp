// The CSV export of a club with a million birds and a hundred thousand cards (with --long also
// ten million birds and a million cards), beside the floor: writing the same bytes into three
// files with fsync. Prints both, their ratio and the export's peak memory beside the base's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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

// Makes clubs of synthetic records on disk and times their CSV export against plainly writing as
// many bytes. ClubOf builds a club at first use and keeps it, with the export's size and peak
// memory, for the benchmarks and the final report to share. ExportedBytes runs one untimed export
// to learn how much the floor must write. BM_Export measures memory, while BM_ExportOverFloor
// alternates export and floor to get the ratio that main prints.
constexpr int kBreeders = 50, kSeasons = 20;

// A bird's key: breeder, a ring of as many digits as the club needs, year.
std::string Key(long i, long birds) {
  char key[40];
  // Bird 12345 of a million gets breeder 1045, ring 012345 and year 2006: "10450123452006", 14
  // characters. Ten million birds need a seventh ring digit, hence 15. The leading breeder number
  // starts over every 50 birds, so keys do not ascend with i.
  std::snprintf(key, sizeof key, "%04d%0*ld%04ld", 1000 + static_cast<int>(i % kBreeders),
                birds > 1000000 ? 7 : 6, i % birds, 2001 + i % kSeasons);
  return std::string(key).substr(0, birds > 1000000 ? 15 : 14);
}

// kCards cards a season for every breeder, and a base of kBirds birds.
void MakeClub(const fs::path& d, long kBirds, int kCards) {
  // 50 breeders by 20 seasons by 100 cards make the 100 000 cards; 1000 cards a season make the
  // million.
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
          // The comparison adds 1 for the male, so card 3 has cock 7 and hen 6, and no two parents
          // of a season's file share a ring.
          Store(e->ring, std::to_string(1000 + b) + "-" + std::to_string(n * 2 + (e == &p.male)));
          Store(e->year, std::to_string(year - 1));
          Store(e->origin, "Juan Pérez");
        }
        for (int k = 0; k < 3; ++k) {
          LayingEntry& c = p.clutches[k];
          Store(c.date, "12/04/" + std::to_string(year).substr(2));
          // The counts agree with each other: 5 eggs are 1 failed and 4 hatched.
          c.eggs = 5;
          c.failed = 1;
          c.hatched = 4;
          c.dead = 1;
          // Card 2 writes rings 20 21, 23 24 and 26 27. A card uses at most its number times ten
          // plus 7, so it never runs into the next card's.
          Store(c.rings, std::to_string(n * 10 + k * 3) + " " + std::to_string(n * 10 + k * 3 + 1));
        }
        Store(p.remarks, "Buena pareja");
      }
      // The stream is a temporary, so the file is flushed and closed when the statement ends.
      std::ofstream(d / PairFileName(r.breederNumber, year), std::ios::binary)
          .write(reinterpret_cast<const char*>(season.data()),
                 static_cast<std::streamsize>(season.size() * sizeof(PairRecord)));
    }
  }
  std::ofstream base(d / kBirdBaseFile, std::ios::binary);
  std::vector<BirdRecord> block;
  for (long i = 0; i < kBirds; ++i) {
    // Parents have lower numbers than their child, so no bird is its own ancestor: bird 10 has
    // birds 5 and 3. The first three have none.
    block.push_back(MakeBirdRecord(Key(i, kBirds), "Verde", i > 2 ? Key(i / 2, kBirds) : "",
                                   i > 2 ? Key(i / 3, kBirds) : ""));
    // Writing in blocks keeps the whole base out of memory; the second condition writes the last,
    // shorter block.
    if (block.size() == 65536 || i + 1 == kBirds) {
      base.write(reinterpret_cast<const char*>(block.data()),
                 static_cast<std::streamsize>(block.size() * sizeof(BirdRecord)));
      block.clear();
    }
  }
}

// exportedBytes stays 0 until ExportedBytes has measured it. peakBytes is filled by BM_Export
// alone and holds its latest iteration.
struct Club {
  std::unique_ptr<ScratchFolder> folder;
  size_t exportedBytes = 0;
  double peakBytes = 0;
};

// Each club made once, on first use: a million birds and 100 000 cards, or ten million birds and
// a million cards.
Club& ClubOf(long birds) {
  static std::map<long, Club> clubs;
  // Creates the entry with no folder at the first request. Entries of a map do not move, so the
  // reference stays good when another size is added.
  Club& c = clubs[birds];
  if (!c.folder)
    c.folder = std::make_unique<ScratchFolder>(
        "export", [&](const fs::path& d) { MakeClub(d, birds, birds > 1000000 ? 1000 : 100); });
  return c;
}

// What an export of the club writes, once.
size_t ExportedBytes(Club& club) {
  if (club.exportedBytes == 0) {
    const fs::path out = club.folder->path() / "out";
    ExportCounts counts;
    std::string error;
    // Files of an earlier export would otherwise be counted in the sum.
    fs::remove_all(out);
    // The floor is sized from this export, so without it there is nothing to compare and the
    // program stops.
    if (!ExportCsv(club.folder->path(), out, {}, counts, error)) std::abort();
    for (const auto& e : fs::directory_iterator(out)) club.exportedBytes += fs::file_size(e.path());
  }
  return club.exportedBytes;
}

// Three files of a third each, in the club's own folder so that they go to the same place as the
// export. The division may drop up to two bytes.
void WriteFloor(const Club& club, const std::string& bytes) {
  for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
    OutputFile f(club.folder->path() / name);
    f.Write(bytes);
    f.Commit();
  }
}

void BM_Export(benchmark::State& state) {
  Club& club = ClubOf(state.range(0));
  const fs::path out = club.folder->path() / "out";
  for (auto _ : state) {
    // Clearing the folder falls inside the timed part, here and in the interleaved rounds.
    fs::remove_all(out);
    ExportCounts counts;
    std::string error;
    // Reading and resetting the memory figures is also timed here; BM_ExportOverFloor does without
    // it, so its ratio is not touched by that cost.
    club.peakBytes = PeakBytesOf([&] {
      if (!ExportCsv(club.folder->path(), out, {}, counts, error))
        state.SkipWithError(error.c_str());
    });
  }
  state.counters["out_MB"] = static_cast<double>(ExportedBytes(club)) / 1e6;
  state.counters["peak_MB"] = club.peakBytes / 1e6;
}

void BM_Floor(benchmark::State& state) {
  Club& club = ClubOf(state.range(0));
  // Built before the loop, so that filling the text is not charged to the floor.
  const std::string bytes(ExportedBytes(club) / 3, 'x');
  for (auto _ : state) WriteFloor(club, bytes);
}

// The export and its floor in interleaved rounds: the ratio the goals speak of.
void BM_ExportOverFloor(benchmark::State& state) {
  Club& club = ClubOf(state.range(0));
  const fs::path out = club.folder->path() / "out";
  const std::string bytes(ExportedBytes(club) / 3, 'x');
  InterleavedWithFloor(
      state,
      [&] {
        fs::remove_all(out);
        ExportCounts counts;
        std::string error;
        if (!ExportCsv(club.folder->path(), out, {}, counts, error)) std::abort();
      },
      [&] { WriteFloor(club, bytes); });
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before Initialize, so that --long is gone from the arguments when the library reads
  // them.
  const std::vector<long> sizes = SizesOf(argc, argv, {1000000}, 10000000);
  for (long n : sizes) {
    benchmark::RegisterBenchmark("BM_Export", BM_Export)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("BM_Floor", BM_Floor)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("BM_ExportOverFloor", BM_ExportOverFloor)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(n >= 10000000 ? 5 : 11);
  }
  benchmark::Initialize(&argc, argv);
  RunRecorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The medians of the interleaved rounds.
  for (long n : sizes) {
    const std::string name = "BM_ExportOverFloor/" + std::to_string(n);
    const double ratio = reporter.Counter(name, "ratio");
    // 0 means the benchmark did not run. Going on would make ClubOf build a whole club just for
    // the report.
    if (ratio == 0) continue;
    Club& club = ClubOf(n);
    const double base = static_cast<double>(fs::file_size(club.folder->path() / kBirdBaseFile));
    std::printf(
        "\nexport of %ld birds: %.1f MB in %.0f ms, floor %.0f ms, ratio %.2f×; peak memory "
        "%.1f MB, %.2f× the %.0f MB base\n",
        n, static_cast<double>(club.exportedBytes) / 1e6, reporter.Counter(name, "work_ms"),
        reporter.Counter(name, "floor_ms"), ratio, club.peakBytes / 1e6, club.peakBytes / base,
        base / 1e6);
  }
  benchmark::Shutdown();
}
