// One bird of the general base "GTIPOS.DAT": an 85-byte record kept in key order.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
struct BirdRecord {
  char birdKey[15];
  char variety[40];
  char fatherKey[15];
  char motherKey[15];
};
#pragma pack(pop)

static_assert(sizeof(BirdRecord) == 85);
static_assert(offsetof(BirdRecord, variety) == 15 && offsetof(BirdRecord, fatherKey) == 55 &&
              offsetof(BirdRecord, motherKey) == 70);

constexpr size_t kBirdRecordSize = sizeof(BirdRecord);

constexpr const char* kBirdBaseFile = "GTIPOS.DAT";
