/*
 * Gives the column names of the CSV files with a Spanish meaning for each, and reads CSV text back
 * into rows whose fields are in code page 437. A CsvReader settles encoding, delimiter and header
 * in its constructor, which leaves the position just past the header; Next then delivers rows
 * through ReadFields. Pieces cuts what is still unread at row ends, and Of opens a reader on one
 * such piece. ReadCsv gathers a whole text into a table, and TableOfCells builds the same kind of
 * table from cells already split. A failure sticks: ReadFields gives no row after it.
 */
#include "tools/csv_format.h"

#include <algorithm>

#include "data/text_field.h"
#include "text/cp437.h"
#include "text/csv_writer.h"

const std::vector<std::string>& BreederColumns() {
  static const std::vector<std::string> columns = {"numero", "nombre", "apellidos", "ejercicio"};
  return columns;
}

// ExportCsv writes these names as the header while PairRows fills the rows apart, so the order
// here must agree with the order there. There are 66: 6 for the card, 2 × 5 for the parents, 7 × 7
// for the clutches and the remarks.
const std::vector<std::string>& PairColumns() {
  static const std::vector<std::string> columns = [] {
    std::vector<std::string> c = {"criador", "temporada", "cifras", "archivo", "pareja", "estado"};
    for (const char* who : {"macho", "hembra"})
      for (const char* what : {"criador", "anilla", "año", "variedad", "procedencia"})
        c.push_back(std::string(who) + "_" + what);
    for (int k = 1; k <= 7; ++k)
      for (const char* what :
           {"fecha", "fecha_iso", "huevos", "fallados", "nacidos", "bajas", "anillas"})
        c.push_back("puesta" + std::to_string(k) + "_" + what);
    c.push_back("observaciones");
    return c;
  }();
  return columns;
}

// The header of pajaros.csv; its order must agree with the fields that BirdRows writes.
const std::vector<std::string>& BirdColumns() {
  static const std::vector<std::string> columns = {
      "criador",      "anilla",    "año",           "variedad",     "padre_criador",
      "padre_anilla", "padre_año", "madre_criador", "madre_anilla", "madre_año"};
  return columns;
}

// Matches by ending, so that one entry serves a whole family: "huevos" covers puesta1_huevos to
// puesta7_huevos. Years and rings are not in the list and so count as text.
bool IsNumberColumn(std::string_view column) {
  for (std::string_view end :
       {"temporada", "pareja", "huevos", "fallados", "nacidos", "bajas", "fecha_iso"})
    if (column.size() >= end.size() && column.substr(column.size() - end.size()) == end)
      return true;
  return false;
}

// Tries the exact names first, then the parents' columns, then the clutches'. An unknown column
// gives an empty string.
std::string ColumnMeaning(std::string_view column) {
  static const std::vector<std::pair<std::string_view, std::string_view>> kExact = {
      {"numero", "número de criador, como en las fichas (12AB)"},
      {"nombre", "nombre (10 letras como mucho)"},
      {"apellidos", "apellidos (20 letras como mucho)"},
      {"ejercicio", "año de la temporada en curso (2026)"},
      {"criador", "número del criador de la ficha"},
      {"temporada", "año de cría (2026)"},
      {"cifras", "últimas tres cifras del año (026); vacía si está la temporada"},
      {"archivo", "nombre del archivo de parejas (puede quedar vacía)"},
      {"pareja", "número de la ficha en su temporada (vacía: la siguiente)"},
      {"estado", "activa o baja"},
      {"observaciones", "observaciones (152 letras como mucho)"}};
  for (const auto& [name, meaning] : kExact)
    if (column == name) return std::string(meaning);
  static const std::vector<std::pair<std::string_view, std::string_view>> kParent = {
      {"_criador", "criador de la anilla de"},
      {"_anilla", "anilla, sin el criador (401), de"},
      {"_año", "año de nacimiento de"},
      {"_variedad", "variedad (Verde /bruno) de"},
      {"_procedencia", "procedencia de"}};
  // Each meaning ends in "de", which is completed here: "l macho" makes "del macho", and " la
  // hembra" makes "de la hembra".
  for (const char* who : {"macho", "hembra"})
    for (const auto& [end, meaning] : kParent)
      if (column == std::string(who) + std::string(end))
        return std::string(meaning) + (std::string(who) == "macho" ? "l macho" : " la hembra");
  // In "puesta3_huevos" the clutch digit is at index 6, the underscore at 7 and the rest starts at
  // 8. The size check keeps both accesses within the name; it relies on the clutch number being a
  // single digit.
  if (column.rfind("puesta", 0) == 0 && column.size() > 8) {
    const std::string k(1, column[6]);
    const std::string_view what = column.substr(8);
    if (what == "fecha") return "fecha de la puesta " + k + " (10/03/26 o 10/03/2026)";
    if (what == "fecha_iso") return "la misma fecha como 2026-03-10 (puede quedar vacía)";
    if (what == "huevos") return "huevos de la puesta " + k;
    if (what == "fallados") return "huevos fallados";
    if (what == "nacidos") return "pollos nacidos";
    if (what == "bajas") return "pollos muertos";
    if (what == "anillas") return "anillas de los pollos, separadas por blancos";
  }
  return {};
}

