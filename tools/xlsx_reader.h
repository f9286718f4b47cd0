// A workbook (.xlsx) read back as tables of text, as the import reads its CSV files: whatever
// wrote it (zorvel exportar --libro, or a spreadsheet program after editing), each sheet's cells
// by column, text as written, numbers as plain figures (4, 2.5) and date cells as aaaa-mm-dd.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct WorkbookSheet {
  std::string name;                            // UTF-8
  std::vector<std::vector<std::string>> rows;  // UTF-8 cells, the first row the header
  std::vector<long> lines;                     // each row's number in the sheet, from 1
};

// False, with the reason in Spanish (UTF-8), when the file is no workbook that can be read.
bool ReadWorkbook(const std::filesystem::path& file, std::vector<WorkbookSheet>& sheets,
                  std::string& error);
