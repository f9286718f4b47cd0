// "[6] Plan de cruces": the candidates of a season (its cards' males and hens, or for a season
// not yet entered the birds the breeder has), the males x hens table of the F of their young,
// the least inbred plan, the sexes of the young, and the plan kept as the season's first cards.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "breeding/bird_colours.h"
#include "breeding/colour_pairing.h"
#include "breeding/mating_plan.h"
#include "data/bird_base.h"
#include "data/bird_base_origin.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/bird_sexes.h"
#include "data/card_lookups.h"
#include "data/genetics_settings.h"
#include "data/record_file.h"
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

// These follow from the rows and columns of the drawing functions. Twelve males fill rows 6 to 17,
// seven hens fill columns 30 to 77 in steps of 7, eight pairs at two rows each fill rows 6 to 21,
// and a list fills rows 5 to 21. Row 22 is left for the page line.
constexpr int kMalesPerPage = 12, kHensPerPage = 7, kPlanPairs = 8, kListRows = 17;

enum class View { Candidates, Table, Plan };

// What the views draw from. AskSeason and ShowMatingPlan fill in the question, Gather reads the
// candidates, sexes and colour records, and Work derives the lists, table, plan, colours and
// marks. After a change to the candidates or to the birds added or removed, the derived part is
// out of date until Work runs again.
struct Planner {
  std::string breeder, season;  // code page 437, as typed
  // The breeder and the season as fixed fields, filled by Store from the texts above; a full one
  // has no room for a terminator. They go into the season file's name.
  char number[4]{}, seasonField[4]{};
  long year = 0;
  bool stale = false;  // the base no longer stands for the cards
  PlanCandidates candidates;
  std::vector<std::string> addedMales, addedHens, removed;  // by hand, kept over a new gathering
  // Birds are matched by position: index h means the same hen here, in table.hens, in
  // plan.maleOfHen and in colours.
  std::vector<std::string> males, hens;
  MatingParameters parameters;
  MatingTable table;
  MatingPlan plan;
  CardSexes cardSexes;
  RememberedSexes sexes;
  ColourRecords colourRecords;
  std::vector<std::string> colours;  // of each hen's young with her male (code page 437)
  std::string outsideLine;           // the candidates the base does not hold, told
  std::vector<bool> outside;         // each candidate's mark: males, then hens
  bool stopped = false;              // [Esc] while the base's F was worked out
};

