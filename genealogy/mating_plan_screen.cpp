// "[6] Plan de cruces": the males and hens of a season's cards (with birds added or taken away
// by ring), the males x hens table of the F of their young, and the least inbred plan.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "breeding/mating_plan.h"
#include "data/bird_base_origin.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "genealogy/genera.h"
#include "shell/field_editor.h"
#include "shell/field_sequence.h"
#include "shell/line_input.h"
#include "shell/print_screen.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "text/cp437.h"
#include "text/spanish_numbers.h"

namespace {

constexpr int kMalesPerPage = 12, kHensPerPage = 7, kPlanRows = 17;

struct Planner {
  std::string breeder, season;  // code page 437
  bool stale = false;           // the base no longer stands for the cards
  std::vector<std::string> males, hens;
  MatingParameters parameters;
  MatingTable table;
  MatingPlan plan;
};

std::string Cell(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

bool Work(Program& p, const BirdBaseReader& base, Planner& pl) {
  std::string error;
  if (!BuildMatingTable(base, pl.males, pl.hens, pl.table, error)) {
    ShowFailure(p, error);
    return false;
  }
  pl.plan = PlanMatings(pl.table.f, pl.parameters.perMale);
  return true;
}

void DrawFrameOf(Program& p, const Planner& pl, const char* view) {
  DrawScreenHeader(p);
  PrintAt(p, 1, 40, std::string(" PLAN DE CRUCES: ") + view + " ");
  if (pl.stale) {
    SetColourRole(p, RoleAttention);
    PrintAt(p, 2, 3, kStaleBaseLine);
    SetColourRole(p, RoleNormal);
  }
  p.console.MoveCursor(3, 3);
  p.console.PrintText(Tx("Temporada ") + pl.season + " del criador " + pl.breeder + ": " +
                      std::to_string(pl.males.size()) + " machos, " +
                      std::to_string(pl.hens.size()) + Tx(" hembras; umbral ") +
                      PercentText(pl.parameters.threshold));
  ShowHelpLine(p,
               " [AvPág RePág \x1A \x1B] mueven [P]lan [T]abla [A]ñadir [Q]uitar [I]mprime [Esc] ");
}

void DrawTable(Program& p, const Planner& pl, const BirdNames& names, size_t malePage,
               size_t henPage) {
  DrawFrameOf(p, pl, "TABLA");
  const MatingTable& t = pl.table;
  PrintAt(p, 4, 3, "F de las crías de cada macho con cada hembra, en %; media: su parentesco");
  PrintAt(p, 5, 3, "Macho");
  PrintAt(p, 5, 23, "media");
  const size_t firstHen = henPage * kHensPerPage, firstMale = malePage * kMalesPerPage;
  for (size_t h = firstHen; h < std::min(t.hens.size(), firstHen + kHensPerPage); ++h)
    PrintAt(p, 5, 30 + 7 * static_cast<int>(h - firstHen), Cell("H" + std::to_string(h + 1), 6));
  for (size_t m = firstMale; m < std::min(t.males.size(), firstMale + kMalesPerPage); ++m) {
    const int row = 6 + static_cast<int>(m - firstMale);
    p.console.MoveCursor(row, 3);
    p.console.PrintText(("M" + std::to_string(m + 1) + " " + names.Name(t.males[m])).substr(0, 19));
    PrintAt(p, row, 23, Cell(PercentFigure(t.maleMean[m]), 5));
    for (size_t h = firstHen; h < std::min(t.hens.size(), firstHen + kHensPerPage); ++h) {
      // From the threshold on, a cell stands out.
      SetColourRole(p, t.f[m][h] >= pl.parameters.threshold ? RoleMark : RoleNormal);
      PrintAt(p, row, 30 + 7 * static_cast<int>(h - firstHen), Cell(PercentFigure(t.f[m][h]), 6));
      SetColourRole(p, RoleNormal);
    }
  }
  // The hens of the page, named.
  for (size_t h = firstHen; h < std::min(t.hens.size(), firstHen + kHensPerPage); ++h) {
    const size_t k = h - firstHen;
    p.console.MoveCursor(19 + static_cast<int>(k / 3), 3 + 25 * static_cast<int>(k % 3));
    p.console.PrintText(("H" + std::to_string(h + 1) + " " + names.Name(t.hens[h]) + " " +
                         PercentFigure(t.henMean[h]))
                            .substr(0, 24));
  }
  const size_t malePages = (t.males.size() + kMalesPerPage - 1) / kMalesPerPage;
  const size_t henPages = (t.hens.size() + kHensPerPage - 1) / kHensPerPage;
  PrintAt(p, 23, 3,
          "Machos: página " + std::to_string(malePage + 1) + " de " + std::to_string(malePages) +
              "; hembras: página " + std::to_string(henPage + 1) + " de " +
              std::to_string(henPages));
}

void DrawPlan(Program& p, const Planner& pl, const BirdNames& names, size_t page) {
  DrawFrameOf(p, pl, "PLAN");
  const MatingTable& t = pl.table;
  p.console.MoveCursor(5, 3);
  p.console.PrintText(PlanHeading(pl.plan, pl.parameters));
  const size_t first = page * kPlanRows;
  for (size_t h = first; h < std::min(t.hens.size(), first + kPlanRows); ++h) {
    SetColourRole(p, PlanLineMarked(t, pl.plan, h, pl.parameters) ? RoleMark : RoleNormal);
    p.console.MoveCursor(6 + static_cast<int>(h - first), 3);
    p.console.PrintText(PlanLine(t, pl.plan, h, pl.parameters, names).substr(0, 76));
    SetColourRole(p, RoleNormal);
  }
  const size_t pages = (t.hens.size() + kPlanRows - 1) / kPlanRows;
  PrintAt(p, 23, 3, "Página " + std::to_string(page + 1) + " de " + std::to_string(pages));
}

// A bird typed on row 23 as the tools take it; empty when none.
std::string AskBird(Program& p, const char* question) {
  PrintAt(p, 23, 3, std::string(76, ' '));
  PrintAt(p, 23, 3, question);
  std::istringstream words(ReadLine(p, 30));
  std::vector<std::string> list;
  for (std::string w; words >> w;) list.push_back(ToUpper(w));
  size_t at = 0;
  const auto key = TakeBirdKey(list, at);
  return key && at == list.size() ? *key : std::string();
}

void AddBird(Program& p, const BirdBaseReader& base, Planner& pl) {
  const std::string key = AskBird(p, "Pájaro que añades (12AB-401 2026): ");
  if (key.empty()) return;
  if (!base.Find(key)) {
    ShowFailure(p,
                Tx("No está en la base general: ") + BirdNames::OfDataDirectory(p.dir).Name(key));
    return;
  }
  int sex = SexOnTheCards(p.dir, key);
  if (sex == 0) {
    PrintAt(p, 23, 3, std::string(76, ' '));
    PrintAt(p, 23, 3, "Las fichas no dicen qué es: ¿macho (M) o hembra (H)? ");
    const int k = ScanCode(WaitKey(p));
    sex = k == 'M' || k == 'm' ? 1 : k == 'H' || k == 'h' ? 2 : 0;
  }
  std::vector<std::string>& list = sex == 1 ? pl.males : pl.hens;
  if (sex != 0 && std::find(list.begin(), list.end(), key) == list.end()) list.push_back(key);
}

void RemoveBird(Planner& pl, const std::string& key) {
  for (std::vector<std::string>* list : {&pl.males, &pl.hens})
    list->erase(std::remove(list->begin(), list->end(), key), list->end());
}

void Print(Program& p, const Planner& pl, const BirdNames& names) {
  p.printer.Begin({"cruces",
                   "ZORVEL: plan de cruces " + cp437::ToUtf8(pl.season) + " del criador " +
                       cp437::ToUtf8(pl.breeder),
                   {}});
  std::string text =
      Tx("Plan de cruces del criador ") + pl.breeder + ", temporada " + pl.season + "\r\n\r\n";
  for (const std::string& line : MatingPlanLines(pl.table, pl.plan, pl.parameters, names))
    text += line + "\r\n";
  p.printer.Write(text + "\f\r\n");
  FinishPrintJob(p);
}

// The breeder, the season, the hens a male may take and the threshold; false when left. A value
// that is none is told, and the form comes back with what was typed.
bool AskSeason(Program& p, Planner& pl) {
  const MatingParameters defaults;
  std::vector<SequenceField> fields = {{7, 14, 4, 4, Whole(p.CurrentBreeder.breederNumber)},
                                       {7, 35, 4, 4, Whole(p.CurrentBreeder.workingYear)},
                                       {9, 24, 1, 1, PerMaleText(defaults.perMale)},
                                       {9, 42, 5, 5, ThresholdText(defaults.threshold)}};
  for (SequenceField& f : fields)
    for (char& c : f.text)
      if (c == '\0') c = ' ';
  while (true) {
    DrawScreenHeader(p);
    PrintAt(p, 3, 27, "Plan de cruces.");
    PrintAt(p, 5, 3, " Los machos y las hembras de las fichas de una temporada:");
    PrintAt(p, 7, 5, "Criador: ");
    PrintAt(p, 7, 30, "Año: ");
    PrintAt(p, 9, 5, "Hembras por macho: ");
    PrintAt(p, 9, 30, "Umbral (%): ");
    PrintAt(p, 24, 3, " Introduce los datos y pulsa [Intro] en cada uno, [Esc] para salir ");
    for (const SequenceField& f : fields) {
      p.console.MoveCursor(f.row, f.column);
      p.console.PrintText(f.text.substr(0, static_cast<size_t>(f.width)));
    }
    if (!RunFieldSequence(p, fields, [](int16_t result, size_t field, size_t count) {
          if (result == EditCancel) return FieldStep::Cancel;
          return field + 1 == count ? FieldStep::End : FieldStep::Next;
        }))
      return false;
    std::string problem;
    if (!ParsePerMale(fields[2].text, pl.parameters.perMale, problem)) {
      ShowFailure(p, Tx("Hembras por macho: ") + problem);
    } else if (!ParseThreshold(fields[3].text, pl.parameters.threshold, problem)) {
      ShowFailure(p, Tx("Umbral (%): ") + problem);
    } else {
      break;
    }
  }
  pl.breeder = ToUpper(TrimBoth(fields[0].text));
  pl.season = TrimBoth(fields[1].text);
  return true;
}

}  // namespace

void ShowMatingPlan(Program& p) {
  Planner pl;
  if (!AskSeason(p, pl)) return;
  char number[4], year[4];
  Store(number, pl.breeder);
  Store(year, pl.season);
  std::vector<PairRecord> cards;
  if (!ReadSeasonFor(p, number, year, cards)) return;
  SeasonCandidates(cards, pl.males, pl.hens);
  PrintAt(p, 12, 21, "Calculando... Espera un momento, por favor.");
  p.console.Present();
  const auto opened = OpenBirdBaseFor(p, nullptr, false);
  if (!opened) return;
  const BirdBaseReader& base = *opened;
  const BirdNames names = BirdNames::OfDataDirectory(p.dir);
  pl.stale = BirdBaseIsStale(p.dir);
  if (!Work(p, base, pl)) return;
  bool plan = false;
  size_t malePage = 0, henPage = 0, planPage = 0;
  while (true) {
    if (pl.males.empty() || pl.hens.empty()) {
      DrawFrameOf(p, pl, "TABLA");
      PrintAt(p, 6, 3, "Faltan machos o hembras: añádelos con [A].");
    } else if (plan) {
      DrawPlan(p, pl, names, planPage);
    } else {
      DrawTable(p, pl, names, malePage, henPage);
    }
    const std::string key = WaitKey(p);
    const int code = ScanCode(key);
    const size_t malePages =
        std::max<size_t>(1, (pl.males.size() + kMalesPerPage - 1) / kMalesPerPage);
    const size_t henPages = std::max<size_t>(1, (pl.hens.size() + kHensPerPage - 1) / kHensPerPage);
    const size_t planPages = std::max<size_t>(1, (pl.hens.size() + kPlanRows - 1) / kPlanRows);
    if (key == keys::Esc) return;
    if (keys::IsExtended(key)) {
      size_t& page = plan ? planPage : malePage;
      const size_t pages = plan ? planPages : malePages;
      if (code == scan::PgDn && page + 1 < pages) ++page;
      if (code == scan::PgUp && page > 0) --page;
      if (!plan && code == scan::Right && henPage + 1 < henPages) ++henPage;
      if (!plan && code == scan::Left && henPage > 0) --henPage;
      continue;
    }
    if (code == 'P' || code == 'p') plan = true;
    if (code == 'T' || code == 't') plan = false;
    if (code == 'I' || code == 'i') {
      if (!pl.males.empty() && !pl.hens.empty()) Print(p, pl, names);
      continue;
    }
    if (code == 'A' || code == 'a' || code == 'Q' || code == 'q') {
      if (code == 'A' || code == 'a')
        AddBird(p, base, pl);
      else
        RemoveBird(pl, AskBird(p, "Pájaro que quitas (12AB-401 2026): "));
      malePage = henPage = planPage = 0;
      if (!Work(p, base, pl)) return;
    }
  }
}
