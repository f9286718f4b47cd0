#include "tools/csv_import.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "data/breeder_file.h"
#include "data/card_fields.h"
#include "data/cores.h"
#include "data/pair_record.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "io/file_set.h"
#include "io/output_file.h"
#include "text/cp437.h"
#include "text/csv_writer.h"
#include "tools/csv_format.h"
#include "tools/xlsx_reader.h"
#include "tools/xlsx_workbook.h"

namespace fs = std::filesystem;

namespace {

std::string Show(const std::string& cp437Text) {
  return cp437::ToUtf8(cp437Text);
}

// Where a row's problems and warnings go, each list in order: told to the report after the row,
// so that rows worked out side by side tell them in the sheet's order.
struct Notes {
  std::vector<std::string> problems, warnings;
  void TellTo(ImportReport& report) {
    report.problems.insert(report.problems.end(), std::make_move_iterator(problems.begin()),
                           std::make_move_iterator(problems.end()));
    report.warnings.insert(report.warnings.end(), std::make_move_iterator(warnings.begin()),
                           std::make_move_iterator(warnings.end()));
    problems.clear();
    warnings.clear();
  }
};

// One file of the import, read, and where its problems are told. A CSV file's rows are read from
// its bytes as they are needed, a pass at a time, never all held at once.
class Sheet {
 public:
  // A CSV file of the folder.
  Sheet(const fs::path& folder, const char* name, const std::vector<std::string>& columns,
        ImportReport& report)
      : name_(name), report_(report), columns_(columns) {
    std::error_code ec;
    if (fs::exists(folder / name, ec) && !fs::is_regular_file(folder / name, ec)) {
      report_.problems.push_back(name_ + ": no es un archivo normal");
      return;
    }
    std::ifstream in(folder / name, std::ios::binary);
    const auto size = fs::file_size(folder / name, ec);
    if (!in || ec) {
      report_.problems.push_back(name_ + ": no se puede leer el archivo");
      return;
    }
    bytes_.resize(static_cast<size_t>(size));
    in.read(bytes_.data(), static_cast<std::streamsize>(size));
    bytes_.resize(static_cast<size_t>(in.gcount()));
    csv_ = found_ = true;
    reader_ = std::make_unique<CsvReader>(bytes_);
    header_ = reader_->Header();
    pieces_ = reader_->Pieces(kPieceBytes);
    MakeIndex();
  }
  // A sheet of a workbook; missing, told.
  Sheet(const std::vector<WorkbookSheet>& book, const char* name,
        const std::vector<std::string>& columns, ImportReport& report)
      : name_(std::string("hoja ") + name), report_(report), columns_(columns) {
    for (const WorkbookSheet& s : book)
      if (s.name == name) {
        table_ = TableOfCells(s.rows, s.lines);
        header_ = table_.header;
        found_ = true;
        MakeIndex();
        return;
      }
    report_.problems.push_back("el libro no tiene la hoja " + std::string(name));
  }

  // Every row checked, each also handed to also(row, slot) on the cores and then, in the
  // sheet's order, to then(row, slot); the sheet is usable when nothing is wrong with it as a
  // whole: a problem with the file as a whole is told alone.
  template <typename Slot, typename Also, typename Then>
  void CheckRows(const Also& also, const Then& then) {
    if (!found_) return;
    struct Checked {
      std::vector<std::string> problems;
      Slot slot;
    };
    std::vector<std::string> problems, warnings;
    const WholeFileProblem whole = SideBySide<Checked>(
        [&](const CsvRow& row, Checked& c) {
          c.problems.clear();
          CheckRow(row, header_.size(), c.problems);
          also(row, c.slot);
        },
        [&](const CsvRow& row, Checked& c) {
          // The nearest letters are told once each, the first time they come.
          for (const std::string& p : c.problems) {
            if (p.empty()) {
              WarnNearest(row, warnings);
              continue;
            }
            problems.push_back(p);
          }
          then(row, c.slot);
        });
    if (!whole.what.empty()) {
      report_.problems.push_back(name_ + ", línea " + std::to_string(whole.line) + ": " +
                                 Show(whole.what));
      return;
    }
    report_.problems.insert(report_.problems.end(), twice_.begin(), twice_.end());
    report_.problems.insert(report_.problems.end(), problems.begin(), problems.end());
    report_.warnings.insert(report_.warnings.end(), warnings.begin(), warnings.end());
    for (const std::string& c : columns_) {
      if (index_.count(c)) continue;
      // A column may be left out only where another gives what it holds.
      // Clutch columns left out are empty clutches.
      if (c == "temporada" || c == "archivo" || c.rfind("puesta", 0) == 0 ||
          (c == "cifras" && index_.count("temporada")) || c == "pareja")
        continue;
      report_.problems.push_back(name_ + ", línea 1: falta la columna " + c);
    }
    usable_ = true;
  }
  void CheckRows() {
    struct None {};
    CheckRows<None>([](const CsvRow&, None&) {}, [](const CsvRow&, None&) {});
  }

