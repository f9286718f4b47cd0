/*
 * Turns an .xlsx package, which is a zip of XML parts, into tables of text by means of libzip and
 * expat. Styles, shared strings and relations are loaded first, because cells refer to the first
 * two by index and the workbook part names its sheets by relation id. The sheets are then walked
 * in workbook order, and rows grow as elements open and close. Each step hands lambdas to the same
 * XML walker, and they share their state through captured locals.
 */
#include "tools/xlsx_reader.h"

#include <expat.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// One part of the package, whole; false when it is not there.
bool ReadPart(zip_t* zip, const std::string& name, std::string& out) {
  // When the entry cannot be opened, out keeps what it had, so an optional part stays the empty
  // string its caller began with.
  zip_file_t* f = zip_fopen(zip, name.c_str(), 0);
  if (!f) return false;
  out.clear();
  char buffer[1 << 16];
  for (zip_int64_t n; (n = zip_fread(f, buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<size_t>(n));
  zip_fclose(f);
  return true;
}

// An XML text walked by element: start (name, attributes), characters, end (name).
struct Walk {
  std::function<void(const std::string&, const std::map<std::string, std::string>&)> start;
  std::function<void(const std::string&)> text;
  std::function<void(const std::string&)> end;
};

// Namespace prefixes are dropped: "x:row" matches as "row", and the "r:id" of a sheet is looked up
// as "id".
std::string LocalName(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// The callbacks run during the parse, so whatever preceded an error has already been delivered
// when this returns false. An empty text is an error too, with no callback run.
bool WalkXml(const std::string& xml, Walk& walk) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &walk);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* w = static_cast<Walk*>(data);
        if (!w->start) return;
        std::map<std::string, std::string> a;
        // Expat passes names and values alternately in one array ended by a null, hence the steps
        // of two.
        for (size_t i = 0; attributes[i]; i += 2) a[LocalName(attributes[i])] = attributes[i + 1];
        w->start(LocalName(name), a);
      },
      [](void* data, const XML_Char* name) {
        auto* w = static_cast<Walk*>(data);
        if (w->end) w->end(LocalName(name));
      });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int n) {
    auto* w = static_cast<Walk*>(data);
    // The characters carry no terminator, and one stretch of text may arrive in several calls, so
    // callers append instead of assigning.
    if (w->text) w->text(std::string(s, static_cast<size_t>(n)));
  });
  const bool ok =
      XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) != XML_STATUS_ERROR;
  XML_ParserFree(parser);
  return ok;
}

// "BC12" -> column 54 (from 0) and row 12.
bool CellPlace(const std::string& ref, size_t& column, long& row) {
  size_t i = 0;
  column = 0;
  // Letters count as base 26 digits from 1 to 26: B is 2 and C is 3, so 2 * 26 + 3 = 55, which
  // becomes 54 once counted from 0.
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z')
    column = column * 26 + (ref[i++] - 'A' + 1);
  if (i == 0 || i == ref.size()) return false;
  row = std::atol(ref.c_str() + i);
  --column;
  return row > 0;
}

// A date cell's serial (days from 30 December 1899) as aaaa-mm-dd.
std::string IsoOfSerial(double serial) {
  // 25569 is the serial of 1970-01-01, and 719468 the days from 0000-03-01 to it. Starting years
  // in March puts the leap day last. The floor drops the time of day. Serial 45292 gives 739191.
  long days = static_cast<long>(std::floor(serial)) - 25569 + 719468;  // to days from 0000-03-01
  // An era is 400 years, or 146097 days; the adjustment makes negative days round down. 739191
  // falls in era 5, day 8706, year 23 of the era.
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long doe = days - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = yoe + era * 400;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // From March, each five months take 153 days. Day 306 gives mp 10, hence day 1 of month 1;
  // January belongs to the next calendar year, so 2023 becomes 2024 and the result is 2024-01-01.
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  if (y < 0 || y > 9999) return {};
  const auto two = [](long v) {
    return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
  };
  return two(y / 100) + two(y % 100) + "-" + two(m) + "-" + two(d);
}

// A number as a plain figure: 4, not 4.0; 2.5 as it is.
std::string Figure(const std::string& value) {
  const double v = std::strtod(value.c_str(), nullptr);
  // Below 1e15 a whole double is exact and fits a long long; anything else keeps the text of the
  // file.
  if (std::fabs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
  return value;
}

// Which cell styles show a date: the built-in date formats and those written with d, m or y.
std::set<size_t> DateStyles(const std::string& styles) {
  std::set<int> dateFormats = {14, 15, 16, 17, 18, 19, 20, 21, 22, 45, 46, 47};
  std::set<size_t> out;
  bool inCellXfs = false;
  size_t xf = 0;
  Walk w;
  // The styles part lists its numFmt elements before cellXfs, so custom date formats are already
  // known when the xf elements are tested.
  w.start = [&](const std::string& name, const std::map<std::string, std::string>& a) {
    if (name == "numFmt") {
      std::string code = a.count("formatCode") ? a.at("formatCode") : "";
      // Quoted text and [colours] say nothing of dates.
      std::string bare;
      bool quoted = false, bracket = false;
      for (char c : code) {
        if (c == '"') quoted = !quoted;
        if (c == '[') bracket = true;
        if (!quoted && !bracket)
          bare += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == ']') bracket = false;
      }
      // An m alone does not decide, since it also stands for minutes. [Red]0 "days" is reduced to
      // "0 " and is no date.
      if (bare.find_first_of("dy") != std::string::npos)
        dateFormats.insert(std::atoi(a.count("numFmtId") ? a.at("numFmtId").c_str() : "0"));
    } else if (name == "cellXfs") {
      inCellXfs = true;
    } else if (name == "xf" && inCellXfs) {
      // A cell's style number is a position among the xf elements of cellXfs, from 0. Those in
      // cellStyleXfs must stay out of the count, hence the flag.
      if (dateFormats.count(std::atoi(a.count("numFmtId") ? a.at("numFmtId").c_str() : "0")))
        out.insert(xf);
      ++xf;
    }
  };
  w.end = [&](const std::string& name) {
    if (name == "cellXfs") inCellXfs = false;
  };
  WalkXml(styles, w);
  return out;
}

}  // namespace

