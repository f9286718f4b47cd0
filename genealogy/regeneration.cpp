#include "genealogy/regeneration.h"

#include <cstring>
#include <vector>

#include "data/bird_base.h"
#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "data/record_file.h"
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
  for (auto b = breeders.rbegin(); b != breeders.rend(); ++b) {
    const std::string number = Trimmed(b->breederNumber);
    if (number.empty()) continue;
    progress.Breeder(*b);
    for (long year = firstYear; year <= lastYear; ++year) {
      progress.Year(year);
      const std::string name = PairFileName(b->breederNumber, year);
      auto path = DataFilePath(dir, name);
      std::error_code ec;
      if (!path || !fs::exists(*path, ec)) continue;  // no such season, or a name we refuse
      RecordFile file(dir, name, kPairRecordSize);
      if (!file.IsOpen()) {
        error = file.Error();
        return false;
      }
      if (file.SizeInBytes() == 0) {
        // Only a file with no byte at all goes: a partial record may still be someone's data.
        file.Close();
        DeleteDataFile(dir, name);
        continue;
      }
      std::vector<char> bytes;
      if (!file.ReadAll(bytes)) {
        error = file.Error();
        return false;
      }
      file.Close();
      for (size_t n = bytes.size() / kPairRecordSize; n >= 1; --n) {
        progress.Tick();
        PairRecord pair;
        std::memcpy(&pair, bytes.data() + (n - 1) * kPairRecordSize, kPairRecordSize);
        std::string father, mother;
        if (!CollectAdult(pair.male, sink, progress, father) ||
            !CollectAdult(pair.female, sink, progress, mother))
          return false;
        for (const LayingEntry& clutch : pair.clutches)
          if (!CollectYoung(clutch, number, year, father, mother, sink)) return false;
      }
    }
  }
  return true;
}

namespace {

class InMemorySink : public BirdSink {
 public:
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
  std::vector<BirdRecord> records = sink.base.SortedRecords();
  return ReplaceDataFile(dir, kBirdBaseFile, records.data(), records.size() * kBirdRecordSize,
                         error);
}