// Looks at the field once its quotes are gone, so a quoted field that starts with # counts as
// well.
bool IsCommentRow(const std::vector<std::string>& fields) {
  return !fields.empty() && !fields[0].empty() && fields[0][0] == '#';
}

namespace {

// Windows-1252, as spreadsheets on Windows save "CSV", turned into UTF-8.
std::string FromWindows1252(std::string_view s) {
  static const char16_t kHigh[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  std::string out;
  // Only bytes 0x80 to 0x9F need the table; any other byte is its own code point, as 0xF1 is
  // U+00F1 (ñ).
  for (unsigned char b : s) cp437::AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b);
  return out;
}

// The delimiter the header row uses: the one of "," and ";" it holds more of outside quotes.
char Delimiter(std::string_view text) {
  long commas = 0, semicolons = 0;
  bool quoted = false;
  for (char c : text) {
    // A doubled quote toggles twice and so leaves the state as it was.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    commas += c == ',';
    semicolons += c == ';';
  }
  // A tie, such as a header of one column with neither sign, gives the comma.
  return semicolons > commas ? ';' : ',';
}

// The first byte that breaks UTF-8 in a text that elsewhere holds UTF-8 characters of more than
// one byte: its line and column (from 1). {0, 0} when the text holds none (Windows-1252, then).
std::pair<long, long> StrayByte(std::string_view s) {
  long line = 1, column = 1, multi = 0;
  std::pair<long, long> first{0, 0};
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the character; 0 marks a byte that cannot start one.
    size_t n = b < 0x80             ? 1
               : (b & 0xE0) == 0xC0 ? 2
               : (b & 0xF0) == 0xE0 ? 3
               : (b & 0xF8) == 0xF0 ? 4
                                    : 0;
    bool good = n > 0 && i + n <= s.size();
    for (size_t k = 1; good && k < n; ++k)
      good = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!good) {
      // Only the first bad byte is kept, but the scan goes on, since a character of several bytes
      // may come after it.
      if (first.first == 0) first = {line, column};
      // Moves on by one byte only, so that a good character right after the bad byte is still
      // recognised.
      n = 1;
    } else if (n > 1) {
      ++multi;
    }
    if (b == '\n') {
      ++line;
      column = 1;
    } else {
      // Columns count characters, not bytes: an ñ of two bytes moves the column by one.
      ++column;
    }
    i += n;
  }
  return multi > 0 ? first : std::pair<long, long>{0, 0};
}

bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

// A field in code page 437, and what of it the code page could not hold.
std::string FieldOf(std::string&& utf8, size_t column, CsvRow& row) {
  // ASCII is the same in both: most fields of a file are.
  if (IsAscii(utf8)) return std::move(utf8);
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Counts on valid UTF-8: the length comes from the lead byte alone.
    const size_t n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    const std::string one = utf8.substr(i, n);
    i += n;
    // Converted one character at a time, so that each loss can be reported by itself: dropped when
    // nothing came back, nearest when the result does not convert back to the same character. A
    // lone zero byte is not reported.
    const std::string kept = cp437::FromUtf8(one);
    if (kept.empty() && !one.empty() && one != std::string(1, '\0'))
      row.dropped.push_back({column, one});
    else if (b >= 0x80 && cp437::ToUtf8(kept) != one)
      row.nearest.push_back({column, one});
    out += kept;
  }
  return out;
}

}  // namespace

