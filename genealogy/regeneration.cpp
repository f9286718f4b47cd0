#include "genealogy/regeneration.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "data/bird_base.h"
#include "data/bird_base_origin.h"
#include "data/bird_base_reader.h"
#include "data/breeder_file.h"
#include "data/cores.h"
#include "data/pair_record.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "io/file_set.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

namespace {

// Counts the birds handed to the sink and turns the progress every thousand or so.
struct BirdCount {
  RegenerationProgress& progress;
  size_t birds = 0;
  void Add() {
    if (++birds % 1024 == 0) progress.Tick();
  }
};

// The young birds of one clutch row, each a copy of the clutch's template with its own key; a
// row never written (first byte zero) has none. A ring that does not name its bird is noted.
bool CollectYoung(const LayingEntry& clutch, std::string_view breeder, std::string_view season,
                  long pair, const BirdRecord& young, BirdSink& sink,
                  RegenerationProgress& progress, BirdCount& count) {
  if (clutch.rings[0] == '\0') return true;
  const std::string_view rings = TrimRightView(std::string_view(clutch.rings, sizeof clutch.rings));
  size_t i = 0;
  while (i < rings.size()) {
    if (rings[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = rings.find(' ', i);
    if (end == std::string_view::npos) end = rings.size();
    BirdRecord bird = young;  // a sink may change what it is given
    const std::string_view token = rings.substr(i, end - i);
    if (const YoungRingFault fault = CheckYoungRing(breeder, token, season.size());
        fault != YoungRingFault::None) {
      long year = 0;
      for (char c : season) year = year * 10 + (c - '0');
      progress.YoungRingNoted({fault, std::string(token), std::string(breeder), year, pair});
    }
    YoungKeyField(breeder, token, season, bird.birdKey);
    if (!sink.Young(bird)) return false;
    count.Add();
    i = end;
  }
  return true;
}

// One adult of a card; key is its key field, blank when the ring gives none.
bool CollectAdult(const ParentEntry& parent, BirdSink& sink, RegenerationProgress& progress,
                  BirdCount& count, char (&key)[15]) {
  if (!AdultKeyField(parent.ring, parent.year, key)) {
    Blank(key);
    if (!Trimmed(parent.ring).empty()) progress.AdultLeftOut();
    return true;
  }
  BirdRecord adult;
  std::memcpy(adult.birdKey, key, sizeof key);
  std::memcpy(adult.variety, parent.variety, sizeof adult.variety);
  Blank(adult.fatherKey);
  Blank(adult.motherKey);
  if (!sink.Adult(adult)) return false;
  count.Add();
  return true;
}

// The seasons to read, breeders last to first and each one's seasons first to last, found in
// one listing of the directory (which drops the empty files of the range).
struct BreederSeason {
  const BreederRecord* breeder;
  Season season;
};
std::vector<BreederSeason> SeasonsToRead(const fs::path& dir,
                                         const std::vector<BreederRecord>& breeders, long firstYear,
                                         long lastYear) {
  std::vector<BreederSeason> seasons;
  const DataDirectoryListing listing(dir);
  for (auto b = breeders.rbegin(); b != breeders.rend(); ++b) {
    if (Trimmed(b->breederNumber).empty()) continue;
    for (Season& s : SeasonsOfRange(listing, b->breederNumber, firstYear, lastYear))
      seasons.push_back({&*b, std::move(s)});
  }
  return seasons;
}

// The birds of one season's cards: pairs last to first, in each the male, the female and the
// young of clutches 1 to 7.
bool CollectSeason(const BreederSeason& s, const std::vector<PairRecord>& cards, BirdSink& sink,
                   RegenerationProgress& progress, BirdCount& count) {
  const std::string number = Trimmed(s.breeder->breederNumber);
  const std::string digits = std::to_string(s.season.year);
  for (size_t n = cards.size(); n >= 1; --n) {
    const PairRecord& pair = cards[n - 1];
    BirdRecord young;
    Blank(young.variety);
    if (!CollectAdult(pair.male, sink, progress, count, young.fatherKey) ||
        !CollectAdult(pair.female, sink, progress, count, young.motherKey))
      return false;
    for (const LayingEntry& clutch : pair.clutches)
      if (!CollectYoung(clutch, number, digits, static_cast<long>(n), young, sink, progress, count))
        return false;
  }
  return true;
}

// Shows the breeder (when it changes) and the season about to be read.
void ShowSeason(const BreederSeason& s, const BreederRecord*& shown,
                RegenerationProgress& progress) {
  if (s.breeder != shown) progress.Breeder(*(shown = s.breeder));
  progress.Year(s.season.year);
  progress.Tick();
}

}  // namespace

bool CollectBirds(const fs::path& dir, long firstYear, long lastYear, BirdSink& sink,
                  RegenerationProgress& progress, std::string& error) {
  std::vector<BreederRecord> breeders;
  if (!ReadAllBreeders(dir, breeders, error)) return false;
  const BreederRecord* shown = nullptr;
  std::vector<PairRecord> cards;
  BirdCount count{progress};
  for (const BreederSeason& s : SeasonsToRead(dir, breeders, firstYear, lastYear)) {
    ShowSeason(s, shown, progress);
    if (!ReadSeasonPairs(s.season.path, cards, error) ||
        !CollectSeason(s, cards, sink, progress, count))
      return false;
  }
  return true;
}

namespace {

// One season read and collected on a core of its own, kept for its turn.
struct SeasonBirds : BirdSink, RegenerationProgress {
  bool Adult(BirdRecord& r) override {
    birds.StoreAdult(r);
    return true;
  }
  bool Young(BirdRecord& r) override {
    birds.StoreYoung(r);
    return true;
  }
  void AdultLeftOut() override { ++leftOut; }
  void YoungRingNoted(const YoungRingNote& note) override { notes.push_back(note); }
  BirdBaseInMemory::Batch birds;
  long leftOut = 0;
  std::vector<YoungRingNote> notes;
  bool read = false;
  std::string error;
};

// Reads and collects the seasons on the machine's cores, a batch at a time, and adds them to
// the base in their order: the same base as collecting them one after another.
bool CollectInParallel(const fs::path& dir, long firstYear, long lastYear, BirdBaseInMemory& base,
                       RegenerationProgress& progress, BirdBaseOrigin& origin, std::string& error) {
  std::vector<BreederRecord> breeders;
  if (!ReadAllBreeders(dir, breeders, error)) return false;
  const std::vector<BreederSeason> seasons = SeasonsToRead(dir, breeders, firstYear, lastYear);
  // What the base is made from, as each file is before it is read.
  origin = {firstYear, lastYear, {}};
  for (const BreederSeason& s : seasons) {
    SeasonFileStamp stamp;
    if (StampOf(s.season.path, stamp)) origin.seasons.push_back(stamp);
  }
  const unsigned cores = Cores(16);
  const size_t batch = 16 * cores;
  // A batch is read on the cores while the one before is added to the base here.
  const auto readBatch = [&](size_t first, std::vector<SeasonBirds>& done) {
    const size_t end = std::min(seasons.size(), first + batch);
    done = std::vector<SeasonBirds>(end - first);
    std::atomic<size_t> next{first};
    const auto work = [&] {
      std::vector<PairRecord> cards;
      for (size_t i; (i = next++) < end;) {
        SeasonBirds& d = done[i - first];
        BirdCount count{d};
        d.read = ReadSeasonPairs(seasons[i].season.path, cards, d.error) &&
                 CollectSeason(seasons[i], cards, d, d, count);
        d.birds.Fit();
      }
    };
    OnCores(static_cast<unsigned>(std::min<size_t>(cores, end - first)), [&](unsigned) { work(); });
  };
  std::vector<SeasonBirds> batches[2];
  std::thread reader;
  const auto joined = [&] {
    if (reader.joinable()) reader.join();
  };
  if (!seasons.empty()) readBatch(0, batches[0]);
  const BreederRecord* shown = nullptr;
  for (size_t first = 0, b = 0; first < seasons.size(); first += batch, b ^= 1) {
    joined();
    if (first + batch < seasons.size())
      reader = std::thread(
          [&, next = first + batch, into = &batches[b ^ 1]] { readBatch(next, *into); });
    std::vector<SeasonBirds>& done = batches[b];
    for (size_t i = first; i < first + done.size(); ++i) {
      SeasonBirds& d = done[i - first];
      ShowSeason(seasons[i], shown, progress);
      if (!d.read) {
        error = d.error;
        joined();
        return false;
      }
      for (long k = 0; k < d.leftOut; ++k) progress.AdultLeftOut();
      for (const RegenerationProgress::YoungRingNote& note : d.notes) progress.YoungRingNoted(note);
      base.Add(std::move(d.birds));
    }
  }
  joined();
  return true;
}

}  // namespace

bool RebuildBirdBase(const fs::path& dir, long firstYear, long lastYear,
                     RegenerationProgress& progress, std::string& error) {
  BirdBaseInMemory base;
  BirdBaseOrigin origin;
  if (!CollectInParallel(dir, firstYear, lastYear, base, progress, origin, error)) return false;
  base.Finish();
  progress.Tick();
  // The base and what it was made from go in together.
  const auto basePath = DataFilePath(dir, kBirdBaseFile);
  const auto originPath = DataFilePath(dir, kBirdBaseOriginFile);
  FileSet set(dir, Tx("La regeneración de la base"));
  OutputFile& file = set.Add(*basePath, TemporaryName(kBirdBaseFile));
  base.WriteSorted([&](const BirdRecord* records, size_t n) {
    return file.Write(records, n * kBirdRecordSize);
  });
  set.Add(*originPath).Write(OriginText(origin));
  if (!set.Commit()) {
    error = Tx("No se puede escribir ") + set.FailedFile().filename().string() + ": " +
            set.Reason() + ".";
    return false;
  }
  NoteSortedBase(dir);  // written sorted: later openings need not check it
  return true;
}
