/*
 * Turns the words after the program's name into the run of one tool. RunToolCommand looks the
 * first word up in the Commands table, ParseOptions fills an Arguments from that command's own
 * options, and the row's run function does the work and returns the exit status. The same table
 * serves parsing, help, usage errors and the list of names and options, so a new option needs a
 * row there and a case in ParseOptions. Status 1 is a failure and 2 a usage error. Show turns code
 * page 437 texts into UTF-8 for the terminal; typed words are UTF-8 already.
 */
#include "tools/commands.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "breeding/base_inbreeding.h"
#include "breeding/inbreeding_summary.h"
#include "breeding/kinship.h"
#include "breeding/mating_plan.h"
#include "data/bird_base.h"
#include "data/bird_base_origin.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/bird_sexes.h"
#include "data/breeder_file.h"
#include "data/genetics_settings.h"
#include "data/mapped_file_guard.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "io/error_reason.h"
#include "io/folder_lock.h"
#include "io/output_file.h"
#include "print/breeding_chart.h"
#include "print/pedigree_certificate.h"
#include "text/cp437.h"
#include "text/spanish_numbers.h"
#include "tools/colour_commands.h"
#include "tools/csv_export.h"
#include "tools/csv_import.h"
#include "tools/xlsx_export.h"
#include "tools/xlsx_workbook.h"

namespace fs = std::filesystem;

namespace {

// What the options of a command set; each command's table says which it takes.
struct Arguments {
  fs::path dir = ".";
  std::vector<std::string> words;  // the positional ones
  bool help = false, pair = false, all = false, noBom = false, dryRun = false, replace = false;
  bool workbook = false;
  // Zero in either stands for not given: ParseOptions takes 1 to 99 generations and 2 to 9 ring
  // digits, so no typed value can be mistaken for it. Inbreeding reads zero generations as the
  // whole pedigree.
  int generations = 0, ringDigits = 0;
  MatingParameters plan;
  std::string output, templateFolder, csv;
  char delimiter = ',';
  // ParseOptions sets just the colour options in here; dir, words, csv and delimiter are parsed
  // into the fields above and copied over by ColoursCommand and CarriersCommand before the tool
  // runs.
  ColourArguments colour;  // zorvel colores and zorvel portadores
};

// Ids below 256 double as the letter of a short option: 'h' and 'o' are what getopt_long returns
// for -h and -o. The long-only options start at 256, beyond any one-byte character, so they cannot
// meet those letters, nor the '?' and ':' that getopt_long returns for errors. NamesOption and
// ParseOptions both test id < 256 to tell the two groups apart.
enum OptionId {
  kHelp = 'h',
  kOutput = 'o',
  kDir = 256,
  kPair,
  kGenerations,
  kDelimiter,
  kNoBom,
  kDryRun,
  kReplace,
  kRingDigits,
  kWorkbook,
  kTemplate,
  kPerMale,
  kThreshold,
  kCsv,
  kAll,
  kMaleVariety,
  kHenVariety,
  kPhase,
  kRecombination,
  kWithoutLethal,
  kCarriersView,
  kGenotypeView,
  kPedigree,
  kReview,
  kFrequency,
  kFrom
};

struct Option {
  const char* name;   // the Spanish name
  const char* alias;  // the English one kept for scripts; may be null
  OptionId id;
  bool takesValue;
};
constexpr Option kHelpOption{"ayuda", "help", kHelp, false}, kDirOption{"dir", nullptr, kDir, true};

// run is called by RunToolCommand once the options are parsed, --help is answered and the data
// folder is found readable, so a run function checks just its own words and combinations of
// options.
struct Command {
  const char* name;   // Spanish
  const char* alias;  // English, kept for scripts
  const char* usage;  // the usage lines, shown with every usage error
  const char* help;   // what follows them in --help
  std::vector<Option> options;
  int (*run)(const Arguments&);
};

constexpr int kUsageError = 2;

// Meant for code page 437 texts alone: a text already in UTF-8 would be converted twice, and the
// two bytes of an ñ would each come out as a character of their own.
std::string Show(const std::string& cp437Text) {
  return cp437::ToUtf8(cp437Text);
}

int Fail(const Command& c, const std::string& utf8) {
  std::cerr << "zorvel " << c.name << ": " << utf8 << "\n";
  return 1;
}

// The tools that read the bird base say when it no longer stands for the cards.
void WarnOfStaleBase(const Command& c, const fs::path& dir) {
  if (BirdBaseIsStale(dir))
    std::cerr << "zorvel " << c.name << ": aviso: " << kStaleBaseLine << "\n";
}

// Each usage text ends with its own line feed, so the hint about --ayuda starts on a new line.
int UsageError(const Command& c, const std::string& utf8) {
  std::cerr << "zorvel " << c.name << ": " << utf8 << "\n"
            << c.usage << "Prueba zorvel " << c.name << " --ayuda\n";
  return kUsageError;
}

// The six-digit limit keeps std::stol far from overflow, and the digit test refuses signs, blanks
// and decimals, so stol cannot throw. Leading zeros pass: "0012" reads as 12. value is written
// before the range is tested, so a false answer may still have changed it.
bool WholeNumber(const std::string& text, long lowest, long highest, long& value) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stol(text);
  return value >= lowest && value <= highest;
}

// The birds of the words: exactly count of them, or none when the words do not make that many.
std::vector<std::string> Birds(const std::vector<std::string>& words, size_t count) {
  // The words are turned into code page 437 one for one, so at counts the same in typed and in
  // words. A bird takes three words, or two with the ring as on the card; a word left over after
  // the last bird empties the answer, and the caller tells a usage error.
  std::vector<std::string> keys, typed;
  for (const std::string& w : words) typed.push_back(Tx(w));
  size_t at = 0;
  while (keys.size() < count) {
    const auto key = TakeBirdKey(typed, at);
    if (!key) return {};
    keys.push_back(*key);
  }
  return at == words.size() ? keys : std::vector<std::string>{};
}

