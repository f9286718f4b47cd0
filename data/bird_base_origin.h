// What the bird base was made from: "zorvel-base.txt" beside GTIPOS.DAT, written with it by the
// regeneration, names the range of seasons and every season file read (its size and the time it
// was last written). Every screen and tool that uses the base compares it with the season files
// on disk, cheaply (one listing and a look at each file), to say when the base is out of date.
//
//   zorvel base 1
//   años 2024 2026
//   12AB024.DAT 1588 1766650000123456789
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

constexpr const char* kBirdBaseOriginFile = "zorvel-base.txt";
// The line every screen and tool shows of a base out of date (UTF-8).
constexpr const char* kStaleBaseLine = "Base sin actualizar: regenera (Consultas generales, 3)";

struct SeasonFileStamp {
  std::string name;  // as on disk
  uintmax_t size = 0;
  int64_t written = 0;  // nanoseconds since the epoch
};

struct BirdBaseOrigin {
  long firstYear = 0, lastYear = 0;
  std::vector<SeasonFileStamp> seasons;
};

// The stamp of a file as it is now; false when it cannot be looked at.
bool StampOf(const std::filesystem::path& file, SeasonFileStamp& stamp);
// The file's text.
std::string OriginText(const BirdBaseOrigin& origin);
bool ReadBirdBaseOrigin(const std::filesystem::path& dir, BirdBaseOrigin& origin);

// The season files of the enrolled breeders that hold bytes, as they are now.
std::vector<SeasonFileStamp> SeasonFilesOnDisk(const std::filesystem::path& dir);

// True when the base no longer stands for the season files: one changed or went since it was
// made, one is on disk that it leaves out, or it says nothing of what it was made from. A folder
// with neither base nor season files has nothing out of date.
bool BirdBaseIsStale(const std::filesystem::path& dir);
