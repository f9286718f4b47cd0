// Small builders of records for the tests.
#pragma once

#include <string>

#include "data/breeder_record.h"
#include "data/pair_record.h"
#include "data/text_field.h"

// Fills a breeder record field by field; reserved has no argument and is blanked, because Bytes
// later copies the record raw into a file.
inline BreederRecord MakeBreeder(const std::string& number, const std::string& year = "1999",
                                 const std::string& name = "Juan",
                                 const std::string& surnames = "Pérez",
                                 const std::string& password = "") {
  BreederRecord b;
  Store(b.name, name);
  Store(b.surnames, surnames);
  Store(b.breederNumber, number);
  Store(b.password, password);
  Blank(b.reserved);
  Store(b.workingYear, year);
  return b;
}

inline void SetParent(ParentEntry& e, const std::string& variety, const std::string& ring,
                      const std::string& year, const std::string& origin = "") {
  Store(e.variety, variety);
  Store(e.ring, ring);
  Store(e.year, year);
  Store(e.origin, origin);
}

inline PairRecord MakePair(const std::string& maleRing, const std::string& maleYear,
                           const std::string& femaleRing, const std::string& femaleYear,
                           const std::string& maleVariety = "Verde",
                           const std::string& femaleVariety = "Isabela") {
  PairRecord r{};
  // Cleared before the fields are set, so that what has no argument here, such as the clutches, is
  // left as ClearPair makes it.
  ClearPair(r);
  r.status = Active;
  SetParent(r.male, maleVariety, maleRing, maleYear);
  SetParent(r.female, femaleVariety, femaleRing, femaleYear);
  return r;
}

// k counts from 1, so k = 1 fills clutches[0]; it is not checked against the array's size. The
// counts are narrowed to 16 bits and have to fit in them.
inline void SetClutch(PairRecord& r, int k, const std::string& date, int eggs, int failed,
                      int hatched, int dead, const std::string& rings) {
  LayingEntry& c = r.clutches[k - 1];
  Store(c.date, date);
  c.eggs = static_cast<int16_t>(eggs);
  c.failed = static_cast<int16_t>(failed);
  c.hatched = static_cast<int16_t>(hatched);
  c.dead = static_cast<int16_t>(dead);
  Store(c.rings, rings);
}

// Copies the record's memory as it stands, which is the form the data files take. T must be a flat
// record: a std::string member would put pointers into the file.
template <typename T>
std::string Bytes(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}
