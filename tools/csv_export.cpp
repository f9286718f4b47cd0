#include "tools/csv_export.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/mating_plan.h"
#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "io/error_reason.h"
#include "io/output_file.h"
#include "text/cp437.h"
#include "tools/csv_format.h"

namespace fs = std::filesystem;

namespace {

// One CSV file of the export, gathered in memory and written whole.
class CsvFile {
 public:
  CsvFile(const fs::path& path, const ExportOptions& options)
      : out_(path), delimiter_(options.delimiter) {
    if (options.byteOrderMark) Put(std::string(kUtf8Bom));
  }
  // The header, in UTF-8.
  void Header(const std::vector<std::string>& names) {
    std::string line;
    for (size_t i = 0; i < names.size(); ++i)
      line += (i ? std::string(1, delimiter_) : "") + names[i];
    Put(line + "\r\n");
  }
  // A row of values made with Text and Plain.
  void Row(const std::vector<std::string>& values) {
    std::string line;
    for (size_t i = 0; i < values.size(); ++i)
      line += (i ? std::string(1, delimiter_) : "") + values[i];
    Put(line + "\r\n");
  }
  // A code page 437 value kept as text, and one a spreadsheet may read as it likes.
  std::string Text(std::string_view cp437) const { return CsvText(cp437, delimiter_); }
  std::string Plain(std::string_view cp437) const { return CsvValue(cp437, delimiter_); }
  bool Finish() {
    if (!buffer_.empty()) out_.Write(buffer_);
    buffer_.clear();
    return out_.Commit(false);
  }
  std::string Reason() const { return out_.Reason(); }

 private:
  // Written a large block at a time.
  void Put(const std::string& s) {
    buffer_ += s;
    if (buffer_.size() >= (1u << 20)) {
      out_.Write(buffer_);
      buffer_.clear();
    }
  }
  OutputFile out_;
  std::string buffer_;
  char delimiter_;
};

std::string Number(long v) {
  return std::to_string(v);
}


}  // namespace