// Pads on the left, so that figures line up on the right: "H3" in a width of 6 gets four blanks
// before it. A longer text is left uncut.
std::string Cell(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

bool Has(const std::vector<std::string>& list, const std::string& key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// The males and hens: the candidates and the birds added by hand, less those taken away.
void MakeLists(Planner& pl) {
  // The tuples hold pointers, so the Planner's own lists are rewritten. A removal wins over both
  // sources, and a bird that is both candidate and added is listed once: candidates A and B, added
  // B and C, removed A give B, C.
  for (auto [list, from, added] : {std::tuple{&pl.males, &pl.candidates.males, &pl.addedMales},
                                   std::tuple{&pl.hens, &pl.candidates.hens, &pl.addedHens}}) {
    list->clear();
    for (const std::vector<std::string>* source : {from, added})
      for (const std::string& key : *source)
        if (!Has(pl.removed, key) && !Has(*list, key)) list->push_back(key);
  }
}

// Derives everything that depends on the lists, each step using the one before. False leaves no
// usable plan: either stopped is set, because the base's F was not worked out, or the table failed
// and the error has been shown. Callers tell the two apart by stopped.
bool Work(Program& p, const BirdBaseReader& base, Planner& pl) {
  MakeLists(pl);
  std::string error;
  pl.outsideLine = OutsideTheBaseLine(base, pl.males, pl.hens, &pl.outside);
  std::shared_ptr<const BaseInbreeding> kept;
  if (!OpenInbreedingFor(p, base, 13, kept)) {
    pl.stopped = true;
    return false;
  }
  if (!BuildMatingTable(base, pl.males, pl.hens, pl.table, error, kept.get())) {
    ShowFailure(p, error);
    return false;
  }
  // Only the F of the pairs and the number of hens a male may take go in; the threshold plays no
  // part here.
  pl.plan = PlanMatings(pl.table.f, pl.parameters.perMale);
  // The likeliest colours of each planned pair's young.
  const GeneticsSettings settings = ReadGeneticsSettings(p.dir).settings;
  const BirdNames names = BirdNames::OfDataDirectory(p.dir);
  // One text for each hen, emptied first: a hen with no male (a negative index in the plan) keeps
  // an empty one, which DrawPlan takes as nothing to print.
  pl.colours.assign(pl.hens.size(), "");
  for (size_t h = 0; h < pl.plan.maleOfHen.size(); ++h)
    if (const int m = pl.plan.maleOfHen[h]; m >= 0)
      pl.colours[h] = Tx(LikeliestColoursOfBirds(pl.colourRecords, base, names, pl.table.males[m],
                                                 pl.table.hens[h], settings));
  return true;
}

// False, once told, when a season file cannot be read.
bool Gather(Program& p, const BirdBaseReader& base, Planner& pl) {
  // The sexes on the cards and the remembered ones are read first because the candidates are
  // chosen with them.
  pl.cardSexes = SexesOnTheCards(p.dir);
  pl.sexes = RememberedSexes::Of(p.dir);
  pl.candidates = CandidatesForSeason(p.dir, base, pl.number, pl.year, pl.cardSexes, pl.sexes);
  pl.colourRecords = ColourRecordsOf(p.dir);
  // An error of the candidates is told ahead of one from the sexes on the cards.
  const std::string& error =
      !pl.candidates.error.empty() ? pl.candidates.error : pl.cardSexes.error;
  if (error.empty()) return true;
  ShowFailure(p, Tx("No se puede leer un archivo de parejas. ") + error);
  return false;
}

// The frame of the three views: title, stale warning, season line, the line on birds outside the
// base, and help. A view calls it first and then draws on rows 4 to 22.
void DrawFrameOf(Program& p, const Planner& pl, const char* view) {
  DrawScreenHeader(p);
  PrintAt(p, 1, 40, std::string(" PLAN DE CRUCES: ") + view + " ");
  if (pl.stale) {
    SetColourRole(p, RoleAttention);
    PrintAt(p, 2, 3, kStaleBaseLine);
    SetColourRole(p, RoleNormal);
  }
  // PrintText is given code page 437, as the breeder and season are held, so accented literals
  // pass through Tx; PrintAt is given UTF-8, which is why SaveCards converts the season for it.
  p.console.MoveCursor(3, 3);
  p.console.PrintText(Tx("Plan de la temporada ") + pl.season + " del criador " + pl.breeder +
                      ": " + std::to_string(pl.males.size()) + " machos, " +
                      std::to_string(pl.hens.size()) + Tx(" hembras; umbral ") +
                      PercentText(pl.parameters.threshold));
  if (!pl.outsideLine.empty()) {
    // Their F counts as of birds with no parents: told, and each marked "?" in the table.
    SetColourRole(p, RoleAttention);
    p.console.MoveCursor(23, 3);
    p.console.PrintText(pl.outsideLine.substr(0, 76));
    SetColourRole(p, RoleNormal);
  }
  ShowHelpLine(p, " [C]andidatos [T]abla [P]lan [A]ñade [Q]uita [S]exos [G]uarda [I]mprime ");
}

// The page counts from 0 in the code and from 1 on the screen.
void PageLine(Program& p, size_t page, size_t pages, const char* keys) {
  PrintAt(p, 22, 3, "Página " + std::to_string(page + 1) + " de " + std::to_string(pages) + keys);
}

// Rounds up and gives at least one page: with 17 to a page, 0 and 17 items make one page, 18 make
// two. The page line thus has a valid total for an empty list.
size_t Pages(size_t items, size_t perPage) {
  return std::max<size_t>(1, (items + perPage - 1) / perPage);
}

void DrawCandidates(Program& p, const Planner& pl, const std::vector<std::string>& lines,
                    size_t page) {
  DrawFrameOf(p, pl, "CANDIDATOS");
  const size_t first = page * kListRows;
  for (size_t i = first; i < std::min(lines.size(), first + kListRows); ++i) {
    p.console.MoveCursor(5 + static_cast<int>(i - first), 3);
    p.console.PrintText(lines[i].substr(0, 76));
  }
  PageLine(p, page, Pages(lines.size(), kListRows), " (AvPág RePág); [Esc] sale");
}

// Males are paged down the rows and hens across the columns, independently. Figures are read by a
// bird's index in the whole table, while its place on the screen comes from that index less the
// first of the page: on the second page of hens, H8 stands at column 30.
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
    const bool out = m < pl.outside.size() && pl.outside[m];
    // The mean begins at column 23. A name that needs the "?" is cut one character shorter, so the
    // mark itself is not lost and a blank remains before the mean.
    p.console.PrintText(
        ("M" + std::to_string(m + 1) + " " + names.Name(t.males[m])).substr(0, out ? 18 : 19) +
        (out ? "?" : ""));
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
    // Three hens to a row, 25 columns apart, so seven take rows 19 to 21: the fifth (k = 4) stands
    // on row 20 at column 28. The cut at 24 characters leaves a blank between neighbours.
    p.console.MoveCursor(19 + static_cast<int>(k / 3), 3 + 25 * static_cast<int>(k % 3));
    // The hens' marks come after those of all the males: with 5 males, the third hen's mark is at
    // index 7.
    const size_t at = t.males.size() + h;
    const bool out = at < pl.outside.size() && pl.outside[at];
    p.console.PrintText(("H" + std::to_string(h + 1) + " " + names.Name(t.hens[h]) +
                         (out ? "? " : " ") + PercentFigure(t.henMean[h]))
                            .substr(0, 24));
  }
  PrintAt(p, 22, 3,
          "Machos: página " + std::to_string(malePage + 1) + " de " +
              std::to_string(Pages(t.males.size(), kMalesPerPage)) +
              " (AvPág RePág); hembras: " + std::to_string(henPage + 1) + " de " +
              std::to_string(Pages(t.hens.size(), kHensPerPage)) + " (\x1A \x1B)");
}

