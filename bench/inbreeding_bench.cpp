// Wright's F of a bird with 20 generations of recorded pedigree, in a base of a million birds
// (20 generations of 50 000): lines of 64 birds, each bird's parents from its line's previous
// generation, as a club's lofts breed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "tools/inbreeding.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGenerations = 20, kPerGeneration = 50000, kLine = 64;

std::string Key(int generation, int i) {
  char key[16];
  std::snprintf(key, sizeof key, "AB12%05d%02d%04d", i, generation, 1980 + generation);
  return std::string(key).substr(0, 15);
}

const fs::path& Base() {
  static const fs::path dir = [] {
    char templ[] = "/tmp/zorvel-pedigree-XXXXXX";
    fs::path d = mkdtemp(templ);
    std::mt19937 rng(2026);
    std::vector<BirdRecord> records;
    records.reserve(static_cast<size_t>(kGenerations) * kPerGeneration);
    for (int g = 0; g < kGenerations; ++g)
      for (int i = 0; i < kPerGeneration; ++i) {
        const int line = i / kLine * kLine;
        std::string sire, dam;
        if (g > 0) {
          sire = Key(g - 1, line + static_cast<int>(rng() % (kLine / 2)) * 2);
          dam = Key(g - 1, line + static_cast<int>(rng() % (kLine / 2)) * 2 + 1);
        }
        records.push_back(MakeBirdRecord(Key(g, i), "Verde", sire, dam));
      }
    std::sort(records.begin(), records.end(), [](const BirdRecord& a, const BirdRecord& b) {
      return std::memcmp(a.birdKey, b.birdKey, 15) < 0;
    });
    std::ofstream(d / kBirdBaseFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(records.data()),
               static_cast<std::streamsize>(records.size() * sizeof(BirdRecord)));
    return d;
  }();
  return dir;
}

void BM_InbreedingOfABird(benchmark::State& state) {
  const std::string bird = Key(kGenerations - 1, 1234);
  Base();  // generated before the timing
  for (auto _ : state) {
    BirdBaseReader base(Base());
    Pedigree pedigree;
    std::string error;
    if (!pedigree.Load(base, {bird}, -1, error)) state.SkipWithError("pedigree not loaded");
    const int node = pedigree.NodeOf(bird);
    benchmark::DoNotOptimize(pedigree.Inbreeding(node));
    benchmark::DoNotOptimize(pedigree.CommonAncestors(pedigree.Sire(node), pedigree.Dam(node)));
    state.counters["ancestors"] = static_cast<double>(pedigree.Size());
    state.counters["generations"] = pedigree.GenerationsUsed({node});
  }
}
BENCHMARK(BM_InbreedingOfABird)->Unit(benchmark::kMillisecond);

void BM_KinshipOnly(benchmark::State& state) {
  const std::string bird = Key(kGenerations - 1, 1234);
  BirdBaseReader base(Base());
  for (auto _ : state) {
    Pedigree pedigree;
    std::string error;
    pedigree.Load(base, {bird}, -1, error);
    benchmark::DoNotOptimize(pedigree.Inbreeding(pedigree.NodeOf(bird)));
  }
}
BENCHMARK(BM_KinshipOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
