// The data files as CSV for spreadsheets: UTF-8, a header row, RFC 4180 quoting; rings,
// numbers and dates that a spreadsheet would change are kept as the text they are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "breeding/kinship.h"
#include "breeding/mating_plan.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/breeder_record.h"

struct ExportCounts {
  long breeders = 0, pairs = 0, birds = 0;
};

struct ExportOptions {
  char delimiter = ',';
  bool byteOrderMark = true;  // so that spreadsheets open the accents right
};

// What an export reads: the breeders, the season files (name, breeder number, year digits) and
// the base. False, with the reason in Spanish, when one cannot be read.
struct ExportSeason {
  std::string file, number, digits;
};
struct ExportSources {
  std::vector<BreederRecord> breeders;
  std::vector<ExportSeason> seasons;
  std::optional<std::filesystem::path> baseFile;
  long birdCount = 0;
};
bool GatherExportSources(const std::filesystem::path& dataDir, ExportSources& out,
                         std::string& error);

// Writes criadores.csv, parejas.csv and pajaros.csv into destination, which must not exist or
// be empty; all of it or nothing. False, with the reason in Spanish, when it cannot.
bool ExportCsv(const std::filesystem::path& dataDir, const std::filesystem::path& destination,
               const ExportOptions& options, ExportCounts& counts, std::string& error);

// The mating table and plan for a spreadsheet: tabla.csv (a row a male, a column a hen, the F of
// their young in %) and plan.csv (each hen, her male, their young's F) in a new folder.
// Every bird's F for a spreadsheet: a file of breeder, ring, year, variety and F in % (empty for
// a bird whose pedigree has a loop).
bool ExportInbreeding(const std::filesystem::path& destination, const BirdBaseReader& base,
                      const std::vector<BirdInbreeding>& birds, const BirdNames& names,
                      std::string& error, char delimiter = ',');

bool ExportMatingPlan(const std::filesystem::path& destination, const MatingTable& table,
                      const MatingPlan& plan, const BirdNames& names, std::string& error,
                      char delimiter = ',');
