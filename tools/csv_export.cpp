#include "tools/csv_export.h"

#include <algorithm>
#include <vector>

#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "io/error_reason.h"
#include "io/output_file.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

std::string CsvValue(std::string_view text, char delimiter) {
  const std::string utf8 = cp437::ToUtf8(TrimRight(text));
  if (utf8.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (char c : utf8) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

namespace {

// One CSV file of the export, gathered in memory and written whole.
class CsvFile {
 public:
  CsvFile(const fs::path& path, char delimiter) : out_(path), delimiter_(delimiter) {}
  // A row of values already in UTF-8 (a header) or of code page 437 fields.
  void Header(const std::vector<std::string>& names) {
    std::string line;
    for (size_t i = 0; i < names.size(); ++i)
      line += (i ? std::string(1, delimiter_) : "") + names[i];
    Put(line + "\r\n");
  }
  void Row(const std::vector<std::string>& cp437Values) {
    std::string line;
    for (size_t i = 0; i < cp437Values.size(); ++i)
      line += (i ? std::string(1, delimiter_) : "") + CsvValue(cp437Values[i], delimiter_);
    Put(line + "\r\n");
  }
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

bool ExportCsv(const fs::path& dataDir, const fs::path& destination, char delimiter,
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
  CsvFile people(folder.Path() / "criadores.csv", delimiter);
  people.Header({"numero", "nombre", "apellidos", "ejercicio"});
  for (const BreederRecord& b : breeders) {
    people.Row({Whole(b.breederNumber), Whole(b.name), Whole(b.surnames), Whole(b.workingYear)});
    ++made.breeders;
  }

  CsvFile cards(folder.Path() / "parejas.csv", delimiter);
  std::vector<std::string> header = {"criador", "archivo", "temporada", "pareja", "estado"};
  for (const char* who : {"macho", "hembra"})
    for (const char* what : {"anilla", "año", "variedad", "procedencia"})
      header.push_back(std::string(who) + "_" + what);
  for (int k = 1; k <= 7; ++k)
    for (const char* what : {"fecha", "huevos", "fallados", "nacidos", "bajas", "anillas"})
      header.push_back("puesta" + std::to_string(k) + "_" + what);
  header.push_back("observaciones");
  cards.Header(header);
  std::vector<PairRecord> pairs;
  for (const std::string& file : files) {
    std::string number, digits;
    if (!SeasonOfFileName(file, breeders, number, digits)) continue;
    if (!ReadSeasonPairs(dataDir / file, pairs, error)) return false;
    for (size_t n = 1; n <= pairs.size(); ++n) {
      const PairRecord& r = pairs[n - 1];
      std::vector<std::string> row = {number, file, digits, Number(static_cast<long>(n)),
                                      r.status == Active    ? "activa"
                                      : r.status == Dropped ? "baja"
                                                            : Number(r.status)};
      for (const ParentEntry* e : {&r.male, &r.female})
        for (std::string v : {Whole(e->ring), Whole(e->year), Whole(e->variety), Whole(e->origin)})
          row.push_back(v);
      for (const LayingEntry& c : r.clutches) {
        row.push_back(Whole(c.date));
        for (int16_t v : {c.eggs, c.failed, c.hatched, c.dead}) row.push_back(Number(v));
        row.push_back(Whole(c.rings));
      }
      row.push_back(Whole(r.remarks));
      cards.Row(row);
      ++made.pairs;
    }
  }

  CsvFile birds(folder.Path() / "pajaros.csv", delimiter);
  birds.Header({"criador", "anilla", "año", "variedad", "padre", "madre"});
  for (size_t i = 0; i < base.Count(); ++i) {
    const BirdRecord& r = base.At(i);
    const BirdKeyParts parts = SplitBirdKey(r.birdKey);
    birds.Row({parts.breederNumber, parts.ring, parts.year, Whole(r.variety), Whole(r.fatherKey),
               Whole(r.motherKey)});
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
