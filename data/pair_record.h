// The card of one breeding pair: a 794-byte record of a season pair file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum PairStatus : int16_t { Dropped = 0, Active = 1, BeingAdded = 2, BeingModified = 3 };

#pragma pack(push, 1)
struct ParentEntry {
  char variety[40];
  char ring[10];
  char year[4];
  char origin[35];
};

struct LayingEntry {
  char date[8];
  int16_t eggs;
  int16_t failed;
  int16_t hatched;
  int16_t dead;
  char rings[50];
};

struct PairRecord {
  int16_t status;
  ParentEntry male;
  ParentEntry female;
  LayingEntry clutches[7];
  char remarks[152];
};
#pragma pack(pop)

static_assert(sizeof(ParentEntry) == 89);
static_assert(offsetof(ParentEntry, ring) == 40 && offsetof(ParentEntry, year) == 50 &&
              offsetof(ParentEntry, origin) == 54);
static_assert(sizeof(LayingEntry) == 66);
static_assert(offsetof(LayingEntry, eggs) == 8 && offsetof(LayingEntry, failed) == 10 &&
              offsetof(LayingEntry, hatched) == 12 && offsetof(LayingEntry, dead) == 14 &&
              offsetof(LayingEntry, rings) == 16);
static_assert(sizeof(PairRecord) == 794);
static_assert(offsetof(PairRecord, male) == 2 && offsetof(PairRecord, female) == 91 &&
              offsetof(PairRecord, clutches) == 180 && offsetof(PairRecord, remarks) == 642);
static_assert(offsetof(PairRecord, male.ring) == 42 && offsetof(PairRecord, male.year) == 52 &&
              offsetof(PairRecord, male.origin) == 56 && offsetof(PairRecord, female.ring) == 131 &&
              offsetof(PairRecord, female.year) == 141 &&
              offsetof(PairRecord, female.origin) == 145);
static_assert(offsetof(PairRecord, clutches[6].date) == 576 &&
              offsetof(PairRecord, clutches[6].rings) == 592);

constexpr size_t kPairRecordSize = sizeof(PairRecord);

// A clutch whose date starts with a blank or a zero byte.
bool IsClutchEmpty(const LayingEntry& clutch);

// Blanks every text and zeroes every count; the status stays.
void ClearPair(PairRecord& pair);

// The season file of a breeder: trimmed number + last three characters of the year + ".DAT".
std::string PairFileName(const char (&breederNumber)[4], const char (&workingYear)[4]);
std::string PairFileName(const char (&breederNumber)[4], long year);
