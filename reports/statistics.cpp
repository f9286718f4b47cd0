/*
 * Shows the yearly figures of a breeder's seasons on one or more screens. ShowYearStatistics takes
 * the finished rows from ComputeYearStatistics, fills whole screens while the rows and the ending
 * do not fit together, and draws the last screen with the remaining rows, the rule and the totals
 * or a message.
 */
#include "reports/statistics.h"

#include "reports/report_input.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

constexpr int kFirstRow = 11;
constexpr int kRowsPerPage = 13;  // rows 11 to 23 while more follow; row 25 asks for a key

void DrawResultHeading(Program& p, bool withColumns) {
  DrawScreenHeader(p);
  PrintAt(p, 1, 20, " ESTADISTICAS DE PAREJAS POR AÑOS ");
  PrintAt(p, 3, 3, "Ifa = Indice de fallos ( % de huevos agua ).");
  PrintAt(p, 4, 3, "Iba = Indice de bajas ( % de pajaros nacidos que han muerto ).");
  PrintAt(p, 5, 3, "Ipn = Indice de pájaros nacidos en %");
  PrintAt(p, 6, 3, "Ipv = Indice de pájaros que han sobrevivido en %");
  if (withColumns)
    PrintAt(p, 10, 3, " Año     Hu.  Fa.  Ifa(%)  Pa.  Ba.  Iba(%)  To.    Ipn(%)    Ipv(%)");
}

}  // namespace

void ShowYearStatistics(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 3, " Introduce criador, año inicio, y año final.");
  long first = 0, last = 0;
  if (!AskBreederAndYears(p, first, last)) return;
  const YearStatistics stats =
      ComputeYearStatistics(p.dir, p.CurrentBreeder.breederNumber, first, last, p.CurrentPair);
  if (!stats.read) {
    ShowFailure(p, Tx("No se puede leer un archivo de parejas. ") + stats.error);
    return;
  }
  // The "=" line and the totals (2 rows) or the message (3 rows) follow the season rows on the
  // last screen; a range with more rows than fit goes a screen at a time.
  const std::string totals = TotalsRow(stats.total);
  // The message stands one row lower than the totals would, hence 3 rows instead of 2.
  const size_t tail = totals.empty() ? 3 : 2;
  const size_t n = stats.rows.size();
  const bool columns = n > 0;
  size_t shown = 0;
  // Rows 11 to 25 give 15 places. With totals, 13 rows and the tail fit on one screen; 14 rows
  // need 16 places, so 13 go first and 1 is left for the last screen.
  while (n - shown + tail > 25 - kFirstRow + 1) {
    DrawResultHeading(p, columns);
    const size_t page = std::min<size_t>(kRowsPerPage, n - shown);
    for (size_t i = 0; i < page; ++i)
      PrintAt(p, kFirstRow + static_cast<int>(i), 3, stats.rows[shown + i]);
    shown += page;
    SetColourRole(p, RoleAttention);
    PrintAt(p, 25, 3, "Hay más años: pulsa una tecla para ver la pantalla siguiente");
    SetColourRole(p, RoleNormal);
    WaitKey(p);
  }
  DrawResultHeading(p, columns);
  int row = kFirstRow;
  // shown goes on from the full screens; with no rows left, the rule goes straight to row 11.
  for (; shown < n; ++shown) PrintAt(p, row++, 3, stats.rows[shown]);
  PrintAt(p, row, 3, std::string(kTotalsRule, '='));
  if (!totals.empty())
    PrintAt(p, row + 1, 3, totals);
  else
    PrintAt(p, row + 2, 1, kNoStatistics);
  WaitKey(p);
}
