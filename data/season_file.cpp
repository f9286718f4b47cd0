#include "data/season_file.h"

#include <algorithm>

namespace fs = std::filesystem;

long CountPairs(const fs::path& dir, const char (&breederNumber)[4], const char (&workingYear)[4]) {
  SeasonFile f(dir, breederNumber, workingYear);
  return f.Count();
}

bool IsRangeYear(double year) {
  return year >= 0 && year <= kLastYear;
}

std::vector<Season> SeasonsOfRange(const DataDirectoryListing& listing,
                                   const char (&breederNumber)[4], long firstYear, long lastYear) {
  std::vector<Season> seasons;
  firstYear = std::max(firstYear, 0L);
  lastYear = std::min(lastYear, kLastYear);
  for (long year = firstYear; year <= lastYear; ++year) {
    auto path = listing.Find(PairFileName(breederNumber, year));  // none, or a name refused
    if (!path) continue;
    std::error_code ec;
    uintmax_t size = fs::file_size(*path, ec);
    if (ec) {
      if (!fs::exists(*path, ec)) continue;  // deleted for an earlier year of the same name
      size = 1;  // not a plain file: opening it later says what is wrong
    }
    if (size == 0) {
      fs::remove(*path, ec);
      continue;
    }
    seasons.push_back({year, *path, size});
  }
  return seasons;
}
