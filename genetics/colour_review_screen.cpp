// "[4] Revisar colores": every problem of the colours of the records, in the review's order.
#include <string>
#include <vector>

#include "breeding/carrier_report.h"
#include "genetics/carrier_records.h"
#include "genetics/genetics.h"
#include "shell/paged_lines_view.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

// The records are read first and the whole review is computed before the view opens, so paging
// through it reads nothing again.
void ShowColourReview(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 27, "Revisar colores.");
  const std::optional<CarrierRecords> r = ReadCarrierRecords(p, 11);
  if (!r) return;
  const ColourReview review = ReviewColours(r->pedigree, r->settings, r->names);
  PagedLines v;
  v.title = " REVISAR COLORES ";
  v.tellStaleBase = true;
  if (review.approximate) {
    // marked is the position in heading of the approximation line: 0 here, because it is pushed
    // before the count.
    v.marked = 0;
    v.heading.push_back(Tx(ApproximationLine(review.generations)));
  }
  if (!review.problems.empty())
    v.heading.push_back(Tx("Problemas en los colores: ") + std::to_string(review.problems.size()));
  // The blank line parts heading from rows, so it is left out when there is no heading.
  if (!v.heading.empty()) v.heading.push_back("");
  // A long problem may take several rows, so the count in the heading comes from problems and not
  // from v.rows.
  for (const ColourProblem& problem : review.problems)
    for (const std::string& row : ListRowsOf(Tx(problem.Line()), 76, 2)) v.rows.push_back(row);
  if (review.problems.empty()) v.rows.push_back(Tx("No hay problemas en los colores."));
  v.job = {"colores", "ZORVEL: revisión de los colores", {}};
  ShowPagedLines(p, v);
}
