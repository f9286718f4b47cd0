// A breeder's pair file of one season, and the walk over the seasons of a range.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/breeder_record.h"
#include "data/pair_record.h"
#include "data/record_file.h"

// The season file named by the breeder's number and working year, opened (created empty when
// missing) for one operation.
class SeasonFile : public RecordFile {
 public:
  SeasonFile(const std::filesystem::path& dir, const char (&breederNumber)[4],
             const char (&workingYear)[4])
      : RecordFile(dir, PairFileName(breederNumber, workingYear), kPairRecordSize) {}
};

// Writes a card as record n of the breeder's season file, or after its last whole card when n is
// 0: the one way "Altas", "Bajas", "Modificación" and the plan's cards are written. False, with
// the reason in Spanish, when the name is refused or the file cannot be written.
bool WriteSeasonPair(const std::filesystem::path& dir, const char (&breederNumber)[4],
                     const char (&workingYear)[4], long n, const PairRecord& card,
                     std::string& error);
// Several new cards after the last, as WriteSeasonPair appends them one by one; all of them or,
// when one cannot be written, none (the file is cut back to its cards before).
bool AppendSeasonPairs(const std::filesystem::path& dir, const char (&breederNumber)[4],
                       const char (&workingYear)[4], const std::vector<PairRecord>& cards,
                       std::string& error);

// The number of whole pairs of the season; 0 when the name is refused or the file cannot be
// opened.
long CountPairs(const std::filesystem::path& dir, const char (&breederNumber)[4],
                const char (&workingYear)[4]);
// The same, telling a file that cannot be opened apart from one that holds no pair: false, with
// the reason in Spanish. A refused name holds no pair.
bool CountPairs(const std::filesystem::path& dir, const char (&breederNumber)[4],
                const char (&workingYear)[4], long& count, std::string& error);

// Years typed into a range are taken from 0 to 9999: a bigger or negative value (an exponent,
// say) is not a year.
constexpr long kLastYear = 9999;
bool IsRangeYear(double year);

struct Season {
  long year;
  std::filesystem::path path;
  uintmax_t size;  // in bytes
};

// The season files of one breeder from firstYear to lastYear (each within 0-9999), in year
// order, found in a listing of the data directory made once by the caller: a year without a file
// costs no file-system call. A file that holds no byte at all is deleted and left out; a file
// with only a partial record is kept (it may still be someone's data) and comes with size < 794.
// removeEmpty false (a tool that holds no lock): such a file is left where it is. A range of
// more years than the names tell apart lists each file once, for its first year.
std::vector<Season> SeasonsOfRange(const DataDirectoryListing& listing,
                                   const char (&breederNumber)[4], long firstYear, long lastYear,
                                   bool removeEmpty = true);

// Every whole pair of a season file, in file order. False, with the reason in Spanish, when the
// file cannot be opened or read.
bool ReadSeasonPairs(const std::filesystem::path& path, std::vector<PairRecord>& pairs,
                     std::string& error);

// The breeder and the year digits a season file's name stands for: "12998.DAT" is breeder 12,
// digits "998". The longest enrolled breeder number that fits wins; false for any other name.
bool SeasonOfFileName(std::string_view fileName, const std::vector<BreederRecord>& breeders,
                      std::string& breederNumber, std::string& yearDigits);

// The four-digit season of a season file's year digits: the latest year ending in them that is
// not after thisYear ("998" is 1998 in 2026, "026" is 2026, "027" is 1027).
long SeasonOfDigits(std::string_view digits, long thisYear);
// The year it is now, on this machine's clock.
long ThisYear();

// Every card of every enrolled breeder's season files in dir, file by file: the breeder number
// (trailing blanks dropped), the season, and the card's number in its file (from 1). A file that
// cannot be read is passed over; the first such is kept in error (Spanish, code page 437), as is
// a breeder file that cannot be read. Without a breeder file there is no card.
using CardVisitor =
    std::function<void(const std::string& breeder, long season, long number, const PairRecord&)>;
void VisitEveryCard(const std::filesystem::path& dir, const CardVisitor& visit, std::string& error);

// The seasons of the enrolled breeders' season files in dir that hold bytes, each once, in order.
// listed: false when the breeder file could not be read (the seasons are then not known).
std::vector<long> SeasonsOnDisk(const std::filesystem::path& dir, bool* listed = nullptr);
// The first and last of them; false when there is none.
bool SeasonSpan(const std::filesystem::path& dir, long& first, long& last);
