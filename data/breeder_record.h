// One enrolled breeder: a 128-byte record of "CRIADOR.DAT".
#pragma once

#include <cstddef>

#pragma pack(push, 1)
struct BreederRecord {
  char name[10];
  char surnames[20];
  char breederNumber[4];
  char password[10];  // as typed; stored plain because the file format fixes it
  char reserved[80];
  char workingYear[4];
};
#pragma pack(pop)

static_assert(sizeof(BreederRecord) == 128);
static_assert(offsetof(BreederRecord, surnames) == 10 &&
              offsetof(BreederRecord, breederNumber) == 30 &&
              offsetof(BreederRecord, password) == 34 && offsetof(BreederRecord, reserved) == 44 &&
              offsetof(BreederRecord, workingYear) == 124);

constexpr size_t kBreederRecordSize = sizeof(BreederRecord);

// A password whose first character is a blank (or never written) means none.
inline bool HasPassword(const BreederRecord& b) {
  return b.password[0] != ' ' && b.password[0] != '\0';
}
