// The data files as one workbook (.xlsx): a sheet per file (criadores, parejas, pájaros), rings,
// breeder numbers and dates as written kept as text, counts as numbers, ISO dates as date cells.
#pragma once

#include <filesystem>
#include <string>

#include "tools/csv_export.h"

// Writes the workbook at destination, which must not exist; all of it or nothing. False, with
// the reason in Spanish (code page 437), when it cannot.
bool ExportWorkbook(const std::filesystem::path& dataDir, const std::filesystem::path& destination,
                    ExportCounts& counts, std::string& error);
