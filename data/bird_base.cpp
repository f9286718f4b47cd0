#include "data/bird_base.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <thread>

#include "data/cores.h"
#include "data/record_file.h"
#include "data/text_field.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

namespace {

// The adult rule into out; its length, 0 when the ring gives no key. The ring without trailing
// blanks loses its first "-" unless it fills the field or the "-" ends it (then there is no
// key); the year follows without its blanks.
size_t AdultKeyChars(const char (&ring)[10], const char (&year)[4], char (&out)[14]) {
  const size_t n = TrimRightView(std::string_view(ring, sizeof ring)).size();
  size_t length = 0;
  if (n == sizeof ring) {
    std::memcpy(out, ring, n);
    length = n;
  } else {
    const void* found = n ? std::memchr(ring, '-', n) : nullptr;
    if (!found) return 0;
    const size_t dash = static_cast<size_t>(static_cast<const char*>(found) - ring);
    if (dash == n - 1) return 0;
    std::memcpy(out, ring, dash);
    std::memcpy(out + dash, ring + dash + 1, n - dash - 1);
    length = n - 1;
  }
  size_t b = 0;
  while (b < sizeof year && year[b] == ' ') ++b;
  const std::string_view y = TrimRightView(std::string_view(year + b, sizeof year - b));
  std::memcpy(out + length, y.data(), y.size());
  return length + y.size();
}

}  // namespace

std::string AdultBirdKey(const char (&ring)[10], const char (&year)[4]) {
  char key[14];
  return std::string(key, AdultKeyChars(ring, year, key));
}

bool AdultKeyField(const char (&ring)[10], const char (&year)[4], char (&key)[15]) {
  char chars[14];
  const size_t n = AdultKeyChars(ring, year, chars);
  if (n == 0) return false;
  std::memcpy(key, chars, n);
  std::memset(key + n, ' ', sizeof key - n);
  return true;
}

std::string_view YoungRing(std::string_view breederNumber, std::string_view token) {
  if (!token.empty() && token[0] == '*') token.remove_prefix(1);
  const std::string_view number = TrimRightView(breederNumber);
  // The card's number, in any case, then "-" and a ring.
  if (!number.empty() && token.size() > number.size() + 1 && token[number.size()] == '-') {
    bool same = true;
    for (size_t i = 0; i < number.size() && same; ++i)
      same = cp437::UpperCase(static_cast<unsigned char>(token[i])) ==
             cp437::UpperCase(static_cast<unsigned char>(number[i]));
    if (same) token.remove_prefix(number.size() + 1);
  }
  return token;
}

YoungRingFault CheckYoungRing(std::string_view breederNumber, std::string_view token,
                              size_t seasonDigits) {
  const std::string_view ring = YoungRing(breederNumber, token);
  const size_t dash = ring.find('-');
  if (dash != std::string_view::npos && dash > 0 && dash + 1 < ring.size())
    return YoungRingFault::OtherBreeder;
  if (TrimRightView(breederNumber).size() + ring.size() + seasonDigits >
      sizeof BirdRecord{}.birdKey)
    return YoungRingFault::TooLong;
  return YoungRingFault::None;
}

std::string YoungBirdKey(std::string_view breederNumber, std::string_view token, long season) {
  return TrimRight(breederNumber) + std::string(YoungRing(breederNumber, token)) +
         std::to_string(season);
}

