#include "tools/csv_export.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <ctime>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "breeding/mating_plan.h"
#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/breeder_file.h"
#include "data/card_fields.h"
#include "data/cores.h"
#include "data/pair_record.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "io/error_reason.h"
#include "io/output_file.h"
#include "text/cp437.h"
#include "text/csv_writer.h"
#include "tools/csv_format.h"
#include "tools/export_rows.h"
#include "tools/xlsx_workbook.h"

namespace fs = std::filesystem;

namespace {

// One CSV file of the export: its byte-order mark and header, then its rows a piece at a time.
class CsvFile {
 public:
  CsvFile(const fs::path& path, const ExportOptions& options,
          const std::vector<std::string>& header)
      : out_(path) {
    std::string start(options.byteOrderMark ? kUtf8Bom : "");
    CsvWriter(start, options.delimiter).Header(header);
    out_.Write(start);
  }
  bool Write(std::string_view piece) { return out_.Write(piece); }
  bool Finish() { return out_.Commit(false); }
  std::string Reason() const { return out_.Reason(); }

 private:
  OutputFile out_;
};

// A piece of a file's rows, made apart: its text and how many rows it holds, or why it could
// not be made.
struct Piece {
  std::string text;
  long rows = 0;
  std::string error;
  bool made = false;
};

// Makes pieces 0 to n - 1 on the machine's cores, a few at a time, and hands them to take in
// their order; what waits never grows beyond a few pieces, whose text is used again for the
// pieces after them. Stops at the first piece that cannot be made (with its error) or taken.
bool InOrderOnCores(size_t n, unsigned most, const std::function<bool(size_t, Piece&)>& make,
                    const std::function<bool(Piece&)>& take, std::string& error) {
  const unsigned workers = Cores(most);
  std::vector<Piece> pieces(2 * size_t{workers});
  return InOrder<Piece>(
      n, workers, pieces,
      [&](size_t i, Piece& piece) {
        piece.text.clear();
        piece.rows = 0;
        piece.error.clear();
        piece.made = make(i, piece);
      },
      [&](size_t, Piece& piece) {
        if (!piece.made) error = piece.error;
        return piece.made && take(piece);
      });
}

}  // namespace

bool GatherExportSources(const fs::path& dataDir, ExportSources& out, std::string& error) {
  std::error_code ec;
  // Only read: a breeder file that is not there is not made.
  const auto breederFile = DataFilePath(dataDir, kBreederFile);
  if (breederFile && fs::exists(*breederFile, ec) && !ReadAllBreeders(dataDir, out.breeders, error))
    return false;
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dataDir, ec))
    if (e.is_regular_file(ec)) files.push_back(e.path().filename().string());
  if (ec) {
    error = Tx("No se puede leer ") + dataDir.string() + ": " + ErrorReason(ec.value()) + ".";
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    ExportSeason s{file, {}, {}};
    if (SeasonOfFileName(file, out.breeders, s.number, s.digits))
      out.seasons.push_back(std::move(s));
  }
  // Only read: a base that is not there is not made, and holds no bird.
  out.baseFile = DataFilePath(dataDir, kBirdBaseFile);
  if (out.baseFile && fs::exists(*out.baseFile, ec)) {
    RecordFile base(*out.baseFile, kBirdRecordSize);
    if (!base.IsOpen()) {
      error = base.Error();
      return false;
    }
    out.birdCount = base.Count();
  }

  return true;
}

