#include "reports/pair_inbreeding.h"

#include <algorithm>

#include "data/bird_base.h"
#include "breeding/kinship.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "reports/report_input.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "text/cp437.h"
#include "text/spanish_numbers.h"

namespace {

constexpr double kMarked = 0.0625;  // the F of the young of first cousins
constexpr int kFirstRow = 6, kRowsPerPage = 16;

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::vector<PairInbreeding> RankPairsByInbreeding(const BirdBaseReader& base,
                                                  const std::vector<PairRecord>& pairs) {
  std::vector<PairInbreeding> out;
  for (size_t n = 0; n < pairs.size(); ++n) {
    PairInbreeding row{static_cast<long>(n) + 1,
                       AdultBirdKey(pairs[n].male.ring, pairs[n].male.year),
                       AdultBirdKey(pairs[n].female.ring, pairs[n].female.year), false, 0};
    std::vector<std::string> keys;
    for (const std::string& k : {row.male, row.hen})
      if (!k.empty()) keys.push_back(k);
    Pedigree pedigree;
    std::string error;
    if (!keys.empty() && pedigree.Load(base, keys, -1, error)) {
      const int m = pedigree.NodeOf(row.male), h = pedigree.NodeOf(row.hen);
      row.known = m >= 0 || h >= 0;
      row.f = pedigree.Kinship(m, h);
    }
    out.push_back(row);
  }
  std::stable_sort(out.begin(), out.end(), [](const PairInbreeding& a, const PairInbreeding& b) {
    if (a.known != b.known) return a.known;
    return a.f > b.f;
  });
  return out;
}

std::vector<std::string> PairInbreedingLines(const std::vector<PairInbreeding>& ranked,
                                             const BirdNames& names) {
  std::vector<std::string> lines;
  for (const PairInbreeding& r : ranked) {
    const std::string f = r.known ? PercentText(r.f) : Tx("sin pedigrí");
    lines.push_back(std::string(r.known && r.f >= kMarked ? "*" : " ") +
                    Padded(std::to_string(r.pair), 5) + " " + Padded(names.Name(r.male), 28) + " " +
                    Padded(names.Name(r.hen), 28) + " " + f);
  }
  return lines;
}

void ShowPairInbreeding(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 3, " Introduce criador y año: la consanguinidad de las crías de cada pareja.");
  std::vector<SequenceField> fields = {BreederNumberField(p)};
  PrintAt(p, 6, 30, "Año: ");
  fields.push_back({6, 36, 4, 4, EditableText(Whole(p.CurrentBreeder.workingYear))});
  const std::vector<bool> accepted = EditEachFieldOnce(p, fields);
  TakeBreederNumber(p, fields[0], accepted[0]);
  if (accepted[1]) Store(p.CurrentBreeder.workingYear, fields[1].text);
  const char(&number)[4] = p.CurrentBreeder.breederNumber;
  const char(&year)[4] = p.CurrentBreeder.workingYear;

  std::vector<PairRecord> pairs;
  if (!ReadSeasonFor(p, number, year, pairs)) return;
  const auto opened = OpenBirdBaseFor(p, nullptr, false);
  if (!opened) return;
  const BirdBaseReader& base = *opened;
  const BirdNames names = BirdNames::OfDataDirectory(p.dir);
  const std::vector<PairInbreeding> ranked = RankPairsByInbreeding(base, pairs);
  const std::vector<std::string> lines = PairInbreedingLines(ranked, names);
  const std::string heading = Tx("Criador ") + Trimmed(number) + Tx(", temporada ") +
                              std::string(year, 4) + ": " + std::to_string(pairs.size()) +
                              (pairs.size() == 1 ? " pareja" : " parejas");
  const std::string columns =
      Tx(" Pareja Macho                        Hembra                       F crías");

  size_t shown = 0;
  bool print = false;
  do {
    DrawScreenHeader(p);
    PrintAt(p, 1, 30, " CONSANGUINIDAD DE LAS PAREJAS ");
    p.console.MoveCursor(3, 3);
    p.console.PrintText(heading);
    PrintAt(p, 4, 3, "* = desde el 6,25 % (primos hermanos), en color de aviso");
    p.console.MoveCursor(5, 3);
    p.console.PrintText(columns);
    for (int row = kFirstRow; row < kFirstRow + kRowsPerPage && shown < lines.size();
         ++row, ++shown) {
      const PairInbreeding& r = ranked[shown];
      SetColourRole(p, r.known && r.f >= kMarked ? RoleAttention : RoleNormal);
      p.console.MoveCursor(row, 3);
      p.console.PrintText(lines[shown].substr(0, 76));
      SetColourRole(p, RoleNormal);
    }
    if (shown < lines.size()) {
      PrintAt(p, 23, 3, "Hay más: pulsa una tecla para ver la página siguiente");
      WaitKey(p);
    } else {
      print = AskAtBottom(p, RoleAttention, "¿Quieres imprimir la lista? (s/n) ") == 0;
    }
  } while (shown < lines.size());
  if (!print) return;
  p.printer.Begin({"consanguinidad",
                   "ZORVEL: consanguinidad " + cp437::ToUtf8(std::string(year, 4)) +
                       " del criador " + cp437::ToUtf8(Trimmed(number)),
                   {}});
  std::string text = Tx("        Consanguinidad de las crías de cada pareja\r\n        ") +
                     heading + "\r\n\r\n" + columns + "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  p.printer.Write(text + Tx("\r\n* = desde el 6,25 %\r\n\f\r\n"));
  FinishPrintJob(p);
}
