// A workbook (.xlsx) of typed cells, for spreadsheets that open it as it is: sheets of rows
// written with the calls of the CSV writer, text kept as text, numbers as numbers, ISO dates as
// dates, percentages as shares shown in %, each with its header frozen and filtered and its
// columns as wide as they need; written under a temporary name and put in place whole.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/output_file.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// The rows of one table as typed cells of a sheet, with the calls of the CSV writer; a table
// longer than a sheet goes on in another of the same name and a number ("pájaros 2").
class SheetRows {
 public:
  SheetRows(lxw_workbook* book, std::string name, std::vector<std::string> header, lxw_format* bold,
            lxw_format* date, lxw_format* const* percent);
  void Text(std::string_view cp437);
  void Plain(std::string_view cp437);
  void Utf8(std::string_view utf8);
  void Number(long value);
  void Decimal(double value, int decimals);
  // A percentage (18.6) as the share it is, shown as 18,6 %.
  void Percent(double percent, int decimals);
  void IsoDate(std::string_view iso);
  void Empty() { ++column_; }
  void EndRow();
  // The header frozen, the widths and the autofilter of the sheet being written.
  void Finish();
  long Rows() const { return rows_; }

 private:
  void StartSheet();
  void String(const std::string& utf8);
  void Fit(size_t width);
  lxw_workbook* book_;
  std::string name_;
  std::vector<std::string> header_;
  lxw_format *bold_, *date_;
  lxw_format* const* percent_;  // by decimals, 0 to 4
  std::vector<size_t> widths_;
  lxw_worksheet* sheet_ = nullptr;
  unsigned row_ = 0;
  unsigned short column_ = 0;
  long rows_ = 0;
  int sheets_ = 0;
};

// A workbook written under a temporary name and put in place whole, never over a file that is
// there.
class Workbook {
 public:
  explicit Workbook(const std::filesystem::path& destination);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;
  // False, with the reason, when it could not be begun (the destination exists, say).
  bool IsOpen(std::string& error) const;
  // A new sheet, after the ones before it (which are finished).
  SheetRows& Sheet(const std::string& name, const std::vector<std::string>& header);
  // Writes it and puts it in place; false with the reason in Spanish (code page 437).
  bool Commit(std::string& error);

 private:
  std::filesystem::path destination_;
  std::unique_ptr<OutputFile> out_;
  lxw_workbook* book_ = nullptr;
  lxw_format *bold_ = nullptr, *date_ = nullptr, *percent_[5] = {};
  std::vector<std::unique_ptr<SheetRows>> sheets_;
  std::string error_;
};

// True when a file name asks for a workbook: it ends in .xlsx, in any case.
bool IsWorkbookName(const std::filesystem::path& path);
