// Who carries what on a club's records: a base of a million birds, of which the breeding birds of
// 20 seasons (40 breeders, 10 cards each a season: some 8 000 cards) carry a colour. Their
// genotypes at bruno, ágata and opal are drawn and passed on by Mendel's rules (bruno and ágata
// linked at 3 %), and each card writes what its birds show, so the records can be true; the rest
// of the base is young that never bred. One bird's carriers of every factor (the screen) is to
// take under 0.5 s, one factor's list of every bird of known sex under 5 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/scratch_folder.h"
#include "breeding/carrier_inference.h"
#include "breeding/carrier_report.h"
#include "breeding/colour_pedigree.h"
#include "breeding/junction_tree.h"
#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "data/text_field.h"

namespace fs = std::filesystem;

namespace {

// Writes a club of birds with known genotypes into a scratch folder once, then times carrier
// inference on it. MakeClubWithColours breeds season after season, so a card's parents come from
// the young of earlier seasons, and leaves the breeder file, a card file per breeder and season,
// and the bird base. The benchmarks get that folder from Club() before their timed loop; inside it
// they open the base and the names, gather the pedigree and, but for the gathering one, run the
// inference. RunRecorder keeps the seconds, and main prints them beside the goals.
constexpr int kBreeders = 40, kCardsPerSeason = 10, kFirst = 2001, kLast = 2020;
// Records made before duplicates are dropped. The 8 000 cards with 6 young give 48 000 of them,
// and the filler the other 952 000.
constexpr long kBase = 1000000;

// An allele of 1 is the mutated one, 0 the normal one. The key is set for bred young alone; a
// founder is known by its ring and year on the cards.
struct Bird {
  std::string ring, year, key;
  bool male;
  std::array<std::array<uint8_t, 2>, 2> z{};  // (B, D) per Z; a hen's z[1] unused
  std::array<uint8_t, 2> op{};
};

// The colour the genotype shows. The factors are recessive, so the smaller of a cock's two alleles
// decides: with Zs (1,0) and (1,1), bruno gives min(1,1) = 1 and ágata min(0,1) = 0, so he is
// "Bruno" and carries ágata unseen. A hen has one Z, which shows whatever it holds.
std::string Variety(const Bird& b) {
  const uint8_t brown = b.male ? std::min(b.z[0][0], b.z[1][0]) : b.z[0][0];
  const uint8_t agate = b.male ? std::min(b.z[0][1], b.z[1][1]) : b.z[0][1];
  static const char* kTypes[2][2] = {{"Verde", "Agata"}, {"Bruno", "Isabela"}};
  std::string v = kTypes[brown][agate];
  // Opal needs both copies in either sex, so a bird with one of them is written without it.
  if (b.op[0] && b.op[1]) v += " opal";
  return v;
}

// The fixed seed makes the same club at each run of one build. Draws come from a single generator
// in order, so one draw added or moved changes the birds after it.
void MakeClubWithColours(const fs::path& dir) {
  std::mt19937 rng(2026);
  const auto chance = [&](double p) { return std::uniform_real_distribution<>(0, 1)(rng) < p; };
  // n must not be 0, as it divides; the pool of young is therefore tested for empty before it is
  // picked from.
  const auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  std::ofstream people(dir / kBreederFile, std::ios::binary);
  for (int b = 0; b < kBreeders; ++b) {
    BreederRecord r;
    // The file holds raw fixed-size records, so the fields not stored below must be blanks and not
    // leftover memory.
    std::memset(&r, ' ', sizeof r);
    Store(r.breederNumber, std::to_string(1000 + b));
    Store(r.workingYear, std::to_string(kLast));
    people.write(reinterpret_cast<const char*>(&r), sizeof r);
  }
  std::vector<BirdRecord> base;
  const auto founder = [&](int breeder, bool male, int year) {
    Bird b;
    b.male = male;
    // Founders' numbers run from 90000 to 99998, well clear of the bred young, who reach 60 a
    // breeder and season. A founder gets no record in the base and joins no pool; it appears as a
    // parent alone.
    b.ring = std::to_string(1000 + breeder) + "-" + std::to_string(90000 + pick(9999));
    b.year = std::to_string(year);
    for (auto& z : b.z) z = {uint8_t(chance(0.05)), uint8_t(chance(0.05))};
    b.op = {uint8_t(chance(0.05)), uint8_t(chance(0.05))};
    return b;
  };
  // The young of each breeder and season, by sex, that may breed later.
  std::map<std::pair<int, int>, std::array<std::vector<Bird>, 2>> young;
  // Seasons must run upwards: parents are born one to three years before, and their pools have to
  // be filled by then. In 2001 the pools are empty, so its parents are all founders.
  for (int year = kFirst; year <= kLast; ++year) {
    for (int breeder = 0; breeder < kBreeders; ++breeder) {
      std::vector<PairRecord> cards(kCardsPerSeason);
      // Counts on across the breeder's ten cards, so the season's rings go from 1 to 60 without
      // repeats.
      int ring = 0;
      for (PairRecord& card : cards) {
        ClearPair(card);
        card.status = Active;
        Bird parent[2];
        for (int sex = 0; sex < 2; ++sex) {
          const int from = chance(0.2) ? static_cast<int>(pick(kBreeders)) : breeder;
          const int born = year - 1 - static_cast<int>(pick(3));
          // Index 0 holds cocks and 1 hens. Asking for a season that was never bred makes an empty
          // pool, which leads to a founder.
          auto& pool = young[{from, born}][static_cast<size_t>(sex)];
          parent[sex] = pool.empty() ? founder(from, sex == 0, born) : pool[pick(pool.size())];
          ParentEntry& e = sex == 0 ? card.male : card.female;
          // The colour comes from the same alleles that are passed to the young, which keeps the
          // cards free of contradictions.
          Store(e.variety, Variety(parent[sex]));
          Store(e.ring, parent[sex].ring);
          Store(e.year, parent[sex].year);
        }
        std::string rings;
        for (int k = 0; k < 6; ++k) {
          Bird y;
          y.male = chance(0.5);
          y.ring = std::to_string(1000 + breeder) + "-" + std::to_string(++ring);
          y.year = std::to_string(year);
          // The father's gamete, crossing over between bruno and ágata at 3 %.
          const int start = static_cast<int>(pick(2));
          const bool cross = chance(0.03);
          // Bruno comes from the Z drawn first, ágata from the same one or, after a crossing-over,
          // the other. A father with (1,0) and (0,1), starting at the first, gives (1,0) uncrossed
          // and (1,1) crossed.
          const std::array<uint8_t, 2> gamete{parent[0].z[start][0],
                                              parent[0].z[cross ? 1 - start : start][1]};
          // The father's Z goes into z[0] for both sexes, since it is a daughter's only one. A son
          // also takes his mother's single Z.
          y.z[0] = gamete;
          if (y.male) y.z[1] = parent[1].z[0];
          y.op = {parent[0].op[pick(2)], parent[1].op[pick(2)]};
          rings += std::to_string(ring) + " ";
          char ringField[10], yearField[4];
          Store(ringField, y.ring);
          Store(yearField, y.year);
          // The young's key and its parents' keys are built by the same function from ring and
          // year fields, so a bird that breeds later is named alike in both places.
          y.key = AdultBirdKey(ringField, yearField);
          young[{breeder, year}][y.male ? 0 : 1].push_back(y);
          // The variety is left empty, so in this club colours are written on the cards alone.
          base.push_back(MakeBirdRecord(y.key, "", AdultBirdKey(card.male.ring, card.male.year),
                                        AdultBirdKey(card.female.ring, card.female.year)));
        }
        Store(card.clutches[0].date, "12/04/" + std::to_string(year).substr(2));
        card.clutches[0].eggs = card.clutches[0].hatched = 6;
        Store(card.clutches[0].rings, rings);
      }
      char number[4];
      Store(number, std::to_string(1000 + breeder));
      std::ofstream file(dir / PairFileName(number, year), std::ios::binary);
      file.write(reinterpret_cast<const char*>(cards.data()),
                 static_cast<std::streamsize>(cards.size() * sizeof(PairRecord)));
    }
  }
  // Young that never bred, of the cards' parents, up to a million birds.
  const size_t real = base.size();
  // Only bred birds are picked as siblings, because the count was taken before the filler began.
  // The sibling refers into the vector that grows here, but the new record is complete before
  // push_back can move it.
  for (long i = 0; static_cast<long>(base.size()) < kBase; ++i) {
    const BirdRecord& sibling = base[pick(real)];
    // The leading 9 keeps these keys apart from the bred ones, whose breeder numbers are 1000 to
    // 1039.
    base.push_back(MakeBirdRecord("9" + std::to_string(1000000 + i) + "2020", "",
                                  std::string(sibling.fatherKey, 15),
                                  std::string(sibling.motherKey, 15)));
  }
  std::sort(base.begin(), base.end(), [](const BirdRecord& a, const BirdRecord& b) {
    return std::memcmp(a.birdKey, b.birdKey, sizeof a.birdKey) < 0;
  });
  // unique drops equal neighbours only, so it has to follow the sort by the same key bytes.
  base.erase(std::unique(base.begin(), base.end(),
                         [](const BirdRecord& a, const BirdRecord& b) {
                           return std::memcmp(a.birdKey, b.birdKey, sizeof a.birdKey) == 0;
                         }),
             base.end());
  std::ofstream out(dir / kBirdBaseFile, std::ios::binary);
  out.write(reinterpret_cast<const char*>(base.data()),
            static_cast<std::streamsize>(base.size() * sizeof(BirdRecord)));
}

// Built at the first call and shared by the benchmarks after it, so its making stays out of their
// timed loops.
const fs::path& Club() {
  static const ScratchFolder folder("carriers", MakeClubWithColours);
  return folder.path();
}

// A cock of the last season with a card.
std::string AskedBird() {
  // Breeder 1000, ring 1, year 2019: the first young of that breeder's first card that season. A
  // change in how rings are numbered above must be followed here.
  return "1000" + std::string("1") + "2019";
}

void BM_OneBirdEveryFactor(benchmark::State& state) {
  const fs::path& dir = Club();
  const GeneticsSettings settings;
  size_t birds = 0;
  for (auto _ : state) {
    const BirdBaseReader base(dir, nullptr, false);
    const BirdNames names = BirdNames::OfDataDirectory(dir);
    // Naming the bird asks for a pedigree around it; the two benchmarks below leave the argument
    // out.
    const ColourPedigree p = GatherColourPedigree(dir, base, names, settings, {AskedBird()});
    const int bird = p.IndexOf(AskedBird());
    if (bird < 0) {
      state.SkipWithError("the bird asked is missing");
      return;
    }
    const std::vector<CarrierInference> r = CarriersOfBird(p, bird, settings, names);
    benchmark::DoNotOptimize(r);
    birds = p.birds.size();
  }
  state.counters["pedigree"] = static_cast<double>(birds);
}
BENCHMARK(BM_OneBirdEveryFactor)->Unit(benchmark::kMillisecond);

// Times the whole way to one factor's list: opening the files, gathering, inference for the birds
// of known sex, and the list itself.
void BM_OneFactorsList(benchmark::State& state) {
  const fs::path& dir = Club();
  const GeneticsSettings settings;
  size_t listed = 0;
  for (auto _ : state) {
    const BirdBaseReader base(dir, nullptr, false);
    const BirdNames names = BirdNames::OfDataDirectory(dir);
    const ColourPedigree p = GatherColourPedigree(dir, base, names, settings);
    std::vector<int> asked;
    for (size_t b = 0; b < p.birds.size(); ++b)
      if (p.birds[b].sex != Sex::Unknown) asked.push_back(static_cast<int>(b));
    const int factor = static_cast<int>(state.range(0));
    const CarrierInference r =
        InferCarriers(p, ModelOfFactor(p, factor, settings), settings, asked, names, factor);
    // A contradiction in the records would make the timing meaningless, so it is reported as an
    // error.
    if (r.impossible) state.SkipWithError(r.problem.Line().c_str());
    listed = CarrierList(p, r, factor, 0).size();
    state.counters["approximate"] = r.approximate;
  }
  state.counters["listed"] = static_cast<double>(listed);
}
// Bruno at the Z (every hen's colour says her genotype), opal at an autosome.
BENCHMARK(BM_OneFactorsList)->Arg(kFactorBruno)->Arg(kFactorOpal)->Unit(benchmark::kMillisecond);

// The steps BM_OneFactorsList takes before its inference; the difference between the two times is
// the inference and the list.
void BM_GatherOnly(benchmark::State& state) {
  const fs::path& dir = Club();
  const GeneticsSettings settings;
  for (auto _ : state) {
    const BirdBaseReader base(dir, nullptr, false);
    const BirdNames names = BirdNames::OfDataDirectory(dir);
    const ColourPedigree p = GatherColourPedigree(dir, base, names, settings);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_GatherOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RunRecorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A benchmark left out by a filter prints here as 0.000.
  std::printf("\none bird, every factor: %.3f s (goal under 0.5 s)\n",
              reporter.Seconds("BM_OneBirdEveryFactor"));
  // The ending is the argument the benchmark was registered with, so 0 here and 5 below must stay
  // equal to kFactorBruno and kFactorOpal, or no time is found.
  std::printf("bruno, every bird of known sex: %.3f s (goal under 5 s)\n",
              reporter.Seconds("BM_OneFactorsList/0"));
  std::printf("opal, every bird of known sex: %.3f s (goal under 5 s)\n",
              reporter.Seconds("BM_OneFactorsList/5"));
  benchmark::Shutdown();
}
