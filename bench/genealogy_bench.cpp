// The bird base opened once and then looked up, on sorted bases of a million birds (85 MB) and,
// with --long, ten million (850 MB): the first opening, a card editor's look-up, the ancestor
// tree and a 1900-2100 descendant listing, beside the floor: one warm read of the base.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/scratch_folder.h"
#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "data/card_lookups.h"
#include "genealogy/ancestor_tree.h"
#include "genealogy/descendant_search.h"

namespace fs = std::filesystem;

namespace {

// Makes sorted bird bases whose family links follow from the birds' numbers, and times opening,
// look-up and tree walks on them. Base writes a base at the first request for its size, and the
// benchmarks call it before their loops so that the writing is not timed. All but the
// first-opening and plain-read ones also open their shelf beforehand, and so measure a base
// already opened once. main runs them for each size and sets the descendant listing against one
// read of the file.
std::string Key(long i) {
  char key[40];
  // Bird 12345 becomes "AB12" + "0012345" + "2045", 15 characters. The number stands before the
  // year, so keys ascend with i as long as i stays below ten million.
  std::snprintf(key, sizeof key, "AB12%07ld%04ld", i % 10000000, 1900 + i % 200);
  return key;
}

// Keys in ascending order; bird i's parents are birds 2i + 1 and 2i + 2, so every tree is full.
const fs::path& Base(long birds) {
  static std::map<long, std::unique_ptr<ScratchFolder>> bases;
  // A reference to the map's own pointer, so that the folder made below is kept for later calls.
  std::unique_ptr<ScratchFolder>& folder = bases[birds];
  if (!folder)
    folder = std::make_unique<ScratchFolder>("base", [&](const fs::path& d) {
      std::ofstream out(d / kBirdBaseFile, std::ios::binary);
      std::vector<BirdRecord> block;
      for (long i = 0; i < birds; ++i) {
        // The bounds leave out parents past the end: in a million birds, bird 499999 has a father,
        // 999999, but no mother, and later birds have neither. Apart from bird 0, each bird is the
        // parent of exactly one other.
        block.push_back(MakeBirdRecord(Key(i), "Verde", 2 * i + 1 < birds ? Key(2 * i + 1) : "",
                                       2 * i + 2 < birds ? Key(2 * i + 2) : ""));
        // Written in blocks so that a base of 850 MB is never held whole; the last block may be
        // shorter.
        if (block.size() == 65536 || i + 1 == birds) {
          out.write(reinterpret_cast<const char*>(block.data()),
                    static_cast<std::streamsize>(block.size() * sizeof(BirdRecord)));
          block.clear();
        }
      }
    });
  return folder->path();
}

void BM_FirstOpening(benchmark::State& state) {
  const fs::path& dir = Base(state.range(0));
  for (auto _ : state) {
    // A new shelf each time, so nothing an earlier iteration opened can be reused.
    BirdBaseShelf shelf;
    benchmark::DoNotOptimize(shelf.Open(dir)->Count());
  }
}

// The look-up of the card editor's year field: the shelf asked again, then one bird.
void BM_CardLookUp(benchmark::State& state) {
  const fs::path& dir = Base(state.range(0));
  BirdBaseShelf shelf;
  shelf.Open(dir);
  const std::string key = Key(12345);
  // Takes the key apart again into what a card holds: ring "AB12-0012345" and year "2045".
  const std::string ring = key.substr(0, 4) + "-" + key.substr(4, 7), year = key.substr(11);
  for (auto _ : state)
    if (FindVarietyOfBird(*shelf.Open(dir), ring, year).empty())
      state.SkipWithError("bird not found");
}

void BM_AncestorTree(benchmark::State& state) {
  const fs::path& dir = Base(state.range(0));
  BirdBaseShelf shelf;
  shelf.Open(dir);
  for (auto _ : state) {
    // Declared inside the loop so that each search starts from an empty tree.
    AncestorTree tree;
    if (!CollectAncestors(*shelf.Open(dir), Key(12345), tree)) state.SkipWithError("not found");
    benchmark::DoNotOptimize(tree);
  }
}

void BM_Descendants1900To2100(benchmark::State& state) {
  const fs::path& dir = Base(state.range(0));
  BirdBaseShelf shelf;
  shelf.Open(dir);
  for (auto _ : state) {
    // The years made by Key run from 1900 to 2099, so the limits shut out no bird. The descendants
    // form a single line, from 12345 to 6172, 3085, 1542 and on down to bird 0.
    Descendants d = FindDescendants(*shelf.Open(dir), Key(12345), 1900, 2100);
    if (d.byYear.empty()) state.SkipWithError("no child found");
    benchmark::DoNotOptimize(d);
  }
}

void BM_ReadTheBaseOnce(benchmark::State& state) {
  const fs::path& dir = Base(state.range(0));
  // Allocated and filled once before the loop, so the floor counts the reading and not the making
  // of the buffer.
  std::vector<char> bytes(static_cast<size_t>(state.range(0)) * sizeof(BirdRecord));
  for (auto _ : state) {
    int fd = ::open((dir / kBirdBaseFile).c_str(), O_RDONLY);
    size_t done = 0;
    for (ssize_t n;
         done < bytes.size() && (n = ::read(fd, bytes.data() + done, bytes.size() - done)) > 0;)
      done += static_cast<size_t>(n);
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Takes --long out of the arguments before Initialize sees them.
  const std::vector<long> sizes = SizesOf(argc, argv, {1000000}, 10000000);
  for (long n : sizes) {
    for (const auto& [name, run] : std::vector<std::pair<const char*, void (*)(benchmark::State&)>>{
             {"BM_FirstOpening", BM_FirstOpening},
             {"BM_CardLookUp", BM_CardLookUp},
             {"BM_AncestorTree", BM_AncestorTree},
             {"BM_Descendants1900To2100", BM_Descendants1900To2100},
             {"BM_ReadTheBaseOnce", BM_ReadTheBaseOnce}})
      benchmark::RegisterBenchmark(name, run)->Arg(n)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RunRecorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%10s %12s %12s %12s %12s %12s %7s\n", "birds", "1st opening", "look-up", "tree",
              "descendants", "read", "ratio");
  for (long n : sizes) {
    const auto ms = [&](const char* name) {
      // Rebuilds the name under which RunRecorder kept the run, such as "BM_CardLookUp/1000000",
      // so it must match the registered names.
      return reporter.Seconds(std::string(name) + "/" + std::to_string(n)) * 1e3;
    };
    const double read = ms("BM_ReadTheBaseOnce");
    // Without the floor there is no ratio, and dividing by 0 is avoided; the size then gets no
    // line.
    if (read == 0) continue;
    std::printf("%10ld %9.2f ms %9.4f ms %9.4f ms %9.2f ms %9.2f ms %6.2f×\n", n,
                ms("BM_FirstOpening"), ms("BM_CardLookUp"), ms("BM_AncestorTree"),
                ms("BM_Descendants1900To2100"), read, ms("BM_Descendants1900To2100") / read);
  }
  benchmark::Shutdown();
}
