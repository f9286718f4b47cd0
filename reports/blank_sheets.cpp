#include "reports/blank_sheets.h"

#include <cmath>

#include "data/text_field.h"
#include "reports/pair_cards.h"
#include "reports/report_input.h"
#include "shell/field_editor.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

std::vector<std::string> BlankCardLines(const char (&breederNumber)[4],
                                        const char (&workingYear)[4], bool upper) {
  const std::string M(8, ' ');
  std::vector<std::string> lines;
  lines.push_back(M + "Criador: " + Whole(breederNumber) + M + Tx("Año: ") + Whole(workingYear) +
                  M + "Pareja numero:");
  lines.push_back("");
  for (const char* title : {"--- MACHO ---", "--- HEMBRA ---"}) {
    lines.push_back(M + title);
    lines.push_back(M + "Anilla:" + M + Tx("Año:") + M + "Procedencia:");
    lines.push_back(M + "Variedad:");
    lines.push_back("");
  }
  lines.push_back(M +
                  (upper ? "Control de puestas (fecha, huevos, fallos, pajaros, bajas y anillas)."
                         : "Control de puestas (fecha, huevos, fallos, pajaros, bajas, anillas)."));
  lines.push_back("");
  lines.push_back(M + "   " + "Fecha" + M + "Hu.  Fa.  Pa.  Ba.  Anillas");
  lines.push_back(M + "   " + std::string(63, '-'));
  for (int k = 1; k <= 7; ++k)
    lines.push_back(M + std::to_string(k) + ".-           --   --   --   --   --");
  lines.push_back("");
  lines.push_back("");
  lines.push_back(M + "Observaciones:");
  return lines;
}

long SheetCount(double typed) {
  const long n = std::lround(typed);
  return typed >= 1 && typed <= 999 && n >= 1 && n <= 999 ? n : 1;
}

void PrintBlankCardSheets(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 3, " Introduce criador y número de hojas a imprimir.");
  PrintAt(p, 4, 3, " Se imprimirán dos fichas en una hoja formato DIN A4");
  std::vector<SequenceField> fields = {BreederNumberField(p)};
  PrintAt(p, 6, 30, "Año: ");
  fields.push_back({6, 36, 4, 4, EditableText(Whole(p.CurrentBreeder.workingYear))});
  PrintAt(p, 6, 60, "Nº de hojas: ");
  fields.push_back({6, 73, 4, 4, "2"});
  const std::vector<bool> accepted = EditEachFieldOnce(p, fields);
  TakeBreederNumber(p, fields[0], accepted[0]);
  if (accepted[1]) Store(p.CurrentBreeder.workingYear, fields[1].text);
  const long sheets = SheetCount(accepted[2] ? NumericValue(fields[2].text) : 0);

  AskForPrinter(p);
  const auto upper =
      BlankCardLines(p.CurrentBreeder.breederNumber, p.CurrentBreeder.workingYear, true);
  const auto lower =
      BlankCardLines(p.CurrentBreeder.breederNumber, p.CurrentBreeder.workingYear, false);
  p.printer.Begin("borrador");
  for (long s = 1; s <= sheets; ++s) {
    ShowSheetPrinting(p);
    p.printer.Write(SheetBytes(upper, lower, 12));
    ShowSheetPrinted(p, s);
  }
  FinishPrintJob(p);
}
