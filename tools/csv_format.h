// The CSV files of the export and the import: one list of columns for both, and the reader of
// what comes back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The columns of criadores.csv and parejas.csv, in order.
const std::vector<std::string>& BreederColumns();
const std::vector<std::string>& PairColumns();
const std::vector<std::string>& BirdColumns();
// The columns that hold numbers and ISO dates, which a spreadsheet may read as such.
bool IsNumberColumn(std::string_view column);
// What a column holds, in the breeder's words (UTF-8): "anilla del macho, sin el criador (401)".
std::string ColumnMeaning(std::string_view column);
// A row the import passes over: its first value begins with "#" (the template's explanations).
bool IsCommentRow(const std::vector<std::string>& fields);

// A CSV file read whole: UTF-8 (with or without its byte-order mark) or, when the bytes are not
// UTF-8, Windows-1252; comma or semicolon, as the header row uses. Fields come in code page 437.
struct CsvRow {
  long line;  // where the row starts in the file, from 1
  std::vector<std::string> fields;
  // Characters the files' code page has not: each field's (by column, from 0) as UTF-8, those
  // dropped and those kept as their nearest letter ("Ó" kept as "O").
  std::vector<std::pair<size_t, std::string>> dropped, nearest;
};
struct CsvTable {
  std::vector<std::string> header;  // as UTF-8
  std::vector<CsvRow> rows;
  bool ok = true;
  std::string problem;  // what is wrong with the file as a whole (Spanish, code page 437)
  long problemLine = 0;
};
CsvTable ReadCsv(std::string_view bytes);
// The same table from a workbook's sheet: its cells (UTF-8) by row, each row's number in the
// sheet; rows padded with the empty cells a sheet leaves out, empty rows passed over.
CsvTable TableOfCells(const std::vector<std::vector<std::string>>& cells,
                      const std::vector<long>& lines);