// Pages count hens, not pairs, so a hen left without a male has her line too.
void DrawPlan(Program& p, const Planner& pl, const BirdNames& names, size_t page) {
  DrawFrameOf(p, pl, "PLAN");
  const MatingTable& t = pl.table;
  p.console.MoveCursor(4, 3);
  p.console.PrintText(PlanHeading(pl.plan, pl.parameters).substr(0, 76));
  p.console.MoveCursor(5, 3);
  p.console.PrintText(PlanMarks(t, pl.plan, pl.parameters).substr(0, 76));
  const size_t first = page * kPlanPairs;
  for (size_t h = first; h < std::min(t.hens.size(), first + kPlanPairs); ++h) {
    // Two rows to a hen, the second for the colours: the fourth of a page has rows 12 and 13.
    const int row = 6 + 2 * static_cast<int>(h - first);
    SetColourRole(p, PlanLineMarked(t, pl.plan, h, pl.parameters) ? RoleMark : RoleNormal);
    p.console.MoveCursor(row, 3);
    p.console.PrintText(PlanLine(t, pl.plan, h, pl.parameters, names).substr(0, 76));
    SetColourRole(p, RoleNormal);
    // Under each pair, the colours its young will most likely have.
    if (!pl.colours[h].empty()) {
      p.console.MoveCursor(row + 1, 5);
      p.console.PrintText((Tx("Colores: ") + pl.colours[h]).substr(0, 74));
    }
  }
  PageLine(p, page, Pages(t.hens.size(), kPlanPairs), " (AvPág RePág)");
}

