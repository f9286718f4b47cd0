/*
 * Builds one workbook from the data directory, with a sheet each for breeders, pairs and birds.
 * The sources are gathered first, then each sheet is filled through the row templates shared with
 * the CSV export, and Commit comes last. A failure on the way returns false before Commit, with
 * the caller's counts untouched.
 */
#include "tools/xlsx_export.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/breeder_file.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "tools/csv_format.h"
#include "tools/export_rows.h"
#include "tools/xlsx_workbook.h"

namespace fs = std::filesystem;

bool ExportWorkbook(const fs::path& dataDir, const fs::path& destination, ExportCounts& counts,
                    std::string& error) {
  ExportSources sources;
  Workbook book(destination);
  if (!book.IsOpen(error) || !GatherExportSources(dataDir, sources, error)) return false;
  ExportCounts made;
  SheetRows& people = book.Sheet("criadores", BreederColumns());
  for (const BreederRecord& b : sources.breeders) BreederRow(people, b);
  made.breeders = people.Rows();

  SheetRows& cards = book.Sheet("parejas", PairColumns());
  // Read once, so that every season's digits are resolved against the same year.
  const long thisYear = ThisYear();
  for (const ExportSeason& s : sources.seasons) {
    std::vector<PairRecord> pairs;
    if (!ReadSeasonPairs(dataDir / s.file, pairs, error)) return false;
    PairRows(cards, pairs, s.number, s.digits, s.file, SeasonOfDigits(s.digits, thisYear));
  }
  made.pairs = cards.Rows();

  SheetRows& birds = book.Sheet("pájaros", BirdColumns());
  const BirdNames names = BirdNames::OfDataDirectory(dataDir);
  constexpr long kBlock = 16384;
  if (sources.baseFile && sources.birdCount > 0) {
    RecordFile base(*sources.baseFile, kBirdRecordSize);
    std::vector<BirdRecord> block;
    // Records are numbered from 1 and read in blocks to bound memory: 20000 birds take one block
    // of 16384 and one of 3616.
    for (long first = 1; first <= sources.birdCount; first += kBlock) {
      const long n = std::min(kBlock, sources.birdCount - first + 1);
      // The last block shrinks to n, so block.size() passes on no records left from the block
      // before.
      block.resize(static_cast<size_t>(n));
      if (!base.ReadBlock(first, n, block.data())) {
        error = base.Error();
        return false;
      }
      BirdRows(birds, block.data(), block.size(), names);
    }
  }
  made.birds = birds.Rows();
  if (!book.Commit(error)) return false;
  counts = made;
  return true;
}
