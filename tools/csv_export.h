// The data files as CSV for spreadsheets: UTF-8, a header row, RFC 4180 quoting.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// One value of code page 437 text: trailing blanks and zero bytes gone, in UTF-8, quoted when
// it holds the delimiter, a quote or a line end.
std::string CsvValue(std::string_view cp437Text, char delimiter);

struct ExportCounts {
  long breeders = 0, pairs = 0, birds = 0;
};

// Writes criadores.csv, parejas.csv and pajaros.csv into destination, which must not exist or
// be empty. False, with the reason in Spanish, when it cannot.
bool ExportCsv(const std::filesystem::path& dataDir, const std::filesystem::path& destination,
               char delimiter, ExportCounts& counts, std::string& error);
