// Regenerating the bird base of a club (40 breeders, 20 seasons, up to 80 pairs a season),
// beside the floor: reading every input file and writing a file of the base's size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "data/record_file.h"
#include "data/text_field.h"
#include "genealogy/regeneration.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFirstSeason = 2000, kLastSeason = 2019;

struct Club {
  fs::path dir;
  size_t baseBytes = 0;
};

void Put(std::ofstream& out, const void* p, size_t n) {
  out.write(static_cast<const char*>(p), static_cast<std::streamsize>(n));
}

// Parents are young birds of earlier seasons of the same club, as in a real loft.
Club& TheClub() {
  static Club club = [] {
    Club c;
    char templ[] = "/tmp/zorvel-bench-XXXXXX";
    c.dir = mkdtemp(templ);
    std::mt19937 rng(1999);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* varieties[] = {"Verde",        "Isabela",          "Agata",
                               "Mosaico rojo", "Blanco dominante", "Lipocromo"};
    std::ofstream breeders(c.dir / kBreederFile, std::ios::binary);
    for (int b = 0; b < 40; ++b) {
      BreederRecord r;
      std::memset(&r, ' ', sizeof r);
      Store(r.name, "Criador");
      Store(r.breederNumber, std::to_string(1000 + b * 37));
      Store(r.workingYear, "2019");
      Put(breeders, &r, sizeof r);
      for (int year = kFirstSeason; year <= kLastSeason; ++year) {
        std::ofstream season(c.dir / PairFileName(r.breederNumber, year), std::ios::binary);
        int pairs = 10 + pick(41);
        for (int n = 1; n <= pairs; ++n) {
          PairRecord pair{};
          ClearPair(pair);
          pair.status = Active;
          auto parent = [&](ParentEntry& e) {
            int born = std::max(kFirstSeason - 2, year - 1 - pick(3));
            int breeder = 1000 + pick(40) * 37;
            Store(e.variety, varieties[pick(6)]);
            Store(e.ring, std::to_string(breeder) + "-" + std::to_string(pick(120)));
            Store(e.year, std::to_string(born));
            Store(e.origin, "Criador");
          };
          parent(pair.male);
          parent(pair.female);
          int clutches = 1 + pick(2);
          for (int k = 0; k < clutches; ++k) {
            LayingEntry& cl = pair.clutches[k];
            Store(cl.date, "12/04/" + std::to_string(year).substr(2));
            cl.eggs = static_cast<int16_t>(3 + pick(3));
            cl.failed = static_cast<int16_t>(pick(2));
            cl.hatched = static_cast<int16_t>(cl.eggs - cl.failed);
            cl.dead = static_cast<int16_t>(pick(2));
            std::string rings;
            for (int y = 0; y < cl.hatched - cl.dead; ++y)
              rings += std::to_string(n * 10 + k * 3 + y) + " ";
            Store(cl.rings, rings);
          }
          Put(season, &pair, sizeof pair);
        }
      }
    }
    breeders.close();
    class Quiet : public RegenerationProgress {
    } q;
    std::string error;
    if (!RebuildBirdBase(c.dir, kFirstSeason, kLastSeason, q, error)) std::abort();
    c.baseBytes = fs::file_size(c.dir / "GTIPOS.DAT");
    return c;
  }();
  return club;
}

double regenerationSeconds = 0, floorSeconds = 0;

void BM_Regeneration(benchmark::State& state) {
  Club& club = TheClub();
  class Quiet : public RegenerationProgress {
  } q;
  for (auto _ : state) {
    std::string error;
    if (!RebuildBirdBase(club.dir, kFirstSeason, kLastSeason, q, error))
      state.SkipWithError(error.c_str());
  }
  state.counters["birds"] = static_cast<double>(club.baseBytes / 85);
  state.counters["base_MB"] = static_cast<double>(club.baseBytes) / 1e6;
}

void BM_Floor(benchmark::State& state) {
  Club& club = TheClub();
  std::vector<char> buffer, base(club.baseBytes, 'x');
  for (auto _ : state) {
    size_t read = 0;
    for (const auto& entry : fs::directory_iterator(club.dir)) {
      std::string name = entry.path().filename().string();
      if (name == "GTIPOS.DAT" || name[0] == '.') continue;
      RecordFile f(club.dir, name, 1);
      f.ReadAll(buffer);
      read += buffer.size();
    }
    std::string error;
    ReplaceDataFile(club.dir, "FLOOR.DAT", base.data(), base.size(), error);
    benchmark::DoNotOptimize(read);
  }
}

class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      double seconds =
          r.iterations ? r.real_accumulated_time / static_cast<double>(r.iterations) : 0;
      if (r.benchmark_name().rfind("BM_Regeneration", 0) == 0) regenerationSeconds = seconds;
      if (r.benchmark_name().rfind("BM_Floor", 0) == 0) floorSeconds = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK(BM_Regeneration)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  Club& club = TheClub();
  std::printf("\nbirds: %zu, base: %.1f MB\n", club.baseBytes / 85, club.baseBytes / 1e6);
  std::printf("regeneration: %.3f s, floor: %.3f s, ratio: %.2f\n", regenerationSeconds,
              floorSeconds, floorSeconds > 0 ? regenerationSeconds / floorSeconds : 0.0);
  std::printf("peak memory of the whole run: %.1f MB (%.1f times the base)\n",
              usage.ru_maxrss / 1024.0,
              usage.ru_maxrss * 1024.0 / static_cast<double>(club.baseBytes));
  fs::remove_all(club.dir);
  benchmark::Shutdown();
}
