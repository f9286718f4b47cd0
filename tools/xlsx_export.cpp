#include "tools/xlsx_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "data/breeder_file.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "io/output_file.h"
#include "text/cp437.h"
#include "tools/csv_format.h"
#include "tools/export_rows.h"

namespace fs = std::filesystem;

namespace {

std::string_view Trimmed(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return s.substr(0, n);
}

size_t Characters(std::string_view utf8) {
  return static_cast<size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The rows of one file as typed cells of a sheet; a file longer than a sheet goes on in another
// of the same name and a number ("pájaros 2").
class SheetRows {
 public:
  SheetRows(lxw_workbook* book, std::string name, std::vector<std::string> header, lxw_format* bold,
            lxw_format* date)
      : book_(book),
        name_(std::move(name)),
        header_(std::move(header)),
        bold_(bold),
        date_(date),
        widths_(header_.size(), 0) {
    StartSheet();
  }

  void Text(std::string_view cp437) { String(cp437::ToUtf8(Trimmed(cp437))); }
  void Plain(std::string_view cp437) { String(cp437::ToUtf8(Trimmed(cp437))); }
  void Utf8(std::string_view utf8) { String(std::string(utf8)); }
  void Number(long value) {
    worksheet_write_number(sheet_, row_, column_, static_cast<double>(value), nullptr);
    Fit(std::to_string(value).size());
  }
  void IsoDate(std::string_view iso) {
    if (iso.size() == 10) {
      lxw_datetime when{std::stoi(std::string(iso.substr(0, 4))),
                        std::stoi(std::string(iso.substr(5, 2))),
                        std::stoi(std::string(iso.substr(8, 2))),
                        0,
                        0,
                        0};
      worksheet_write_datetime(sheet_, row_, column_, &when, date_);
      Fit(10);
    } else {
      ++column_;
    }
  }
  void Empty() { ++column_; }
  void EndRow() {
    ++row_;
    column_ = 0;
    ++rows_;
    if (row_ == LXW_ROW_MAX) {
      Finish();
      StartSheet();
    }
  }
  // The header frozen, the widths and the autofilter of the sheet being written.
  void Finish() {
    if (!sheet_) return;
    for (size_t c = 0; c < widths_.size(); ++c)
      worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           static_cast<double>(std::min<size_t>(widths_[c] + 2, 50)), nullptr);
    worksheet_freeze_panes(sheet_, 1, 0);
    worksheet_autofilter(sheet_, 0, 0, row_ > 1 ? row_ - 1 : 1,
                         static_cast<lxw_col_t>(header_.size() - 1));
    sheet_ = nullptr;
  }
  long Rows() const { return rows_; }

 private:
  void StartSheet() {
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
  void String(const std::string& utf8) {
    if (!utf8.empty()) worksheet_write_string(sheet_, row_, column_, utf8.c_str(), nullptr);
    Fit(Characters(utf8));
  }
  void Fit(size_t width) {
    if (column_ < widths_.size()) widths_[column_] = std::max(widths_[column_], width);
    ++column_;
  }

  lxw_workbook* book_;
  std::string name_;
  std::vector<std::string> header_;
  lxw_format *bold_, *date_;
  std::vector<size_t> widths_;
  lxw_worksheet* sheet_ = nullptr;
  lxw_row_t row_ = 0;
  lxw_col_t column_ = 0;
  long rows_ = 0;
  int sheets_ = 0;
};

}  // namespace

bool ExportWorkbook(const fs::path& dataDir, const fs::path& destination, ExportCounts& counts,
                    std::string& error) {
  std::error_code ec;
  if (fs::exists(destination, ec)) {
    error = Tx("El destino ") + destination.string() + Tx(" ya existe; no se sobrescribe nada.");
    return false;
  }
  ExportSources sources;
  if (!GatherExportSources(dataDir, sources, error)) return false;
  // Written under a temporary name of ours, put in place whole.
  OutputFile out(destination);
  if (!out.IsOpen() || !out.Seal()) {
    error = Tx("No se puede crear ") + destination.string() + ": " + out.Reason() + ".";
    return false;
  }
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // a club's base does not sit in memory
  options.use_zip64 = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(out.TemporaryPath().c_str(), &options);
  if (!book) {
    error = Tx("No se puede crear ") + destination.string() + ".";
    return false;
  }
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "dd/mm/yyyy");

  ExportCounts made;
  SheetRows people(book, "criadores", BreederColumns(), bold, date);
  for (const BreederRecord& b : sources.breeders) BreederRow(people, b);
  people.Finish();
  made.breeders = people.Rows();

  SheetRows cards(book, "parejas", PairColumns(), bold, date);
  const long thisYear = ThisYear();
  for (const ExportSeason& s : sources.seasons) {
    std::vector<PairRecord> pairs;
    if (!ReadSeasonPairs(dataDir / s.file, pairs, error)) {
      workbook_close(book);
      return false;
    }
    PairRows(cards, pairs, s.number, s.digits, s.file, SeasonOfDigits(s.digits, thisYear));
  }
  cards.Finish();
  made.pairs = cards.Rows();

  SheetRows birds(book, "pájaros", BirdColumns(), bold, date);
  const BirdNames names = BirdNames::OfDataDirectory(dataDir);
  constexpr long kBlock = 16384;
  if (sources.baseFile && sources.birdCount > 0) {
    RecordFile base(*sources.baseFile, kBirdRecordSize);
    std::vector<BirdRecord> block;
    for (long first = 1; first <= sources.birdCount; first += kBlock) {
      const long n = std::min(kBlock, sources.birdCount - first + 1);
      block.resize(static_cast<size_t>(n));
      if (!base.ReadBlock(first, n, block.data())) {
        error = base.Error();
        workbook_close(book);
        return false;
      }
      BirdRows(birds, block.data(), block.size(), names);
    }
  }
  birds.Finish();
  made.birds = birds.Rows();

  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR) {
    error = Tx("No se pudo escribir ") + destination.string() + ": " + lxw_strerror(closed) + ".";
    return false;
  }
  if (!out.Commit(false)) {
    error = Tx("No se pudo poner en su sitio ") + destination.string() + ": " + out.Reason() + ".";
    return false;
  }
  counts = made;
  return true;
}
