#include "data/bird_base.h"

#include <algorithm>
#include <cstring>

#include "data/bird_base_reader.h"
#include "data/record_file.h"
#include "data/text_field.h"

namespace fs = std::filesystem;

std::string AdultBirdKey(const char (&ring)[10], const char (&year)[4]) {
  std::string r = Trimmed(ring);
  if (r.size() != 10) {
    // The first "-" that is not the last character goes; without one there is no key.
    size_t dash = r.empty() ? std::string::npos : r.find('-');
    if (dash == std::string::npos || dash == r.size() - 1) return {};
    r.erase(dash, 1);
  }
  return r + TrimBoth(std::string_view(year, 4));
}

std::string YoungBirdKey(std::string_view breederNumber, std::string_view token, long season) {
  if (!token.empty() && token[0] == '*') token.remove_prefix(1);
  return TrimRight(breederNumber) + std::string(token) + std::to_string(season);
}

std::string SearchBirdKey(std::string_view number, std::string_view ring, std::string_view year) {
  return ToUpper(TrimRight(number)) + TrimRight(ring) + TrimRight(year);
}

BirdKeyParts SplitBirdKey(const char (&birdKey)[15]) {
  std::string key = Trimmed(birdKey);
  BirdKeyParts parts;
  parts.breederNumber = std::string(birdKey, 4);
  parts.year = key.size() >= 4 ? key.substr(key.size() - 4) : key;
  parts.remainder = key.size() > 4 ? key.substr(4) : std::string();
  if (parts.remainder.size() > 4)
    parts.ring = parts.remainder.substr(0, parts.remainder.size() - 4);
  return parts;
}

BirdRecord MakeBirdRecord(std::string_view key, std::string_view variety, std::string_view father,
                          std::string_view mother) {
  BirdRecord r;
  Store(r.birdKey, key);
  Store(r.variety, variety);
  Store(r.fatherKey, father);
  Store(r.motherKey, mother);
  return r;
}

std::optional<BirdRecord> LookUpBird(const fs::path& dir, std::string_view key) {
  BirdBaseReader base(dir);
  return base.Find(key);
}

namespace {

int CompareKeys(const BirdRecord& a, const BirdRecord& b) {
  return std::memcmp(a.birdKey, b.birdKey, sizeof a.birdKey);
}

enum class Kind { Adult, Young };

// What an equal key keeps of the stored record.
void KeepStored(Kind kind, const BirdRecord& stored, BirdRecord& incoming) {
  if (kind == Kind::Adult) {
    std::memcpy(incoming.fatherKey, stored.fatherKey, sizeof incoming.fatherKey);
    std::memcpy(incoming.motherKey, stored.motherKey, sizeof incoming.motherKey);
  } else {
    std::memcpy(incoming.variety, stored.variety, sizeof incoming.variety);
  }
}

bool StoreOnDisk(const fs::path& dir, BirdRecord& r, Kind kind, Progress& progress) {
  RecordFile f(dir, kBirdBaseFile, kBirdRecordSize);
  if (!f.IsOpen()) return false;
  long n = f.Count();
  if (n == 0) return f.Write(1, &r);
  // Bisection: lo is the first candidate, hi one past the last.
  long lo = 1, hi = n + 1;
  BirdRecord probe;
  while (lo < hi) {
    long mid = lo + (hi - lo) / 2;
    if (!f.Read(mid, &probe)) return false;
    int c = CompareKeys(probe, r);
    if (c == 0) {
      KeepStored(kind, probe, r);
      return f.Write(mid, &r);
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (long i = n; i >= lo; --i) {
    progress.Tick();
    if (!f.Read(i, &probe) || !f.Write(i + 1, &probe)) return false;
  }
  return f.Write(lo, &r);
}

}  // namespace

bool StoreAdultBird(const fs::path& dir, BirdRecord& record, Progress& progress) {
  return StoreOnDisk(dir, record, Kind::Adult, progress);
}
bool StoreYoungBird(const fs::path& dir, BirdRecord& record, Progress& progress) {
  return StoreOnDisk(dir, record, Kind::Young, progress);
}

BirdBaseInMemory::Key BirdBaseInMemory::KeyOf(const BirdRecord& record) {
  unsigned char b[16] = {};
  std::memcpy(b, record.birdKey, 15);
  Key k;
  for (int i = 0; i < 8; ++i) k.high = k.high << 8 | b[i];
  for (int i = 8; i < 16; ++i) k.low = k.low << 8 | b[i];
  return k;
}

namespace {
uint64_t HashOf(uint64_t high, uint64_t low) {
  uint64_t h = (high ^ (low * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
  return h ^ (h >> 29);
}
}  // namespace

void BirdBaseInMemory::Reserve(size_t birds) {
  records_.reserve(birds);
  keys_.reserve(birds);
  size_t size = 4096;
  while (size < birds * 2) size *= 2;
  if (size > slots_.size()) Grow(size);
}

void BirdBaseInMemory::Grow(size_t size) {
  std::vector<Slot> slots(size);
  const size_t mask = size - 1;
  for (uint32_t i = 0; i < keys_.size(); ++i) {
    const uint64_t h = HashOf(keys_[i].high, keys_[i].low);
    size_t s = h & mask;
    while (slots[s].place != 0) s = (s + 1) & mask;
    slots[s] = {static_cast<uint32_t>(h >> 32), i + 1};
  }
  slots_.swap(slots);
}

void BirdBaseInMemory::Store(const BirdRecord& record, bool adult) {
  if ((records_.size() + 1) * 2 > slots_.size()) Grow(slots_.empty() ? 4096 : slots_.size() * 2);
  const Key key = KeyOf(record);
  const uint64_t h = HashOf(key.high, key.low);
  const uint32_t tag = static_cast<uint32_t>(h >> 32);
  const size_t mask = slots_.size() - 1;
  for (size_t s = h & mask;; s = (s + 1) & mask) {
    Slot& slot = slots_[s];
    if (slot.place == 0) {
      slot = {tag, static_cast<uint32_t>(records_.size()) + 1};
      records_.push_back(record);
      keys_.push_back(key);
      return;
    }
    if (slot.tag == tag && keys_[slot.place - 1] == key) {
      BirdRecord& stored = records_[slot.place - 1];
      BirdRecord merged = record;
      KeepStored(adult ? Kind::Adult : Kind::Young, stored, merged);
      stored = merged;
      return;
    }
  }
}

void BirdBaseInMemory::StoreAdult(const BirdRecord& record) {
  Store(record, true);
}
void BirdBaseInMemory::StoreYoung(const BirdRecord& record) {
  Store(record, false);
}

std::vector<uint32_t> BirdBaseInMemory::SortedOrder() const {
  // Sorting the keys with their places keeps every comparison in the array being sorted.
  struct Entry {
    Key key;
    uint32_t place;
  };
  std::vector<Entry> entries(keys_.size());
  for (uint32_t i = 0; i < entries.size(); ++i) entries[i] = {keys_[i], i};
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::vector<uint32_t> order(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].place;
  return order;
}

std::vector<BirdRecord> BirdBaseInMemory::SortedRecords() const {
  std::vector<BirdRecord> out;
  out.reserve(records_.size());
  for (uint32_t i : SortedOrder()) out.push_back(records_[i]);
  return out;
}
