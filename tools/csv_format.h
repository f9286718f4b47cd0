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
// The same a row at a time, over bytes the caller keeps: the header first, then each row (blank
// lines passed over) until the end or a problem with the file as a whole.
class CsvReader {
 public:
  explicit CsvReader(std::string_view bytes);
  const std::vector<std::string>& Header() const { return header_; }
  bool Next(CsvRow& row);
  bool Ok() const { return ok_; }
  const std::string& Problem() const { return problem_; }  // Spanish, code page 437
  long ProblemLine() const { return problemLine_; }

  // The rows still to read cut into pieces of about size bytes, each beginning where a row
  // begins (its line given), for readers of their own: read one after another, the pieces' readers
  // give the rows this one would, and fail where it would.
  struct Piece {
    size_t begin, end;
    long line;
  };
  std::vector<Piece> Pieces(size_t size) const;
  // A reader of one piece's rows, over this reader's text (which it must outlive).
  CsvReader Of(const Piece& piece) const;

 private:
  CsvReader() = default;
  // The fields of the next line (none for a blank one); false at the end or on a problem.
  bool ReadFields(std::vector<std::string>& fields, long& rowLine);
  void Fail(std::string problem, long line);
  std::string converted_;  // a Windows-1252 file, as UTF-8
  std::string_view text_;
  char delimiter_ = ',';
  size_t at_ = 0;
  long line_ = 1;
  std::vector<std::string> header_, fields_;
  bool ok_ = true;
  std::string problem_;
  long problemLine_ = 0;
};
// The same table from a workbook's sheet: its cells (UTF-8) by row, each row's number in the
// sheet; rows padded with the empty cells a sheet leaves out, empty rows passed over.
CsvTable TableOfCells(const std::vector<std::vector<std::string>>& cells,
                      const std::vector<long>& lines);
