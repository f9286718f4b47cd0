/*
 * Turns the cross of two birds into text and shows it page by page until the user leaves.
 * ShowColoursOfPairing leads in: it tells the notes, settles the cock's phase, computes the cross
 * and hands the outcome to ShowYoungColours. That loop rebuilds the list and foot from the chosen
 * result and view on each pass, so a key only has to change the state and the next pass redraws.
 * Screen and printer share ListRows, FootRows and ViewLine, which keeps their figures alike. The
 * young by pedigree are worked out on request, from a copy of the first ones.
 */
#include "shell/young_colours_view.h"

#include <algorithm>
#include <vector>

#include "breeding/colour_pedigree.h"
#include "breeding/pedigree_cross.h"
#include "data/bird_name.h"
#include "shell/print_screen.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "text/cp437.h"
#include "text/line_wrap.h"

namespace {

// The text column is the width of what precedes it: 11 for the fraction, 2 blanks, 7 for the
// percentage, 2 blanks, 22 in all. That leaves 76 - 22 = 54 columns for a class's text.
constexpr int kListTop = 7, kWidth = 76, kTextColumn = 22;

// Text already as wide as the column comes back whole, never cut.
std::string RightAligned(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The list of a view, code page 437, one screen row each: a class's text too long for its row
// goes on under itself.
std::vector<std::string> ListRows(const CrossResult& r, ColourView view) {
  std::vector<std::string> rows;
  for (bool daughters : {false, true}) {
    if (daughters) rows.push_back("");
    rows.push_back(daughters ? "Hembras" : "Machos");
    for (const ColourLine& line : ColourLines(daughters ? r.daughters : r.sons, r.inPlay, view)) {
      const std::string head = RightAligned(FractionText(line.fraction), 11) + "  " +
                               RightAligned(Tx(ShareText(line.fraction)), 7) + "  ";
      const std::vector<std::string> parts = WrappedLines(Tx(line.text), kWidth - kTextColumn);
      // The minimum of one pass keeps the row with the fraction and percentage even when the
      // wrapping yields no lines.
      for (size_t i = 0; i < std::max<size_t>(parts.size(), 1); ++i)
        rows.push_back((i == 0 ? head : std::string(kTextColumn, ' ')) +
                       (i < parts.size() ? parts[i] : ""));
    }
  }
  return rows;
}

// The rows of each page: a page that begins within a sex's list says whose it is.
std::vector<std::vector<std::string>> Pages(const std::vector<std::string>& rows, size_t perPage) {
  std::vector<std::vector<std::string>> pages(1);
  std::string heading;
  for (const std::string& row : rows) {
    // A class row is at least 22 characters long, so it cannot be mistaken for a heading. The
    // heading is noted before the page break is tested: one that falls first on a new page is then
    // not preceded by its own "(sigue)".
    if (row == "Machos" || row == "Hembras") heading = row;
    if (pages.back().size() == perPage) {
      pages.emplace_back();
      if (row.empty()) continue;  // no page begins with the blank between the lists
      // The repeated heading uses up one of the page's rows: with 13 to a page, a continued page
      // holds 12 rows of the list.
      if (row != heading) pages.back().push_back(heading + " (sigue)");
    }
    pages.back().push_back(row);
  }
  return pages;
}

// The foot, the dead eggs first when there are any, broken into lines of width.
std::vector<std::string> FootRows(const YoungColours& y, size_t width) {
  std::vector<std::string> rows;
  const std::vector<std::string> foot = ColourFoot(y.result, y.settings, y.facts);
  for (const std::string& text : foot) {
    // A figure keeps its "%" on its line.
    std::string joined = Tx(text);
    // The blank of "25 %" is swapped for a character the wrapping does not take for a blank, and
    // put back afterwards. It is one for one, so the widths stay right.
    for (size_t at = 0; (at = joined.find(" %", at)) != std::string::npos;) joined[at] = '\x01';
    for (std::string line : WrappedLines(joined, width)) {
      std::replace(line.begin(), line.end(), '\x01', ' ');
      rows.push_back(line);
    }
  }
  return rows;
}

const char* ViewName(ColourView view) {
  switch (view) {
    case ColourView::Carriers:
      return "Con portadores";
    case ColourView::Genotype:
      return "Genotipo";
    default:
      return "Lo que se ve";
  }
}

std::string ViewLine(const YoungColours& y, ColourView view) {
  return Tx(ViewName(view)) + (y.facts.pedigree ? Tx(", según el pedigrí") : "");
}

// Prints the whole list in the current view, not just the page on screen, with the foot wrapped at
// 78 columns instead of the screen's 76. The body stays in code page 437 while the job's title is
// converted to UTF-8.
void Print(Program& p, const YoungColours& y, ColourView view) {
  std::string text = Tx("Crías de una pareja: ") + ViewLine(y, view) + "\r\n";
  text += Tx("Macho: ") + y.cock + "\r\n" + Tx("Hembra: ") + y.hen + "\r\n\r\n";
  for (const std::string& row : ListRows(y.result, view)) text += row + "\r\n";
  text += "\r\n";
  for (const std::string& row : FootRows(y, 78)) text += row + "\r\n";
  p.printer.Begin(
      {"colores", "ZORVEL: crías de " + cp437::ToUtf8(y.cock) + " x " + cp437::ToUtf8(y.hen), {}});
  p.printer.Write(text + "\f\r\n");
  FinishPrintJob(p);
}

// The young of the two birds as the pedigree has them; nothing, once told, when the parents are
// not both birds of the records or the pedigree cannot give them.
std::optional<YoungColours> YoungOfPedigree(Program& p, const YoungColours& y) {
  if (y.cockKey.empty() || y.henKey.empty()) {
    ShowFailure(p, Tx("Según el pedigrí pide dos pájaros de la base o de las fichas, por su "
                      "criador, anilla y año."));
    return std::nullopt;
  }
  // Presented before the work starts, because gathering the pedigree holds up the screen until it
  // ends.
  PrintAt(p, 6, 3, "Calculando... Espera un momento, por favor.");
  p.console.Present();
  const std::shared_ptr<const BirdBaseReader> base = OpenBirdBaseFor(p, nullptr, false);
  if (!base) return std::nullopt;
  const BirdNames names = BirdNames::OfDataDirectory(p.dir);
  const ColourPedigree pedigree =
      GatherColourPedigree(p.dir, *base, names, y.settings, {y.cockKey, y.henKey});
  if (!pedigree.error.empty()) {
    ShowFailure(p, pedigree.error);
    return std::nullopt;
  }
  // Both birds must be in the pedigree before their indexes are handed to PedigreeCross; a
  // negative index means not found.
  for (const std::string& key : {y.cockKey, y.henKey})
    if (pedigree.IndexOf(key) < 0) {
      ShowFailure(p, "No encuentro " + names.Name(key) + Tx(" en la base ni en las fichas."));
      return std::nullopt;
    }
  // The copy keeps the names, keys and settings; the cross replaces the result and facts. The
  // caller's young stay as they were, so [P] can turn back to them.
  YoungColours out = y;
  std::string error;
  if (!PedigreeCross(pedigree, pedigree.IndexOf(y.cockKey), pedigree.IndexOf(y.henKey), y.result,
                     y.settings, out.result, out.facts, error)) {
    ShowLongMessage(p, Tx(error) + ".");
    return std::nullopt;
  }
  return out;
}

}  // namespace

void ShowYoungColours(Program& p, const YoungColours& fromVarieties) {
  ColourView view = ColourView::Visible;
  size_t page = 0;
  std::optional<YoungColours> fromPedigree;
  bool byPedigree = false;
  while (true) {
    // Chosen anew on each pass. byPedigree turns true only once fromPedigree holds a value, so the
    // dereference always has something to read.
    const YoungColours& y = byPedigree ? *fromPedigree : fromVarieties;
    const std::vector<std::string> foot = FootRows(y, kWidth);
    // The foot ends on row 23; the list takes the rows above it.
    const int footTop = 24 - static_cast<int>(foot.size());
    // A foot of 3 rows starts on row 21 and gives 21 - 1 - 7 = 13 list rows, 7 to 19, with row 20
    // left blank. The minimum of 4 keeps room for a repeated heading and some classes under a long
    // foot.
    const size_t perPage = static_cast<size_t>(std::max(4, footTop - 1 - kListTop));
    const auto shown = Pages(ListRows(y.result, view), perPage);
    const size_t pages = shown.size();
    // Another view may wrap into fewer pages: from the third page of three, a view with two shows
    // its second. Pages returns at least one page, so the subtraction cannot wrap round.
    page = std::min(page, pages - 1);
    DrawScreenHeader(p);
    PrintAt(p, 1, 40, " CRÍAS DE UNA PAREJA ");
    p.console.MoveCursor(3, 3);
    // Cutting by bytes is cutting by columns here, as code page 437 has one byte per character.
    p.console.PrintText((Tx("Macho: ") + y.cock).substr(0, kWidth));
    p.console.MoveCursor(4, 3);
    p.console.PrintText((Tx("Hembra: ") + y.hen).substr(0, kWidth));
    SetColourRole(p, RoleTitle);
    p.console.MoveCursor(5, 3);
    p.console.PrintText(ViewLine(y, view));
    SetColourRole(p, RoleNormal);
    if (pages > 1)
      PrintAt(
          p, 5, 40,
          "Página " + std::to_string(page + 1) + " de " + std::to_string(pages) + " (AvPág RePág)");
    for (size_t i = 0; i < shown[page].size(); ++i) {
      p.console.MoveCursor(kListTop + static_cast<int>(i), 3);
      p.console.PrintText(shown[page][i].substr(0, kWidth));
    }
    for (size_t i = 0; i < foot.size(); ++i) {
      p.console.MoveCursor(footTop + static_cast<int>(i), 3);
      p.console.PrintText(foot[i]);
    }
    ShowHelpLine(p, " [V] se ve [C] portadores [G] genotipo [P] pedigrí [I]mprime [Esc] sale ");
    const std::string key = WaitKey(p);
    const int code = ScanCode(key);
    if (key == keys::Esc || key == keys::Enter) return;
    // Extended keys end here, so that their scan codes are not compared with the letters below.
    if (keys::IsExtended(key)) {
      if (code == scan::PgDn && page + 1 < pages) ++page;
      if (code == scan::PgUp && page > 0) --page;
      continue;
    }
    switch (code) {
      case 'V':
      case 'v':
        view = ColourView::Visible;
        break;
      case 'C':
      case 'c':
        view = ColourView::Carriers;
        break;
      case 'G':
      case 'g':
        view = ColourView::Genotype;
        break;
      case 'P':
      case 'p':
        // Worked out at the first [P] and kept for later turns. After a failure it stays empty:
        // the view remains on the varieties and the next [P] tries again.
        if (!byPedigree && !fromPedigree) fromPedigree = YoungOfPedigree(p, fromVarieties);
        if (fromPedigree) byPedigree = !byPedigree;
        page = 0;
        break;
      case 'I':
      case 'i':
        Print(p, y, view);
        break;
      default:
        break;
    }
  }
}

// Uses three rows from the one given. Enter answers "unknown", which is a real answer and lets the
// cross go on, unlike Esc; other keys are ignored.
std::optional<CockPhase> AskCockPhase(Program& p, int row) {
  PrintAt(p, row, 3, "El macho lleva dos portadores ligados al sexo: juntos en un cromosoma Z");
  PrintAt(p, row + 1, 3, "(cis) o uno en cada uno (trans).");
  SetColourRole(p, RoleAttention);
  PrintAt(p, row + 2, 3, "¿Fase? [c]is, [t]rans, [d]esconocida ");
  SetColourRole(p, RoleNormal);
  while (true) {
    const std::string key = WaitKey(p);
    if (key == keys::Esc) return std::nullopt;
    switch (ScanCode(key)) {
      case 'C':
      case 'c':
        return CockPhase::Cis;
      case 'T':
      case 't':
        return CockPhase::Trans;
      case 'D':
      case 'd':
      case scan::Enter:
        return CockPhase::Unknown;
      default:
        break;
    }
  }
}

void ShowColoursOfPairing(Program& p, const ColourPairing& pairing,
                          const GeneticsSettings& settings, const std::string& cock,
                          const std::string& hen, const std::string& cockKey,
                          const std::string& henKey) {
  std::string notes;
  // Each note becomes a sentence: "a" and "b" are told together as "a. b."
  for (const std::string& note : pairing.notes)
    notes += (notes.empty() ? "" : " ") + Tx(note) + ".";
  if (!notes.empty()) ShowLongMessage(p, notes);
  // The result starts empty for CrossOfPairing to fill, and the phase stays Unknown unless the
  // question below changes it.
  YoungColours y{cock,    hen,   {}, settings, {pairing.PhaseIsOpen(), CockPhase::Unknown},
                 cockKey, henKey};
  // A pairing that already carries an error skips the question and goes straight to
  // CrossOfPairing.
  if (pairing.error.empty() && y.facts.phaseAsked) {
    DrawScreenHeader(p);
    PrintAt(p, 1, 40, " CRÍAS DE UNA PAREJA ");
    p.console.MoveCursor(3, 3);
    p.console.PrintText((Tx("Macho: ") + cock).substr(0, kWidth));
    const auto phase = AskCockPhase(p, 6);
    // Esc at the question gives up the whole screen, with no cross computed.
    if (!phase) return;
    y.facts.phase = *phase;
  }
  std::string error;
  if (!CrossOfPairing(pairing, y.facts.phase, settings, y.result, error)) {
    ShowLongMessage(p, Tx(error) + ".");
    return;
  }
  ShowYoungColours(p, y);
}