  // Each data row in turn (the template's row of explanations, and any row the user marks so,
  // are none).
  template <typename Each>
  void ForEachRow(const Each& each) const {
    Pass(each);
  }
  // The same rows, make(row, slot) worked out on the cores for a round of rows at a time, then
  // take(row, slot) for each in the sheet's order: make must only read what is shared.
  template <typename Slot, typename Make, typename Take>
  void ForEachRowSideBySide(const Make& make, const Take& take) const {
    SideBySide<Slot>(make, take);
  }

 private:
  // A CSV file is read a piece at a time on each core: pieces of about this many bytes.
  static constexpr size_t kPieceBytes = size_t{256} << 10;
  // A workbook sheet's rows, a part of this many rows at a time on each core.
  static constexpr size_t kPartRows = 1024;

  // The problem with the file as a whole, with its line, when there is one.
  struct WholeFileProblem {
    std::string what;  // code page 437; empty when there is none
    long line = 0;
  };
  template <typename Each>
  WholeFileProblem Pass(const Each& each) const {
    struct None {};
    return SideBySide<None>([](const CsvRow&, None&) {},
                            [&](const CsvRow& row, None&) { each(row); });
  }
  // A CSV file's rows read from its bytes, a workbook sheet's where they are; rows that come
  // after a problem with the file as a whole are not read.
  template <typename Slot, typename Make, typename Take>
  WholeFileProblem SideBySide(const Make& make, const Take& take) const {
    const unsigned cores = Cores(8);
    struct Part {
      std::vector<CsvRow> rows;
      std::vector<const CsvRow*> taken;
      std::vector<Slot> slots;
      WholeFileProblem problem;
    };
    std::vector<Part> parts(cores);
    // Each round, a part on each core; then the parts in order.
    const auto round = [&](size_t count, const auto& read) {
      OnCores(static_cast<unsigned>(count), [&](unsigned t) {
        Part& part = parts[t];
        part.taken.clear();
        part.problem = {};
        read(t, part);
        if (part.slots.size() < part.taken.size()) part.slots.resize(part.taken.size());
        for (size_t k = 0; k < part.taken.size(); ++k) make(*part.taken[k], part.slots[k]);
      });
      for (size_t t = 0; t < count; ++t) {
        for (size_t k = 0; k < parts[t].taken.size(); ++k)
          take(*parts[t].taken[k], parts[t].slots[k]);
        if (!parts[t].problem.what.empty()) return parts[t].problem;
      }
      return WholeFileProblem{};
    };
    if (!csv_) {
      const size_t n = table_.rows.size(), each = kPartRows;
      for (size_t first = 0; first < n; first += cores * each) {
        const size_t count = std::min<size_t>(cores, (n - first + each - 1) / each);
        round(count, [&](unsigned t, Part& part) {
          const size_t from = first + t * each, to = std::min(n, from + each);
          for (size_t k = from; k < to; ++k)
            if (!IsCommentRow(table_.rows[k].fields)) part.taken.push_back(&table_.rows[k]);
        });
      }
      return table_.ok ? WholeFileProblem{} : WholeFileProblem{table_.problem, table_.problemLine};
    }
    if (!reader_->Ok()) return {reader_->Problem(), reader_->ProblemLine()};
    for (size_t first = 0; first < pieces_.size(); first += cores) {
      const size_t count = std::min<size_t>(cores, pieces_.size() - first);
      WholeFileProblem problem = round(count, [&](unsigned t, Part& part) {
        CsvReader reader = reader_->Of(pieces_[first + t]);
        // The rows' strings are kept from round to round: a file's rows have the same fields.
        size_t used = 0;
        for (;;) {
          if (used == part.rows.size()) part.rows.emplace_back();
          if (!reader.Next(part.rows[used])) break;
          if (!IsCommentRow(part.rows[used].fields)) ++used;
        }
        for (size_t k = 0; k < used; ++k) part.taken.push_back(&part.rows[k]);
        if (!reader.Ok()) part.problem = {reader.Problem(), reader.ProblemLine()};
      });
      if (!problem.what.empty()) return problem;
    }
    return {};
  }