CsvReader::CsvReader(std::string_view bytes) {
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) bytes.remove_prefix(kUtf8Bom.size());
  if (!cp437::IsUtf8(bytes)) {
    // A file of UTF-8 with a byte that is not: told, not read as Windows-1252 whole.
    if (const auto [line, column] = StrayByte(bytes); line > 0) {
      Fail(Tx("la columna ") + std::to_string(column) +
               Tx(" tiene un byte que no es UTF-8, y el resto del archivo lo es"),
           line);
      return;
    }
    converted_ = FromWindows1252(bytes);
    text_ = converted_;
  } else {
    text_ = bytes;
  }
  delimiter_ = Delimiter(text_);
  std::vector<std::string> fields;
  long line = 0;
  // Blank lines before the header are passed over. The header stays in UTF-8, like the names the
  // column functions give, while the fields of later rows are turned into code page 437.
  while (ReadFields(fields, line))
    if (!fields.empty()) {
      header_ = std::move(fields);
      break;
    }
}

void CsvReader::Fail(std::string problem, long line) {
  ok_ = false;
  problem_ = std::move(problem);
  problemLine_ = line;
}

// Splits one row, from at_ to its line end. True with an empty list means a blank line; false
// means the end of the text or a failure. rowLine is the line where the row starts, even if quoted
// fields carry it over several.
bool CsvReader::ReadFields(std::vector<std::string>& fields, long& rowLine) {
  // The strings of the last row are reused: a file's rows have the same fields.
  size_t used = 0;
  // Gives the next string, emptied but with its memory kept. Adding one may move the others, so an
  // earlier pointer into fields must not be used after this call.
  const auto next = [&]() -> std::string& {
    if (used == fields.size()) fields.emplace_back();
    std::string& f = fields[used++];
    f.clear();
    return f;
  };
  if (!ok_ || at_ >= text_.size()) {
    fields.clear();
    return false;
  }
  std::string* field = &next();
  bool quoted = false, wasQuoted = false;
  long quoteLine = line_;
  rowLine = line_;
  for (; at_ < text_.size(); ++at_) {
    const char c = text_[at_];
    if (quoted) {
      // A doubled quote inside quotes stands for one: "a ""b""" reads as a "b".
      if (c == '"' && at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
        *field += '"';
        ++at_;
      } else if (c == '"') {
        quoted = false;
        // A closing quote is followed by the delimiter or the end of the row; anything else
        // means the quote opened earlier was never closed where it should have been.
        const char after = at_ + 1 < text_.size() ? text_[at_ + 1] : '\n';
        // For instance "ab"c fails here, and the line told is the one where the quotes opened, not
        // the one reached.
        if (after != delimiter_ && after != '\n' && after != '\r') {
          Fail(Tx("unas comillas abiertas no se cierran"), quoteLine);
          return false;
        }
      } else {
        // Line ends inside quotes belong to the field but still count, so that later rows keep
        // their true line numbers.
        if (c == '\n') ++line_;
        *field += c;
      }
      continue;
    }
    // Quotes open a field only at its very start; after other text, as in 5"x, they are kept as
    // plain characters.
    if (c == '"' && field->empty()) {
      quoted = wasQuoted = true;
      quoteLine = line_;
    } else if (c != delimiter_ && c != '\n' && c != '\r' && c != '"') {
      // A run of plain characters at once: most of a file is.
      size_t end = at_ + 1;
      while (end < text_.size()) {
        const char e = text_[end];
        if (e == delimiter_ || e == '\n' || e == '\r' || e == '"') break;
        ++end;
      }
      field->append(text_.data() + at_, end - at_);
      // The loop's own step then lands on the character that ended the run.
      at_ = end - 1;
    } else if (c == delimiter_) {
      // A delimiter at the end of the row therefore leaves one more, empty field: "a,b," has
      // three.
      field = &next();
    } else if (c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') {
      continue;
    } else if (c == '\n') {
      // The break skips the loop's step, so the line end is passed by hand; the next call starts
      // on the next row.
      ++at_;
      ++line_;
      break;
    } else {
      *field += c;
    }
  }
  if (quoted) {
    Fail(Tx("unas comillas abiertas no se cierran"), quoteLine);
    return false;
  }
  // Drops strings left over from a longer row before it.
  fields.resize(used);
  // A blank line is no row: an empty list of fields.
  if (fields.size() == 1 && fields[0].empty() && !wasQuoted) fields.clear();
  return true;
}

