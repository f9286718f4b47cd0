/*
 * Reads, counts, appends to and searches pair files, each an array of PairRecord for one breeder
 * and season. Calls that take a breeder number and year go through SeasonFile, so even a count
 * creates a missing file; ReadSeasonPairs takes the path of a file already found. The walks over
 * the whole directory load the breeder file first, because a file name splits into breeder and
 * year digits only against the enrolled numbers; SeasonOfDigits then turns the digits into a year.
 */
#include "data/season_file.h"

#include <algorithm>
#include <ctime>

#include "data/breeder_file.h"
#include "data/text_field.h"
#include "io/writes.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

long CountPairs(const fs::path& dir, const char (&breederNumber)[4], const char (&workingYear)[4]) {
  SeasonFile f(dir, breederNumber, workingYear);
  return f.Count();
}

bool CountPairs(const fs::path& dir, const char (&breederNumber)[4], const char (&workingYear)[4],
                long& count, std::string& error) {
  SeasonFile f(dir, breederNumber, workingYear);
  count = f.Count();
  // A refused name is not open either, so it is asked about separately: it counts as success with
  // no pairs.
  if (f.Refused() || f.IsOpen()) return true;
  error = f.Error();
  return false;
}

bool WriteSeasonPair(const fs::path& dir, const char (&breederNumber)[4],
                     const char (&workingYear)[4], long n, const PairRecord& card,
                     std::string& error) {
  SeasonFile f(dir, breederNumber, workingYear);
  if (f.Refused()) {
    error =
        Tx("El número de criador o el año de cría no sirven como nombre de archivo de parejas.");
    return false;
  }
  // Count leaves out a partial record at the end, so an append starts on top of it: after 3 whole
  // cards and a torn fourth, the new card becomes record 4.
  if (!f.IsOpen() || !f.Write(n > 0 ? n : f.Count() + 1, &card)) {
    error = f.Error();
    return false;
  }
  return true;
}

bool AppendSeasonPairs(const fs::path& dir, const char (&breederNumber)[4],
                       const char (&workingYear)[4], const std::vector<PairRecord>& cards,
                       std::string& error) {
  const auto path = DataFilePath(dir, PairFileName(breederNumber, workingYear));
  std::error_code ec;
  // Asked before anything opens the file, since opening creates it: later, a new file would look
  // like an old empty one and the undo could not choose between deleting and cutting back.
  const bool existed = path && fs::exists(*path, ec);
  long before = 0;
  if (existed) {
    SeasonFile f(dir, breederNumber, workingYear);
    before = f.Count();
  }
  for (const PairRecord& card : cards) {
    if (WriteSeasonPair(dir, breederNumber, workingYear, 0, card, error)) continue;
    // Taken back: the file as it was, or none when there was none.
    if (!existed && path) {
      if (!RemoveFile(*path)) error += " " + Tx("Queda un archivo de parejas a medias.");
      return false;
    }
    SeasonFile f(dir, breederNumber, workingYear);
    if (!f.IsOpen() || !f.TruncateTo(before))
      error += " " + Tx("Las primeras fichas nuevas no se han podido quitar: ") + f.Error();
    return false;
  }
  return true;
}

bool IsRangeYear(double year) {
  // A NaN fails the comparison and so is not a year either.
  return year >= 0 && year <= kLastYear;
}

std::vector<Season> SeasonsOfRange(const DataDirectoryListing& listing,
                                   const char (&breederNumber)[4], long firstYear, long lastYear,
                                   bool removeEmpty) {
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
      if (removeEmpty) RemoveFile(*path);
      continue;
    }
    // Years that share a file name find the same path; the lowest of them comes first and keeps
    // the file.
    const bool listed = std::any_of(seasons.begin(), seasons.end(),
                                    [&](const Season& s) { return s.path == *path; });
    if (!listed) seasons.push_back({year, *path, size});
  }
  return seasons;
}

bool ReadSeasonPairs(const fs::path& path, std::vector<PairRecord>& pairs, std::string& error) {
  RecordFile file(path, kPairRecordSize);
  if (!file.IsOpen() || !file.ReadAllAs(pairs)) {
    error = file.Error();
    return false;
  }
  return true;
}