  void MakeIndex() {
    for (size_t i = 0; i < header_.size(); ++i)
      if (!index_.emplace(TrimBoth(header_[i]), i).second)
        twice_.push_back(name_ + ", línea 1: la columna " + TrimBoth(header_[i]) +
                         " está dos veces");
  }

  // Every row as long as the header, and no control byte in a value: a spreadsheet never
  // writes one, a damaged file does. The problems of a row, in order; an empty one stands where
  // the letters kept as their nearest are told.
  void CheckRow(const CsvRow& row, size_t columns, std::vector<std::string>& problems) const {
    if (row.fields.size() != columns)
      problems.push_back(name_ + ", línea " + std::to_string(row.line) + ": tiene " +
                         std::to_string(row.fields.size()) + " valores y la cabecera " +
                         std::to_string(columns));
    // What the files' code page cannot hold: dropped is a problem, kept as its nearest letter
    // a warning, once for each letter.
    for (const auto& [column, ch] : row.dropped)
      problems.push_back(name_ + ", línea " + std::to_string(row.line) + ", columna " +
                         std::to_string(column + 1) + ": «" + ch +
                         "» no se puede guardar en los archivos");
    if (!row.nearest.empty()) problems.emplace_back();
    for (size_t i = 0; i < row.fields.size(); ++i)
      for (unsigned char ch : row.fields[i])
        if (ch < 0x20 || ch == 0x7F) {
          problems.push_back(
              name_ + ", línea " + std::to_string(row.line) + ", columna " + std::to_string(i + 1) +
              (ch == '\n' || ch == '\r'
                   ? ": hay un salto de línea en el valor (los archivos lo guardan en una línea)"
                   : ": hay un carácter de control (código " + std::to_string(ch) +
                         ") en el valor"));
          break;
        }
  }
  void WarnNearest(const CsvRow& row, std::vector<std::string>& warnings) {
    for (const auto& [column, ch] : row.nearest)
      if (warned_.insert(ch).second)
        warnings.push_back(name_ + ", línea " + std::to_string(row.line) + ", columna " +
                           std::to_string(column + 1) + ": aviso: «" + ch + "» se guarda como «" +
                           Show(cp437::FromUtf8(ch)) + "» (los archivos no tienen esa letra)");
  }

 public:
  bool Usable() const { return usable_; }

  // A column found once by its name, where it stands (npos: the sheet has not got it), so that
  // a row's values are reached without a look-up each.
  struct Column {
    std::string name;
    size_t at = std::string::npos;
  };
  Column Find(const std::string& name) const {
    auto it = index_.find(name);
    return {name, it == index_.end() ? std::string::npos : it->second};
  }

  // The value of a column in a row (code page 437), its ="..." unwrapped; empty when absent.
  std::string Get(const CsvRow& row, const Column& column) const {
    if (column.at >= row.fields.size()) return {};
    return CsvUnwrapText(row.fields[column.at]);
  }
  void Problem(const CsvRow& row, const Column& column, const std::string& what,
               Notes& notes) const {
    notes.problems.push_back(Where(row, column) + what);
  }
  void Warning(const CsvRow& row, const Column& column, const std::string& what,
               Notes& notes) const {
    notes.warnings.push_back(Where(row, column) + "aviso: " + what);
  }
  std::string Where(const CsvRow& row, const Column& column) const {
    const std::string where =
        column.at == std::string::npos
            ? ""
            : ", columna " + std::to_string(column.at + 1) + " (" + column.name + ")";
    return name_ + ", línea " + std::to_string(row.line) + where + ": ";
  }
  // A problem of a card-field rule, told when there is one; true when there is none.
  bool Check(const CsvRow& row, const Column& column, const std::string& problem,
             Notes& notes) const {
    if (!problem.empty()) Problem(row, column, Show(problem), notes);
    return problem.empty();
  }
  // The text of a column that must fit a field of that width.
  std::string Fitting(const CsvRow& row, const Column& column, size_t width, Notes& notes) const {
    std::string v = TrimRight(Get(row, column));
    if (!Check(row, column, WidthProblem(v, width), notes)) v.resize(width);
    return v;
  }
  int16_t Count(const CsvRow& row, const Column& column, Notes& notes) const {
    const std::string v = Get(row, column);
    return Check(row, column, CountProblem(v), notes) ? CardCount(v) : 0;
  }