// Skips blank lines. False means either the end or a failure, so callers look at Ok() afterwards,
// as ReadCsv does.
bool CsvReader::Next(CsvRow& row) {
  long line = 0;
  while (ReadFields(fields_, line)) {
    if (fields_.empty()) continue;
    row.line = line;
    row.dropped.clear();
    row.nearest.clear();
    row.fields.resize(fields_.size());
    // ASCII fields are swapped rather than copied, which hands the row's old strings back to
    // fields_ for the next read.
    for (size_t k = 0; k < fields_.size(); ++k)
      if (IsAscii(fields_[k]))
        std::swap(row.fields[k], fields_[k]);
      else
        row.fields[k] = FieldOf(std::move(fields_[k]), k, row);
    return true;
  }
  return false;
}

// Cuts the unread rows into pieces of at least size bytes, except perhaps the last, without
// splitting a row. With rows of 10 bytes and a size of 25, each piece takes three rows, 30 bytes.
std::vector<CsvReader::Piece> CsvReader::Pieces(size_t size) const {
  // Rows end at a line end outside quotes; quotes open a field only at its start, as ReadFields
  // reads them, and a doubled quote inside stays inside.
  std::vector<Piece> pieces;
  if (!ok_) return pieces;
  size_t begin = at_;
  long line = line_, beginLine = line_;
  // Must open and close quotes just as ReadFields does, or a piece could begin in the middle of a
  // quoted field.
  bool quoted = false, fieldStart = true;
  const size_t n = text_.size();
  for (size_t i = at_; i < n; ++i) {
    const char c = text_[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < n && text_[i + 1] == '"')
          ++i;
        else
          quoted = false;
      } else if (c == '\n') {
        ++line;
      }
      continue;
    }
    if (c == '"' && fieldStart) {
      quoted = true;
      fieldStart = false;
    } else if (c == delimiter_) {
      fieldStart = true;
    } else if (c == '\n') {
      ++line;
      fieldStart = true;
      if (i + 1 - begin >= size) {
        pieces.push_back({begin, i + 1, beginLine});
        begin = i + 1;
        beginLine = line;
      }
    } else if (c == '\r' && i + 1 < n && text_[i + 1] == '\n') {
      // the line end that follows ends the row
    } else {
      fieldStart = false;
    }
  }
  // What remains after the last cut, including a last row with no line end.
  if (begin < n) pieces.push_back({begin, n, beginLine});
  return pieces;
}

// The text is cut only at its end, so the piece's offsets still hold, and line numbers remain
// those of the whole file. The header is not passed on.
CsvReader CsvReader::Of(const Piece& piece) const {
  CsvReader r;
  r.text_ = text_.substr(0, piece.end);
  r.delimiter_ = delimiter_;
  r.at_ = piece.begin;
  r.line_ = piece.line;
  return r;
}

CsvTable ReadCsv(std::string_view bytes) {
  CsvTable table;
  CsvReader reader(bytes);
  table.header = reader.Header();
  for (CsvRow row; reader.Next(row);) table.rows.push_back(std::move(row));
  // Rows read before the failure stay in the table, so ok must be checked before using them.
  if (!reader.Ok()) {
    table.ok = false;
    table.problem = reader.Problem();
    table.problemLine = reader.ProblemLine();
  }
  return table;
}

// The first row that is not blank becomes the header. Under a header of 3, a row of 5 cells whose
// last two are empty is cut to 3, and a row of 2 is filled up to 3; filled cells beyond the header
// are kept.
CsvTable TableOfCells(const std::vector<std::vector<std::string>>& cells,
                      const std::vector<long>& lines) {
  CsvTable table;
  for (size_t r = 0; r < cells.size(); ++r) {
    std::vector<std::string> row = cells[r];
    while (!row.empty() && row.back().empty() && row.size() > table.header.size()) row.pop_back();
    if (std::all_of(row.begin(), row.end(), [](const std::string& c) { return c.empty(); }))
      continue;
    if (table.header.empty()) {
      table.header = row;
      continue;
    }
    if (row.size() < table.header.size()) row.resize(table.header.size());
    // Without a line number for the row, its position counted from 1 is used.
    CsvRow out{r < lines.size() ? lines[r] : static_cast<long>(r + 1), {}, {}, {}};
    for (size_t k = 0; k < row.size(); ++k)
      out.fields.push_back(FieldOf(std::move(row[k]), k, out));
    table.rows.push_back(std::move(out));
  }
  return table;
}
