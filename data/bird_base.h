// "GTIPOS.DAT": every bird known from the pair cards, in ascending key order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/bird_record.h"
#include "data/pair_record.h"
#include "data/progress.h"

// Rule 1, an adult from its ring and year: empty when the ring gives no key.
std::string AdultBirdKey(const char (&ring)[10], const char (&year)[4]);
// A young bird's ring as a clutch row writes it: the token without its leading "*", and without
// the card's own breeder number and "-" when it is written the way a parent's ring is ("12AB-101"
// on a card of 12AB is ring 101), so that both forms give the bird one key.
std::string_view YoungRing(std::string_view breederNumber, std::string_view token);
// What keeps a young bird's ring from naming its bird: another breeder's number before a "-"
// (34CD-101 on a card of 12AB), or more characters than a key holds with the season's digits.
enum class YoungRingFault { None, OtherBreeder, TooLong };
YoungRingFault CheckYoungRing(std::string_view breederNumber, std::string_view token,
                              size_t seasonDigits = 4);
// Rule 2, a young bird: breeder number (trimmed), the young bird's ring, season.
std::string YoungBirdKey(std::string_view breederNumber, std::string_view token, long season);
// The same two rules straight into a stored key field (cut to 15, blank padded), with no text
// made on the way: for the regeneration, which forms millions of them. seasonDigits is the
// season as text.
bool AdultKeyField(const char (&ring)[10], const char (&year)[4], char (&key)[15]);
void YoungKeyField(std::string_view breederNumber, std::string_view token,
                   std::string_view seasonDigits, char (&key)[15]);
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

// Stores into the base on disk, one record at a time, moving later records up to make room
// (a tick for each record moved). False when the base could not be read or written.
bool StoreAdultBird(const std::filesystem::path& dir, BirdRecord& record, Progress& progress);
bool StoreYoungBird(const std::filesystem::path& dir, BirdRecord& record, Progress& progress);

// The same store rules on a base built in memory at once. Every bird is appended as it comes
// and the whole is sorted once at the end: for a key stored more than once that leaves, as the
// stores on disk do, the variety of its last adult and the parents of its last young bird (the
// cards give adults no parents and young birds no variety). Memory grows with the birds stored,
// about a third of the records they make, never by doubling copies.
class BirdBaseInMemory {
 public:
  BirdBaseInMemory();
  ~BirdBaseInMemory();
  BirdBaseInMemory(const BirdBaseInMemory&) = delete;
  BirdBaseInMemory& operator=(const BirdBaseInMemory&) = delete;

  // Birds stored apart, on any thread, and added to a base as a whole: the same as storing them
  // in the base one by one at the moment of adding.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(Batch&&) noexcept;
    Batch& operator=(Batch&&) noexcept;
    void StoreAdult(const BirdRecord& record);  // its key and variety
    void StoreYoung(const BirdRecord& record);  // its key and parents
    // Its memory fitted to what it holds, on the thread that stored it, not when it is added.
    void Fit();

   private:
    friend class BirdBaseInMemory;
    struct Stores;
    std::unique_ptr<Stores> stores_;
  };

  void StoreAdult(const BirdRecord& record);
  void StoreYoung(const BirdRecord& record);
  void Add(Batch&& batch);
  // Nothing may be stored after it: what was stored is split by key over the machine's cores.
  void Finish();
  // Finish, and the birds' records in key order handed a block at a time to write, which
  // returns false to stop (and then so does this). Each block is sorted on the cores while
  // the ones before it are written.
  bool WriteSorted(const std::function<bool(const BirdRecord*, size_t)>& write);
  // Finish, and every record in key order.
  std::vector<BirdRecord> SortedRecords();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