// A bird typed on row 23 as the tools take it; empty when none.
std::string AskBird(Program& p, const char* question) {
  // Row 23 may still hold the line on outside birds or a longer question, so it is blanked to its
  // full width first.
  PrintAt(p, 23, 3, std::string(76, ' '));
  PrintAt(p, 23, 3, question);
  std::istringstream words(ReadLine(p, 30));
  std::vector<std::string> list;
  for (std::string w; words >> w;) list.push_back(ToUpper(w));
  size_t at = 0;
  const auto key = TakeBirdKey(list, at);
  // The whole answer has to be one key: words left over after it make the result empty, as if
  // nothing had been typed.
  return key && at == list.size() ? *key : std::string();
}

// Keeps a sex the breeder answered; told when it cannot be kept.
void Remember(Program& p, Planner& pl, const std::string& key, Sex sex) {
  // Set in memory before saving, so the answer counts in this session even when the file cannot be
  // written.
  pl.sexes.Set(key, sex);
  std::string error;
  if (!pl.sexes.Save(p.dir, error))
    ShowFailure(p, Tx("No se ha podido guardar la lista de sexos. ") + error);
}

// Files the bird among the added males or hens. The lists themselves do not change here: the
// caller runs Work afterwards. A bird not in the base, or whose sex stays unknown, is not added.
void AddBird(Program& p, const BirdBaseReader& base, Planner& pl) {
  const std::string key = AskBird(p, "Pájaro que añades (12AB-401 2026): ");
  if (key.empty()) return;
  if (!base.Find(key)) {
    ShowFailure(p,
                Tx("No está en la base general: ") + BirdNames::OfDataDirectory(p.dir).Name(key));
    return;
  }
  Sex sex = SexOfBird(key, pl.cardSexes, pl.sexes);
  if (sex == Sex::Unknown) {
    PrintAt(p, 23, 3, std::string(76, ' '));
    PrintAt(p, 23, 3, "Las fichas no dicen qué es: ¿macho (M) o hembra (H)? ");
    const int k = ScanCode(WaitKey(p));
    sex = k == 'M' || k == 'm' ? Sex::Male : k == 'H' || k == 'h' ? Sex::Hen : Sex::Unknown;
    if (sex != Sex::Unknown) Remember(p, pl, key, sex);  // asked once, kept for good
  }
  if (sex == Sex::Unknown) return;
  // Adding a bird undoes its earlier removal; otherwise MakeLists, where a removal wins, would go
  // on leaving it out.
  pl.removed.erase(std::remove(pl.removed.begin(), pl.removed.end(), key), pl.removed.end());
  std::vector<std::string>& list = sex == Sex::Male ? pl.addedMales : pl.addedHens;
  if (!Has(list, key)) list.push_back(key);
}

