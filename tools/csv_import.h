// zorvel importar: the export's criadores.csv and parejas.csv written back as the breeder file
// and the season files, in their exact formats; nothing at all while any row has a problem.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ImportOptions {
  bool dryRun = false;   // --prueba: say what would be created, write nothing
  bool replace = false;  // --reemplazar: a card that exists may be replaced
  int ringDigits = 0;    // --anillas-con-ceros: rings of digits padded with zeros to so many
};

struct ImportReport {
  std::vector<std::string> problems;  // each with its file, line and column (UTF-8)
  std::vector<std::string> warnings;  // what is imported but should be mended, the same way
  std::vector<std::string> plan;      // what is (or would be) created, a line each (UTF-8)
  long breeders = 0, pairs = 0, seasons = 0;
  bool written = false;
  std::string failure;  // why the files could not be written (UTF-8)
};

ImportReport ImportCsv(const std::filesystem::path& source, const std::filesystem::path& dataDir,
                       const ImportOptions& options);

// An empty template to fill in a spreadsheet: the two files with their header and one example
// row, in a new folder. False, with the reason (UTF-8), when it cannot be made.
bool WriteImportTemplate(const std::filesystem::path& destination, std::string& error);