bool ReadWorkbook(const fs::path& file, std::vector<WorkbookSheet>& sheets, std::string& error) {
  sheets.clear();
  int code = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY, &code);
  if (!zip) {
    error = file.filename().string() + ": no es un libro .xlsx que se pueda leer";
    return false;
  }
  std::string workbook, relations, shared, styles;
  // Without these two parts no sheet can be located. The two read afterwards are optional: with no
  // styles, dates come out as serial figures.
  if (!ReadPart(zip, "xl/workbook.xml", workbook) ||
      !ReadPart(zip, "xl/_rels/workbook.xml.rels", relations)) {
    zip_close(zip);
    error = file.filename().string() + ": no es un libro .xlsx (le falta su índice de hojas)";
    return false;
  }
  ReadPart(zip, "xl/sharedStrings.xml", shared);
  ReadPart(zip, "xl/styles.xml", styles);
  const std::set<size_t> dates = DateStyles(styles);

  // The shared strings, each the text of all its runs.
  std::vector<std::string> strings;
  {
    bool inText = false;
    Walk w;
    w.start = [&](const std::string& name, const std::map<std::string, std::string>&) {
      // An entry is added even if it turns out to have no text, so that positions match the
      // indexes in the cells.
      if (name == "si") strings.emplace_back();
      if (name == "t") inText = true;
    };
    w.text = [&](const std::string& s) {
      if (inText && !strings.empty()) strings.back() += s;
    };
    w.end = [&](const std::string& name) {
      if (name == "t") inText = false;
    };
    WalkXml(shared, w);
  }
  std::map<std::string, std::string> targets;  // relation id -> part
  {
    Walk w;
    w.start = [&](const std::string& name, const std::map<std::string, std::string>& a) {
      if (name == "Relationship" && a.count("Id") && a.count("Target")) {
        std::string t = a.at("Target");
        // A leading slash means the package root; otherwise the target is relative to xl/, so
        // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
        if (!t.empty() && t[0] == '/')
          t.erase(0, 1);
        else
          t = "xl/" + t;
        targets[a.at("Id")] = t;
      }
    };
    WalkXml(relations, w);
  }
  std::vector<std::pair<std::string, std::string>> order;  // name, part
  {
    Walk w;
    w.start = [&](const std::string& name, const std::map<std::string, std::string>& a) {
      if (name == "sheet" && a.count("name") && a.count("id") && targets.count(a.at("id")))
        order.push_back({a.at("name"), targets.at(a.at("id"))});
    };
    WalkXml(workbook, w);
  }
  for (const auto& [name, part] : order) {
    std::string xml;
    if (!ReadPart(zip, part, xml)) continue;
    WorkbookSheet sheet;
    sheet.name = name;
    std::string type, value, ref;
    size_t style = 0;
    bool inValue = false, inText = false;
    long row = 0;
    Walk w;
    w.start = [&](const std::string& element, const std::map<std::string, std::string>& a) {
      if (element == "row") {
        // Blank rows may be absent from the XML, so the row's own number is kept in lines, in step
        // with rows; one without a number follows the last.
        row = a.count("r") ? std::atol(a.at("r").c_str()) : row + 1;
        sheet.rows.emplace_back();
        sheet.lines.push_back(row);
      } else if (element == "c") {
        type = a.count("t") ? a.at("t") : "n";
        style = a.count("s") ? static_cast<size_t>(std::atol(a.at("s").c_str())) : 0;
        ref = a.count("r") ? a.at("r") : "";
        value.clear();
      } else if (element == "v") {
        inValue = true;
      } else if (element == "t") {
        inText = true;
      }
    };
    w.text = [&](const std::string& s) {
      // A formula's source sits in an f element, outside both flags, so only its stored result is
      // collected.
      if (inValue || inText) value += s;
    };
    w.end = [&](const std::string& element) {
      if (element == "v") inValue = false;
      if (element == "t") inText = false;
      if (element != "c" || sheet.rows.empty()) return;
      // A cell without a reference goes after the last one in its row; one with a malformed
      // reference is dropped.
      size_t column = sheet.rows.back().size();
      long r = 0;
      if (!ref.empty() && !CellPlace(ref, column, r)) return;
      std::string cell;
      if (type == "s") {
        const size_t k = static_cast<size_t>(std::atol(value.c_str()));
        cell = k < strings.size() ? strings[k] : "";
      } else if (type == "n" && !value.empty()) {
        cell =
            dates.count(style) ? IsoOfSerial(std::strtod(value.c_str(), nullptr)) : Figure(value);
      } else if (type == "b") {
        cell = value == "1" ? "VERDADERO" : "FALSO";
      } else {
        cell = value;  // inline strings, formulas' text
      }
      auto& cells = sheet.rows.back();
      // Skipped cells become empty text: D after only A is column 3, so the row grows to 4 with B
      // and C empty.
      if (cells.size() <= column) cells.resize(column + 1);
      cells[column] = cell;
    };
    // Sheets read before the damaged one stay in the output, so the caller must go by the result.
    if (!WalkXml(xml, w)) {
      zip_close(zip);
      error = file.filename().string() + ": la hoja " + name + " está dañada";
      return false;
    }
    sheets.push_back(std::move(sheet));
  }
  zip_close(zip);
  return true;
}
