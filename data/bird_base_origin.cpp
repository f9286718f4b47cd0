/*
 * Ties the bird base to the season files it was made from, through a small text file of names,
 * sizes and write times. One side turns an origin into text and parses it back, refusing the whole
 * file at the first malformed line. The other takes fresh stamps of the season files in the
 * folder, and the staleness check sorts both lists by name and compares them pair by pair. No
 * season file's contents are read here, only its stamp.
 */
#include "data/bird_base_origin.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "data/bird_record.h"
#include "data/breeder_file.h"
#include "data/record_file.h"
#include "data/season_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMagic = "zorvel base 1";

bool SameStamp(const SeasonFileStamp& a, const SeasonFileStamp& b) {
  return a.name == b.name && a.size == b.size && a.written == b.written;
}

}  // namespace

bool StampOf(const fs::path& file, SeasonFileStamp& stamp) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  stamp.name = file.filename().string();
  stamp.size = static_cast<uintmax_t>(st.st_size);
  stamp.written = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

std::string OriginText(const BirdBaseOrigin& origin) {
  std::string text = std::string(kMagic) + "\n" + "años " + std::to_string(origin.firstYear) + " " +
                     std::to_string(origin.lastYear) + "\n";
  for (const SeasonFileStamp& s : origin.seasons)
    text += s.name + " " + std::to_string(s.size) + " " + std::to_string(s.written) + "\n";
  return text;
}

// On false, origin may be partly filled: it is cleared first, then written as lines are parsed.
bool ReadBirdBaseOrigin(const fs::path& dir, BirdBaseOrigin& origin) {
  origin = {};
  const auto path = DataFilePath(dir, kBirdBaseOriginFile);
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) return false;  // a FIFO would never answer
  std::ifstream in(*path, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line != kMagic || !std::getline(in, line)) return false;
  std::istringstream years(line);
  std::string word;
  if (!(years >> word >> origin.firstYear >> origin.lastYear)) return false;
  while (std::getline(in, line)) {
    // The name may hold blanks: the two numbers are the last two words.
    const size_t b = line.rfind(' '), a = b == std::string::npos ? b : line.rfind(' ', b - 1);
    // For "12AB024.DAT 1588 1766650000123456789", b is 16 and a is 11, so the size is the 4
    // characters from 12. An a of 0 would leave an empty name.
    if (a == std::string::npos || a == 0) return false;
    SeasonFileStamp s;
    s.name = line.substr(0, a);
    // stoull and stoll throw on text that is no number or is out of range.
    try {
      s.size = std::stoull(line.substr(a + 1, b - a - 1));
      s.written = std::stoll(line.substr(b + 1));
    } catch (...) {
      return false;
    }
    origin.seasons.push_back(s);
  }
  return true;
}

std::vector<SeasonFileStamp> SeasonFilesOnDisk(const fs::path& dir) {
  std::vector<SeasonFileStamp> out;
  std::vector<BreederRecord> breeders;
  std::string error;
  const auto file = DataFilePath(dir, kBreederFile);
  std::error_code ec;
  if (!file || !fs::exists(*file, ec) || !ReadAllBreeders(dir, breeders, error)) return out;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string number, digits;
    if (!SeasonOfFileName(entry.path().filename().string(), breeders, number, digits)) continue;
    SeasonFileStamp s;
    // An emptied season file is left out, so a base made when it held bytes becomes stale.
    if (StampOf(entry.path(), s) && s.size > 0) out.push_back(s);
  }
  // Directory order is unspecified, and the comparison goes by position.
  std::sort(out.begin(), out.end(),
            [](const SeasonFileStamp& a, const SeasonFileStamp& b) { return a.name < b.name; });
  return out;
}

bool BirdBaseIsStale(const fs::path& dir) {
  const std::vector<SeasonFileStamp> now = SeasonFilesOnDisk(dir);
  BirdBaseOrigin origin;
  if (!ReadBirdBaseOrigin(dir, origin)) {
    std::error_code ec;
    const auto base = DataFilePath(dir, kBirdBaseFile);
    return !now.empty() || (base && fs::exists(*base, ec) && fs::file_size(*base, ec) > 0);
  }
  std::vector<SeasonFileStamp> made = origin.seasons;
  std::sort(made.begin(), made.end(),
            [](const SeasonFileStamp& a, const SeasonFileStamp& b) { return a.name < b.name; });
  // With both ends given, lists of different lengths are unequal, so an added or missing file
  // counts too.
  return !std::equal(now.begin(), now.end(), made.begin(), made.end(), SameStamp);
}
