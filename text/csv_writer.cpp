#include "text/csv_writer.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "text/cp437.h"
#include "text/number_format.h"

namespace {

// Trailing blanks and zero bytes, as a fixed-width field pads its text.
std::string_view Trimmed(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return s.substr(0, n);
}

// A cell a spreadsheet would take for a formula: what starts with one of its signs, and a tab or
// a carriage return before them.
bool StartsAsFormula(std::string_view v) {
  if (v.empty()) return false;
  const char c = v[0];
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// What a value's bytes are, for the one pass that tells how it goes out.
enum : uint8_t {
  kDigit = 1,
  kNumeric = 2,  // a digit or what a spreadsheet reads alongside digits
  kAscii = 4,    // printable ASCII but the quote: the same in UTF-8 and inside ="..."
  kSpecial = 8,  // what makes a cell quoted
};
constexpr std::array<uint8_t, 256> kKinds = [] {
  std::array<uint8_t, 256> a{};
  for (int c = 0x20; c < 0x7F; ++c) a[static_cast<size_t>(c)] = kAscii;
  for (unsigned char c : std::string_view("./:-, %eE")) a[c] |= kNumeric;
  for (int c = '0'; c <= '9'; ++c) a[static_cast<size_t>(c)] |= kDigit | kNumeric;
  a['"'] = 0;
  for (unsigned char c : std::string_view(",;\t\"\r\n")) a[c] |= kSpecial;
  return a;
}();

}  // namespace

CsvWriter::Kinds CsvWriter::Scan(std::string_view v) const {
  uint8_t all = 0xFF, any = 0;
  bool delimiter = false;
  for (char c : v) {
    const uint8_t k = kKinds[static_cast<unsigned char>(c)];
    all &= k;
    any |= k;
    delimiter |= c == delimiter_;
  }
  Kinds kinds;
  kinds.formula = StartsAsFormula(v);
  kinds.number = !v.empty() && (all & kNumeric) && (any & kDigit);
  kinds.ascii = (all & kAscii) != 0 || v.empty();
  kinds.special = (any & kSpecial) || delimiter;
  return kinds;
}

void CsvWriter::Separate() {
  if (!first_) text_ += delimiter_;
  first_ = false;
}

void CsvWriter::Quoted(size_t start) {
  // Every delimiter a spreadsheet's import may split on, whichever this file uses.
  static constexpr auto kSpecial = [] {
    std::array<bool, 256> a{};
    for (unsigned char c : std::string_view(",;\t\"\r\n")) a[c] = true;
    return a;
  }();
  bool special = false;
  for (size_t i = start; i < text_.size() && !special; ++i) {
    const char c = text_[i];
    special = kSpecial[static_cast<unsigned char>(c)] || c == delimiter_;
  }
  if (!special) return;
  std::string value = text_.substr(start);
  text_.resize(start);
  text_ += '"';
  for (char c : value) {
    if (c == '"') text_ += '"';
    text_ += c;
  }
  text_ += '"';
}

void CsvWriter::Formula(std::string_view utf8) {
  // The formula ="..." holds quotes, so the cell is quoted whole: each quote of the text is
  // doubled for the formula and again for the file.
  text_ += "\"=\"\"";
  for (size_t from = 0;;) {
    const size_t quote = utf8.find('"', from);
    text_.append(utf8.substr(from, quote == std::string_view::npos ? quote : quote - from));
    if (quote == std::string_view::npos) break;
    text_ += "\"\"\"\"";
    from = quote + 1;
  }
  text_ += "\"\"\"";
}

void CsvWriter::Utf8(std::string_view utf8) {
  Separate();
  if (StartsAsFormula(utf8)) return Formula(utf8);
  const size_t start = text_.size();
  text_ += utf8;
  Quoted(start);
}

void CsvWriter::Utf8Text(std::string_view utf8) {
  // What a spreadsheet would run as a formula or turn into a number or a date.
  const Kinds kinds = Scan(utf8);
  if (!kinds.formula && !kinds.number) return Utf8(utf8);
  Separate();
  Formula(utf8);
}

void CsvWriter::Figure(std::string_view digits) {
  Separate();
  const size_t start = text_.size();
  text_ += digits;
  // With semicolons, the decimal comma a Spanish spreadsheet reads as a number.
  if (delimiter_ == ';')
    for (size_t i = start; i < text_.size(); ++i)
      if (text_[i] == '.') text_[i] = ',';
}

void CsvWriter::Plain(std::string_view cp437Text) {
  const std::string_view value = Trimmed(cp437Text);
  Cp437(value, Scan(value), false);
}

void CsvWriter::Text(std::string_view cp437Text) {
  const std::string_view value = Trimmed(cp437Text);
  Cp437(value, Scan(value), true);
}

void CsvWriter::Cp437(std::string_view value, const Kinds& kinds, bool keepAsWritten) {
  Separate();
  if (kinds.formula || (keepAsWritten && kinds.number)) {
    // Most such values are rings and years: plain ASCII without a quote, as they are in UTF-8.
    if (!kinds.ascii) return Formula(cp437::ToUtf8(value));
    text_ += "\"=\"\"";
    text_ += value;
    text_ += "\"\"\"";
    return;
  }
  // Most values are plain ASCII that needs no quotes: they go as they are.
  if (kinds.ascii && !kinds.special) {
    text_ += value;
    return;
  }
  const size_t start = text_.size();
  cp437::AppendAsUtf8(text_, value);
  Quoted(start);
}

void CsvWriter::Number(long value) {
  Separate();
  char digits[24];
  text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void CsvWriter::Decimal(double value, int decimals) {
  Figure(DecimalText(value, decimals));
}

void CsvWriter::Empty() {
  Separate();
}

void CsvWriter::EndRow() {
  text_ += "\r\n";
  first_ = true;
}

void CsvWriter::Header(const std::vector<std::string>& names) {
  for (const std::string& name : names) Utf8(name);
  EndRow();
}

std::string CsvValue(std::string_view text, char delimiter) {
  std::string out;
  CsvWriter(out, delimiter).Plain(text);
  return out;
}

std::string CsvText(std::string_view text, char delimiter) {
  std::string out;
  CsvWriter(out, delimiter).Text(text);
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
