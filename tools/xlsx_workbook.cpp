/*
 * Writes typed cells through libxlsxwriter to a temporary file that is put in place at the end. A
 * caller checks IsOpen, gets a SheetRows from Sheet, writes the cells of a row in header order,
 * closes it with EndRow and calls Commit last. SheetRows holds the current row and column, and
 * each cell call moves one column on. The library's objects belong to the Workbook, so a SheetRows
 * can write only while that lives and is uncommitted.
 */
#include "tools/xlsx_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "data/text_field.h"
#include "io/error_reason.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

namespace {

// Bytes of the form 10xxxxxx continue a character and are not counted: "pájaros" takes 8 bytes but
// counts 7.
size_t Characters(std::string_view utf8) {
  return static_cast<size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

// widths_ is sized from the member header_, which is declared before it; the parameter has been
// moved from by then.
SheetRows::SheetRows(lxw_workbook* book, std::string name, std::vector<std::string> header,
                     lxw_format* bold, lxw_format* date, lxw_format* const* percent)
    : book_(book),
      name_(std::move(name)),
      header_(std::move(header)),
      bold_(bold),
      date_(date),
      percent_(percent),
      widths_(header_.size(), 0) {
  StartSheet();
}

void SheetRows::Text(std::string_view cp437) {
  String(cp437::ToUtf8(TrimRightView(cp437)));
}
void SheetRows::Plain(std::string_view cp437) {
  String(cp437::ToUtf8(TrimRightView(cp437)));
}
void SheetRows::Utf8(std::string_view utf8) {
  String(std::string(utf8));
}

void SheetRows::Number(long value) {
  worksheet_write_number(sheet_, row_, column_, static_cast<double>(value), nullptr);
  Fit(std::to_string(value).size());
}

// The decimals affect only the column width, not the value: 12.5 with one decimal needs 2 + 1 + 1
// = 4.
void SheetRows::Decimal(double value, int decimals) {
  worksheet_write_number(sheet_, row_, column_, value, nullptr);
  Fit(std::to_string(static_cast<long>(value)).size() + static_cast<size_t>(decimals) + 1);
}

// 18.6 is stored as 0.186, which the % format multiplies by 100 for display. The clamp keeps the
// index within the five formats.
void SheetRows::Percent(double percent, int decimals) {
  worksheet_write_number(sheet_, row_, column_, percent / 100,
                         percent_[std::clamp(decimals, 0, 4)]);
  Fit(static_cast<size_t>(decimals) + 6);
}

// A text that is not ten characters long leaves a blank cell but still uses up its column, so
// later cells stay under their headers.
void SheetRows::IsoDate(std::string_view iso) {
  if (iso.size() != 10) {
    ++column_;
    return;
  }
  lxw_datetime when{std::stoi(std::string(iso.substr(0, 4))),
                    std::stoi(std::string(iso.substr(5, 2))),
                    std::stoi(std::string(iso.substr(8, 2))),
                    0,
                    0,
                    0};
  worksheet_write_datetime(sheet_, row_, column_, &when, date_);
  Fit(10);
}

void SheetRows::EndRow() {
  ++row_;
  column_ = 0;
  ++rows_;
  // Rows are numbered from 0, so the sheet is now full and the table goes on in another with its
  // own header. rows_ keeps counting across sheets.
  if (row_ == LXW_ROW_MAX) {
    Finish();
    StartSheet();
  }
}

void SheetRows::Finish() {
  // A null sheet_ marks a finished sheet, which makes a repeated call harmless.
  if (!sheet_) return;
  for (size_t c = 0; c < widths_.size(); ++c)
    worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                         static_cast<double>(std::min<size_t>(widths_[c] + 2, 50)), nullptr);
  worksheet_freeze_panes(sheet_, 1, 0);
  // With no data rows the filter still takes in row 1. The last column is the header's size less
  // one, so the header needs at least one name.
  worksheet_autofilter(sheet_, 0, 0, row_ > 1 ? row_ - 1 : 1,
                       static_cast<lxw_col_t>(header_.size() - 1));
  sheet_ = nullptr;
}

void SheetRows::StartSheet() {
  ++sheets_;
  const std::string name = sheets_ == 1 ? name_ : name_ + " " + std::to_string(sheets_);
  sheet_ = workbook_add_worksheet(book_, name.c_str());
  row_ = 0;
  column_ = 0;
  for (const std::string& h : header_) {
    worksheet_write_string(sheet_, row_, column_, h.c_str(), bold_);
    Fit(Characters(h));
  }
  row_ = 1;
  column_ = 0;
}

void SheetRows::String(const std::string& utf8) {
  // Empty text writes no cell, yet Fit must still move the column on.
  if (!utf8.empty()) worksheet_write_string(sheet_, row_, column_, utf8.c_str(), nullptr);
  Fit(Characters(utf8));
}

void SheetRows::Fit(size_t width) {
  if (column_ < widths_.size()) widths_[column_] = std::max(widths_[column_], width);
  ++column_;
}

// Each early return leaves book_ null, which IsOpen and Commit read as failure, with the reason in
// error_.
Workbook::Workbook(const fs::path& destination) : destination_(destination) {
  std::error_code ec;
  if (fs::exists(destination, ec)) {
    error_ = Tx("El destino ") + destination.string() + Tx(" ya existe; no se sobrescribe nada.");
    return;
  }
  // Written under a temporary name of ours, put in place whole.
  out_ = std::make_unique<OutputFile>(destination);
  if (!out_->IsOpen() || !out_->Seal()) {
    error_ = Tx("No se puede crear ") + destination.string() + ": " + out_->Reason() + ".";
    return;
  }
  lxw_workbook_options options{};
  // In this mode the library keeps only the current row in memory, so rows must be written from
  // top to bottom.
  options.constant_memory = LXW_TRUE;  // a club's base does not sit in memory
  options.use_zip64 = LXW_TRUE;
  book_ = workbook_new_opt(out_->TemporaryPath().c_str(), &options);
  if (!book_) {
    error_ = Tx("No se puede crear ") + destination.string() + ".";
    return;
  }
  bold_ = workbook_add_format(book_);
  format_set_bold(bold_);
  date_ = workbook_add_format(book_);
  format_set_num_format(date_, "dd/mm/yyyy");
  for (int d = 0; d <= 4; ++d) {
    percent_[d] = workbook_add_format(book_);
    format_set_num_format(
        percent_[d],
        (d == 0 ? std::string("0%") : "0." + std::string(static_cast<size_t>(d), '0') + "%")
            .c_str());
  }
}

Workbook::~Workbook() {
  if (book_) workbook_close(book_);  // a workbook not committed: its temporary file goes
}

bool Workbook::IsOpen(std::string& error) const {
  if (book_) return true;
  error = error_;
  return false;
}

SheetRows& Workbook::Sheet(const std::string& name, const std::vector<std::string>& header) {
  // A reference returned earlier must not be written to after this, as its sheet is closed.
  if (!sheets_.empty()) sheets_.back()->Finish();
  sheets_.push_back(std::make_unique<SheetRows>(book_, name, header, bold_, date_, percent_));
  return *sheets_.back();
}

bool Workbook::Commit(std::string& error) {
  if (!book_) {
    error = error_;
    return false;
  }
  if (!sheets_.empty()) sheets_.back()->Finish();
  // Closing writes the file and frees the book even on failure, so book_ is cleared before the
  // result is checked; otherwise the destructor would close it again.
  const lxw_error closed = workbook_close(book_);
  book_ = nullptr;
  if (closed != LXW_NO_ERROR) {
    // The library's own words are English: the reason the system gave, in Spanish.
    const int why = closed == LXW_ERROR_MEMORY_MALLOC_FAILED ? ENOMEM : errno ? errno : EIO;
    error = Tx("No se pudo escribir ") + destination_.string() + ": " + ErrorReason(why) + ".";
    return false;
  }
  // The file takes its final name only after the library has finished writing it.
  if (!out_->Commit(false)) {
    error =
        Tx("No se pudo poner en su sitio ") + destination_.string() + ": " + out_->Reason() + ".";
    return false;
  }
  return true;
}

bool IsWorkbookName(const fs::path& path) {
  return ToUpper(path.extension().string()) == ".XLSX";
}