// The sexes of a season's young, seen and mended: M, H or S (not known) for the bird under the
// cursor; the cards' own say is shown and kept. True when a sex changed.
bool EditSexes(Program& p, const BirdBaseReader& base, Planner& pl, const BirdNames& names,
               long season) {
  // The young are listed once, but their sexes are looked up again at each drawing, so an answer
  // shows at once.
  const std::vector<std::string> young = YoungOfSeason(base, names, pl.breeder, season);
  size_t cursor = 0;
  bool changed = false;
  while (true) {
    DrawScreenHeader(p);
    PrintAt(p, 1, 40, " PLAN DE CRUCES: SEXOS ");
    p.console.MoveCursor(3, 3);
    p.console.PrintText(Tx("Crías de ") + std::to_string(season) + " del criador " + pl.breeder +
                        ": el sexo que sabes de cada una");
    ShowHelpLine(p, " \x18\x19 AvPág RePág mueven  [M]acho [H]embra [S]in saber  [Esc] vuelve ");
    if (young.empty()) PrintAt(p, 5, 3, "La base general no tiene crías de esa temporada.");
    // The integer division finds the page the cursor is on: cursor 20 with 17 rows gives a first
    // bird of 17.
    const size_t first = cursor / kListRows * kListRows;
    for (size_t i = first; i < std::min(young.size(), first + kListRows); ++i) {
      // The variety is passed on as a view into this record, so found has to live until the name
      // has been formed.
      const auto found = base.Find(young[i]);
      bool contradiction = false;
      const Sex sex = SexOfBird(young[i], pl.cardSexes, pl.sexes, &contradiction);
      const bool onCard = pl.cardSexes.sexes.count(young[i]) > 0;
      std::string line =
          names.Name(young[i], found ? std::string_view(found->variety, 40) : std::string_view());
      // Cut at 44 and padded to 46, so the sexes line up with at least two blanks before them.
      line = line.substr(0, 44);
      line.resize(46, ' ');
      line += sex == Sex::Male ? "macho" : sex == Sex::Hen ? "hembra" : "?";
      if (onCard) line += Tx(contradiction ? " (la ficha y la lista difieren)" : " (de la ficha)");
      SetColourRole(p, i == cursor ? RoleSelected : RoleNormal);
      p.console.MoveCursor(5 + static_cast<int>(i - first), 3);
      p.console.PrintText(line.substr(0, 76));
      SetColourRole(p, RoleNormal);
    }
    PageLine(p, cursor / kListRows, Pages(young.size(), kListRows), "");
    const std::string key = WaitKey(p);
    const int code = ScanCode(key);
    if (key == keys::Esc || key == keys::Enter) return changed;
    // With no young there is nothing under the cursor, and size() - 1 below would wrap round.
    if (young.empty()) continue;
    // Extended keys are dealt with before the letters because a code alone does not tell them
    // apart: the PC scan code of the up arrow, 72, is also the letter H.
    if (keys::IsExtended(key)) {
      if (code == scan::Up && cursor > 0) --cursor;
      if (code == scan::Down && cursor + 1 < young.size()) ++cursor;
      if (code == scan::PgUp) cursor = cursor >= kListRows ? cursor - kListRows : 0;
      if (code == scan::PgDn) cursor = std::min(young.size() - 1, cursor + kListRows);
      continue;
    }
    // The value -1 marks a key that names no sex. Unknown cannot serve for that, being what S asks
    // for.
    const Sex sex = code == 'M' || code == 'm'   ? Sex::Male
                    : code == 'H' || code == 'h' ? Sex::Hen
                    : code == 'S' || code == 's' ? Sex::Unknown
                                                 : Sex(-1);
    if (sex == Sex(-1)) continue;
    // A sex given by the cards cannot be changed here, except for a bird in the cards' both set,
    // where an answer by hand is accepted.
    if (pl.cardSexes.sexes.count(young[cursor]) && !pl.cardSexes.both.count(young[cursor])) {
      ShowFailure(p, Tx("Ese pájaro está en una ficha: su sexo es el de la ficha."));
      continue;
    }
    Remember(p, pl, young[cursor], sex);
    changed = true;
    // Moving on by itself lets a run of birds be answered with one key each.
    if (cursor + 1 < young.size()) ++cursor;
  }
}

// The printed form of the plan: heading, first candidate line, plan lines, and the colours of each
// pair. The text stays in code page 437 with CR LF line ends.
std::string PlanText(const Planner& pl, const BirdBaseReader& base, const BirdNames& names) {
  std::string text =
      Tx("Plan de cruces del criador ") + pl.breeder + ", temporada " + pl.season + "\r\n";
  text += CandidateLines(pl.candidates, base, names).front() + "\r\n\r\n";
  for (const std::string& line : MatingPlanLines(pl.table, pl.plan, pl.parameters, names))
    text += line + "\r\n";
  text += Tx("\r\nColores más probables de las crías de cada pareja del plan:\r\n");
  for (size_t h = 0; h < pl.plan.maleOfHen.size(); ++h) {
    const int m = pl.plan.maleOfHen[h];
    // A hen without a male has no young to foretell.
    if (m < 0) continue;
    text += "  " + names.Name(pl.table.males[m]) + " x " + names.Name(pl.table.hens[h]) + ": " +
            pl.colours[h] + "\r\n";
  }
  return text;
}

