#include "tools/commands.h"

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
#include "shell/cp437.h"
#include "tools/csv_export.h"
#include "tools/inbreeding.h"
#include "tools/pedigree_pdf.h"

namespace fs = std::filesystem;

namespace {

struct Arguments {
  fs::path dir = ".";
  std::vector<std::string> words;  // the positional ones
  bool help = false, pair = false;
  int generations = 0;
  std::string output;
  char delimiter = ',';
  std::string bad;  // the first argument that could not be taken
};

Arguments Parse(int argc, char** argv) {
  Arguments a;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--pair") {
      a.pair = true;
    } else if (arg == "--dir" && hasValue) {
      a.dir = argv[++i];
    } else if (arg == "--generations" && hasValue) {
      const std::string v = argv[++i];
      a.generations = std::atoi(v.c_str());
      if (a.generations < 1 || v.find_first_not_of("0123456789") != std::string::npos)
        a.bad = "--generations " + v;
    } else if (arg == "-o" && hasValue) {
      a.output = argv[++i];
    } else if (arg == "--delimiter" && hasValue) {
      const std::string v = argv[++i];
      if (v.size() != 1 || v == "\"" || v == "\r" || v == "\n")
        a.bad = "--delimiter " + v;
      else
        a.delimiter = v[0];
    } else if (arg.rfind("--", 0) == 0) {
      a.bad = arg;
    } else {
      a.words.push_back(arg);
    }
  }
  return a;
}

std::string Percent(double f) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %%", f * 100);
  std::string s = text;
  for (char& c : s)
    if (c == '.') c = ',';  // the decimal comma of Spanish
  return s;
}

// A bird named as the search screens form its key: number upper-cased, ring, year.
std::string KeyOf(const std::string& number, const std::string& ring, const std::string& year) {
  return SearchBirdKey(Tx(number), Tx(ring), Tx(year));
}

std::string Show(const std::string& cp437Text) {
  return cp437::ToUtf8(cp437Text);
}

int Fail(const std::string& command, const std::string& utf8) {
  std::cerr << "zorvel " << command << ": " << utf8 << "\n";
  return 1;
}

constexpr const char* kInbreedingHelp =
    "Uso: zorvel inbreeding NUMERO ANILLA AÑO [--generations N] [--dir DIR]\n"
    "     zorvel inbreeding --pair NUMERO ANILLA AÑO NUMERO ANILLA AÑO [--generations N]\n"
    "Calcula el coeficiente de consanguinidad de Wright (F) de un pájaro con el pedigrí de\n"
    "la base general (GTIPOS.DAT), o con --pair el que tendrían las crías de ese macho y esa\n"
    "hembra. Usa todo el pedigrí registrado, o sólo N generaciones. Los padres desconocidos\n"
    "cuentan como fundadores sin parentesco.\n";

constexpr const char* kPedigreeHelp =
    "Uso: zorvel pedigree NUMERO ANILLA AÑO [-o FICHERO.pdf] [--dir DIR]\n"
    "Crea un certificado de pedigrí en PDF (A4): el pájaro y cuatro generaciones de\n"
    "antepasados, con su coeficiente de consanguinidad y la fecha.\n";

constexpr const char* kExportHelp =
    "Uso: zorvel export [DESTINO] [--delimiter ';'] [--dir DIR]\n"
    "Exporta los datos en CSV (UTF-8) para hojas de cálculo: criadores.csv (sin claves),\n"
    "parejas.csv y pajaros.csv. El destino por omisión es exportacion-AAAA-MM-DD/; un\n"
    "destino que ya existe y no está vacío no se toca. Usa --delimiter ';' si tu hoja de\n"
    "cálculo usa la coma decimal.\n";

int Inbreeding(const Arguments& a) {
  if (a.words.size() != (a.pair ? 6u : 3u))
    return Fail("inbreeding", "faltan o sobran datos (prueba zorvel inbreeding --help)");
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
            << Percent(f) << "\n";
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
      std::cout << "  " << Show(pedigree.KeyOf(c.ancestor)) << "  " << Percent(c.value) << "\n";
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
  if (a.words.size() != 3)
    return Fail("pedigree", "faltan o sobran datos (prueba zorvel pedigree --help)");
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
  if (a.words.size() > 1) return Fail("export", "sobran datos (prueba zorvel export --help)");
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
  const std::string command = argv[1];
  if (command != "inbreeding" && command != "pedigree" && command != "export") return false;
  const Arguments a = Parse(argc, argv);
  if (a.help) {
    std::cout << (command == "inbreeding" ? kInbreedingHelp
                  : command == "pedigree" ? kPedigreeHelp
                                          : kExportHelp);
    status = 0;
    return true;
  }
  if (!a.bad.empty()) {
    status = Fail(command, "argumento no reconocido: " + a.bad);
    return true;
  }
  status = command == "inbreeding" ? Inbreeding(a)
           : command == "pedigree" ? PedigreeCertificate(a)
                                   : Export(a);
  return true;
}