bool SeasonOfFileName(std::string_view fileName, const std::vector<BreederRecord>& breeders,
                      std::string& breederNumber, std::string& yearDigits) {
  const std::string upper = ToUpper(fileName);
  if (upper.size() < 5 || upper.substr(upper.size() - 4) != ".DAT") return false;
  const std::string_view stem = fileName.substr(0, fileName.size() - 4);
  bool found = false;
  for (const BreederRecord& b : breeders) {
    const std::string n = Trimmed(b.breederNumber);
    // One to three characters must remain for the year. In "12998.DAT", breeder 1 would leave
    // "2998" and is passed over, while breeder 12 leaves "998".
    if (n.empty() || stem.size() <= n.size() || stem.size() > n.size() + 3) continue;
    if (ToUpper(stem.substr(0, n.size())) != ToUpper(n)) continue;
    const std::string_view rest = stem.substr(n.size());
    if (!std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    // One number can begin another: with 12 and 129 both enrolled, "12998.DAT" fits both, and 129
    // takes it with digits "98", whatever the order of the breeders.
    if (!found || n.size() > breederNumber.size()) {
      breederNumber = n;
      yearDigits = rest;
      found = true;
    }
  }
  return found;
}

long SeasonOfDigits(std::string_view digits, long thisYear) {
  long tail = 0, modulus = 1;
  for (char c : digits) {
    tail = tail * 10 + (c - '0');
    modulus *= 10;
  }
  if (modulus <= 1) return 0;
  // Steps back from thisYear to the nearest year with these last digits. For "998" in 2026: 26 -
  // 998 + 1000 = 28, and 2026 - 28 = 1998. Adding modulus keeps the left side of % positive; for
  // "026" the sum is 1000, which % turns into 0, leaving 2026.
  const long year = thisYear - ((thisYear % modulus) - tail + modulus) % modulus;
  return year < 0 ? tail : year;
}

long ThisYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

std::vector<long> SeasonsOnDisk(const fs::path& dir, bool* listed) {
  std::vector<long> years;
  std::vector<BreederRecord> breeders;
  std::string error;
  const auto file = DataFilePath(dir, kBreederFile);
  std::error_code ec;
  // Stays false until the breeders have been read, so that the caller can tell a failed read from
  // a folder without seasons.
  if (listed) *listed = false;
  if (!file || !fs::exists(*file, ec)) {
    if (listed) *listed = true;  // no breeder, no season
    return years;
  }
  if (!ReadAllBreeders(dir, breeders, error)) return years;
  if (listed) *listed = true;
  const long now = ThisYear();
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string number, digits;
    if (!SeasonOfFileName(entry.path().filename().string(), breeders, number, digits)) continue;
    std::error_code sizeError;
    if (fs::file_size(entry.path(), sizeError) == 0 && !sizeError) continue;  // no card at all
    years.push_back(SeasonOfDigits(digits, now));
  }
  // Several breeders can have a file for the same season. unique drops only equal neighbours, so
  // the sort must come first; SeasonSpan also relies on this order.
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
}

bool SeasonSpan(const fs::path& dir, long& first, long& last) {
  const std::vector<long> years = SeasonsOnDisk(dir);
  if (years.empty()) return false;
  first = years.front();
  last = years.back();
  return true;
}

void VisitEveryCard(const std::filesystem::path& dir, const CardVisitor& visit,
                    std::string& error) {
  std::vector<BreederRecord> breeders;
  const auto file = DataFilePath(dir, kBreederFile);
  std::error_code ec;
  if (!file || !std::filesystem::exists(*file, ec)) return;
  if (!ReadAllBreeders(dir, breeders, error)) return;
  const long thisYear = ThisYear();
  std::vector<PairRecord> cards;
  std::string unread;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string number, digits;
    if (!SeasonOfFileName(entry.path().filename().string(), breeders, number, digits)) continue;
    if (!ReadSeasonPairs(entry.path(), cards, unread)) {
      // Failures land in unread first, so that a later one does not replace the message already
      // kept in error.
      if (error.empty()) error = unread;
      continue;
    }
    const std::string breeder = TrimRight(number);
    const long season = SeasonOfDigits(digits, thisYear);
    for (size_t i = 0; i < cards.size(); ++i)
      visit(breeder, season, static_cast<long>(i + 1), cards[i]);
  }
}
