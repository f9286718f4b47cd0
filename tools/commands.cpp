#include "tools/commands.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "data/breeder_file.h"
#include "data/record_file.h"
#include "data/text_field.h"
#include "io/error_reason.h"
#include "text/cp437.h"
#include "text/spanish_numbers.h"
#include "tools/csv_export.h"
#include "tools/inbreeding.h"
#include "tools/pedigree_pdf.h"

namespace fs = std::filesystem;

namespace {

// What the options of a command set; each command's table says which it takes.
struct Arguments {
  fs::path dir = ".";
  std::vector<std::string> words;  // the positional ones
  bool help = false, pair = false;
  int generations = 0;
  std::string output;
  char delimiter = ',';
};

enum OptionId { kHelp = 'h', kOutput = 'o', kDir = 256, kPair, kGenerations, kDelimiter };

struct Option {
  const char* name;
  OptionId id;
  bool takesValue;
};
constexpr Option kHelpOption{"help", kHelp, false}, kDirOption{"dir", kDir, true};

struct Command {
  const char* name;
  const char* usage;  // the usage lines, shown with every usage error
  const char* help;   // what follows them in --help
  std::vector<Option> options;
  size_t fewestWords, mostWords;  // the positional arguments; --pair takes six
  int (*run)(const Arguments&);
};

constexpr int kUsageError = 2;

int Fail(const std::string& command, const std::string& utf8) {
  std::cerr << "zorvel " << command << ": " << utf8 << "\n";
  return 1;
}

int UsageError(const Command& c, const std::string& utf8) {
  const std::string usage = c.usage;
  std::cerr << "zorvel " << c.name << ": " << utf8 << "\n"
            << usage.substr(0, usage.find('\n') + 1) << "Prueba zorvel " << c.name << " --help\n";
  return kUsageError;
}

bool WholeNumber(const std::string& text, long lowest, long highest, long& value) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stol(text);
  return value >= lowest && value <= highest;
}

// A bird named as the search screens form its key: number upper-cased, ring, year.
std::string KeyOf(const std::string& number, const std::string& ring, const std::string& year) {
  return SearchBirdKey(Tx(number), Tx(ring), Tx(year));
}

std::string Show(const std::string& cp437Text) {
  return cp437::ToUtf8(cp437Text);
}

constexpr const char* kInbreedingUsage =
    "Uso: zorvel inbreeding NUMERO ANILLA AÑO [--generations N] [--dir DIR]\n"
    "     zorvel inbreeding --pair NUMERO ANILLA AÑO NUMERO ANILLA AÑO [--generations N]\n";
constexpr const char* kInbreedingHelp =
    "Calcula el coeficiente de consanguinidad de Wright (F) de un pájaro con el pedigrí de\n"
    "la base general (GTIPOS.DAT), o con --pair el que tendrían las crías de ese macho y esa\n"
    "hembra. Usa todo el pedigrí registrado, o sólo N generaciones (de 1 a 99). Los padres\n"
    "desconocidos cuentan como fundadores sin parentesco.\n";

constexpr const char* kPedigreeUsage =
    "Uso: zorvel pedigree NUMERO ANILLA AÑO [-o FICHERO.pdf] [--dir DIR]\n";
constexpr const char* kPedigreeHelp =
    "Crea un certificado de pedigrí en PDF (A4): el pájaro y cuatro generaciones de\n"
    "antepasados, con su coeficiente de consanguinidad y la fecha.\n";

constexpr const char* kExportUsage = "Uso: zorvel export [DESTINO] [--delimiter ';'] [--dir DIR]\n";
constexpr const char* kExportHelp =
    "Exporta los datos en CSV (UTF-8) para hojas de cálculo: criadores.csv (sin claves),\n"
    "parejas.csv y pajaros.csv. El destino por omisión es exportacion-AAAA-MM-DD/; un\n"
    "destino que ya existe y no está vacío no se toca, y una exportación que falla no deja\n"
    "nada. Usa --delimiter ';' si tu hoja de cálculo usa la coma decimal.\n";