// The result must fit in 31 characters and a closing zero; "%Y-%m-%d", the format Export uses,
// gives ten.
std::string Today(const char* format) {
  char text[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(text, sizeof text, format, &local);
  return text;
}

constexpr const char* kBirdWords = "CRIADOR ANILLA AÑO (o ANILLA-DE-FICHA AÑO)";

// Declared ahead because of a circle: the run functions look up their own row of the table for
// their messages, while the table, further down, holds pointers to those functions.
const Command& CommandNamed(const char* name);

// F of every bird of the base at once: the mean by year of birth, the twenty most inbred, and with
// --csv every bird's F.
int InbreedingOfAll(const Arguments& a) {
  // One pass over the birds gathers the totals by year, the twenty most inbred and the birds in a
  // loop; the printing follows, and with --csv a second pass fills the file. The usage checks
  // stand before the base is opened, so a wrong command line costs no reading.
  const Command& c = CommandNamed("consanguinidad");
  if (!a.words.empty()) return UsageError(c, "--todos no lleva pájaros: sobra " + a.words[0]);
  if (a.pair || a.generations)
    return UsageError(c,
                      "--todos usa todo el pedigrí de cada pájaro, sin --pareja ni --generaciones");
  const BirdBaseReader base(a.dir, nullptr, false);
  if (base.Failed()) return Fail(c, Show(base.Error()));
  WarnOfStaleBase(c, a.dir);
  // Worked out once and kept beside the base for every later question; read where it is kept,
  // without a copy of every bird's F.
  const auto kept = BaseInbreeding::Open(a.dir, base);
  // p refers to what kept holds or, when there is none, to an empty pedigree, so both must outlive
  // its last use. Its arrays run side by side: f[k], loop[k] and recordOfNode[k] speak of the same
  // bird, the last giving its record in the base.
  const BasePedigree none;
  const BasePedigree& p = kept ? kept->Pedigree() : none;
  const BirdNames names = BirdNames::OfDataDirectory(a.dir);
  // The key is a fixed field of 15 bytes, hence the explicit length: without it the view would run
  // on to the next zero byte.
  const auto key = [&](size_t k) {
    return std::string_view(base.At(p.recordOfNode[k]).birdKey, 15);
  };
  std::cout << "Consanguinidad (F) de los " << p.Size()
            << " pájaros de la base general, con todo su pedigrí\n\n";
  // By the year the key ends in; keys without one apart.
  struct Year {
    long birds = 0;
    double sum = 0, most = 0;
  };
  // The map sorts by year and -1 gathers the birds whose key gives none, so their row comes out
  // first. A year enters the map together with a bird, so t.birds is at least 1 when the mean is
  // divided below.
  std::map<long, Year> years;
  size_t loops = 0, firstLoop = 0;
  // The most inbred first; of equal F, the earlier in the base.
  const auto before = [&](size_t x, size_t y) {
    // Equal F is settled by the record number, so the same base gives the same list: of two birds
    // with F 0.25 in records 40 and 12, the one in 12 comes first. upper_bound and the comparison
    // with ranked.back() both rely on this one order.
    return p.f[x] != p.f[y] ? p.f[x] > p.f[y] : p.recordOfNode[x] < p.recordOfNode[y];
  };
  constexpr size_t kTop = 20;
  std::vector<size_t> ranked;  // the most inbred so far, in order
  for (size_t k = 0; k < p.Size(); ++k) {
    // A bird in a loop has no F to count, so it stays out of the means, the maxima and the
    // ranking. The post-increment makes the test true for the first such bird alone, whose name
    // serves as the example in the closing notice.
    if (p.loop[k]) {
      if (loops++ == 0) firstLoop = k;
      continue;
    }
    const std::string year(names.SplitViews(key(k)).year);
    long y = -1;
    // WholeNumber may leave a refused value in y: "0012" would read as 12, below 1000, and open a
    // year 12 unless y were set back.
    if (!WholeNumber(year, 1000, 9999, y)) y = -1;
    Year& t = years[y];
    ++t.birds;
    t.sum += p.f[k];
    t.most = std::max(t.most, p.f[k]);
    // ranked stays sorted and ends each turn with twenty birds at most. Once it is full, a bird
    // that does not come before the last is passed over; one that does goes into its place, making
    // 21 for a moment, and the last drops out. With the twentieth at F 0.10, a bird of 0.08 is
    // skipped and one of 0.12 pushes that twentieth out.
    if (ranked.size() == kTop && !before(k, ranked.back())) continue;
    ranked.insert(std::upper_bound(ranked.begin(), ranked.end(), k, before), k);
    if (ranked.size() > kTop) ranked.pop_back();
  }
  std::cout << "Año      Pájaros    F media   F máxima\n";
  for (const auto& [y, t] : years) {
    char line[96];
    std::snprintf(line, sizeof line, "%9ld  %9s  %9s\n", t.birds,
                  PercentText(t.sum / static_cast<double>(t.birds)).c_str(),
                  PercentText(t.most).c_str());
    // Both labels take seven columns, which keeps the figures in line: "sin año" fills them and a
    // four-digit year gets three blanks. The label stays outside snprintf, whose widths count
    // bytes and would take the ñ for two.
    std::cout << (y < 0 ? std::string("sin año") : std::to_string(y) + "   ") << line;
  }
  const size_t top = ranked.size();
  if (top > 0)
    std::cout << (top == 1 ? std::string("\nEl pájaro más consanguíneo:\n")
                           : "\nLos " + std::to_string(top) + " pájaros más consanguíneos:\n");
  for (size_t i = 0; i < top; ++i) {
    const BirdRecord& r = base.At(p.recordOfNode[ranked[i]]);
    char f[16];
    std::snprintf(f, sizeof f, "%8s", PercentText(p.f[ranked[i]]).c_str());
    std::cout << "  " << f << "  "
              << Show(names.Name(std::string_view(r.birdKey, 15), std::string_view(r.variety, 40)))
              << "\n";
  }
  if (loops > 0) {
    std::cout << "\nSin F, porque su pedigrí tiene un bucle (un pájaro figura como antepasado de "
                 "sí mismo): "
              << loops << (loops == 1 ? " pájaro" : " pájaros") << ", como "
              << Show(names.Name(key(firstLoop))) << ". Corrige sus fichas y regenera la "
              << "base.\n";
  }
  if (!a.csv.empty()) {
    std::vector<BirdInbreeding> birds;
    // Unlike the means and the ranking, the file takes the birds in a loop as well, marked by the
    // third field.
    birds.reserve(p.Size());
    for (size_t k = 0; k < p.Size(); ++k)
      birds.push_back({p.recordOfNode[k], p.f[k], p.loop[k] != 0});
    std::string error;
    if (!ExportInbreeding(a.csv, base, birds, names, error, a.delimiter))
      return Fail(c, Show(error));
    std::cout << "\nLa F de cada pájaro, guardada en " << a.csv << "\n";
  }
  return 0;
}

int Inbreeding(const Arguments& a) {
  if (a.all) return InbreedingOfAll(a);
  const Command& c = CommandNamed("consanguinidad");
  if (!a.csv.empty())
    return UsageError(c, "--csv va con --todos: el CSV es el de todos los pájaros");
  // --pareja asks for two birds, otherwise one is wanted. Birds gives an empty list for too few
  // words and for too many, so one test covers both.
  const std::vector<std::string> keys = Birds(a.words, a.pair ? 2 : 1);
  if (keys.empty())
    return UsageError(c, a.pair ? "--pareja pide dos pájaros: el macho y la hembra"
                                : std::string("pide un pájaro: ") + kBirdWords);
  const BirdBaseReader base(a.dir, nullptr, false);
  if (base.Failed()) return Fail(c, Show(base.Error()));
  WarnOfStaleBase(c, a.dir);
  const BirdNames names = BirdNames::OfDataDirectory(a.dir);
  // What is kept was worked out over the whole pedigree, so it is opened just when no limit of
  // generations was typed; with a limit SummarizeInbreeding gets a null pointer.
  const auto kept = a.generations ? nullptr : BaseInbreeding::Open(a.dir, base);
  const InbreedingSummary s = SummarizeInbreeding(base, keys, a.generations, kept.get());
  if (s.outcome != InbreedingSummary::Worked) return Fail(c, Show(SummaryFailure(s, names)));
  const InbreedingLines lines = SummaryLines(s, names);
  for (const std::string& bird : lines.birds) std::cout << Show(bird) << "\n";
  std::cout << Show(lines.f) << "\n"
            << Show(lines.generations) << "\n"
            << Show(lines.reference) << "\n"
            << Show(lines.common) << "\n";
  for (const InbreedingLines::Share& share : lines.shares)
    std::cout << "  " << Show(share.name) << "  " << Show(share.share) << "\n";
  return 0;
}

int PedigreeCertificate(const Arguments& a) {
  const Command& c = CommandNamed("pedigri");
  const std::vector<std::string> keys = Birds(a.words, 1);
  if (keys.empty()) return UsageError(c, std::string("pide un pájaro: ") + kBirdWords);
  const std::string& key = keys[0];
  const BirdBaseReader base(a.dir, nullptr, false);
  if (base.Failed()) return Fail(c, Show(base.Error()));
  WarnOfStaleBase(c, a.dir);
  const BirdNames names = BirdNames::OfDataDirectory(a.dir);
  const auto kept = BaseInbreeding::Open(a.dir, base);
  Pedigree pedigree;
  std::string error;
  // The kept pedigree goes along when there is one, otherwise null. A failed load is told as a
  // loop, naming the bird that LoopKey gives.
  if (!pedigree.Load(base, {key}, -1, error, 0, InbreedingMethod::Cheaper,
                     kept ? &kept->Pedigree() : nullptr))
    return Fail(c, Show(LoopText(names.Name(pedigree.LoopKey()))));
  // The certificate is drawn from the node number, so a key without a node has to end the command
  // here.
  const int bird = pedigree.NodeOf(key);
  if (bird < 0)
    return Fail(c, "el pájaro " + Show(names.Name(key)) + " no está en la base general");
  const fs::path out =
      a.output.empty() ? fs::path("pedigri-" + Show(TrimRight(key)) + ".pdf") : fs::path(a.output);
  // The PDF is built whole in memory before the output file is opened, so a certificate that
  // cannot be made leaves the destination alone. Write and Commit must both succeed before the
  // success line is printed.
  std::string pdf;
  if (!PedigreeCertificatePdf(pedigree, bird,
                              CertificateHeading(a.dir, base, names, key, kept.get()), pdf, error))
    return Fail(c, "no se puede crear el certificado: " + Show(error));
  OutputFile file(out);
  if (!file.Write(pdf) || !file.Commit())
    return Fail(c, "no se puede escribir " + out.string() + ": " + Show(file.Reason()));
  std::cout << "Certificado de pedigrí de " << Show(names.Name(key)) << " guardado en "
            << out.string() << "\n";
  return 0;
}

int Export(const Arguments& a) {
  const Command& c = CommandNamed("exportar");
  if (a.words.size() > 1) return UsageError(c, "sobran datos: " + a.words[1]);
  const fs::path destination =
      a.words.empty() ? fs::path("exportacion-" + Today("%Y-%m-%d") + (a.workbook ? ".xlsx" : ""))
                      : fs::path(a.words[0]);
  ExportCounts counts;
  std::string error;
  WarnOfStaleBase(c, a.dir);  // the birds are the base as it stands
  if (a.workbook) {
    // The test compares with the defaults, since Arguments does not record whether an option was
    // typed: --separador ',' passes, while another separator or --sin-bom is refused, as both
    // shape CSV files.
    if (a.delimiter != ',' || a.noBom)
      return UsageError(c, "--libro no lleva --separador ni --sin-bom");
    if (!ExportWorkbook(a.dir, destination, counts, error)) return Fail(c, Show(error));
    std::cout << "Exportados " << counts.breeders << " criadores, " << counts.pairs << " parejas y "
              << counts.birds << " pájaros en " << destination.string() << "\n";
    return 0;
  }
  if (!ExportCsv(a.dir, destination, {a.delimiter, !a.noBom}, counts, error))
    return Fail(c, Show(error));
  std::cout << "Exportados " << counts.breeders << " criadores, " << counts.pairs << " parejas y "
            << counts.birds << " pájaros en " << destination.string() << "/\n";
  return 0;
}

int Import(const Arguments& a) {
  const Command& c = CommandNamed("importar");
  // --plantilla is settled first and returns before the lock, since it writes to the folder it
  // names and not to the data folder.
  if (!a.templateFolder.empty()) {
    if (!a.words.empty()) return UsageError(c, "sobran datos: " + a.words[0]);
    std::string error;
    if (!WriteImportTemplate(a.templateFolder, error)) return Fail(c, error);
    std::cout << "Plantilla guardada en " << a.templateFolder << "/: criadores.csv y parejas.csv, "
              << "con una fila de ejemplo cada una.\n";
    return 0;
  }
  if (a.words.size() != 1)
    return UsageError(c, a.words.empty() ? "falta la carpeta con criadores.csv y parejas.csv"
                                         : "sobran datos: " + a.words[1]);
  // A writer like zorvel's screens: never while they are open on the folder, and never waiting.
  std::unique_ptr<FolderLock> lock;
  // A trial run takes no lock and leaves the pointer null, hence the test of lock before each use.
  // The pointer lives until the function returns, so the tidying and the import both happen under
  // the lock.
  if (!a.dryRun) lock = std::make_unique<FolderLock>(a.dir);
  if (lock && lock->state() == FolderLock::State::TakenByAnother)
    return Fail(c, "los datos de " + a.dir.string() + " están abiertos en ZORVEL" +
                       (lock->Holder().empty() ? "" : " (proceso " + lock->Holder() + ")") +
                       "; ciérralo antes de importar. No se ha escrito nada.");
  // A lock taken by another was told above with advice of its own; whatever other state is not
  // Held means no lock was gained, and going on would write without one.
  if (lock && lock->state() != FolderLock::State::Held)
    return Fail(c, "no se puede bloquear la carpeta " + a.dir.string() + ": " +
                       Show(lock->Reason()) + ". No se ha escrito nada.");
  // What an import or a deletion cut short left behind is mended before anything is read.
  if (lock)
    for (const std::string& told : TidyDataFolder(a.dir)) std::cerr << Show(told) << "\n";
  // The report is read in a fixed order: problems first, told one by one and ending the command,
  // then a failure, a single message that ends it too. The warnings, the plan and the counts are
  // printed once both are ruled out.
  const ImportReport report = ImportCsv(a.words[0], a.dir, {a.dryRun, a.replace, a.ringDigits});
  // Told at once: a sheet of a million rows may have as many lines to tell, and the error
  // stream writes each piece as it comes.
  const auto tell = [](const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all.append(l).push_back('\n');
    std::cerr << all;
  };
  if (!report.problems.empty()) {
    tell(report.problems);
    return Fail(c, std::to_string(report.problems.size()) +
                       (report.problems.size() == 1 ? " problema" : " problemas") +
                       "; no se ha escrito nada");
  }
  if (!report.failure.empty()) return Fail(c, report.failure);
  tell(report.warnings);
  for (const std::string& line : report.plan) std::cout << "  " << line << "\n";
  const std::string what = std::to_string(report.breeders) + " criadores y " +
                           std::to_string(report.pairs) + " parejas en " +
                           std::to_string(report.seasons) + " temporadas";
  // The same counts serve both runs. A trial stops here, before the advice on access keys and on
  // regenerating the base, which concerns data that has been written.
  if (a.dryRun) {
    std::cout << "Se importarían " << what << ". No se ha escrito nada (--prueba).\n";
    return 0;
  }
  std::cout << "Importados " << what << ".\n";
  if (report.breeders > 0)
    std::cout << "Los criadores importados no tienen clave de acceso: la primera entrada en\n"
                 "Gestión de parejas no la pide. Ponla en Gestión de archivos, [2] Cambiar\n"
                 "clave de acceso.\n";
  if (report.pairs > 0)
    std::cout << "Para ver su genealogía, regenera la base general (Consultas generales,\n"
                 "[3] Regenerar base).\n";
  return 0;
}

int MatingPlanCommand(const Arguments& a) {
  const Command& c = CommandNamed("cruces");
  if (a.words.size() != 2)
    return UsageError(c, a.words.size() < 2 ? "pide el criador y el año de la temporada"
                                            : "sobran datos: " + a.words[2]);
  long season = 0;
  if (!WholeNumber(a.words[1], 1, 9999, season))
    return UsageError(c, "el año de la temporada es un número de 1 a 9999, no " + a.words[1]);
  char number[4];
  // The typed number becomes code page 437 and capitals before it goes into the four-byte field.
  // That field has a fixed size and no promise of a closing zero, so the heading below reads it
  // through Whole.
  Store(number, ToUpper(Tx(a.words[0])));
  const BirdBaseReader base(a.dir, nullptr, false);
  if (base.Failed()) return Fail(c, Show(base.Error()));
  WarnOfStaleBase(c, a.dir);
  const BirdNames names = BirdNames::OfDataDirectory(a.dir);
  // The season's cards, or for a season not yet entered the birds the breeder has.
  const CardSexes sexes = SexesOnTheCards(a.dir);
  if (!sexes.error.empty()) return Fail(c, Show(sexes.error));
  const PlanCandidates candidates =
      CandidatesForSeason(a.dir, base, number, season, sexes, RememberedSexes::Of(a.dir));
  if (!candidates.error.empty()) return Fail(c, Show(candidates.error));
  std::cout << "Plan de cruces del criador " << Show(TrimRight(Whole(number))) << ", temporada "
            << season << "\n\n";
  const std::vector<std::string> lines = CandidateLines(candidates, base, names);
  // The first line is printed in either case, so CandidateLines has to give at least one. The
  // others follow just when the candidates do not come from the season's own cards.
  std::cout << Show(lines.front()) << "\n";
  if (!candidates.fromCards)
    for (size_t i = 1; i < lines.size(); ++i) std::cout << Show(lines[i]) << "\n";
  std::cout << "\n";
  // This stands after the candidates are printed, so the user sees what was found before reading
  // that males or hens are missing. A table needs at least one of each.
  if (candidates.males.empty() || candidates.hens.empty())
    return Fail(c,
                "faltan machos o hembras para un plan; las crías sin sexo conocido se marcan "
                "en la pantalla del plan (Consultas generales, 6, tecla S)");
  if (const std::string outside = OutsideTheBaseLine(base, candidates.males, candidates.hens);
      !outside.empty())
    std::cout << Show(outside) << "\n\n";
  MatingTable table;
  std::string error;
  const auto kept = BaseInbreeding::Open(a.dir, base);
  if (!BuildMatingTable(base, candidates.males, candidates.hens, table, error, kept.get()))
    return Fail(c, Show(error));
  // PlanMatings chooses from the table of F and the limit of hens per male alone. The threshold
  // reaches MatingPlanLines through a.plan but not the planning, so changing it alters what is
  // marked and not which pairs are chosen.
  const MatingPlan plan = PlanMatings(table.f, a.plan.perMale);
  for (const std::string& line : MatingPlanLines(table, plan, a.plan, names))
    std::cout << Show(line) << "\n";
  if (!a.csv.empty()) {
    if (!ExportMatingPlan(a.csv, table, plan, names, error, a.delimiter))
      return Fail(c, Show(error));
    std::cout << "\nTabla y plan guardados en " << a.csv << "/ (tabla.csv, plan.csv)\n";
  }
  return 0;
}

int StatisticsCommand(const Arguments& a) {
  const Command& c = CommandNamed("estadisticas");
  if (a.words.size() != 3)
    return UsageError(c, a.words.size() < 3
                             ? "pide el criador (o todos), el año de inicio y el final"
                             : "sobran datos: " + a.words[3]);
  long first = 0, last = 0;
  // The order of the two tests matters: the lowest final year allowed is first, which the left
  // test has set by the time the right one runs. A final year equal to the first passes.
  if (!WholeNumber(a.words[1], 1900, 2100, first) || !WholeNumber(a.words[2], first, 9999, last))
    return UsageError(c, "el año de inicio va de 1900 a 2100 y el final no es anterior");
  // The season files keep three digits of the year: 1000 years tell each file once.
  if (last - first >= 1000)
    return UsageError(c,
                      "el intervalo es de 1000 años como mucho (los archivos de parejas "
                      "guardan tres cifras del año)");
  std::string number = ToUpper(Tx(a.words[0]));
  const bool club = MeansTheClub(number);
  ChartData chart;
  std::string error;
  // A single breeder must be found in the breeder file before the chart is worked out, so a
  // mistyped number is told as such; a file that cannot be read has a message of its own. The club
  // has no one to look up, and ChartOf gets an empty number for it.
  if (!club) {
    BreederRecord enrolled{};
    const FindResult found = FindBreederIgnoringCase(a.dir, TrimBoth(number), enrolled, error);
    if (found == BreederFileFailed) return Fail(c, Show(error));
    if (found == BreederNotFound)
      return Fail(c, "el criador " + Show(TrimBoth(number)) + " no está inscrito");
  }
  // The tool holds no lock on the folder: it leaves the empty season files to the screens.
  if (!ChartOf(a.dir, club ? "" : number, first, last, chart, error, false))
    return Fail(c, Show(error));
  // The default file name keeps only the number's letters and digits: it is typed text.
  std::string who = club ? "club" : "";
  for (char ch : TrimBoth(number))
    if (std::isalnum(static_cast<unsigned char>(ch))) who += ch;
  const fs::path out =
      a.output.empty()
          ? fs::path("estadisticas-" + who + "-" + a.words[1] + "-" + a.words[2] + ".pdf")
          : fs::path(a.output);
  std::string pdf;
  if (!StatisticsChartPdf(chart, pdf, error)) return Fail(c, Show(error));
  OutputFile file(out);
  if (!file.Write(pdf) || !file.Commit())
    return Fail(c, "no se puede escribir " + out.string() + ": " + Show(file.Reason()));
  std::cout << chart.title << ": " << chart.statistics.seasons.size()
            << " temporadas con fichas; gráfico guardado en " << out.string() << "\n";
  // The name decides the form: one that IsWorkbookName accepts becomes a workbook, another a CSV
  // file with the chosen separator. The PDF is already saved by now, so a failure here ends with
  // status 1 but leaves the PDF in place.
  if (!a.csv.empty() && IsWorkbookName(a.csv)) {
    Workbook book(a.csv);
    if (book.IsOpen(error)) StatisticsRows(book.Sheet("estadisticas", StatisticsColumns()), chart);
    if (!book.Commit(error)) return Fail(c, Show(error));
    std::cout << "Cifras por temporada guardadas en " << a.csv << "\n";
  } else if (!a.csv.empty()) {
    OutputFile csv(a.csv);
    if (!csv.Write(StatisticsCsv(chart, a.delimiter)) || !csv.Commit())
      return Fail(c, "no se puede escribir " + a.csv + ": " + Show(csv.Reason()));
    std::cout << "Cifras por temporada guardadas en " << a.csv << "\n";
  }
  return 0;
}

// The voice of a command for the colour tools.
CommandVoice VoiceOf(const Command& c) {
  // The three functions keep a reference to c, so it must outlive the voice. The callers pass a
  // row of the Commands table, which lasts as long as the program.
  return {[&c](const std::string& text) { return UsageError(c, text); },
          [&c](const std::string& text) { return Fail(c, text); },
          [&c](const std::string& text) {
            std::cerr << "zorvel " << c.name << ": aviso: " << text << "\n";
          }};
}

int ColoursCommand(const Arguments& a) {
  // A copy, because the arguments come as const. The options shared with other commands were
  // parsed outside colour, so they are copied in here; without that the tool would work on the
  // current folder with no words.
  ColourArguments colour = a.colour;
  colour.delimiter = a.delimiter;
  colour.dir = a.dir;
  colour.words = a.words;
  colour.csv = a.csv;
  return RunColours(colour, VoiceOf(CommandNamed("colores")));
}

int CarriersCommand(const Arguments& a) {
  ColourArguments colour = a.colour;
  colour.delimiter = a.delimiter;
  colour.dir = a.dir;
  colour.words = a.words;
  colour.csv = a.csv;
  return RunCarriers(colour, VoiceOf(CommandNamed("portadores")));
}

const std::vector<Command>& Commands() {
  // Built on the first call and kept from then on, so the rows keep their addresses:
  // OfAnotherCommand compares them, RunToolCommand holds a pointer to one and VoiceOf a reference.
  static const std::vector<Command> commands = {
      {"consanguinidad",
       "inbreeding",
       "Uso: zorvel consanguinidad CRIADOR ANILLA AÑO [--generaciones N] [--dir DIR]\n"
       "     zorvel consanguinidad --pareja MACHO HEMBRA [--generaciones N] [--dir DIR]\n"
       "     zorvel consanguinidad --todos [--csv FICHERO.csv [--separador ';']] [--dir DIR]\n",
       "Calcula el coeficiente de consanguinidad de Wright (F) de un pájaro con el pedigrí de\n"
       "la base general (GTIPOS.DAT), o con --pareja el que tendrían las crías de ese macho y\n"
       "esa hembra. Un pájaro se escribe CRIADOR ANILLA AÑO (12AB 401 2026) o con la anilla\n"
       "como en la ficha y el año (12AB-401 2026). Usa todo el pedigrí registrado, o sólo N\n"
       "generaciones (de 1 a 99). Los padres desconocidos cuentan como fundadores sin\n"
       "parentesco. Con --todos calcula de una vez la F de todos los pájaros de la base: da\n"
       "la F media por año de nacimiento y los 20 pájaros más consanguíneos, y --csv guarda\n"
       "la F de cada uno para una hoja de cálculo.\n",
       {kHelpOption,
        kDirOption,
        {"pareja", "pair", kPair, false},
        {"generaciones", "generations", kGenerations, true},
        {"todos", "all", kAll, false},
        {"csv", nullptr, kCsv, true},
        {"separador", "delimiter", kDelimiter, true}},
       Inbreeding},
      {"pedigri",
       "pedigree",
       "Uso: zorvel pedigri CRIADOR ANILLA AÑO [-o FICHERO.pdf] [--dir DIR]\n",
       "Crea un certificado de pedigrí en PDF (A4): el pájaro y cuatro generaciones de\n"
       "antepasados, con su coeficiente de consanguinidad y la fecha. El pájaro se escribe\n"
       "también con la anilla como en la ficha y el año (12AB-401 2026). -o (o --salida) da\n"
       "el nombre del PDF.\n",
       {kHelpOption, kDirOption, {"salida", "output", kOutput, true}},
       PedigreeCertificate},
      {"exportar",
       "export",
       "Uso: zorvel exportar [DESTINO] [--separador ';'] [--sin-bom] [--dir DIR]\n"
       "     zorvel exportar --libro [DESTINO.xlsx] [--dir DIR]\n",
       "Exporta los datos en CSV (UTF-8) para hojas de cálculo: criadores.csv (sin claves),\n"
       "parejas.csv y pajaros.csv. El destino por omisión es exportacion-AAAA-MM-DD/; un\n"
       "destino que ya existe y no está vacío no se toca, y una exportación que falla no deja\n"
       "nada. Las anillas, las fechas como se escribieron y los números de criador van como\n"
       "texto (=\"001\"), para que la hoja no los cambie; cada fecha lleva al lado su forma\n"
       "AAAA-MM-DD. Usa --separador ';' si tu hoja de cálculo usa la coma decimal, y\n"
       "--sin-bom para quitar la marca que hace que la hoja lea bien los acentos. --libro\n"
       "escribe un libro .xlsx (exportacion-AAAA-MM-DD.xlsx) con una hoja por archivo: las\n"
       "anillas y las fechas como se escribieron como texto, las cifras como números, las\n"
       "fechas AAAA-MM-DD como fechas; la fila de títulos fija y con filtro.\n",
       {kHelpOption,
        kDirOption,
        {"separador", "delimiter", kDelimiter, true},
        {"sin-bom", nullptr, kNoBom, false},
        {"libro", nullptr, kWorkbook, false}},
       Export},
      {"cruces",
       nullptr,
       "Uso: zorvel cruces CRIADOR AÑO [--por-macho K] [--umbral P] [--csv DESTINO]\n"
       "                   [--separador ';'] [--dir DIR]\n",
       "El plan de cruces de una temporada: los machos y las hembras de sus fichas, la tabla\n"
       "de la consanguinidad (F) que tendrían las crías de cada macho con cada hembra, con\n"
       "el parentesco medio de cada pájaro, y el plan que da a cada hembra un macho (cada\n"
       "macho con K hembras como mucho, 2 si no se dice) con la F media de las crías más baja\n"
       "posible. Las casillas y parejas desde el umbral P (6,25 % si no se dice) se marcan con\n"
       "*. --csv guarda la tabla y el plan para una hoja de cálculo. Para una temporada que\n"
       "aún no tiene fichas, los candidatos son los adultos de las fichas de las dos últimas\n"
       "temporadas del criador y las crías de la última, con el sexo de las fichas o el dado\n"
       "en la lista de sexos de la pantalla del plan.\n",
       {kHelpOption,
        kDirOption,
        {"por-macho", nullptr, kPerMale, true},
        {"umbral", nullptr, kThreshold, true},
        {"csv", nullptr, kCsv, true},
        {"separador", "delimiter", kDelimiter, true}},
       MatingPlanCommand},
      {"estadisticas",
       nullptr,
       "Uso: zorvel estadisticas CRIADOR|todos INICIO FINAL [-o FICHERO.pdf] [--csv FICHERO.csv]\n"
       "                         [--separador ';']\n",
       "Las estadísticas de cría de un criador, o de todo el club con todos, como gráfico en\n"
       "un PDF A4 apaisado: por temporada, barras de huevos, fértiles, nacidos y criados, y\n"
       "los cuatro índices de la pantalla de estadísticas como líneas, con sus objetivos, y\n"
       "las cifras debajo. --csv guarda las cifras por temporada para una hoja de cálculo;\n"
       "con --separador ';', con la coma decimal, como las lee una hoja en español.\n",
       {kHelpOption,
        kDirOption,
        {"salida", "output", kOutput, true},
        {"csv", nullptr, kCsv, true},
        {"separador", "delimiter", kDelimiter, true}},
       StatisticsCommand},
      {"importar",
       nullptr,
       "Uso: zorvel importar ORIGEN [--prueba] [--reemplazar] [--anillas-con-ceros N] [--dir DIR]\n"
       "     zorvel importar --plantilla DESTINO\n",
       "Lee criadores.csv y parejas.csv de la carpeta ORIGEN (las columnas de zorvel\n"
       "exportar; con coma o punto y coma, en UTF-8 o Windows-1252), o las hojas criadores y\n"
       "parejas del libro ORIGEN.xlsx (el de zorvel exportar --libro, también guardado de\n"
       "nuevo por la hoja de cálculo), y escribe el archivo de\n"
       "criadores y los de parejas del directorio de datos. Cada problema se dice con su\n"
       "archivo, línea y columna, y mientras quede alguno no se escribe nada. --prueba dice\n"
       "lo que se crearía sin escribir; una ficha que ya existe sólo se cambia con\n"
       "--reemplazar. Los criadores importados no tienen clave de acceso. --plantilla crea\n"
       "una carpeta con los dos archivos, una fila que explica cada columna (empieza por #:\n"
       "la importación se la salta) y una fila de ejemplo.\n"
       "criadores.csv: numero (del criador, 12AB), nombre, apellidos, ejercicio (año en\n"
       "curso). parejas.csv: criador, temporada (año de cría), pareja (nº de ficha; vacía:\n"
       "la siguiente), estado (activa o baja); del macho y de la hembra, criador, anilla (401),\n"
       "año, variedad y procedencia; de cada puesta 1 a 7, fecha (10/03/26, 10/03/2026 o\n"
       "2026-03-10), huevos, fallados, nacidos, bajas y anillas de los pollos; y\n"
       "observaciones. Las columnas de las puestas que falten son puestas vacías. Una anilla\n"
       "de menos cifras que las demás del criador (la hoja le quitó los ceros: 1 por 001) se\n"
       "avisa y se guarda como está; --anillas-con-ceros 3 la rellena con ceros a 3 cifras.\n",
       {kHelpOption,
        kDirOption,
        {"prueba", nullptr, kDryRun, false},
        {"reemplazar", nullptr, kReplace, false},
        {"anillas-con-ceros", nullptr, kRingDigits, true},
        {"plantilla", nullptr, kTemplate, true}},
       Import},
      {"colores",
       nullptr,
       "Uso: zorvel colores --macho VARIEDAD --hembra VARIEDAD [--fase cis|trans|desconocida]\n"
       "                    [--recombinacion P] [--sin-letal] [--portadores|--genotipo]\n"
       "                    [--csv FICHERO [--separador ';']] [--dir DIR]\n"
       "     zorvel colores MACHO HEMBRA [--pedigri] [las mismas opciones]\n"
       "     zorvel colores --revisar [--csv FICHERO [--separador ';']] [--dir DIR]\n",
       "Los colores que dará una pareja: las crías machos y las hembras, cada clase con su\n"
       "fracción exacta y su porcentaje, la más frecuente primero. La variedad se escribe como\n"
       "en la ficha (\"Verde /bruno\", \"Ágata opal rojo mosaico\"), hasta 40 caracteres. Un\n"
       "pájaro se escribe CRIADOR ANILLA AÑO o con la anilla de la ficha y el año (12AB-401\n"
       "2026); su variedad sale de todas sus fichas. Lo que no se ve se supone sin factores.\n"
       "--portadores nombra también lo que llevan ocultos y --genotipo da el genotipo. --fase\n"
       "dice cómo lleva el macho dos portadores ligados al sexo: cis, en el mismo cromosoma;\n"
       "trans, uno en cada uno (desconocida si no se dice: mitad y mitad). --recombinacion da\n"
       "la de bruno-ágata (de 0 a 50 %, 3 si no se dice) y --sin-letal hace que el blanco\n"
       "dominante doble viva. Los demás ajustes están en ZORGEN.CFG (Consultas generales, 7,\n"
       "5). --csv guarda cada clase con su genotipo para una hoja de cálculo.\n"
       "--pedigri tiene en cuenta, para dos pájaros, lo que sus pedigríes y los colores de\n"
       "sus parientes dicen que llevan, y su parentesco. --revisar lista cada problema de los\n"
       "colores: variedades que no se entienden, fichas que no coinciden, familias cuyos\n"
       "colores no pueden ser y portadores anotados que el pedigrí desmiente.\n",
       {kHelpOption,
        kDirOption,
        {"macho", nullptr, kMaleVariety, true},
        {"hembra", nullptr, kHenVariety, true},
        {"fase", nullptr, kPhase, true},
        {"recombinacion", nullptr, kRecombination, true},
        {"sin-letal", nullptr, kWithoutLethal, false},
        {"portadores", nullptr, kCarriersView, false},
        {"genotipo", nullptr, kGenotypeView, false},
        {"pedigri", nullptr, kPedigree, false},
        {"revisar", nullptr, kReview, false},
        {"csv", nullptr, kCsv, true},
        {"separador", "delimiter", kDelimiter, true}},
       ColoursCommand},
      {"portadores",
       nullptr,
       "Uso: zorvel portadores FACTOR [PÁJARO] [--frecuencia P] [--desde P] [--csv FICHERO]\n"
       "                       [--separador ';'] [--dir DIR]\n",
       "Quién lleva un factor de color: la probabilidad exacta de mostrarlo y de llevarlo\n"
       "oculto de cada pájaro, según el pedigrí de la base general y los colores de todas las\n"
       "fichas. FACTOR es bruno, agata, satine, pastel, marfil, opal, onix, feo, topacio,\n"
       "eumo, cobalto, urucum, jaspe, blanco-recesivo o blanco-dominante. Sin PÁJARO, los\n"
       "pájaros de sexo conocido que lo llevan desde el --desde (50 % si no se dice; 0 los da\n"
       "todos), el más probable primero; con PÁJARO (CRIADOR ANILLA AÑO o 12AB-401 2026), lo\n"
       "que ese pájaro muestra y lleva. --frecuencia da la del factor en los fundadores (5 %\n"
       "si no se dice en ZORGEN.CFG). --csv guarda las filas para una hoja de cálculo.\n",
       {kHelpOption,
        kDirOption,
        {"frecuencia", nullptr, kFrequency, true},
        {"desde", nullptr, kFrom, true},
        {"csv", nullptr, kCsv, true},
        {"separador", "delimiter", kDelimiter, true}},
       CarriersCommand},
  };
  return commands;
}

const Command& CommandNamed(const char* name) {
  // Looks at the Spanish name alone, since the callers are the run functions with fixed names. A
  // name not in the table gives the first row, so a misspelt one would answer under another
  // command's name.
  for (const Command& c : Commands())
    if (std::string(c.name) == name) return c;
  return Commands().front();
}

// The text of an option as typed, without its value: "--pair", "-o".
std::string OptionWord(const char* arg) {
  // "--dir=/datos" gives "--dir"; without a "=" find returns npos and substr keeps the whole word.
  const std::string word = arg;
  return word.substr(0, word.find('='));
}

bool NamesOption(const Option& o, const std::string& word) {
  for (const char* n : {o.name, o.alias})
    if (n && word == std::string("--") + n) return true;
  return o.id < 256 && word == std::string("-") + char(o.id);
}

// Lets ParseOptions tell an option typed under the wrong command from one that exists nowhere. The
// row of c itself is left out by address.
bool OfAnotherCommand(const Command& c, const std::string& word) {
  for (const Command& other : Commands()) {
    if (&other == &c) continue;
    for (const Option& o : other.options)
      if (NamesOption(o, word)) return true;
  }
  return false;
}

// Reads the command's options with its own table; returns -1 when all is well, otherwise the
// exit status of the usage error already told.
int ParseOptions(const Command& c, int argc, char** argv, Arguments& a) {
  std::vector<option> longOptions;
  std::string shortOptions = ":";  // a missing value is told apart from an unknown option
  for (const Option& o : c.options) {
    for (const char* n : {o.name, o.alias})
      if (n)
        longOptions.push_back({n, o.takesValue ? required_argument : no_argument, nullptr, o.id});
    // A colon after the letter tells getopt_long that it takes a value: for pedigri, with 'h'
    // plain and 'o' taking one, the string ends up as ":ho:". Ids from 256 on have no letter and
    // are left out.
    if (o.id < 256) shortOptions += std::string(1, char(o.id)) + (o.takesValue ? ":" : "");
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});
  // Silences the messages of getopt itself; the cases below tell the errors in Spanish through
  // UsageError.
  opterr = 0;
  optind = 0;  // a fresh scan, as getopt needs after an earlier one
  // RunToolCommand has made sure that argc is at least 2. These are copies of the pointers, so
  // when getopt_long moves the words about, argv keeps its order; the null added below closes the
  // list as argv's own does.
  std::vector<char*> args(argv + 1, argv + argc);  // the command word stands as the program
  const int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  int id, longIndex = -1;
  while ((id = getopt_long(n, args.data(), shortOptions.c_str(), longOptions.data(), &longIndex)) !=
         -1) {
    // The option as typed, as far as getopt tells it: its own name once taken.
    std::string word = OptionWord(args[optind - 1]);
    // getopt_long accepts a long name cut short, so a taken option is named from the table:
    // "--gen" is told as "--generaciones". An alias has an entry of its own and keeps its English
    // name in the messages.
    if (id != '?' && id != ':')
      word = longIndex >= 0 ? std::string("--") + longOptions[longIndex].name
                            : std::string("-") + char(id);
    // getopt_long sets the index for long options and leaves it alone for short ones; without this
    // reset, a -o after a --dir would be told as --dir.
    longIndex = -1;
    const std::string value = optarg ? optarg : "";
    switch (id) {
      case '?':
        if (OfAnotherCommand(c, word))
          return UsageError(c, "la opción " + word + " no es de esta orden");
        return UsageError(c, "opción desconocida: " + word);
      case ':':
        return UsageError(c, "a la opción " + word + " le falta su valor");
      case kHelp:
        a.help = true;
        break;
      case kPair:
        a.pair = true;
        break;
      case kAll:
        a.all = true;
        break;
      case kNoBom:
        a.noBom = true;
        break;
      case kDryRun:
        a.dryRun = true;
        break;
      case kWorkbook:
        a.workbook = true;
        break;
      case kReplace:
        a.replace = true;
        break;
      case kDir:
        a.dir = value;
        break;
      case kOutput:
      case kTemplate:
        if (value.empty()) return UsageError(c, "a la opción " + word + " le falta su valor");
        (id == kOutput ? a.output : a.templateFolder) = value;
        break;
      case kRingDigits: {
        long v = 0;
        if (!WholeNumber(value, 2, 9, v))
          return UsageError(c, word + " va de 2 a 9 cifras, no " + value);
        a.ringDigits = static_cast<int>(v);
        break;
      }
      case kGenerations: {
        long v = 0;
        // Starting at 1 keeps zero free for its meaning in Arguments, no limit typed.
        if (!WholeNumber(value, 1, 99, v))
          return UsageError(c, word + " va de 1 a 99, no " + value);
        a.generations = static_cast<int>(v);
        break;
      }
      case kPerMale:
      case kThreshold: {
        std::string problem;
        // Both parsers work in code page 437, so the value goes in through Tx and the problem
        // comes out through Show.
        if (!(id == kPerMale ? ParsePerMale(Tx(value), a.plan.perMale, problem)
                             : ParseThreshold(Tx(value), a.plan.threshold, problem)))
          return UsageError(c, word + " " + Show(problem));
        break;
      }
      case kCsv:
        if (value.empty()) return UsageError(c, "a la opción " + word + " le falta su valor");
        a.csv = value;
        break;
      case kMaleVariety:
        a.colour.maleVariety = value;
        break;
      case kHenVariety:
        a.colour.henVariety = value;
        break;
      case kPhase:
        if (value == "cis")
          a.colour.phase = CockPhase::Cis;
        else if (value == "trans")
          a.colour.phase = CockPhase::Trans;
        else if (value == "desconocida")
          a.colour.phase = CockPhase::Unknown;
        else
          return UsageError(c, word + " es cis, trans o desconocida, no " + value);
        break;
      case kRecombination:
      case kFrequency:
      case kFrom: {
        // Percentages with one decimal at most, each in its range.
        const int lowest = id == kFrequency ? 1 : 0, highest = id == kFrom ? 1000 : 500;
        // All three are kept as whole tenths of a percent, so 500 is 50 % and two and a half
        // percent is 25. The recombination goes from 0 to 50 %, the frequency starts at a tenth,
        // and --desde reaches 100 %.
        int tenths = 0;
        if (!ParseTenths(value, lowest, highest, tenths))
          return UsageError(c, word + " va de " + TenthsText(lowest, true) + " a " +
                                   TenthsText(highest, true) +
                                   " (%), con un decimal como mucho, no " + value);
        (id == kRecombination ? a.colour.recombination
         : id == kFrequency   ? a.colour.frequency
                              : a.colour.from) = tenths;
        break;
      }
      case kWithoutLethal:
        a.colour.withoutLethal = true;
        break;
      case kCarriersView:
        a.colour.carriersView = true;
        break;
      case kGenotypeView:
        a.colour.genotypeView = true;
        break;
      case kPedigree:
        a.colour.pedigree = true;
        break;
      case kReview:
        a.colour.review = true;
        break;
      case kDelimiter:
        // The separator is one byte, so a character that takes two in UTF-8 fails the length test.
        // A quote or a line end would be confused with the marks that enclose cells and end rows;
        // a tab passes.
        if (value.size() != 1 || value == "\"" || value == "\r" || value == "\n")
          return UsageError(c, word + " es un solo carácter que no sea comillas: " + value);
        a.delimiter = value[0];
        break;
      default:
        return UsageError(c, "opción desconocida: " + word);
    }
  }
  // By default getopt_long moves the words that are no options to the end, from optind on, so
  // birds and options may be mixed on the command line.
  for (int i = optind; i < n; ++i) a.words.push_back(args[i]);
  return -1;
}

}  // namespace

