// The ancestor tree and a 1900-2100 descendant listing on a sorted base of a million birds
// (85 MB), beside the floor: reading the base once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/scratch_folder.h"
#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "genealogy/ancestor_tree.h"
#include "genealogy/descendant_search.h"

namespace fs = std::filesystem;

namespace {

constexpr long kBirds = 1000000;

std::string Key(long i) {
  char key[16];
  std::snprintf(key, sizeof key, "AB12%07ld%04ld", i, 1900 + i % 200);
  return key;
}

// Keys in ascending order; bird i's parents are birds 2i + 1 and 2i + 2, so every tree is full.
const fs::path& Base() {
  static const ScratchFolder folder("base", [](const fs::path& d) {
    std::vector<BirdRecord> records;
    records.reserve(kBirds);
    for (long i = 0; i < kBirds; ++i)
      records.push_back(MakeBirdRecord(Key(i), "Verde", 2 * i + 1 < kBirds ? Key(2 * i + 1) : "",
                                       2 * i + 2 < kBirds ? Key(2 * i + 2) : ""));
    std::ofstream(d / kBirdBaseFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(records.data()),
               static_cast<std::streamsize>(records.size() * sizeof(BirdRecord)));
  });
  return folder.path();
}

void BM_AncestorTree(benchmark::State& state) {
  for (auto _ : state) {
    BirdBaseReader base(Base());
    AncestorTree tree;
    if (!CollectAncestors(base, Key(12345), tree)) state.SkipWithError("bird not found");
    benchmark::DoNotOptimize(tree);
  }
}
BENCHMARK(BM_AncestorTree)->Unit(benchmark::kMillisecond);

void BM_Descendants1900To2100(benchmark::State& state) {
  for (auto _ : state) {
    BirdBaseReader base(Base());
    Descendants d = FindDescendants(base, Key(12345), 1900, 2100);
    if (d.byYear.empty()) state.SkipWithError("no child found");
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_Descendants1900To2100)->Unit(benchmark::kMillisecond);

void BM_ReadTheBaseOnce(benchmark::State& state) {
  std::vector<char> bytes(kBirds * sizeof(BirdRecord));
  for (auto _ : state) {
    int fd = ::open((Base() / kBirdBaseFile).c_str(), O_RDONLY);
    size_t done = 0;
    for (ssize_t n;
         done < bytes.size() && (n = ::read(fd, bytes.data() + done, bytes.size() - done)) > 0;)
      done += static_cast<size_t>(n);
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ReadTheBaseOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