int Inbreeding(const Arguments& a) {
  const BirdBaseReader base(a.dir, nullptr, false);
  if (base.Failed()) return Fail("inbreeding", Show(base.Error()));
  std::vector<std::string> keys;
  for (size_t i = 0; i < a.words.size(); i += 3)
    keys.push_back(KeyOf(a.words[i], a.words[i + 1], a.words[i + 2]));
  Pedigree pedigree;
  std::string error;
  // N generations of the bird's pedigree; of the young's, when a pair is asked about: then the
  // male and female are its first generation.
  const int depth = a.generations == 0 ? -1 : a.pair ? a.generations - 1 : a.generations;
  if (!pedigree.Load(base, keys, depth, error)) return Fail("inbreeding", Show(error));
  std::vector<int> nodes;
  for (const std::string& k : keys) {
    nodes.push_back(pedigree.NodeOf(k));
    if (nodes.back() < 0)
      return Fail("inbreeding", "el pájaro " + Show(k) + " no está en la base general de pájaros");
  }
  int sire = nodes[0], dam = a.pair ? nodes[1] : -1;
  if (!a.pair) {
    sire = pedigree.Sire(nodes[0]);
    dam = pedigree.Dam(nodes[0]);
    std::cout << "Pájaro: " << Show(keys[0]) << " (" << Show(pedigree.VarietyOf(nodes[0])) << ")\n";
  } else {
    std::cout << "Macho: " << Show(keys[0]) << "  Hembra: " << Show(keys[1]) << "\n";
  }
  const double f = pedigree.Kinship(sire, dam);
  std::cout << (a.pair ? "Coeficiente de consanguinidad de sus crías (F): "
                       : "Coeficiente de consanguinidad (F): ")
            << PercentText(f) << "\n";
  const int used =
      a.pair ? 1 + pedigree.GenerationsUsed({sire, dam}) : pedigree.GenerationsUsed(nodes);
  std::cout << "Generaciones de pedigrí usadas: " << used << "\n";
  const auto common = sire >= 0 && dam >= 0 ? pedigree.CommonAncestors(sire, dam)
                                            : std::vector<Pedigree::Contribution>{};
  if (common.empty()) {
    std::cout << "No hay antepasados comunes.\n";
  } else {
    std::cout << "Antepasados comunes y su aportación:\n";
    for (const auto& c : common)
      std::cout << "  " << Show(pedigree.KeyOf(c.ancestor)) << "  " << PercentText(c.value) << "\n";
  }
  return 0;
}

std::string Today(const char* format) {
  char text[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(text, sizeof text, format, &local);
  return text;
}

int PedigreeCertificate(const Arguments& a) {
  const BirdBaseReader base(a.dir, nullptr, false);
  if (base.Failed()) return Fail("pedigree", Show(base.Error()));
  const std::string key = KeyOf(a.words[0], a.words[1], a.words[2]);
  Pedigree pedigree;
  std::string error;
  if (!pedigree.Load(base, {key}, -1, error)) return Fail("pedigree", Show(error));
  const int bird = pedigree.NodeOf(key);
  if (bird < 0) return Fail("pedigree", "el pájaro " + Show(key) + " no está en la base general");
  PedigreeHeading heading{a.words[0], Today("%d/%m/%Y"), pedigree.Inbreeding(bird)};
  BreederRecord breeder{};
  const auto breederFile = DataFilePath(a.dir, kBreederFile);
  std::error_code ec;
  if (breederFile && fs::exists(*breederFile, ec) &&
      FindBreederIgnoringCase(a.dir, ToUpper(Tx(a.words[0])), breeder, error) == BreederFound)
    heading.breeder += " " + Show(Trimmed(breeder.name) + " " + Trimmed(breeder.surnames));
  const fs::path out =
      a.output.empty() ? fs::path("pedigri-" + Show(key) + ".pdf") : fs::path(a.output);
  if (!WritePedigreePdf(out, pedigree, bird, heading, error))
    return Fail("pedigree", "no se puede escribir " + out.string() + ": " + error);
  std::cout << "Certificado de pedigrí guardado en " << out.string() << "\n";
  return 0;
}

int Export(const Arguments& a) {
  const fs::path destination =
      a.words.empty() ? fs::path("exportacion-" + Today("%Y-%m-%d")) : fs::path(a.words[0]);
  ExportCounts counts;
  std::string error;
  if (!ExportCsv(a.dir, destination, a.delimiter, counts, error))
    return Fail("export", Show(error));
  std::cout << "Exportados " << counts.breeders << " criadores, " << counts.pairs << " parejas y "
            << counts.birds << " pájaros en " << destination.string() << "/\n";
  return 0;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"inbreeding",
       kInbreedingUsage,
       kInbreedingHelp,
       {kHelpOption, kDirOption, {"pair", kPair, false}, {"generations", kGenerations, true}},
       3,
       3,
       Inbreeding},
      {"pedigree",
       kPedigreeUsage,
       kPedigreeHelp,
       {kHelpOption, kDirOption, {"output", kOutput, true}},
       3,
       3,
       PedigreeCertificate},
      {"export",
       kExportUsage,
       kExportHelp,
       {kHelpOption, kDirOption, {"delimiter", kDelimiter, true}},
       0,
       1,
       Export},
  };
  return commands;
}