void Print(Program& p, const Planner& pl, const BirdBaseReader& base, const BirdNames& names) {
  // The title is converted to UTF-8 while the body keeps code page 437. The form feed after the
  // text ends the last page.
  p.printer.Begin({"cruces",
                   "ZORVEL: plan de cruces " + cp437::ToUtf8(pl.season) + " del criador " +
                       cp437::ToUtf8(pl.breeder),
                   {}});
  p.printer.Write(PlanText(pl, base, names) + "\f\r\n");
  FinishPrintJob(p);
}

// The plan as the season's first cards, after asking; a pair that has a card already is left
// alone and told. True when a card was written.
bool SaveCards(Program& p, const BirdBaseReader& base, Planner& pl, const BirdNames& names) {
  size_t planned = 0;
  // Each comparison adds 0 or 1, so this counts the hens that have a male. With none there is
  // nothing to ask.
  for (int m : pl.plan.maleOfHen) planned += m >= 0;
  if (planned == 0) return false;
  PrintAt(p, 23, 3, std::string(76, ' '));
  SetColourRole(p, RoleAttention);
  PrintAt(p, 23, 3,
          "¿Creo las fichas de las " + std::to_string(planned) +
              " parejas del plan en la temporada " + cp437::ToUtf8(pl.season) + "? (s/n) ");
  SetColourRole(p, RoleNormal);
  // Zero is the answer that goes on; any other leaves with nothing written.
  if (AskYesNo(p) != 0) return false;
  // The season's cards as they are, read without making the file.
  std::vector<PairRecord> existing;
  const auto path = DataFilePath(p.dir, PairFileName(pl.number, pl.seasonField));
  std::error_code ec;
  std::string error;
  // A file that does not exist is a season without cards, and existing stays empty. One that is
  // there but cannot be read stops everything, as a pair already on a card could not be
  // recognised.
  if (path && std::filesystem::exists(*path, ec) && !ReadSeasonPairs(*path, existing, error)) {
    ShowFailure(p, Tx("No se puede leer el archivo de parejas. ") + error);
    return false;
  }
  std::vector<PairRecord> made;
  std::vector<std::string> skipped;
  for (size_t h = 0; h < pl.plan.maleOfHen.size(); ++h) {
    const int m = pl.plan.maleOfHen[h];
    if (m < 0) continue;
    const std::string& male = pl.table.males[m];
    const std::string& hen = pl.table.hens[h];
    // Both birds have to match on the same card: the male on a card with another hen does not
    // count.
    const bool there = std::any_of(existing.begin(), existing.end(), [&](const PairRecord& c) {
      return AdultBirdKey(c.male.ring, c.male.year) == male &&
             AdultBirdKey(c.female.ring, c.female.year) == hen;
    });
    PairRecord card;
    // The card is built only for a pair that has none. A pair whose card cannot be built joins the
    // skipped ones, which is why the message names both causes.
    if (there || !CardOfPair(p.dir, base, names, male, hen, card)) {
      skipped.push_back(names.Name(male) + " x " + names.Name(hen));
      continue;
    }
    made.push_back(card);
  }
  // All the plan's cards, or none of them.
  if (!made.empty() && !AppendSeasonPairs(p.dir, pl.number, pl.seasonField, made, error)) {
    ShowFailure(p, Tx("No se ha creado ninguna ficha. ") + error);
    return false;
  }
  // Reached only after the cards have been appended, so a failed or empty save leaves the flag as
  // it was.
  if (!made.empty()) p.PairDataChanged = 1;
  // Told even when each pair was skipped, with a count of zero. The first skipped pair is named,
  // and ", ..." stands for the rest.
  std::string told = Tx("Creadas ") + std::to_string(made.size()) +
                     (made.size() == 1 ? Tx(" ficha") : Tx(" fichas")) + Tx(" en la temporada ") +
                     pl.season + ".";
  if (!skipped.empty())
    told += " " + std::to_string(skipped.size()) +
            Tx(skipped.size() == 1 ? " pareja ya tenía ficha o su anilla no cabe: "
                                   : " parejas ya tenían ficha o su anilla no cabe: ") +
            skipped.front() + (skipped.size() > 1 ? ", ..." : ".");
  ShowFailure(p, told);
  return !made.empty();
}

