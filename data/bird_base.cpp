#include "data/bird_base.h"

#include <algorithm>
#include <cstring>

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
  RecordFile f(dir, kBirdBaseFile, kBirdRecordSize);
  const std::string wanted = TrimRight(key);
  const long n = f.Count();
  constexpr long kBlock = 4096;
  std::vector<BirdRecord> block(kBlock);
  for (long first = 1; first <= n; first += kBlock) {
    long count = std::min(kBlock, n - first + 1);
    if (!f.ReadBlock(first, count, block.data())) return std::nullopt;
    for (long i = 0; i < count; ++i)
      if (Trimmed(block[i].birdKey) == wanted) return block[i];
  }
  return std::nullopt;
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

bool StoreOnDisk(Program& p, BirdRecord& r, Kind kind) {
  RecordFile f(p.dir, kBirdBaseFile, kBirdRecordSize);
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
    AdvanceSpinner(p);
    if (!f.Read(i, &probe) || !f.Write(i + 1, &probe)) return false;
  }
  return f.Write(lo, &r);
}

}  // namespace

bool StoreAdultBird(Program& p, BirdRecord& record) {
  return StoreOnDisk(p, record, Kind::Adult);
}
bool StoreYoungBird(Program& p, BirdRecord& record) {
  return StoreOnDisk(p, record, Kind::Young);
}

void BirdBaseInMemory::Store(const BirdRecord& record, bool adult) {
  auto [it, inserted] =
      index_.try_emplace(std::string(record.birdKey, sizeof record.birdKey), records_.size());
  if (inserted) {
    records_.push_back(record);
    return;
  }
  BirdRecord merged = record;
  KeepStored(adult ? Kind::Adult : Kind::Young, records_[it->second], merged);
  records_[it->second] = merged;
}

void BirdBaseInMemory::StoreAdult(const BirdRecord& record) {
  Store(record, true);
}
void BirdBaseInMemory::StoreYoung(const BirdRecord& record) {
  Store(record, false);
}

std::vector<BirdRecord> BirdBaseInMemory::SortedRecords() const {
  std::vector<BirdRecord> out = records_;
  std::sort(out.begin(), out.end(),
            [](const BirdRecord& a, const BirdRecord& b) { return CompareKeys(a, b) < 0; });
  return out;
}

namespace {
constexpr const char* kSpinner[] = {"-", "\\", "|", "/"};
}

void AdvanceSpinner(Program& p) {
  p.console.MoveCursor(12, 35);
  p.console.PrintText(kSpinner[p.spinnerPosition]);
  p.spinnerPosition = (p.spinnerPosition + 1) % 4;
}

void AdvanceSpinnerAt(Program& p, int row, int column) {
  p.console.MoveCursor(row, column);
  p.console.PrintText(kSpinner[p.spinnerAtPosition]);
  p.spinnerAtPosition = (p.spinnerAtPosition + 1) % 4;
}