// The text of an option as typed, without its value: "--pair", "-o".
std::string OptionWord(const char* arg) {
  const std::string word = arg;
  return word.substr(0, word.find('='));
}

bool OfAnotherCommand(const Command& c, const std::string& word) {
  for (const Command& other : Commands()) {
    if (&other == &c) continue;
    for (const Option& o : other.options)
      if (word == std::string("--") + o.name ||
          (o.id < 256 && word == std::string("-") + char(o.id)))
        return true;
  }
  return false;
}

// Reads the command's options with its own table; returns -1 when all is well, otherwise the
// exit status of the usage error already told.
int ParseOptions(const Command& c, int argc, char** argv, Arguments& a) {
  std::vector<option> longOptions;
  std::string shortOptions = ":";  // a missing value is told apart from an unknown option
  for (const Option& o : c.options) {
    longOptions.push_back({o.name, o.takesValue ? required_argument : no_argument, nullptr, o.id});
    if (o.id < 256) shortOptions += std::string(1, char(o.id)) + (o.takesValue ? ":" : "");
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});
  opterr = 0;
  optind = 0;  // a fresh scan, as getopt needs after an earlier one
  std::vector<char*> args(argv + 1, argv + argc);  // the command word stands as the program
  const int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  int id;
  while ((id = getopt_long(n, args.data(), shortOptions.c_str(), longOptions.data(), nullptr)) !=
         -1) {
    const std::string word = OptionWord(args[optind - 1]);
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
      case kDir:
        a.dir = optarg;
        break;
      case kOutput:
        a.output = optarg;
        if (a.output.empty()) return UsageError(c, "a la opción " + word + " le falta su valor");
        break;
      case kGenerations: {
        long value = 0;
        if (!WholeNumber(optarg, 1, 99, value))
          return UsageError(c, "--generations va de 1 a 99, no " + std::string(optarg));
        a.generations = static_cast<int>(value);
        break;
      }
      case kDelimiter: {
        const std::string v = optarg;
        if (v.size() != 1 || v == "\"" || v == "\r" || v == "\n")
          return UsageError(c, "--delimiter es un solo carácter que no sea comillas: " + v);
        a.delimiter = v[0];
        break;
      }
      default:
        return UsageError(c, "opción desconocida: " + word);
    }
  }
  for (int i = optind; i < n; ++i) a.words.push_back(args[i]);
  return -1;
}

}  // namespace

const char* ToolsHelp() {
  return "Herramientas (cada una con su --help):\n"
         "  zorvel inbreeding NUMERO ANILLA AÑO   coeficiente de consanguinidad de un pájaro\n"
         "  zorvel inbreeding --pair M... H...    el que tendrían las crías de una pareja\n"
         "  zorvel pedigree NUMERO ANILLA AÑO     certificado de pedigrí en PDF\n"
         "  zorvel export [DESTINO]               los datos en CSV para hojas de cálculo\n";
}

bool RunToolCommand(int argc, char** argv, int& status) {
  if (argc < 2) return false;
  const std::string name = argv[1];
  const Command* command = nullptr;
  for (const Command& c : Commands())
    if (name == c.name) command = &c;
  if (!command) return false;
  const Command& c = *command;
  Arguments a;
  status = ParseOptions(c, argc, argv, a);
  if (status >= 0) return true;
  if (a.help) {
    std::cout << c.usage << c.help;
    status = 0;
    return true;
  }
  const size_t fewest = a.pair ? 6 : c.fewestWords, most = a.pair ? 6 : c.mostWords;
  if (a.words.size() < fewest) {
    status = UsageError(c, "faltan datos");
    return true;
  }
  if (a.words.size() > most) {
    status = UsageError(c, "sobran datos: " + a.words[most]);
    return true;
  }
  // The data folder must be one that can be read: an empty listing is no export.
  std::error_code ec;
  const bool folder = fs::is_directory(a.dir, ec);
  if (!folder || ::access(a.dir.c_str(), R_OK | X_OK) != 0) {
    const int err = folder ? errno : ec ? ec.value() : ENOTDIR;
    status = UsageError(
        c, "no se puede leer el directorio " + a.dir.string() + ": " + Show(ErrorReason(err)));
    return true;
  }
  status = c.run(a);
  return true;
}