bool ExportCsv(const fs::path& dataDir, const fs::path& destination, const ExportOptions& options,
               ExportCounts& counts, std::string& error) {
  std::error_code ec;
  if (fs::exists(destination, ec) &&
      (!fs::is_directory(destination, ec) || !fs::is_empty(destination, ec))) {
    error = Tx("El destino ") + destination.string() +
            Tx(" ya existe y no está vacío; no se sobrescribe nada.");
    return false;
  }
  // Only read: a breeder file that is not there is not made.
  std::vector<BreederRecord> breeders;
  const auto breederFile = DataFilePath(dataDir, kBreederFile);
  if (breederFile && fs::exists(*breederFile, ec) && !ReadAllBreeders(dataDir, breeders, error))
    return false;
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dataDir, ec))
    if (e.is_regular_file(ec)) files.push_back(e.path().filename().string());
  if (ec) {
    error = Tx("No se puede leer ") + dataDir.string() + ": " + ErrorReason(ec.value()) + ".";
    return false;
  }
  std::sort(files.begin(), files.end());
  const BirdBaseReader base(dataDir, nullptr, false);
  if (base.Failed()) {
    error = base.Error();
    return false;
  }

  // Everything goes into a folder of its own beside the destination, which takes its place only
  // once every file is whole.
  OutputFolder folder(destination);
  if (!folder.IsOpen()) {
    error = Tx("No se puede crear ") + destination.string() + ": " + folder.Reason() + ".";
    return false;
  }
  ExportCounts made;
  const BirdNames names = BirdNames::OfDataDirectory(dataDir);
  CsvFile people(folder.Path() / "criadores.csv", options);
  people.Header(BreederColumns());
  for (const BreederRecord& b : breeders) {
    people.Row({people.Text(Whole(b.breederNumber)), people.Plain(Whole(b.name)),
                people.Plain(Whole(b.surnames)), people.Text(Whole(b.workingYear))});
    ++made.breeders;
  }

  CsvFile cards(folder.Path() / "parejas.csv", options);
  cards.Header(PairColumns());
  std::vector<PairRecord> pairs;
  const long thisYear = ThisYear();
  for (const std::string& file : files) {
    std::string number, digits;
    if (!SeasonOfFileName(file, breeders, number, digits)) continue;
    if (!ReadSeasonPairs(dataDir / file, pairs, error)) return false;
    const long season = SeasonOfDigits(digits, thisYear);
    for (size_t n = 1; n <= pairs.size(); ++n) {
      const PairRecord& r = pairs[n - 1];
      std::vector<std::string> row = {cards.Text(number),
                                      Number(season),
                                      cards.Text(digits),
                                      cards.Plain(file),
                                      Number(static_cast<long>(n)),
                                      r.status == Active    ? "activa"
                                      : r.status == Dropped ? "baja"
                                                            : Number(r.status)};
      for (const ParentEntry* e : {&r.male, &r.female}) {
        const BirdParts ring = SplitCardRing(Whole(e->ring));
        for (const std::string& v : {ring.breeder, ring.ring, Whole(e->year)})
          row.push_back(cards.Text(v));
        row.push_back(cards.Plain(Whole(e->variety)));
        row.push_back(cards.Plain(Whole(e->origin)));
      }
      for (const LayingEntry& c : r.clutches) {
        row.push_back(cards.Text(Whole(c.date)));
        row.push_back(IsClutchEmpty(c) ? "" : IsoDate(Whole(c.date), season));
        for (int16_t v : {c.eggs, c.failed, c.hatched, c.dead}) row.push_back(Number(v));
        row.push_back(cards.Text(Whole(c.rings)));
      }
      row.push_back(cards.Text(Whole(r.remarks)));
      cards.Row(row);
      ++made.pairs;
    }
  }

  CsvFile birds(folder.Path() / "pajaros.csv", options);
  birds.Header(BirdColumns());
  for (size_t i = 0; i < base.Count(); ++i) {
    const BirdRecord& r = base.At(i);
    std::vector<std::string> row;
    for (const char* key : {r.birdKey, r.fatherKey, r.motherKey}) {
      const BirdParts parts = names.Split(std::string_view(key, 15));
      for (const std::string& v : {parts.breeder, parts.ring, parts.year})
        row.push_back(birds.Text(v));
      if (key == r.birdKey) row.push_back(birds.Plain(Whole(r.variety)));
    }
    birds.Row(row);
    ++made.birds;
  }
  for (CsvFile* f : {&people, &cards, &birds}) {
    if (!f->Finish()) {
      error = Tx("No se pudo escribir la exportación: ") + f->Reason() + ".";
      return false;
    }
  }
  if (!folder.Commit()) {
    error = Tx("No se pudo escribir la exportación en ") + destination.string() + ": " +
            folder.Reason() + ".";
    return false;
  }
  counts = made;
  return true;
}

bool ExportMatingPlan(const fs::path& destination, const MatingTable& table, const MatingPlan& plan,
                      const BirdNames& names, std::string& error) {
  std::error_code ec;
  if (fs::exists(destination, ec)) {
    error = Tx("El destino ") + destination.string() + Tx(" ya existe; no se sobrescribe nada.");
    return false;
  }
  OutputFolder folder(destination);
  const ExportOptions options;
  CsvFile cells(folder.Path() / "tabla.csv", options);
  std::vector<std::string> header = {"macho", "media"};
  for (const std::string& h : table.hens) header.push_back(cp437::ToUtf8(names.Name(h)));
  cells.Header(header);
  const auto percent = [](double f) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", f * 100);
    return std::string(text);
  };
  for (size_t m = 0; m < table.males.size(); ++m) {
    std::vector<std::string> row = {cells.Plain(names.Name(table.males[m])),
                                    percent(table.maleMean[m])};
    for (double f : table.f[m]) row.push_back(percent(f));
    cells.Row(row);
  }
  CsvFile pairs(folder.Path() / "plan.csv", options);
  pairs.Header({"hembra", "macho", "f_crias"});
  for (size_t h = 0; h < table.hens.size(); ++h) {
    const int m = plan.maleOfHen[h];
    pairs.Row({pairs.Plain(names.Name(table.hens[h])),
               m < 0 ? "" : pairs.Plain(names.Name(table.males[m])),
               m < 0 ? "" : percent(table.f[m][h])});
  }
  if (!folder.IsOpen() || !cells.Finish() || !pairs.Finish() || !folder.Commit()) {
    error = Tx("No se pudo escribir ") + destination.string() + ": " +
            (folder.IsOpen() ? cells.Reason() : folder.Reason()) + ".";
    return false;
  }
  return true;
}
