// The one CSV writer: every CSV file of the program, header rows included, is written through
// it. UTF-8, RFC 4180 quoting, CR LF; a text a spreadsheet would run as a formula never goes
// out as one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The byte-order mark that makes spreadsheets open UTF-8 accents right.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Rows of values added straight to the end of a text (the export writes millions of them).
class CsvWriter {
 public:
  CsvWriter(std::string& text, char delimiter = ',') : text_(text), delimiter_(delimiter) {}

  // A text of code page 437 (trailing blanks and zero bytes dropped), quoted when it holds a
  // comma, a semicolon or a tab (whichever the delimiter: spreadsheets split on all three), a
  // quote or a line end. One that starts as a formula would (=, +, -, @, a tab, a
  // carriage return) goes as the text formula ="...", which shows it as the text it is.
  void Plain(std::string_view cp437);
  // The same for a value a spreadsheet must keep as written: one it would take for a number or
  // a date as well (a ring 001, a date 10/03/10) goes as ="...".
  void Text(std::string_view cp437);
  // A text already in UTF-8 (a column's name), under the same rules as Plain.
  void Utf8(std::string_view utf8);
  // A UTF-8 text kept as written, as Text keeps one of code page 437 (a fraction 97/200).
  void Utf8Text(std::string_view utf8);
  // A percentage of so many decimals, its figure as it is (18.6); a workbook shows it as 18,6 %.
  void Percent(double percent, int decimals) { Decimal(percent, decimals); }
  // An ISO date (aaaa-mm-dd) as it is; empty for none.
  void IsoDate(std::string_view iso) { Utf8(iso); }
  // A number already written out ("48.5000"), as it stands; with the delimiter ';' its point is
  // a comma (48,5000), as a Spanish spreadsheet reads numbers.
  void Figure(std::string_view digits);
  void Number(long value);
  // A decimal number with a point (a comma with ';'), as the files' numeric columns hold them.
  void Decimal(double value, int decimals);
  // An empty cell.
  void Empty();
  void EndRow();
  // A header row of UTF-8 names.
  void Header(const std::vector<std::string>& names);

 private:
  struct Kinds {
    bool formula = false;  // starts as a formula would
    bool number = false;   // a spreadsheet would take it for a number or a date
    bool ascii = false;    // printable ASCII without a quote
    bool special = false;  // holds what makes a cell quoted
  };
  Kinds Scan(std::string_view value) const;
  // A trimmed text of code page 437, as Plain (or as Text, keeping it as written) writes it.
  void Cp437(std::string_view value, const Kinds& kinds, bool keepAsWritten);
  void Separate();
  void Quoted(size_t start);
  void Formula(std::string_view utf8);
  std::string& text_;
  char delimiter_;
  bool first_ = true;
};

// One value alone, as Plain and Text write it.
std::string CsvValue(std::string_view cp437Text, char delimiter);
std::string CsvText(std::string_view cp437Text, char delimiter);
// The value again from a field read back: ="..." unwrapped.
std::string CsvUnwrapText(std::string_view field);
