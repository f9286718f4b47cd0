// Wright's F of a bird with 20 generations of recorded pedigree, in a base of a million birds
// (20 generations of 50 000): lines of 64 birds, each bird's parents from its line's previous
// generation, as a club's lofts breed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/generated_club.h"
#include "bench/scratch_folder.h"
#include "breeding/base_inbreeding.h"
#include "breeding/inbreeding_summary.h"
#include "breeding/kinship.h"
#include "breeding/mating_plan.h"
#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "genealogy/regeneration.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGenerations = 20, kPerGeneration = 50000, kLine = 64;

std::string Key(int generation, int i) {
  char key[16];
  std::snprintf(key, sizeof key, "AB12%05d%02d%04d", i, generation, 1980 + generation);
  return std::string(key).substr(0, 15);
}

const fs::path& Base() {
  static const ScratchFolder folder("pedigree", [](const fs::path& d) {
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
  });
  return folder.path();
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

// What a pair card costs: the base opened once by the screen, then for each card the pedigree
// of its male and hen (a thousand ancestors and more) and the F of their young.
void BM_InbreedingOnACard(benchmark::State& state) {
  const std::string male = Key(kGenerations - 1, 1234), hen = Key(kGenerations - 1, 1235);
  const BirdBaseReader base(Base());
  for (auto _ : state) {
    Pedigree pedigree;
    std::string error;
    if (!pedigree.Load(base, {male, hen}, -1, error)) state.SkipWithError("pedigree not loaded");
    benchmark::DoNotOptimize(pedigree.Kinship(pedigree.NodeOf(male), pedigree.NodeOf(hen)));
    state.counters["ancestors"] = static_cast<double>(pedigree.Size());
  }
}
BENCHMARK(BM_InbreedingOnACard)->Unit(benchmark::kMillisecond);

// The mating plan of a season of 40 males and 40 hens of a million-bird base: the table of 1600
// kinships and the exact plan, two hens a male.
void BM_MatingPlan40x40(benchmark::State& state) {
  std::vector<std::string> males, hens;
  for (int i = 0; i < 40; ++i) {
    males.push_back(Key(kGenerations - 1, 1000 + 2 * i));
    hens.push_back(Key(kGenerations - 1, 1001 + 2 * i));
  }
  const BirdBaseReader base(Base());
  for (auto _ : state) {
    MatingTable table;
    std::string error;
    if (!BuildMatingTable(base, males, hens, table, error)) state.SkipWithError("no table");
    benchmark::DoNotOptimize(PlanMatings(table.f, 2));
  }
}
BENCHMARK(BM_MatingPlan40x40)->Unit(benchmark::kMillisecond);

// The assignment alone on a season of thousands: hens and half as many males (two hens each),
// F in the steps a pedigree gives (multiples of 1/128) from as many levels as the second figure,
// so that ties are many; at 2 half the pairs are unrelated, as in a club where most are.
void BM_PlanForThousands(benchmark::State& state) {
  const size_t hens = static_cast<size_t>(state.range(0)), males = hens / 2;
  const auto levels = static_cast<unsigned>(state.range(1));
  std::mt19937 rng(2026);
  std::vector<std::vector<double>> f(males, std::vector<double>(hens));
  for (auto& row : f)
    for (double& x : row) x = static_cast<double>(rng() % levels) / 128;
  for (auto _ : state) benchmark::DoNotOptimize(PlanMatings(f, 2));
  state.counters["hens"] = static_cast<double>(hens);
}
BENCHMARK(BM_PlanForThousands)
    ->Args({500, 40})
    ->Args({1000, 40})
    ->Args({2000, 40})
    ->Args({2000, 2})
    ->Args({2000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A closed aviary bred for many generations: each generation's pairs are a random male and hen
// of the one before, each pair with four young, so that a bird of the last generation has
// most of the population's breeders behind it: about 30 000 ancestors in 40 generations of
// 3000 birds, 20 000 in 15 of 8000.
struct Aviary {
  std::shared_ptr<const ScratchFolder> folder;
  std::string bird;
  const fs::path& dir() const { return folder->path(); }
};

const Aviary& DeepAviary(int generations, int perGeneration) {
  static std::vector<std::pair<std::pair<int, int>, Aviary>> made;
  for (const auto& [shape, aviary] : made)
    if (shape == std::make_pair(generations, perGeneration)) return aviary;
  Aviary a{std::make_shared<const ScratchFolder>("aviary", [](const fs::path&) {}), {}};
  std::mt19937 rng(40);
  const auto key = [](int g, int i) {
    char k[32];
    std::snprintf(k, sizeof k, "AV%02d%05d%04d", g % 100, i % 100000, 1900 + g % 100);
    return std::string(k).substr(0, 15);
  };
  std::vector<BirdRecord> records;
  for (int g = 0; g < generations; ++g)
    for (int i = 0; i < perGeneration; i += 4) {
      const int half = perGeneration / 2;
      const std::string sire = g ? key(g - 1, static_cast<int>(rng() % half) * 2) : "";
      const std::string dam = g ? key(g - 1, static_cast<int>(rng() % half) * 2 + 1) : "";
      for (int k = i; k < std::min(i + 4, perGeneration); ++k)
        records.push_back(MakeBirdRecord(key(g, k), "Verde", sire, dam));
    }
  std::sort(records.begin(), records.end(), [](const BirdRecord& x, const BirdRecord& y) {
    return std::memcmp(x.birdKey, y.birdKey, 15) < 0;
  });
  std::ofstream(a.dir() / kBirdBaseFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(records.data()),
             static_cast<std::streamsize>(records.size() * sizeof(BirdRecord)));
  a.bird = key(generations - 1, 7);
  made.push_back({{generations, perGeneration}, a});
  return made.back().second;
}

// F of every bird of a generated club's regenerated base (10^5 and 10^6 birds), the base opened
// first: what "zorvel consanguinidad --todos" works out.
const BirdBaseReader& ClubBase(long birds) {
  static std::map<long, std::pair<std::unique_ptr<ScratchFolder>, std::unique_ptr<BirdBaseReader>>>
      bases;
  auto& [folder, reader] = bases[birds];
  if (!reader) {
    folder = std::make_unique<ScratchFolder>("club", [&](const fs::path& d) {
      MakeClub(d, birds);
      class Quiet : public RegenerationProgress {
      } q;
      std::string error;
      if (!RebuildBirdBase(d, kFirstSeason, kLastSeason, q, error)) std::abort();
    });
    reader = std::make_unique<BirdBaseReader>(folder->path());
  }
  return *reader;
}

void BM_InbreedingOfEveryBird(benchmark::State& state) {
  const BirdBaseReader& base = ClubBase(state.range(0));
  double sum = 0;
  size_t loops = 0, birds = 0;
  for (auto _ : state) {
    const std::vector<BirdInbreeding> all = InbreedingOfEveryBird(base);
    sum = 0;
    loops = 0;
    for (const BirdInbreeding& b : all) {
      sum += b.f;
      loops += b.loop;
    }
    birds = all.size();
  }
  if (loops) state.SkipWithError("a loop in the generated pedigree");
  state.counters["birds"] = static_cast<double>(birds);
  state.counters["mean_F_pct"] = birds ? 100 * sum / static_cast<double>(birds) : 0;
}
BENCHMARK(BM_InbreedingOfEveryBird)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_InbreedingOfADeepPedigree(benchmark::State& state) {
  const Aviary& a = DeepAviary(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    BirdBaseReader base(a.dir());
    Pedigree pedigree;
    std::string error;
    if (!pedigree.Load(base, {a.bird}, -1, error)) state.SkipWithError("pedigree not loaded");
    benchmark::DoNotOptimize(pedigree.Inbreeding(pedigree.NodeOf(a.bird)));
    state.counters["ancestors"] = static_cast<double>(pedigree.Size());
  }
  state.counters["peak_MB"] = PeakKilobytes() / 1024.0;
}
BENCHMARK(BM_InbreedingOfADeepPedigree)
    ->Args({15, 8000})
    ->Args({40, 3000})
    ->Unit(benchmark::kMillisecond);

// F of every bird of a closed aviary at once (consanguinidad --todos): 50 generations of 2000 and
// 40 of 3000, where the engine keeps a window of kinships.
void BM_InbreedingOfEveryBirdOfAnAviary(benchmark::State& state) {
  const Aviary& a = DeepAviary(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const BirdBaseReader base(a.dir());
  for (auto _ : state) benchmark::DoNotOptimize(InbreedingOfEveryBird(base));
  state.counters["birds"] = static_cast<double>(base.Count());
}
BENCHMARK(BM_InbreedingOfEveryBirdOfAnAviary)
    ->Args({50, 2000})
    ->Args({40, 3000})
    ->Args({40, 30000})
    ->Unit(benchmark::kMillisecond);

// A line of 10^5 birds, each the young of the two before it: every bird has every older one
// behind it. The last bird's F and common ancestors, as `zorvel consanguinidad` tells them.
void BM_InbreedingAtTheEndOfALongLine(benchmark::State& state) {
  static const ScratchFolder folder("line", [](const fs::path& d) {
    std::vector<BirdRecord> records;
    const auto key = [](int i) {
      char k[16];
      std::snprintf(k, sizeof k, "LN01%07d2000", i);
      return std::string(k);
    };
    for (int i = 0; i < 100000; ++i)
      records.push_back(
          MakeBirdRecord(key(i), "Verde", i >= 1 ? key(i - 1) : "", i >= 2 ? key(i - 2) : ""));
    std::ofstream(d / kBirdBaseFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(records.data()),
               static_cast<std::streamsize>(records.size() * sizeof(BirdRecord)));
  });
  const BirdBaseReader base(folder.path());
  for (auto _ : state) benchmark::DoNotOptimize(SummarizeInbreeding(base, {"LN0100999992000"}));
}
BENCHMARK(BM_InbreedingAtTheEndOfALongLine)->Unit(benchmark::kMillisecond);

// What a pair card costs once the base's F is kept beside it: the F of the young of two birds of
// the last generation of the 40-generation aviary, the kept F read once by the screen.
void BM_PairCardWithTheBasesFKept(benchmark::State& state) {
  const Aviary& a = DeepAviary(40, 3000);
  const BirdBaseReader base(a.dir());
  const auto kept = BaseInbreeding::Open(a.dir(), base);  // made once, before the timing
  char hen[16];
  std::snprintf(hen, sizeof hen, "AV39%05d1939", 9);
  for (auto _ : state) benchmark::DoNotOptimize(InbreedingOfYoung(base, a.bird, hen, kept.get()));
}
BENCHMARK(BM_PairCardWithTheBasesFKept)->Unit(benchmark::kMillisecond);

// Reading the kept F back, as each run's first screen or tool that needs it does.
void BM_ReadTheBasesKeptF(benchmark::State& state) {
  const Aviary& a = DeepAviary(40, 3000);
  const BirdBaseReader base(a.dir());
  BaseInbreeding::Open(a.dir(), base);
  for (auto _ : state) benchmark::DoNotOptimize(BaseInbreeding::Open(a.dir(), base));
}
BENCHMARK(BM_ReadTheBasesKeptF)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
