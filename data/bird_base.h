// "GTIPOS.DAT": every bird known from the pair cards, in ascending key order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/bird_record.h"
#include "data/pair_record.h"
#include "data/progress.h"

constexpr const char* kBirdBaseFile = "GTIPOS.DAT";

// Rule 1, an adult from its ring and year: empty when the ring gives no key.
std::string AdultBirdKey(const char (&ring)[10], const char (&year)[4]);
// Rule 2, a young bird: breeder number (trimmed), ring token without a leading "*", season.
std::string YoungBirdKey(std::string_view breederNumber, std::string_view token, long season);
// Rule 3, the search screens: number upper-cased, ring and year, each without trailing blanks.
std::string SearchBirdKey(std::string_view number, std::string_view ring, std::string_view year);

// A stored key read back for display.
struct BirdKeyParts {
  std::string breederNumber;  // first 4 characters
  std::string year;           // last 4 characters of the trimmed key
  std::string remainder;      // from the 5th character on
  std::string ring;           // the remainder without the year; empty when it is 4 or shorter
};
BirdKeyParts SplitBirdKey(const char (&birdKey)[15]);

BirdRecord MakeBirdRecord(std::string_view key, std::string_view variety, std::string_view father,
                          std::string_view mother);

// The first record in file order whose key equals key (trailing blanks removed on both sides).
std::optional<BirdRecord> LookUpBird(const std::filesystem::path& dir, std::string_view key);

// Stores into the base on disk, one record at a time, moving later records up to make room
// (a tick for each record moved). False when the base could not be read or written.
bool StoreAdultBird(const std::filesystem::path& dir, BirdRecord& record, Progress& progress);
bool StoreYoungBird(const std::filesystem::path& dir, BirdRecord& record, Progress& progress);

// The same store rules on a base held in memory, for building a whole base at once.
class BirdBaseInMemory {
 public:
  void StoreAdult(const BirdRecord& record);
  void StoreYoung(const BirdRecord& record);
  // Makes room for about this many birds.
  void Reserve(size_t birds);
  // The records in ascending key order, as the file holds them.
  std::vector<BirdRecord> SortedRecords() const;
  // The places in Records() of the records in ascending key order.
  std::vector<uint32_t> SortedOrder() const;
  const std::vector<BirdRecord>& Records() const { return records_; }

 private:
  // The key as two big-endian numbers, so that comparing them compares the bytes.
  struct Key {
    uint64_t high = 0, low = 0;
    bool operator==(const Key&) const = default;
    bool operator<(const Key& o) const { return high != o.high ? high < o.high : low < o.low; }
  };
  struct Slot {
    uint32_t tag = 0;    // high bits of the key's hash, to skip most key comparisons
    uint32_t place = 0;  // index in records_ + 1; 0 for an empty slot
  };
  static Key KeyOf(const BirdRecord& record);
  void Store(const BirdRecord& record, bool adult);
  void Grow(size_t size);
  std::vector<BirdRecord> records_;
  std::vector<Key> keys_;    // keys_[i] is the key of records_[i]
  std::vector<Slot> slots_;  // open addressing, at most half full
};
