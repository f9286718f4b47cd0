/*
 * Blanks a pair card, tells whether a clutch is filled in, and builds the name of a season file;
 * both PairFileName forms give the same name for the same four-digit year.
 */
#include "data/pair_record.h"

#include "data/text_field.h"

bool IsClutchEmpty(const LayingEntry& clutch) {
  return clutch.date[0] == ' ' || clutch.date[0] == '\0';
}

void ClearPair(PairRecord& pair) {
  for (ParentEntry* p : {&pair.male, &pair.female}) {
    Blank(p->variety);
    Blank(p->ring);
    Blank(p->year);
    Blank(p->origin);
  }
  for (LayingEntry& c : pair.clutches) {
    Blank(c.date);
    Blank(c.rings);
    c.eggs = c.failed = c.hatched = c.dead = 0;
  }
  Blank(pair.remarks);
}

std::string PairFileName(const char (&breederNumber)[4], const char (&workingYear)[4]) {
  return Trimmed(breederNumber) + std::string(workingYear + 1, 3) + ".DAT";
}

std::string PairFileName(const char (&breederNumber)[4], long year) {
  std::string digits = std::to_string(year);
  // 2026 leaves "026", so breeder "34CD" has "34CD026.DAT"; a shorter number is not padded.
  if (digits.size() > 3) digits = digits.substr(digits.size() - 3);
  return Trimmed(breederNumber) + digits + ".DAT";
}
