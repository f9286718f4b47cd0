// The CSV files of the export and the import: one list of columns for both, the way values are
// written so that spreadsheets read them right, and the reader of what comes back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One value of code page 437 text: trailing blanks and zero bytes gone, in UTF-8, quoted when
// it holds the delimiter, a quote or a line end.
std::string CsvValue(std::string_view cp437Text, char delimiter);
// The same for a value a spreadsheet must keep as written: one it would take for a number, a
// date or a formula (a ring 001, a date 10/03/10, a remark "=...") goes as the text formula
// ="...", which every spreadsheet shows as that text.
std::string CsvText(std::string_view cp437Text, char delimiter);
// The same two, added to the end of out: the export writes millions of them.
void AppendCsvValue(std::string& out, std::string_view cp437Text, char delimiter);
void AppendCsvText(std::string& out, std::string_view cp437Text, char delimiter);
// The value again from a field read back: ="..." unwrapped.
std::string CsvUnwrapText(std::string_view field);

// The byte-order mark that makes spreadsheets open UTF-8 accents right.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The columns of criadores.csv and parejas.csv, in order.
const std::vector<std::string>& BreederColumns();
const std::vector<std::string>& PairColumns();
const std::vector<std::string>& BirdColumns();
// The columns that hold numbers and ISO dates, which a spreadsheet may read as such.
bool IsNumberColumn(std::string_view column);

// A card's date (dd/mm/aa, as typed) as aaaa-mm-dd, the century taken nearest to the season;
// empty when it is not a date.
std::string IsoDate(std::string_view cardDate, long season);
// True when the card's date, blanks dropped, is empty or a real date.
bool IsCardDate(std::string_view cardDate);

// A CSV file read whole: UTF-8 (with or without its byte-order mark) or, when the bytes are not
// UTF-8, Windows-1252; comma or semicolon, as the header row uses. Fields come in code page 437.
struct CsvRow {
  long line;  // where the row starts in the file, from 1
  std::vector<std::string> fields;
};
struct CsvTable {
  std::vector<std::string> header;  // as UTF-8
  std::vector<CsvRow> rows;
  bool ok = true;
  std::string problem;  // what is wrong with the file as a whole (Spanish, code page 437)
  long problemLine = 0;
};
CsvTable ReadCsv(std::string_view bytes);
