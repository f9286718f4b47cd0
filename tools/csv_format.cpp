#include "tools/csv_format.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "data/text_field.h"
#include "text/cp437.h"

namespace {

// Every quote from start on doubled, times times.
void DoubleQuotes(std::string& out, size_t start, int times) {
  if (out.find('"', start) == std::string::npos) return;
  const std::string text = out.substr(start);
  out.resize(start);
  for (char c : text) {
    if (c == '"') out.append(static_cast<size_t>(times), '"');
    out += c;
  }
}

// A value a spreadsheet would turn into a number or a date, or run as a formula.
bool SpreadsheetWouldChange(std::string_view v) {
  if (v.empty()) return false;
  if (v[0] == '=' || v[0] == '+' || v[0] == '-' || v[0] == '@') return true;
  static constexpr auto kAlongside = [] {
    std::array<bool, 256> a{};
    for (unsigned char c : std::string_view("./:-, %eE")) a[c] = true;
    return a;
  }();
  bool digit = false;
  for (char c : v) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (!kAlongside[static_cast<unsigned char>(c)])
      return false;
  }
  return digit;
}

}  // namespace

void AppendCsvValue(std::string& out, std::string_view text, char delimiter) {
  const size_t start = out.size();
  cp437::AppendAsUtf8(out, TrimRightView(text));
  bool special = false;
  for (size_t i = start; i < out.size() && !special; ++i) {
    const char c = out[i];
    special = c == delimiter || c == '"' || c == '\r' || c == '\n';
  }
  if (!special) return;
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(start), '"');
  DoubleQuotes(out, start + 1, 1);
  out += '"';
}

void AppendCsvText(std::string& out, std::string_view text, char delimiter) {
  const std::string_view value = TrimRightView(text);
  if (!SpreadsheetWouldChange(value)) return AppendCsvValue(out, value, delimiter);
  // The formula ="..." holds quotes, so the value is quoted whole: each quote of the text is
  // doubled for the formula and again for the file.
  out += "\"=\"\"";
  const size_t start = out.size();
  cp437::AppendAsUtf8(out, value);
  DoubleQuotes(out, start, 3);
  out += "\"\"\"";
}

std::string CsvValue(std::string_view text, char delimiter) {
  std::string out;
  AppendCsvValue(out, text, delimiter);
  return out;
}

std::string CsvText(std::string_view text, char delimiter) {
  std::string out;
  AppendCsvText(out, text, delimiter);
  return out;
}

std::string CsvUnwrapText(std::string_view field) {
  if (field.size() < 3 || field.substr(0, 2) != "=\"" || field.back() != '"')
    return std::string(field);
  std::string out;
  const std::string_view inner = field.substr(2, field.size() - 3);
  for (size_t i = 0; i < inner.size(); ++i) {
    out += inner[i];
    if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
  }
  return out;
}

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

// Day, month and year of a card's date: digits separated by "/", "-" or ".".
bool DateParts(std::string_view date, int& day, int& month, int& year, int& yearDigits) {
  const std::string d = TrimBoth(date);
  int parts[3] = {0, 0, 0}, digits[3] = {0, 0, 0}, k = 0;
  for (char c : d) {
    if (c >= '0' && c <= '9') {
      if (digits[k] == 4) return false;
      parts[k] = parts[k] * 10 + (c - '0');
      ++digits[k];
    } else if ((c == '/' || c == '-' || c == '.') && k < 2 && digits[k] > 0) {
      ++k;
    } else {
      return false;
    }
  }
  if (k != 2 || digits[0] > 2 || digits[1] > 2 || (digits[2] != 2 && digits[2] != 4)) return false;
  day = parts[0], month = parts[1], year = parts[2], yearDigits = digits[2];
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1];
}

}  // namespace

bool IsCardDate(std::string_view cardDate) {
  if (TrimBoth(cardDate).empty()) return true;
  int d, m, y, n;
  return DateParts(cardDate, d, m, y, n);
}

std::string IsoDate(std::string_view cardDate, long season) {
  int day, month, year, digits;
  if (!DateParts(cardDate, day, month, year, digits)) return {};
  if (digits == 2) {
    // The year ending in these two digits nearest to the season.
    long best = year + season - season % 100;
    for (long candidate : {best - 100, best + 100})
      if (std::labs(candidate - season) < std::labs(best - season)) best = candidate;
    year = static_cast<int>(best);
  }
  if (month == 2 && day == 29 && !((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
    return {};
  if (year < 0 || year > 9999) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
  }
  const auto digit = [](int v) { return static_cast<char>('0' + v); };
  return {digit(year / 1000),
          digit(year / 100 % 10),
          digit(year / 10 % 10),
          digit(year % 10),
          '-',
          digit(month / 10),
          digit(month % 10),
          '-',
          digit(day / 10),
          digit(day % 10)};
}

namespace {

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = s[i];
    size_t n = b < 0x80             ? 1
               : (b & 0xE0) == 0xC0 ? 2
               : (b & 0xF0) == 0xE0 ? 3
               : (b & 0xF8) == 0xF0 ? 4
                                    : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Windows-1252, as spreadsheets on Windows save "CSV", turned into UTF-8.
std::string FromWindows1252(std::string_view s) {
  static const char16_t kHigh[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  std::string out;
  for (unsigned char b : s) {
    const char32_t c = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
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
  const std::string text = IsUtf8(bytes) ? std::string(bytes) : FromWindows1252(bytes);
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