// The breeder, the season, the hens a male may take and the threshold; false when left. A value
// that is none is told, and the form comes back with what was typed.
bool AskSeason(Program& p, Planner& pl) {
  const MatingParameters defaults;
  std::vector<SequenceField> fields = {{7, 14, 4, 4, Whole(p.CurrentBreeder.breederNumber)},
                                       {7, 35, 4, 4, Whole(p.CurrentBreeder.workingYear)},
                                       {9, 24, 1, 1, PerMaleText(defaults.perMale)},
                                       {9, 42, 5, 5, ThresholdText(defaults.threshold)}};
  // The breeder's record fields may hold null characters; as blanks they can be shown, and
  // TrimBoth takes the outer ones off later.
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
    // Any result but cancel goes on to the next field, and the last field ends the form, so the
    // other values are passed through before any is checked.
    if (!RunFieldSequence(p, fields, [](int16_t result, size_t field, size_t count) {
          if (result == EditCancel) return FieldStep::Cancel;
          return field + 1 == count ? FieldStep::End : FieldStep::Next;
        }))
      return false;
    std::string problem;
    // The values are checked in the order of the form and only the first wrong one is told. The
    // texts are not touched, so the next round shows them as typed.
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

// Works in two parts: a loop that asks for a season until its plan has been worked out, then a
// loop that draws a view and obeys one key. Once cards have been written each way out returns 1,
// even when a later gathering or computation fails.
int ShowMatingPlan(Program& p) {
  Planner pl;
  std::shared_ptr<const BirdBaseReader> opened;
  // [Esc] while the base's F is worked out goes back to the season asked for.
  do {
    // A fresh Planner for each round clears stopped and whatever was gathered for the season
    // before.
    pl = Planner{};
    if (!AskSeason(p, pl)) return 0;
    Store(pl.number, pl.breeder);
    Store(pl.seasonField, pl.season);
    const double typedYear = NumericValue(pl.season);
    // The range of years starts at 0, which is no season, hence the second test.
    if (!IsRangeYear(typedYear) || typedYear < 1) {
      ShowFailure(p, Tx("El año de la temporada no es un año."));
      return 0;
    }
    pl.year = std::lround(typedYear);
    PrintAt(p, 12, 21, "Calculando... Espera un momento, por favor.");
    p.console.Present();
    opened = OpenBirdBaseFor(p, nullptr, false);
    if (!opened) return 0;
    pl.stale = BirdBaseIsStale(p.dir);
    if (!Gather(p, *opened, pl)) return 0;
    // A failure that is no stop has already been told and ends the screen; a stop passes on to the
    // loop's condition and asks again.
    if (!Work(p, *opened, pl) && !pl.stopped) return 0;
  } while (pl.stopped);
  const BirdBaseReader& base = *opened;
  const BirdNames names = BirdNames::OfDataDirectory(p.dir);
  std::vector<std::string> lines = CandidateLines(pl.candidates, base, names);
  // A season not yet entered opens on where its candidates came from.
  View view = pl.candidates.fromCards ? View::Table : View::Candidates;
  size_t listPage = 0, malePage = 0, henPage = 0, planPage = 0;
  bool written = false;
  while (true) {
    // Tested first because the candidates can be shown with no males or hens; the table and the
    // plan need both.
    if (view == View::Candidates) {
      DrawCandidates(p, pl, lines, listPage);
    } else if (pl.males.empty() || pl.hens.empty()) {
      DrawFrameOf(p, pl, view == View::Plan ? "PLAN" : "TABLA");
      PrintAt(p, 6, 3, "Faltan machos o hembras: añádelos con [A], o dales sexo con [S].");
    } else if (view == View::Plan) {
      DrawPlan(p, pl, names, planPage);
    } else {
      DrawTable(p, pl, names, malePage, henPage);
    }
    const std::string key = WaitKey(p);
    const int code = ScanCode(key);
    if (key == keys::Esc) return written ? 1 : 0;
    // Taken before the letters, as in EditSexes: the PC scan code of the down arrow, 80, is also
    // the letter P.
    if (keys::IsExtended(key)) {
      // Each view keeps its own page, so coming back to one finds it where it was left. In the
      // table these keys page the males; the side arrows page the hens.
      size_t& page = view == View::Plan ? planPage : view == View::Candidates ? listPage : malePage;
      const size_t pages = view == View::Plan         ? Pages(pl.hens.size(), kPlanPairs)
                           : view == View::Candidates ? Pages(lines.size(), kListRows)
                                                      : Pages(pl.males.size(), kMalesPerPage);
      if (code == scan::PgDn && page + 1 < pages) ++page;
      if (code == scan::PgUp && page > 0) --page;
      if (view == View::Table && code == scan::Right &&
          henPage + 1 < Pages(pl.hens.size(), kHensPerPage))
        ++henPage;
      if (view == View::Table && code == scan::Left && henPage > 0) --henPage;
      continue;
    }
    switch (code) {
      case 'C':
      case 'c':
        view = View::Candidates;
        break;
      case 'T':
      case 't':
        view = View::Table;
        break;
      case 'P':
      case 'p':
        view = View::Plan;
        break;
      case 'I':
      case 'i':
        if (!pl.males.empty() && !pl.hens.empty()) Print(p, pl, base, names);
        break;
      case 'G':
      case 'g':
        // The call is made each time, and an earlier true is not lost when a later save writes
        // nothing.
        written |= SaveCards(p, base, pl, names);
        break;
      case 'A':
      case 'a':
      case 'Q':
      case 'q':
      case 'S':
      case 's': {
        // These three keys change which birds take part, so they share the steps that follow: new
        // candidate lines, first pages and a new run of Work.
        if (code == 'A' || code == 'a') {
          AddBird(p, base, pl);
        } else if (code == 'Q' || code == 'q') {
          const std::string gone = AskBird(p, "Pájaro que quitas (12AB-401 2026): ");
          // A removal only joins the list that MakeLists filters by, so it also takes away a bird
          // added by hand, and one that is in neither list changes nothing.
          if (!gone.empty()) pl.removed.push_back(gone);
        } else {
          // The young shown are those of the last season the candidates came from, or, when they
          // came from cards or no season is known, of the year before the plan: 2025 for a plan of
          // 2026.
          const long season = !pl.candidates.fromCards && !pl.candidates.seasons.empty()
                                  ? pl.candidates.seasons.back()
                                  : pl.year - 1;
          // The candidates depend on the sexes, so they are gathered again, but only when a sex
          // was changed.
          if (EditSexes(p, base, pl, names, season) && !Gather(p, base, pl)) return written ? 1 : 0;
        }
        lines = CandidateLines(pl.candidates, base, names);
        // The lists may have become shorter, and a page kept from before could lie past their end.
        listPage = malePage = henPage = planPage = 0;
        // A stop with [Esc] also leaves the screen here, unlike in the first loop: the lists have
        // changed and the table and plan no longer match them.
        if (!Work(p, base, pl)) return written ? 1 : 0;
        break;
      }
      default:
        break;
    }
  }
}