 private:
  std::string name_;
  ImportReport& report_;
  const std::vector<std::string>& columns_;
  bool csv_ = false, found_ = false;
  std::string bytes_;                  // a CSV file's
  std::unique_ptr<CsvReader> reader_;  // of bytes_, at its first row
  std::vector<CsvReader::Piece> pieces_;
  CsvTable table_;                           // a workbook sheet's
  std::vector<std::string> header_, twice_;  // twice_: the columns the header has twice, told
  std::unordered_map<std::string, size_t> index_;
  std::set<std::string> warned_;  // the letters already told as kept as their nearest
  bool usable_ = false;
};

// A value as a message quotes it: cut to a readable length.
std::string Quoted(const std::string& cp437Value) {
  constexpr size_t kLongest = 40;
  std::string shown = Show(cp437Value.substr(0, kLongest));
  if (cp437Value.size() > kLongest) shown += "…";
  return "«" + shown + "»";
}

bool DigitsOnly(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// A ring of digits with zeros before it up to so many digits (none asked: as it is).
std::string Padded(const std::string& ring, int digits) {
  if (digits <= 0 || !DigitsOnly(ring) || ring.size() >= static_cast<size_t>(digits)) return ring;
  return std::string(static_cast<size_t>(digits) - ring.size(), '0') + ring;
}

// A season file of the import: the pairs already there and those the import puts in.
struct SeasonPlan {
  fs::path path;
  std::vector<PairRecord> pairs;
  long existing = 0, added = 0, replaced = 0;
  std::vector<uint8_t> taken;  // the pair numbers the sheet has given, by number
};

}  // namespace

// The names of a parent's and of a clutch's columns, made once rather than once a row.
struct ParentColumns {
  Sheet::Column criador, anilla, año, variedad, procedencia;
  ParentColumns(const Sheet& s, const std::string& w)
      : criador(s.Find(w + "_criador")),
        anilla(s.Find(w + "_anilla")),
        año(s.Find(w + "_año")),
        variedad(s.Find(w + "_variedad")),
        procedencia(s.Find(w + "_procedencia")) {}
};
struct ClutchColumns {
  Sheet::Column fecha, fecha_iso, huevos, fallados, nacidos, bajas, anillas;
  ClutchColumns(const Sheet& s, const std::string& p)
      : fecha(s.Find(p + "fecha")),
        fecha_iso(s.Find(p + "fecha_iso")),
        huevos(s.Find(p + "huevos")),
        fallados(s.Find(p + "fallados")),
        nacidos(s.Find(p + "nacidos")),
        bajas(s.Find(p + "bajas")),
        anillas(s.Find(p + "anillas")) {}
};

ImportReport ImportCsv(const fs::path& source, const fs::path& dataDir,
                       const ImportOptions& options) {
  ImportReport report;
  std::string error;
  std::error_code ec;
  // A workbook (zorvel exportar --libro, saved again by a spreadsheet) or a folder of CSV files.
  std::vector<WorkbookSheet> book;
  const bool workbook = IsWorkbookName(source) && fs::is_regular_file(source, ec);
  if (workbook && !ReadWorkbook(source, book, error)) {
    report.problems.push_back(error);
    return report;
  }
  Sheet people = workbook ? Sheet(book, "criadores", BreederColumns(), report)
                          : Sheet(source, "criadores.csv", BreederColumns(), report);
  Sheet cards = workbook ? Sheet(book, "parejas", PairColumns(), report)
                         : Sheet(source, "parejas.csv", PairColumns(), report);
  // The cards' columns, found once.
  const ParentColumns parentColumns[] = {ParentColumns(cards, "macho"),
                                         ParentColumns(cards, "hembra")};
  std::vector<ClutchColumns> clutchColumns;
  for (int k = 1; k <= 7; ++k)
    clutchColumns.emplace_back(cards, "puesta" + std::to_string(k) + "_");
  const Sheet::Column breederColumn = cards.Find("criador"), digitsColumn = cards.Find("cifras"),
                      seasonColumn = cards.Find("temporada"), statusColumn = cards.Find("estado"),
                      remarksColumn = cards.Find("observaciones"),
                      pairColumn = cards.Find("pareja");
  // While the rows are checked: the most digits each breeder's rings of digits have here (a
  // shorter one may be a ring a spreadsheet took for a number and stripped of its zeros), and the
  // cards each breeder and year have, so that each season's list of pairs is made at its size.
  std::map<std::string, size_t> widest, cardsFor;
  const auto yearDigits = [&](const CsvRow& row) {
    std::string digits = TrimBoth(cards.Get(row, digitsColumn));
    if (digits.empty()) {
      const std::string season = TrimBoth(cards.Get(row, seasonColumn));
      digits = season.size() > 3 ? season.substr(season.size() - 3) : season;
    }
    return digits;
  };
  const auto seasonKey = [](const std::string& number, const std::string& digits) {
    return ToUpper(number) + " " + digits;
  };
  people.CheckRows();
  // Worked out on the cores: each parent's breeder in capitals, when its ring is of digits, and
  // the card's breeder and year.
  struct Keys {
    std::string breeder[2], season;
    size_t digits[2] = {0, 0};
  };
  cards.CheckRows<Keys>(
      [&](const CsvRow& row, Keys& keys) {
        for (size_t w = 0; w < 2; ++w) {
          const std::string ring = TrimRight(cards.Get(row, parentColumns[w].anilla));
          keys.digits[w] = DigitsOnly(ring) ? ring.size() : 0;
          if (keys.digits[w])
            keys.breeder[w] = ToUpper(TrimRight(cards.Get(row, parentColumns[w].criador)));
        }
        keys.season = seasonKey(TrimRight(cards.Get(row, breederColumn)), yearDigits(row));
      },
      [&](const CsvRow&, Keys& keys) {
        for (size_t w = 0; w < 2; ++w)
          if (keys.digits[w]) {
            size_t& most = widest[keys.breeder[w]];
            most = std::max(most, keys.digits[w]);
          }
        ++cardsFor[keys.season];
      });
  if (!people.Usable() || !cards.Usable()) return report;

  std::vector<BreederRecord> breeders;
  const auto breederFile = DataFilePath(dataDir, kBreederFile);
  if (breederFile && fs::exists(*breederFile, ec) && !ReadAllBreeders(dataDir, breeders, error)) {
    report.problems.push_back(Show(error));
    return report;
  }
  // Breeder numbers are compared as the login compares them: in any case, one breeder.
  std::set<std::string> known;
  std::map<std::string, std::string> spelled;  // in capitals -> as enrolled
  for (const BreederRecord& b : breeders) {
    known.insert(Trimmed(b.breederNumber));
    spelled.emplace(ToUpper(Trimmed(b.breederNumber)), Trimmed(b.breederNumber));
  }

  std::set<std::string> seen;
  Notes peopleNotes;
  const Sheet::Column numberColumn = people.Find("numero"), nameColumn = people.Find("nombre"),
                      surnamesColumn = people.Find("apellidos"),
                      yearColumn = people.Find("ejercicio");
  people.ForEachRow([&](const CsvRow& row) {
    std::string number = people.Fitting(row, numberColumn, 4, peopleNotes);
    if (TrimBoth(number).empty()) {
      people.Problem(row, numberColumn, "falta el número de criador", peopleNotes);
      return;
    }
    // A number that names no file of its own, or a hidden one (".", ".."), is no breeder's.
    if (number[0] == '.' || !DataFilePath(dataDir, number + ".DAT")) {
      people.Problem(row, numberColumn, Quoted(number) + " no vale como número de criador",
                     peopleNotes);
      return;
    }
    if (const auto same = spelled.find(ToUpper(number));
        same != spelled.end() && same->second != number) {
      report.plan.push_back("El criador " + Show(number) + " es " + Show(same->second) +
                            ", ya inscrito: se conserva como está.");
      if (!seen.insert(same->second).second)
        people.Problem(row, numberColumn, "el criador " + Show(same->second) + " está dos veces",
                       peopleNotes);
      return;
    }
    if (!seen.insert(number).second) {
      people.Problem(row, numberColumn, "el criador " + Show(number) + " está dos veces",
                     peopleNotes);
      return;
    }
    BreederRecord b;
    Store(b.name, people.Fitting(row, nameColumn, 10, peopleNotes));
    Store(b.surnames, people.Fitting(row, surnamesColumn, 20, peopleNotes));
    Store(b.breederNumber, number);
    Blank(b.password);
    Blank(b.reserved);
    Store(b.workingYear, people.Fitting(row, yearColumn, 4, peopleNotes));
    if (known.count(number)) {
      report.plan.push_back("El criador " + Show(number) +
                            " ya está inscrito: se conserva como está.");
      return;
    }
    known.insert(number);
    spelled.emplace(ToUpper(number), number);
    breeders.push_back(b);
    ++report.breeders;
  });
  peopleNotes.TellTo(report);

  // The breeder of a card (as enrolled) and the name of its season file, from the breeder number
  // and the file's own year digits; false, told, when there is none.
  const auto destination = [&](const CsvRow& row, std::string& number, std::string& fileName,
                               std::string& key, Notes& notes) {
    number = TrimRight(cards.Get(row, breederColumn));
    if (TrimBoth(number).empty()) {
      cards.Problem(row, breederColumn, "falta el número de criador", notes);
      return false;
    }
    if (const auto same = spelled.find(ToUpper(number)); same != spelled.end())
      number = same->second;  // the enrolled spelling names the season file
    if (!known.count(number)) {
      cards.Problem(row, breederColumn,
                    "el criador " + Quoted(number) + " no está en criadores.csv", notes);
      return false;
    }
    const std::string digits = yearDigits(row);
    if (!DigitsOnly(digits) || digits.size() > 3) {
      cards.Problem(row, digitsColumn, Quoted(digits) + " no son las cifras de un año", notes);
      return false;
    }
    fileName = number + digits + ".DAT";
    key = seasonKey(number, digits);
    return true;
  };
  // A card as its row gives it, with what its row tells; worked out for rows side by side,
  // then taken in the sheet's order.
  struct Card {
    bool ok = false;
    std::string number, fileName, key;
    PairRecord r{};
    Notes notes;
  };
  const auto make = [&](const CsvRow& row, Card& card) {
    card.ok = destination(row, card.number, card.fileName, card.key, card.notes);
    if (!card.ok) return;
    PairRecord& r = card.r;
    r = PairRecord{};
    ClearPair(r);
    const std::string status = TrimBoth(cards.Get(row, statusColumn));
    if (status == "activa" || status.empty())
      r.status = Active;
    else if (status == "baja")
      r.status = Dropped;
    else
      r.status = cards.Count(row, statusColumn, card.notes);
    for (const ParentColumns& w : parentColumns) {
      ParentEntry& e = &w == &parentColumns[0] ? r.male : r.female;
      const std::string breeder = TrimRight(cards.Get(row, w.criador));
      const std::string typedRing = TrimRight(cards.Get(row, w.anilla));
      const std::string ring = Padded(typedRing, options.ringDigits);
      const auto most = options.ringDigits == 0 && DigitsOnly(ring) ? widest.find(ToUpper(breeder))
                                                                    : widest.end();
      if (most != widest.end() && ring.size() < most->second)
        cards.Warning(row, w.anilla,
                      "la anilla " + Show(ring) + " tiene menos cifras que las otras de " +
                          Show(breeder) + " (" + std::to_string(most->second) +
                          "): si la hoja le quitó los ceros, --anillas-con-ceros " +
                          std::to_string(most->second) + " los pone",
                      card.notes);
      // A ring written whole in its column (12AB-001) is not given its breeder twice.
      const bool whole = !breeder.empty() && ToUpper(ring).rfind(ToUpper(breeder) + "-", 0) == 0;
      const std::string written =
          breeder.empty() || whole || ring.empty() ? ring : breeder + "-" + ring;
      if (written.size() > sizeof e.ring)
        cards.Problem(row, w.anilla,
                      Quoted(ring) +
                          (whole || breeder.empty() ? "" : " con el criador " + Show(breeder)) +
                          " no cabe en la anilla (" + std::to_string(sizeof e.ring) +
                          " caracteres como mucho)",
                      card.notes);
      Store(e.ring, written);
      const std::string year = cards.Fitting(row, w.año, 4, card.notes);
      cards.Check(row, w.año, ParentYearProblem(year), card.notes);
      Store(e.year, year);
      Store(e.variety, cards.Fitting(row, w.variedad, 40, card.notes));
      Store(e.origin, cards.Fitting(row, w.procedencia, 35, card.notes));
    }
    for (int k = 1; k <= 7; ++k) {
      LayingEntry& c = r.clutches[k - 1];
      const ClutchColumns& p = clutchColumns[static_cast<size_t>(k - 1)];
      // As written when it fits the card; a spreadsheet's long or ISO form as dd/mm/aa; the ISO
      // column when the written one is empty.
      std::string typed = cards.Get(row, p.fecha);
      if (TrimBoth(typed).empty()) typed = cards.Get(row, p.fecha_iso);
      std::string date;
      cards.Check(row, p.fecha, SpreadsheetDateProblem(typed, date), card.notes);
      Store(c.date, date);
      c.eggs = cards.Count(row, p.huevos, card.notes);
      c.failed = cards.Count(row, p.fallados, card.notes);
      c.hatched = cards.Count(row, p.nacidos, card.notes);
      c.dead = cards.Count(row, p.bajas, card.notes);
      std::string rings = TrimRight(cards.Get(row, p.anillas));
      if (options.ringDigits > 0) {
        // Each young ring of digits padded too ("*" before one stays before it).
        std::string padded;
        for (size_t i = 0; i < rings.size();) {
          const size_t end = std::min(rings.find(' ', i), rings.size());
          std::string one = rings.substr(i, end - i);
          const bool star = !one.empty() && one[0] == '*';
          if (!one.empty())
            padded += (padded.empty() ? "" : " ") + std::string(star ? "*" : "") +
                      Padded(star ? one.substr(1) : one, options.ringDigits);
          i = end + 1;
        }
        rings = padded;
      }
      if (!cards.Check(row, p.anillas, WidthProblem(rings, 50), card.notes)) rings.resize(50);
      // Young rings are taken as written; those that name no bird of the base are told.
      for (size_t i = 0; i < rings.size();) {
        if (rings[i] == ' ') {
          ++i;
          continue;
        }
        const size_t end = std::min(rings.find(' ', i), rings.size());
        if (std::string ring = YoungRingProblem(card.number, rings.substr(i, end - i));
            !ring.empty())
          cards.Warning(row, p.anillas, Show(ring), card.notes);
        i = end;
      }
      Store(c.rings, rings);
    }
    Store(r.remarks, cards.Fitting(row, remarksColumn, 152, card.notes));
  };
  std::map<std::string, SeasonPlan> seasons;  // by file name
  std::map<std::string, std::optional<fs::path>> seasonPaths;
  // The last card's file: a sheet's cards mostly come a season at a time.
  std::string lastFile;
  const std::optional<fs::path>* lastPath = nullptr;
  SeasonPlan* lastPlan = nullptr;
  const auto take = [&](const CsvRow& row, Card& card) {
    if (!card.ok) return;
    const std::string& fileName = card.fileName;
    // Each season file's name is resolved once (a look in the folder), not once a row.
    if (!lastPath || fileName != lastFile) {
      auto found = seasonPaths.find(fileName);
      if (found == seasonPaths.end())
        found = seasonPaths.emplace(fileName, DataFilePath(dataDir, fileName)).first;
      lastFile = fileName;
      lastPath = &found->second;
      lastPlan = found->second ? &seasons[found->second->filename().string()] : nullptr;
    }
    const std::optional<fs::path>& path = *lastPath;
    if (!path) {
      card.notes = {};  // the card is not read further
      cards.Problem(row, breederColumn, "no da un nombre de archivo válido", card.notes);
      return;
    }
    card.notes.TellTo(report);
    const PairRecord& r = card.r;

    SeasonPlan& plan = *lastPlan;
    if (plan.path.empty()) {
      plan.path = *path;
      if (fs::exists(*path, ec) && !ReadSeasonPairs(*path, plan.pairs, error)) {
        report.problems.push_back(Show(error));
        return;
      }
      plan.existing = static_cast<long>(plan.pairs.size());
      plan.pairs.reserve(plan.pairs.size() + cardsFor[card.key]);
    }
    const std::string pairText = TrimBoth(cards.Get(row, pairColumn));
    long n = static_cast<long>(plan.pairs.size()) + 1;
    if (!pairText.empty()) {
      if (!DigitsOnly(pairText) || pairText.size() > 5 || std::stol(pairText) < 1) {
        cards.Problem(row, pairColumn, Quoted(pairText) + " no es un número de pareja", card.notes);
        return;
      }
      n = std::stol(pairText);
    }
    if (plan.taken.size() <= static_cast<size_t>(n)) plan.taken.resize(static_cast<size_t>(n) + 1);
    if (plan.taken[static_cast<size_t>(n)]) {
      cards.Problem(row, pairColumn,
                    "la pareja " + std::to_string(n) + " de " + plan.path.filename().string() +
                        " está dos veces",
                    card.notes);
      return;
    }
    plan.taken[static_cast<size_t>(n)] = 1;
    if (n <= static_cast<long>(plan.pairs.size())) {
      if (n <= plan.existing && !options.replace) {
        cards.Problem(row, pairColumn,
                      "la pareja " + std::to_string(n) + " de " + plan.path.filename().string() +
                          " ya existe; --reemplazar la cambia por esta",
                      card.notes);
        return;
      }
      plan.pairs[static_cast<size_t>(n - 1)] = r;
      ++plan.replaced;
    } else if (n == static_cast<long>(plan.pairs.size()) + 1) {
      plan.pairs.push_back(r);
      ++plan.added;
    } else {
      cards.Problem(row, pairColumn,
                    "falta la pareja " + std::to_string(plan.pairs.size() + 1) + " de " +
                        plan.path.filename().string() + " antes de la " + std::to_string(n),
                    card.notes);
      return;
    }
    ++report.pairs;
  };
  cards.ForEachRowSideBySide<Card>(make, [&](const CsvRow& row, Card& card) {
    take(row, card);
    card.notes.TellTo(report);
  });
  report.seasons = static_cast<long>(seasons.size());
  if (!report.problems.empty()) return report;

  if (report.breeders > 0)
    report.plan.push_back("CRIADOR.DAT: " + std::to_string(report.breeders) +
                          " criadores nuevos, sin clave de acceso");
  for (const auto& [name, plan] : seasons)
    report.plan.push_back(
        name + ": " + std::to_string(plan.added) + " parejas nuevas" +
        (plan.replaced ? ", " + std::to_string(plan.replaced) + " reemplazadas" : ""));
  if (options.dryRun) return report;

  // Every file whole under a temporary name first; then all of them go in, or none.
  FileSet set(dataDir, Tx("La importación"));
  if (report.breeders > 0) {
    const fs::path path = breederFile ? *breederFile : dataDir / kBreederFile;
    set.Add(path, TemporaryName(path.filename().string()))
        .Write(breeders.data(), breeders.size() * sizeof(BreederRecord));
  }
  for (const auto& [name, plan] : seasons)
    set.Add(plan.path, TemporaryName(name))
        .Write(plan.pairs.data(), plan.pairs.size() * sizeof(PairRecord));
  if (!set.Commit()) {
    report.failure = "no se puede escribir " + set.FailedFile().filename().string() + ": " +
                     Show(set.Reason()) + "; no se ha cambiado nada";
    return report;
  }
  report.written = true;
  return report;
}

bool WriteImportTemplate(const fs::path& destination, std::string& error) {
  std::error_code ec;
  if (fs::exists(destination, ec)) {
    error = "el destino " + destination.string() + " ya existe; no se sobrescribe nada";
    return false;
  }
  OutputFolder folder(destination);
  std::string reason = folder.Reason();
  // The header and a row of code page 437 values as the export writes them: numbers and dates
  // for the spreadsheet to read, the rest kept as text.
  const auto write = [&](const char* name, const std::vector<std::string>& columns,
                         const std::vector<std::string>& example) {
    std::string text(kUtf8Bom);
    CsvWriter csv(text);
    csv.Header(columns);
    // What each column holds, in a row the import passes over (it begins with "#").
    for (size_t i = 0; i < columns.size(); ++i)
      csv.Utf8((i == 0 ? "# " : "") + ColumnMeaning(columns[i]));
    csv.EndRow();
    for (size_t i = 0; i < example.size(); ++i) {
      if (IsNumberColumn(columns[i]))
        csv.Plain(example[i]);
      else
        csv.Text(example[i]);
    }
    csv.EndRow();
    OutputFile out(folder.Path() / name);
    if (out.Write(text) && out.Commit()) return true;
    reason = out.Reason();
    return false;
  };
  std::vector<std::string> pair = {"12AB", "2026", "026",     "",      "1", "activa",
                                   "12AB", "401",  "2025",    "Verde", "",  "12AB",
                                   "402",  "2025", "Isabela", ""};
  for (int k = 1; k <= 7; ++k) {
    const std::vector<std::string> clutch =
        k == 1
            ? std::vector<std::string>{"10/03/26", "2026-03-10", "4", "1", "3", "0", "501 502 503"}
            : std::vector<std::string>(7, "");
    pair.insert(pair.end(), clutch.begin(), clutch.end());
  }
  pair.push_back("Pareja de ejemplo: cambia esta fila por las tuyas");
  if (!folder.IsOpen() ||
      !write("criadores.csv", BreederColumns(), {"12AB", "Ana", "Ruiz Gil", "2026"}) ||
      !write("parejas.csv", PairColumns(), pair)) {
    error = "no se puede crear " + destination.string() + ": " + Show(reason);
    return false;
  }
  if (!folder.Commit()) {
    error = "no se puede crear " + destination.string() + ": " + Show(folder.Reason());
    return false;
  }
  return true;
}
