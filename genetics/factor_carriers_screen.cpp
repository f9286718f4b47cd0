// "[3] Portadores de un factor": a colour factor and a threshold, and every bird of known sex
// that carries it at least that likely, most probable first.
#include <string>
#include <vector>

#include "breeding/carrier_report.h"
#include "data/text_field.h"
#include "genetics/carrier_records.h"
#include "genetics/genetics.h"
#include "shell/field_sequence.h"
#include "shell/paged_lines_view.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

// Repaints the whole form with the present text of the fields, so that what was typed is still
// there after a message or a list.
void DrawForm(Program& p, const std::vector<SequenceField>& fields) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 27, "Portadores de un factor.");
  PrintAt(p, 7, 8, "Factor:");
  PrintAt(p, 9, 8, "Desde el        % de probabilidad");
  PrintAt(p, 12, 8, "Factores: bruno, ágata, satiné, pastel, marfil, opal, ónix, feo,");
  PrintAt(p, 13, 8, "topacio, eumo, cobalto, urucum, jaspe, blanco recesivo,");
  PrintAt(p, 14, 8, "blanco dominante.");
  PrintAt(p, 24, 3, "Escribe el factor y desde qué probabilidad. [Fin] calcula, [Esc] sale");
  ShowStaleBase(p);
  for (const SequenceField& f : fields) {
    p.console.MoveCursor(f.row, f.column);
    // Cut to the field's width, so that a longer text cannot run over the words beside it.
    p.console.PrintText(f.text.substr(0, static_cast<size_t>(f.width)));
  }
}

}  // namespace

void ShowFactorCarriers(Program& p) {
  // Declared outside the loop, so the factor and threshold stay for the next try; only the first
  // showing has an empty factor and 50.
  std::vector<SequenceField> fields = {{7, 17, 16, 16, ""}, {9, 17, 5, 5, "50"}};
  while (true) {
    DrawForm(p, fields);
    if (!RunFieldSequence(p, fields, SearchFormRule)) return;
    const std::string typed = TrimBoth(fields[0].text);
    // The field holds code page 437 while the name is looked up in UTF-8; without the conversion
    // an accented name such as ágata would not match.
    const int factor = FactorNamed(cp437::ToUtf8(typed));
    if (factor < 0) {
      ShowFailure(p, Tx("No conozco el factor '") + typed + "'.");
      continue;
    }
    int from = 0;
    // from is in tenths of a percent: 50 gives 500 and 12,5 gives 125, so the limits 0 and 1000
    // stand for 0 and 100 %.
    if (!ParseTenths(TrimBoth(fields[1].text), 0, 1000, from)) {
      ShowFailure(p, Tx("La probabilidad va de 0 a 100 %, con un decimal a lo más."));
      continue;
    }
    const std::optional<CarrierRecords> r = ReadCarrierRecords(p, 16);
    if (!r) continue;
    // Positions in pedigree.birds, not keys; a bird of unknown sex stays in the pedigree but is
    // not asked about.
    std::vector<int> asked;
    for (size_t b = 0; b < r->pedigree.birds.size(); ++b)
      if (r->pedigree.birds[b].sex != Sex::Unknown) asked.push_back(static_cast<int>(b));
    const CarrierInference result =
        InferCarriers(r->pedigree, ModelOfFactor(r->pedigree, factor, r->settings), r->settings,
                      asked, r->names, factor);
    // An impossible result has no list to show: its problem is told and the form comes back.
    if (result.impossible) {
      ShowLongMessage(p, Tx(result.problem.Line()));
      continue;
    }
    PagedLines v;
    v.title = " PORTADORES DE UN FACTOR ";
    v.tellStaleBase = true;
    v.heading.push_back(Tx(CarrierHeading(factor, from, r->settings)));
    if (result.approximate) {
      // The approximation line is the second of the heading here, after the carrier heading, hence
      // 1.
      v.marked = 1;
      v.heading.push_back(Tx(ApproximationLine(result.generations)));
    }
    v.heading.push_back("");
    // Tenths of a percent become a fraction: 500 / 1000.0 is 0.5. The division must stay in
    // floating point, or every threshold under 100 % would turn into 0.
    for (const CarrierRow& row : CarrierList(r->pedigree, result, factor, from / 1000.0))
      for (const std::string& line :
           ListRowsOf(Tx(CarrierListLine(r->pedigree, r->names, row, factor)), 76, 2))
        v.rows.push_back(line);
    if (v.rows.empty()) v.rows.push_back(Tx("Ningún pájaro de sexo conocido llega."));
    v.job = {"portadores", "ZORVEL: portadores de " + std::string(InfoOf(factor).name), {}};
    ShowPagedLines(p, v);
  }
}
