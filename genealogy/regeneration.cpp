#include "genealogy/regeneration.h"

#include <vector>

#include "data/bird_base.h"
#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "data/text_field.h"

namespace fs = std::filesystem;

namespace {

// The young birds of one clutch row; a row never written (first byte zero) has none.
bool CollectYoung(const LayingEntry& clutch, const std::string& breeder, long year,
                  const std::string& father, const std::string& mother, BirdSink& sink) {
  if (clutch.rings[0] == '\0') return true;
  std::string rings = Trimmed(clutch.rings);
  size_t i = 0;
  while (i < rings.size()) {
    if (rings[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = rings.find(' ', i);
    if (end == std::string::npos) end = rings.size();
    BirdRecord young =
        MakeBirdRecord(YoungBirdKey(breeder, std::string_view(rings).substr(i, end - i), year), "",
                       father, mother);
    if (!sink.Young(young)) return false;
    i = end;
  }
  return true;
}

// One adult of a card; returns its key (empty when the ring gives none).
bool CollectAdult(const ParentEntry& parent, BirdSink& sink, RegenerationProgress& progress,
                  std::string& key) {
  key = AdultBirdKey(parent.ring, parent.year);
  if (key.empty() && !Trimmed(parent.ring).empty()) progress.AdultLeftOut();
  if (!key.empty()) {
    BirdRecord adult = MakeBirdRecord(key, Whole(parent.variety), "", "");
    progress.Tick();
    if (!sink.Adult(adult)) return false;
  }
  progress.Tick();
  return true;
}

}  // namespace

bool CollectBirds(const fs::path& dir, long firstYear, long lastYear, BirdSink& sink,
                  RegenerationProgress& progress, std::string& error) {
  std::vector<BreederRecord> breeders;
  if (!ReadAllBreeders(dir, breeders, error)) return false;
  // The seasons there are, found first in one listing of the directory; the sink can then make
  // room for them at once.
  struct BreederSeason {
    const BreederRecord* breeder;
    Season season;
  };
  std::vector<BreederSeason> seasons;
  uintmax_t pairs = 0;
  const DataDirectoryListing listing(dir);
  for (auto b = breeders.rbegin(); b != breeders.rend(); ++b) {
    if (Trimmed(b->breederNumber).empty()) continue;
    for (Season& s : SeasonsOfRange(listing, b->breederNumber, firstYear, lastYear)) {
      pairs += s.size / kPairRecordSize;
      seasons.push_back({&*b, std::move(s)});
    }
  }
  sink.Expect(static_cast<size_t>(pairs));

  const BreederRecord* shown = nullptr;
  std::vector<PairRecord> cards;
  for (const auto& [breeder, season] : seasons) {
    if (breeder != shown) progress.Breeder(*(shown = breeder));
    progress.Year(season.year);
    if (!ReadSeasonPairs(season.path, cards, error)) return false;
    const std::string number = Trimmed(breeder->breederNumber);
    for (size_t n = cards.size(); n >= 1; --n) {
      progress.Tick();
      const PairRecord& pair = cards[n - 1];
      std::string father, mother;
      if (!CollectAdult(pair.male, sink, progress, father) ||
          !CollectAdult(pair.female, sink, progress, mother))
        return false;
      for (const LayingEntry& clutch : pair.clutches)
        if (!CollectYoung(clutch, number, season.year, father, mother, sink)) return false;
    }
  }
  return true;
}

namespace {

class InMemorySink : public BirdSink {
 public:
  void Expect(size_t pairs) override { base.Reserve(pairs * 6); }
  bool Adult(BirdRecord& r) override {
    base.StoreAdult(r);
    return true;
  }
  bool Young(BirdRecord& r) override {
    base.StoreYoung(r);
    return true;
  }
  BirdBaseInMemory base;
};

}  // namespace

bool RebuildBirdBase(const fs::path& dir, long firstYear, long lastYear,
                     RegenerationProgress& progress, std::string& error) {
  InMemorySink sink;
  if (!CollectBirds(dir, firstYear, lastYear, sink, progress, error)) return false;
  // Written in key order straight from the records, a block at a time.
  const std::vector<uint32_t> order = sink.base.SortedOrder();
  const std::vector<BirdRecord>& records = sink.base.Records();
  return ReplaceDataFileWith(
      dir, kBirdBaseFile,
      [&](const ChunkWriter& write) {
        std::vector<BirdRecord> block;
        block.reserve(4096);
        for (size_t i = 0; i < order.size(); ++i) {
          block.push_back(records[order[i]]);
          if (block.size() == 4096 || i + 1 == order.size()) {
            if (!write(block.data(), block.size() * kBirdRecordSize)) return false;
            block.clear();
          }
        }
        return true;
      },
      error);
}