void YoungKeyField(std::string_view breederNumber, std::string_view token,
                   std::string_view seasonDigits, char (&key)[15]) {
  token = YoungRing(breederNumber, token);
  size_t n = 0;
  for (std::string_view part : {TrimRightView(breederNumber), token, seasonDigits}) {
    const size_t take = std::min(part.size(), sizeof key - n);
    std::memcpy(key + n, part.data(), take);
    n += take;
  }
  std::memset(key + n, ' ', sizeof key - n);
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

namespace {

// One bird as it came: its key as two big-endian numbers (comparing them compares the 15
// bytes), its place in the order of arrival, and what it brings.
struct Arrival {
  uint64_t high, low;
  uint32_t order;
  uint32_t payload;  // kYoung and the index of its parents, or the index of its variety
};
constexpr uint32_t kYoung = 1u << 31;
constexpr size_t kBlock = size_t{1} << 16;  // arrivals stored straight in, added at a time
constexpr size_t kPart = 16384;             // arrivals sorted and written at a time

bool SameKey(const Arrival& a, const Arrival& b) {
  return a.high == b.high && a.low == b.low;
}
bool KeyBefore(const Arrival& a, const Arrival& b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}
bool Before(const Arrival& a, const Arrival& b) {
  return !SameKey(a, b) ? KeyBefore(a, b) : a.order < b.order;
}

uint64_t BigEndian(const char* bytes) {
  uint64_t v;
  std::memcpy(&v, bytes, 8);
  return __builtin_bswap64(v);
}

void PutBigEndian(uint64_t v, char* bytes, size_t n) {
  v = __builtin_bswap64(v);
  std::memcpy(bytes, &v, n);
}

// Each distinct variety once: the adults of a club share a few dozen.
class VarietyTable {
 public:
  using Text = std::array<char, 40>;
  uint32_t Intern(const char (&variety)[40]) {
    if ((texts_.size() + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t s = HashOf(variety) & mask;; s = (s + 1) & mask) {
      if (slots_[s] == 0) {
        texts_.emplace_back();
        std::memcpy(texts_.back().data(), variety, sizeof variety);
        slots_[s] = static_cast<uint32_t>(texts_.size());
        return slots_[s] - 1;
      }
      if (std::memcmp(texts_[slots_[s] - 1].data(), variety, sizeof variety) == 0)
        return slots_[s] - 1;
    }
  }
  const Text& operator[](uint32_t i) const { return texts_[i]; }
  uint32_t Size() const { return static_cast<uint32_t>(texts_.size()); }

 private:
  static uint64_t HashOf(const char* text) {
    uint64_t h = 0;
    for (int i = 0; i < 5; ++i) {
      uint64_t w;
      std::memcpy(&w, text + 8 * i, 8);
      h = (h ^ w) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 31;
    }
    return h;
  }
  void Grow() {
    std::vector<uint32_t> slots(slots_.empty() ? 64 : slots_.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (uint32_t i = 0; i < texts_.size(); ++i) {
      size_t s = HashOf(texts_[i].data()) & mask;
      while (slots[s] != 0) s = (s + 1) & mask;
      slots[s] = i + 1;
    }
    slots_.swap(slots);
  }
  std::vector<Text> texts_;
  std::vector<uint32_t> slots_;  // index + 1; 0 is free
};

}  // namespace

// What a batch holds: its arrivals numbered from 0, with its own varieties and parents.
struct BirdBaseInMemory::Batch::Stores {
  std::vector<Arrival> arrivals;
  // What the arrivals take, about what they hold.
  void Fit() {
    if (arrivals.capacity() > arrivals.size() + arrivals.size() / 4) arrivals.shrink_to_fit();
  }
  VarietyTable varieties;
  std::vector<std::array<char, 30>> parents;  // father's and mother's keys

  void Append(const BirdRecord& r, uint32_t payload) {
    char low[8] = {};
    std::memcpy(low, r.birdKey + 8, 7);
    arrivals.push_back(
        {BigEndian(r.birdKey), BigEndian(low), static_cast<uint32_t>(arrivals.size()), payload});
  }
  void Adult(const BirdRecord& r) { Append(r, varieties.Intern(r.variety)); }
  void Young(const BirdRecord& r) {
    // The young of a clutch come one after another with the same parents.
    const char* keys = reinterpret_cast<const char*>(&r) + offsetof(BirdRecord, fatherKey);
    if (parents.empty() || std::memcmp(parents.back().data(), keys, 30) != 0) {
      parents.emplace_back();
      std::memcpy(parents.back().data(), keys, 30);
    }
    Append(r, kYoung | static_cast<uint32_t>(parents.size() - 1));
  }
};

BirdBaseInMemory::Batch::Batch() : stores_(std::make_unique<Stores>()) {}
BirdBaseInMemory::Batch::~Batch() = default;
BirdBaseInMemory::Batch::Batch(Batch&&) noexcept = default;
BirdBaseInMemory::Batch& BirdBaseInMemory::Batch::operator=(Batch&&) noexcept = default;
void BirdBaseInMemory::Batch::StoreAdult(const BirdRecord& record) {
  stores_->Adult(record);
}
void BirdBaseInMemory::Batch::StoreYoung(const BirdRecord& record) {
  stores_->Young(record);
}
void BirdBaseInMemory::Batch::Fit() {
  stores_->Fit();
}

struct BirdBaseInMemory::State {
  std::vector<std::vector<Arrival>> chunks;  // as added, each numbered from 0
  // Of each chunk, what its numbers become in the base: its first arrival's place, its first
  // parents' place, and the base's number of each of its varieties. Applied as the split moves
  // the arrivals, on the cores.
  struct Renumbering {
    uint32_t order, firstParents;
    std::vector<uint32_t> variety;
    std::vector<std::array<char, 30>> parents;  // its own, until the split puts them in place
  };
  std::vector<Renumbering> renumbering;
  size_t count = 0, parentsCount = 0;
  VarietyTable varieties;
  std::unique_ptr<std::array<char, 30>[]> parents;  // after Finish: every batch's, in order
  Batch open;  // what is stored straight into the base, added a block at a time
  std::unique_ptr<Arrival[]> sorted;  // after Finish: every arrival, by ranges of keys
  std::vector<size_t> start;          // where each range begins, and the end

  void Add(Batch::Stores& b);
  void Split();
};

BirdBaseInMemory::BirdBaseInMemory() : state_(std::make_unique<State>()) {}
BirdBaseInMemory::~BirdBaseInMemory() = default;

void BirdBaseInMemory::StoreAdult(const BirdRecord& record) {
  Batch::Stores& open = *state_->open.stores_;
  if (open.arrivals.capacity() == 0) open.arrivals.reserve(kBlock);
  open.Adult(record);
  if (open.arrivals.size() == kBlock) Add(std::move(state_->open));
}

void BirdBaseInMemory::StoreYoung(const BirdRecord& record) {
  Batch::Stores& open = *state_->open.stores_;
  if (open.arrivals.capacity() == 0) open.arrivals.reserve(kBlock);
  open.Young(record);
  if (open.arrivals.size() == kBlock) Add(std::move(state_->open));
}

void BirdBaseInMemory::Add(Batch&& batch) {
  State& s = *state_;
  // What was stored straight in came first.
  if (&batch != &s.open && s.open.stores_ && !s.open.stores_->arrivals.empty())
    s.Add(*s.open.stores_);
  if (batch.stores_) s.Add(*batch.stores_);
  batch.stores_ = std::make_unique<Batch::Stores>();
}

void BirdBaseInMemory::State::Add(Batch::Stores& b) {
  Renumbering& r = renumbering.emplace_back();
  r.order = static_cast<uint32_t>(count);
  r.variety.resize(b.varieties.Size());
  for (uint32_t i = 0; i < r.variety.size(); ++i) {
    char text[40];
    std::memcpy(text, b.varieties[i].data(), sizeof text);
    r.variety[i] = varieties.Intern(text);
  }
  r.firstParents = static_cast<uint32_t>(parentsCount);
  parentsCount += b.parents.size();
  r.parents.swap(b.parents);
  count += b.arrivals.size();
  b.Fit();
  chunks.push_back(std::move(b.arrivals));
}

// Splits the arrivals by key into ranges of about kPart, moving them out of the chunks into one
// array on the way; equal keys fall in the same range. Each range is sorted as it is written.
void BirdBaseInMemory::State::Split() {
  const size_t n = count;
  sorted = std::make_unique_for_overwrite<Arrival[]>(n);
  parents = std::make_unique_for_overwrite<std::array<char, 30>[]>(parentsCount);
  const unsigned cores = n < (size_t{1} << 15) ? 1 : Cores(16);
  const size_t ranges = cores == 1 ? 1 : (n + kPart - 1) / kPart;
  std::vector<Arrival> splitters;
  if (ranges > 1) {
    const size_t samples = ranges * 16;
    size_t chunk = 0, before = 0;  // arrivals in the chunks before this one
    for (size_t k = 0; k < samples; ++k) {
      const size_t i = k * (n / samples);
      while (i >= before + chunks[chunk].size()) before += chunks[chunk++].size();
      splitters.push_back(chunks[chunk][i - before]);
    }
    std::sort(splitters.begin(), splitters.end(), KeyBefore);
    std::vector<Arrival> chosen;
    for (size_t r = 1; r < ranges; ++r) chosen.push_back(splitters[r * samples / ranges]);
    splitters.swap(chosen);
  }
  const auto rangeOf = [&](const Arrival& a) {
    return static_cast<size_t>(std::upper_bound(splitters.begin(), splitters.end(), a, KeyBefore) -
                               splitters.begin());
  };
  // Each core counts, then moves, the arrivals of a share of the chunks.
  std::vector<size_t> firstChunk(cores + 1, chunks.size());
  for (size_t c = 0, done = 0, core = 0; c < chunks.size(); done += chunks[c++].size())
    while (core < cores && done >= core * n / cores) firstChunk[core++] = c;
  std::vector<std::vector<size_t>> place(cores, std::vector<size_t>(ranges, 0));
  OnCores(cores, [&](unsigned t) {
    for (size_t c = firstChunk[t]; c < firstChunk[t + 1]; ++c)
      for (const Arrival& a : chunks[c]) ++place[t][rangeOf(a)];
  });
  start.assign(ranges + 1, 0);
  for (size_t r = 0; r < ranges; ++r) {
    start[r + 1] = start[r];
    for (unsigned t = 0; t < cores; ++t) {
      const size_t counted = place[t][r];
      place[t][r] = start[r + 1];
      start[r + 1] += counted;
    }
  }
  OnCores(cores, [&](unsigned t) {
    for (size_t c = firstChunk[t]; c < firstChunk[t + 1]; ++c) {
      const Renumbering& r = renumbering[c];
      for (const Arrival& a : chunks[c]) {
        Arrival& to = sorted[place[t][rangeOf(a)]++];
        to = a;
        to.order += r.order;
        to.payload = a.payload & kYoung ? kYoung | (r.firstParents + (a.payload & ~kYoung))
                                        : r.variety[a.payload];
      }
      std::vector<Arrival>().swap(chunks[c]);  // each chunk goes as soon as it is moved
      std::copy(r.parents.begin(), r.parents.end(), parents.get() + r.firstParents);
      std::vector<std::array<char, 30>>().swap(renumbering[c].parents);
    }
  });
  chunks.clear();
  renumbering.clear();
}

void BirdBaseInMemory::Finish() {
  if (state_->sorted) return;
  Add(std::move(state_->open));
  state_->Split();
}

bool BirdBaseInMemory::WriteSorted(const std::function<bool(const BirdRecord*, size_t)>& write) {
  Finish();
  State& s = *state_;
  BirdRecord blank;
  std::memset(&blank, ' ', sizeof blank);
  // The records of a sorted range, a run of one key at a time, oldest first: the last adult and
  // the last young bird decide.
  const auto make = [&](size_t from, size_t to, std::vector<BirdRecord>& out) {
    for (size_t i = from; i < to;) {
      size_t end = i + 1;
      while (end < to && SameKey(s.sorted[i], s.sorted[end])) ++end;
      const Arrival *adult = nullptr, *young = nullptr;
      for (size_t k = i; k < end; ++k)
        (s.sorted[k].payload & kYoung ? young : adult) = &s.sorted[k];
      BirdRecord& r = out.emplace_back(blank);
      PutBigEndian(s.sorted[i].high, r.birdKey, 8);
      PutBigEndian(s.sorted[i].low, r.birdKey + 8, 7);
      if (adult) std::memcpy(r.variety, s.varieties[adult->payload].data(), sizeof r.variety);
      if (young)
        std::memcpy(reinterpret_cast<char*>(&r) + offsetof(BirdRecord, fatherKey),
                    s.parents[young->payload & ~kYoung].data(), 30);
      i = end;
    }
  };
  // The cores take the ranges in order, each sorted and made into records, while this thread
  // writes them in order as they come. At most two ranges a core wait to be written: the
  // memory they take stays a quarter of the base at most.
  const unsigned cores = static_cast<unsigned>(
      std::clamp<size_t>(s.count / (8 * kPart), 1, static_cast<size_t>(Cores(16))));
  std::vector<std::vector<BirdRecord>> made(2 * size_t{cores});
  return InOrder<std::vector<BirdRecord>>(
      s.start.size() - 1, cores, made,
      [&](size_t r, std::vector<BirdRecord>& out) {
        std::sort(s.sorted.get() + s.start[r], s.sorted.get() + s.start[r + 1], Before);
        out.clear();
        make(s.start[r], s.start[r + 1], out);
      },
      [&](size_t, std::vector<BirdRecord>& out) {
        return out.empty() || write(out.data(), out.size());
      });
}

std::vector<BirdRecord> BirdBaseInMemory::SortedRecords() {
  Finish();
  std::vector<BirdRecord> out;
  out.reserve(state_->count);
  WriteSorted([&](const BirdRecord* r, size_t n) {
    out.insert(out.end(), r, r + n);
    return true;
  });
  return out;
}