const char* ToolsHelp() {
  return "Herramientas (cada una con su --ayuda):\n"
         "  zorvel consanguinidad CRIADOR ANILLA AÑO   consanguinidad de un pájaro\n"
         "  zorvel consanguinidad --pareja MACHO HEMBRA   la que tendrían sus crías\n"
         "  zorvel pedigri CRIADOR ANILLA AÑO          certificado de pedigrí en PDF\n"
         "  zorvel exportar [DESTINO]                  los datos en CSV para hojas de cálculo\n"
         "  zorvel importar ORIGEN                     los CSV de vuelta a los archivos\n"
         "  zorvel cruces CRIADOR AÑO                  el plan de cruces de una temporada\n"
         "  zorvel estadisticas CRIADOR INICIO FINAL   el gráfico de las temporadas\n"
         "  zorvel colores --macho V --hembra V        los colores que dará una pareja\n"
         "  zorvel colores --revisar                   los problemas de los colores\n"
         "  zorvel portadores FACTOR [PÁJARO]          quién lleva un factor de color\n"
         "Un pájaro se escribe también con la anilla de la ficha y el año: 12AB-401 2026.\n"
         "Todo CSV toma --separador ';': punto y coma y coma decimal, para una hoja en español.\n"
         "Los nombres en inglés (inbreeding, pedigree, export; --pair, --generations,\n"
         "--delimiter, --output) siguen valiendo.\n";
}