bool ExportCsv(const fs::path& dataDir, const fs::path& destination, const ExportOptions& options,
               ExportCounts& counts, std::string& error) {
  std::error_code ec;
  if (fs::exists(destination, ec) &&
      (!fs::is_directory(destination, ec) || !fs::is_empty(destination, ec))) {
    error = Tx("El destino ") + destination.string() +
            Tx(" ya existe y no está vacío; no se sobrescribe nada.");
    return false;
  }
  ExportSources sources;
  if (!GatherExportSources(dataDir, sources, error)) return false;
  const std::vector<BreederRecord>& breeders = sources.breeders;
  const auto& seasons = sources.seasons;
  const auto& baseFile = sources.baseFile;
  const long birdCount = sources.birdCount;

  // Everything goes into a folder of its own beside the destination, which takes its place only
  // once every file is whole.
  OutputFolder folder(destination);
  if (!folder.IsOpen()) {
    error = Tx("No se puede crear ") + destination.string() + ": " + folder.Reason() + ".";
    return false;
  }
  ExportCounts made;
  const BirdNames names = BirdNames::OfDataDirectory(dataDir);
  const char delimiter = options.delimiter;
  CsvFile people(folder.Path() / "criadores.csv", options, BreederColumns());
  std::string text;
  CsvWriter rows(text, delimiter);
  for (const BreederRecord& b : breeders) {
    BreederRow(rows, b);
    ++made.breeders;
  }
  people.Write(text);

  // The cards and the birds are written a piece at a time, each piece made on a core of its own:
  // a season's cards, then a block of the base; the first blocks are made while the last
  // cards are written.
  CsvFile cards(folder.Path() / "parejas.csv", options, PairColumns());
  CsvFile birds(folder.Path() / "pajaros.csv", options, BirdColumns());
  const long thisYear = ThisYear();
  constexpr long kBlock = 16384;
  const size_t blocks = static_cast<size_t>((birdCount + kBlock - 1) / kBlock);
  const auto cardPiece = [&](size_t i, Piece& piece) {
    std::vector<PairRecord> pairs;
    if (!ReadSeasonPairs(dataDir / seasons[i].file, pairs, piece.error)) return false;
    piece.text.reserve(pairs.size() * 384);
    CsvWriter pieceRows(piece.text, delimiter);
    PairRows(pieceRows, pairs, seasons[i].number, seasons[i].digits, seasons[i].file,
             SeasonOfDigits(seasons[i].digits, thisYear));
    piece.rows = static_cast<long>(pairs.size());
    return true;
  };
  const auto birdPiece = [&](size_t i, Piece& piece) {
    const long first = static_cast<long>(i) * kBlock + 1;
    const long n = std::min(kBlock, birdCount - first + 1);
    std::vector<BirdRecord> block(static_cast<size_t>(n));
    RecordFile base(*baseFile, kBirdRecordSize);
    if (!base.ReadBlock(first, n, block.data())) {
      piece.error = base.Error();
      return false;
    }
    // About what a bird's row takes, so that the text grows once or not at all.
    piece.text.reserve(static_cast<size_t>(n) * 128);
    CsvWriter pieceRows(piece.text, delimiter);
    BirdRows(pieceRows, block.data(), block.size(), names);
    piece.rows = n;
    return true;
  };
  // The two files are written side by side, each by a thread of its own from its own pieces; a
  // write that fails stops both.
  std::atomic<int> failedFirst{0};  // the file whose write failed first: 1 the cards, 2 the birds
  const auto writeTo = [&](CsvFile& file, long& count, int which) {
    return [&file, &count, &failedFirst, which](Piece& piece) {
      if (failedFirst.load() != 0) return false;
      count += piece.rows;
      if (file.Write(piece.text)) return true;
      int none = 0;
      failedFirst.compare_exchange_strong(none, which);
      return false;
    };
  };
  // Each writer waits for pieces more than it writes: the birds, the larger file, get the
  // more cores (fewer made both files slower, more made the writes slower).
  constexpr unsigned kCardCores = 6, kBirdCores = 8;
  std::string cardsError, birdsError;
  bool cardsWritten = true;
  std::thread cardsWriter([&] {
    cardsWritten = InOrderOnCores(seasons.size(), kCardCores, cardPiece,
                                  writeTo(cards, made.pairs, 1), cardsError);
  });
  const bool birdsWritten =
      InOrderOnCores(blocks, kBirdCores, birdPiece, writeTo(birds, made.birds, 2), birdsError);
  cardsWriter.join();
  if (!cardsWritten || !birdsWritten) {
    // What failed first is told: a write, else a piece that could not be made.
    const bool cardsFailed =
        failedFirst != 0 ? failedFirst == 1 : !cardsWritten && !cardsError.empty();
    error = cardsFailed ? cardsError : birdsError;
    if (error.empty())
      error =
          Tx("No se pudo escribir la exportación: ") + (cardsFailed ? cards : birds).Reason() + ".";
    return false;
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

bool ExportInbreeding(const fs::path& destination, const BirdBaseReader& base,
                      const std::vector<BirdInbreeding>& birds, const BirdNames& names,
                      std::string& error, char delimiter) {
  const std::vector<std::string> header = {"criador", "anilla", "año", "variedad", "f_por_ciento"};
  if (IsWorkbookName(destination)) {
    Workbook book(destination);
    if (!book.IsOpen(error)) return false;
    SheetRows& rows = book.Sheet("consanguinidad", header);
    for (const BirdInbreeding& b : birds) InbreedingRows(rows, base, b, names);
    return book.Commit(error);
  }
  ExportOptions options;
  options.delimiter = delimiter;
  CsvFile file(destination, options, header);
  std::string text;
  CsvWriter rows(text, options.delimiter);
  for (const BirdInbreeding& b : birds) {
    InbreedingRows(rows, base, b, names);
    if (text.size() >= (size_t{1} << 20)) {
      file.Write(text);
      text.clear();
    }
  }
  if (!file.Write(text) || !file.Finish()) {
    error = Tx("No se puede escribir ") + destination.string() + ": " + file.Reason() + ".";
    return false;
  }
  return true;
}

bool ExportMatingPlan(const fs::path& destination, const MatingTable& table, const MatingPlan& plan,
                      const BirdNames& names, std::string& error, char delimiter) {
  std::error_code ec;
  if (fs::exists(destination, ec)) {
    error = Tx("El destino ") + destination.string() + Tx(" ya existe; no se sobrescribe nada.");
    return false;
  }
  std::vector<std::string> header = {"macho", "media"};
  for (const std::string& h : table.hens) header.push_back(cp437::ToUtf8(names.Name(h)));
  if (IsWorkbookName(destination)) {
    Workbook book(destination);
    if (!book.IsOpen(error)) return false;
    MatingTableRows(book.Sheet("tabla", header), table, names);
    MatingPlanRows(book.Sheet("plan", {"hembra", "macho", "f_crias"}), table, plan, names);
    return book.Commit(error);
  }
  OutputFolder folder(destination);
  ExportOptions options;
  options.delimiter = delimiter;
  CsvFile cells(folder.Path() / "tabla.csv", options, header);
  std::string text;
  CsvWriter rows(text, options.delimiter);
  MatingTableRows(rows, table, names);
  cells.Write(text);
  text.clear();
  CsvFile pairs(folder.Path() / "plan.csv", options, {"hembra", "macho", "f_crias"});
  MatingPlanRows(rows, table, plan, names);
  pairs.Write(text);
  // The reason told is the one of what failed: the folder, a file, or the folder's rename.
  std::string reason;
  if (!folder.IsOpen())
    reason = folder.Reason();
  else if (!cells.Finish())
    reason = cells.Reason();
  else if (!pairs.Finish())
    reason = pairs.Reason();
  else if (!folder.Commit())
    reason = folder.Reason();
  if (reason.empty()) return true;
  error = Tx("No se pudo escribir ") + destination.string() + ": " + reason + ".";
  return false;
}
