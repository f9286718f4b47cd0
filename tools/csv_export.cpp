#include "tools/csv_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "data/record_file.h"
#include "data/text_field.h"
#include "shell/cp437.h"

namespace fs = std::filesystem;

std::string CsvValue(std::string_view text, char delimiter) {
  std::string bytes = TrimRight(text);
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
  std::string utf8;
  for (unsigned char b : bytes) {
    if (b == '\r' || b == '\n' || b == '\t')
      utf8 += static_cast<char>(b);
    else
      cp437::AppendUtf8(utf8, cp437::ToUnicode(b));
  }
  if (utf8.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (char c : utf8) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

namespace {

class CsvFile {
 public:
  CsvFile(const fs::path& path, char delimiter) : delimiter_(delimiter) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) error_ = errno;
  }
  ~CsvFile() {
    if (fd_ >= 0) ::close(fd_);
  }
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
    if (fd_ >= 0 && !error_ && ::fsync(fd_) != 0) error_ = errno;
    return error_ == 0;
  }
  int Error() const { return error_; }

 private:
  void Put(const std::string& s) {
    for (size_t done = 0; fd_ >= 0 && !error_ && done < s.size();) {
      const ssize_t n = ::write(fd_, s.data() + done, s.size() - done);
      if (n < 0 && errno != EINTR) error_ = errno;
      if (n > 0) done += static_cast<size_t>(n);
    }
  }
  int fd_ = -1;
  int error_ = 0;
  char delimiter_;
};

std::string Number(long v) {
  return std::to_string(v);
}

// The breeder a season file belongs to and the digits of its year: "12998.DAT" is breeder 12,
// season 998. The longest breeder number that fits wins.
bool SeasonOf(const std::string& file, const std::vector<BreederRecord>& breeders,
              std::string& number, std::string& digits) {
  std::string upper = ToUpper(file);
  if (upper.size() < 5 || upper.substr(upper.size() - 4) != ".DAT") return false;
  const std::string stem = file.substr(0, file.size() - 4);
  bool found = false;
  for (const BreederRecord& b : breeders) {
    const std::string n = Trimmed(b.breederNumber);
    if (n.empty() || stem.size() <= n.size() || stem.size() > n.size() + 3) continue;
    if (ToUpper(stem.substr(0, n.size())) != ToUpper(n)) continue;
    const std::string rest = stem.substr(n.size());
    if (!std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    if (!found || n.size() > number.size()) {
      number = n;
      digits = rest;
      found = true;
    }
  }
  return found;
}

}  // namespace

bool ExportCsv(const fs::path& dataDir, const fs::path& destination, char delimiter,
               ExportCounts& counts, std::string& error) {
  std::error_code ec;
  if (fs::exists(destination, ec)) {
    if (!fs::is_directory(destination, ec) || !fs::is_empty(destination, ec)) {
      error = Tx("El destino ") + destination.string() +
              Tx(" ya existe y no está vacío; no se sobrescribe nada.");
      return false;
    }
  } else if (::mkdir(destination.c_str(), 0755) != 0) {
    error = Tx("No se puede crear ") + destination.string() + ": " + ErrorReason(errno) + ".";
    return false;
  }
  // Only read: a breeder file that is not there is not made.
  std::vector<BreederRecord> breeders;
  const auto breederFile = DataFilePath(dataDir, kBreederFile);
  if (breederFile && fs::exists(*breederFile, ec) && !ReadAllBreeders(dataDir, breeders, error))
    return false;

  CsvFile people(destination / "criadores.csv", delimiter);
  people.Header({"numero", "nombre", "apellidos", "ejercicio"});
  for (const BreederRecord& b : breeders) {
    people.Row({Whole(b.breederNumber), Whole(b.name), Whole(b.surnames), Whole(b.workingYear)});
    ++counts.breeders;
  }

  CsvFile cards(destination / "parejas.csv", delimiter);
  std::vector<std::string> header = {"criador", "archivo", "temporada", "pareja", "estado"};
  for (const char* who : {"macho", "hembra"})
    for (const char* what : {"anilla", "año", "variedad", "procedencia"})
      header.push_back(std::string(who) + "_" + what);
  for (int k = 1; k <= 7; ++k)
    for (const char* what : {"fecha", "huevos", "fallados", "nacidos", "bajas", "anillas"})
      header.push_back("puesta" + std::to_string(k) + "_" + what);
  header.push_back("observaciones");
  cards.Header(header);
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dataDir, ec))
    if (e.is_regular_file(ec)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  std::vector<char> bytes;
  for (const std::string& file : files) {
    std::string number, digits;
    if (!SeasonOf(file, breeders, number, digits)) continue;
    RecordFile season(dataDir / file, kPairRecordSize);
    if (!season.IsOpen() || !season.ReadAll(bytes)) {
      error = season.Error();
      return false;
    }
    for (size_t n = 1; n * kPairRecordSize <= bytes.size(); ++n) {
      PairRecord r;
      std::memcpy(&r, bytes.data() + (n - 1) * kPairRecordSize, kPairRecordSize);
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
      ++counts.pairs;
    }
  }

  CsvFile birds(destination / "pajaros.csv", delimiter);
  birds.Header({"criador", "anilla", "año", "variedad", "padre", "madre"});
  const BirdBaseReader base(dataDir, nullptr, false);
  if (base.Failed()) {
    error = base.Error();
    return false;
  }
  for (size_t i = 0; i < base.Count(); ++i) {
    const BirdRecord& r = base.At(i);
    const BirdKeyParts parts = SplitBirdKey(r.birdKey);
    birds.Row({parts.breederNumber, parts.ring, parts.year, Whole(r.variety), Whole(r.fatherKey),
               Whole(r.motherKey)});
    ++counts.birds;
  }
  for (CsvFile* f : {&people, &cards, &birds}) {
    if (!f->Finish()) {
      error = Tx("No se pudo escribir la exportación: ") + ErrorReason(f->Error()) + ".";
      return false;
    }
  }
  return true;
}
