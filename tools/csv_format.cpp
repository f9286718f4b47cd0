#include "tools/csv_format.h"

#include "data/text_field.h"
#include "text/cp437.h"
#include "text/csv_writer.h"

const std::vector<std::string>& BreederColumns() {
  static const std::vector<std::string> columns = {"numero", "nombre", "apellidos", "ejercicio"};
  return columns;
}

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

const std::vector<std::string>& BirdColumns() {
  static const std::vector<std::string> columns = {
      "criador",      "anilla",    "año",           "variedad",     "padre_criador",
      "padre_anilla", "padre_año", "madre_criador", "madre_anilla", "madre_año"};
  return columns;
}

bool IsNumberColumn(std::string_view column) {
  for (std::string_view end :
       {"temporada", "pareja", "huevos", "fallados", "nacidos", "bajas", "fecha_iso"})
    if (column.size() >= end.size() && column.substr(column.size() - end.size()) == end)
      return true;
  return false;
}

namespace {

// Windows-1252, as spreadsheets on Windows save "CSV", turned into UTF-8.
std::string FromWindows1252(std::string_view s) {
  static const char16_t kHigh[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  std::string out;
  for (unsigned char b : s) cp437::AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b);
  return out;
}

// The delimiter the header row uses: the one of "," and ";" it holds more of outside quotes.
char Delimiter(std::string_view text) {
  long commas = 0, semicolons = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    commas += c == ',';
    semicolons += c == ';';
  }
  return semicolons > commas ? ';' : ',';
}

}  // namespace

CsvTable ReadCsv(std::string_view bytes) {
  CsvTable table;
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) bytes.remove_prefix(kUtf8Bom.size());
  const std::string text = cp437::IsUtf8(bytes) ? std::string(bytes) : FromWindows1252(bytes);
  const char delimiter = Delimiter(text);
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false, wasQuoted = false;
  long line = 1, rowLine = 1;
  const auto endRow = [&] {
    fields.push_back(field);
    field.clear();
    const bool blank = fields.size() == 1 && fields[0].empty() && !wasQuoted;
    if (!blank) {
      if (table.header.empty() && table.rows.empty()) {
        table.header = fields;
      } else {
        CsvRow row{rowLine, {}};
        for (const std::string& f : fields) row.fields.push_back(cp437::FromUtf8(f));
        table.rows.push_back(std::move(row));
      }
    }
    fields.clear();
    wasQuoted = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == '"' && field.empty()) {
      quoted = wasQuoted = true;
    } else if (c == delimiter) {
      fields.push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    } else if (c == '\n') {
      endRow();
      rowLine = ++line;
    } else {
      field += c;
    }
  }
  if (quoted) {
    table.ok = false;
    table.problem = Tx("unas comillas abiertas no se cierran");
    table.problemLine = rowLine;
    return table;
  }
  if (!field.empty() || !fields.empty()) endRow();
  return table;
}