// False means that the first word names no tool, and status is left untouched for the caller to go
// on; true means the command was dealt with, well or badly, and status holds its exit status.
bool RunToolCommand(int argc, char** argv, int& status) {
  if (argc < 2) return false;
  const std::string name = argv[1];
  const Command* command = nullptr;
  for (const Command& c : Commands())
    if (name == c.name || (c.alias && name == c.alias)) command = &c;
  if (!command) return false;
  const Command& c = *command;
  Arguments a;
  status = ParseOptions(c, argc, argv, a);
  if (status >= 0) return true;
  // Help comes before the folder is looked at, so --ayuda works with no data at all. A wrong
  // option on the same line still wins, as parsing ends with its error.
  if (a.help) {
    std::cout << c.usage << c.help;
    status = 0;
    return true;
  }
  // The data folder must be one that can be read: an empty listing is no export.
  std::error_code ec;
  const bool folder = fs::is_directory(a.dir, ec);
  if (!folder || ::access(a.dir.c_str(), R_OK | X_OK) != 0) {
    // Picks the reason that fits: errno when the folder exists but access refused it, the error of
    // is_directory when it gave one, and ENOTDIR for a path that exists as something else.
    const int err = folder ? errno : ec ? ec.value() : ENOTDIR;
    status = UsageError(
        c, "no se puede leer el directorio " + a.dir.string() + ": " + Show(ErrorReason(err)));
    return true;
  }
  // The count is compared from before to after the run, since earlier reading may have raised it.
  // A change replaces the status the command returned, so a script sees 1 even when the output,
  // already printed by then, looks complete.
  const unsigned long faultsBefore = mapped_file_guard::Faults();
  status = c.run(a);
  // The base cut or replaced in place while it was read: what came out may be wrong.
  if (mapped_file_guard::Faults() != faultsBefore) {
    std::cerr << "zorvel " << c.name
              << ": la base general ha cambiado mientras se leía; vuelve a probar\n";
    status = 1;
  }
  return true;
}

// Read from the same table that parses the options, so a command or option added there shows up
// here by itself. Long names and their aliases come with the two dashes; the short letters are
// left out.
std::vector<ToolNames> ToolsAndOptions() {
  std::vector<ToolNames> out;
  for (const Command& c : Commands()) {
    ToolNames t;
    t.names.push_back(c.name);
    if (c.alias) t.names.push_back(c.alias);
    for (const Option& o : c.options) {
      t.options.push_back(std::string("--") + o.name);
      if (o.alias) t.options.push_back(std::string("--") + o.alias);
    }
    out.push_back(t);
  }
  return out;
}
