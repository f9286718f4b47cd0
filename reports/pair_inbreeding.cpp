/*
 * Asks for a breeder and a year, ranks that season's pairs by the inbreeding of their young and
 * shows the list a page at a time, then prints it if wanted. The season, the bird base and the
 * inbreeding data are opened in that order, and a failure of any of them ends the screen before
 * the list is drawn. Screen and paper both take their text from one SeasonInbreedingReport result.
 */
#include "reports/pair_inbreeding.h"

#include <algorithm>

#include "breeding/season_inbreeding.h"
#include "data/bird_base.h"
#include "data/bird_base_origin.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "reports/report_input.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

constexpr int kFirstRow = 6, kRowsPerPage = 16;

}  // namespace

void ShowPairInbreeding(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 3, " Introduce criador y año: la consanguinidad de las crías de cada pareja.");
  std::vector<SequenceField> fields = {BreederNumberField(p)};
  PrintAt(p, 6, 30, "Año: ");
  fields.push_back({6, 36, 4, 4, EditableText(Whole(p.CurrentBreeder.workingYear))});
  const std::vector<bool> accepted = EditEachFieldOnce(p, fields);
  TakeBreederNumber(p, fields[0], accepted[0]);
  if (accepted[1]) Store(p.CurrentBreeder.workingYear, fields[1].text);
  // References, not copies: they see the number and year just stored above, or the earlier ones
  // where a field was not accepted.
  const char(&number)[4] = p.CurrentBreeder.breederNumber;
  const char(&year)[4] = p.CurrentBreeder.workingYear;

  std::vector<PairRecord> pairs;
  if (!ReadSeasonFor(p, number, year, pairs)) return;
  const auto opened = OpenBirdBaseFor(p, nullptr, false);
  if (!opened) return;
  const BirdBaseReader& base = *opened;
  const BirdNames names = BirdNames::OfDataDirectory(p.dir);
  std::shared_ptr<const BaseInbreeding> kept;
  if (!OpenInbreedingFor(p, base, 13, kept)) return;
  const SeasonInbreedingLines report = SeasonInbreedingReport(
      RankPairsByInbreeding(base, pairs, kept.get()), names, Trimmed(number), std::string(year, 4));
  const std::vector<std::string>& lines = report.rows;

  const bool stale = BirdBaseIsStale(p.dir);
  size_t shown = 0;
  bool print = false;
  // The body runs at least once, so an empty list still shows its headings and the print question.
  // With 40 lines the pages hold 16, 16 and 8; with exactly 16 there is no second page.
  do {
    DrawScreenHeader(p);
    PrintAt(p, 1, 30, " CONSANGUINIDAD DE LAS PAREJAS ");
    if (stale) {
      SetColourRole(p, RoleAttention);
      PrintAt(p, 2, 3, kStaleBaseLine);
      SetColourRole(p, RoleNormal);
    }
    p.console.MoveCursor(3, 3);
    p.console.PrintText(report.heading);
    p.console.MoveCursor(4, 3);
    p.console.PrintText(report.legend);
    p.console.MoveCursor(5, 3);
    p.console.PrintText(report.columns);
    for (int row = kFirstRow; row < kFirstRow + kRowsPerPage && shown < lines.size();
         ++row, ++shown) {
      // marked runs parallel to rows, so both take the same index.
      SetColourRole(p, report.marked[shown] ? RoleMark : RoleNormal);
      p.console.MoveCursor(row, 3);
      // From column 3, 76 characters end at column 78; the printed list below keeps the whole
      // line.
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
                     report.heading + "\r\n\r\n" + report.columns + "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  p.printer.Write(text + "\r\n" + report.legend + "\r\n\f\r\n");
  FinishPrintJob(p);
}
