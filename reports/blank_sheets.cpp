/*
 * Prints sheets with two blank breeding cards each, to be filled in by hand. PrintBlankCardSheets
 * asks for breeder, year and number of sheets, then writes the job as text and gives it a function
 * that draws the same sheets as a PDF. Both forms start from BlankCardLayout, so a change of
 * wording there reaches both; the kind of each line matters only to the drawing.
 */
#include "reports/blank_sheets.h"

#include <cmath>

#include "data/text_field.h"
#include "print/pdf_document.h"
#include "reports/pair_cards.h"
#include "reports/report_input.h"
#include "shell/field_editor.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

// Gives 24 lines in code page 437. upper changes only the wording of the line about the clutches.
std::vector<BlankCardLine> BlankCardLayout(const char (&breederNumber)[4],
                                           const char (&workingYear)[4], bool upper) {
  const std::string M(8, ' ');
  std::vector<BlankCardLine> lines;
  const auto text = [&](const std::string& t) { lines.push_back({BlankLine::Text, t}); };
  const auto space = [&] { lines.push_back({BlankLine::Space, ""}); };
  text(M + "Criador: " + cp437::BlankControls(Whole(breederNumber)) + M + Tx("Año: ") +
       cp437::BlankControls(Whole(workingYear)) + M + "Pareja numero:");
  space();
  for (const char* title : {"--- MACHO ---", "--- HEMBRA ---"}) {
    text(M + title);
    text(M + "Anilla:" + M + Tx("Año:") + M + "Procedencia:");
    text(M + "Variedad:");
    space();
  }
  text(M + (upper ? "Control de puestas (fecha, huevos, fallos, pajaros, bajas y anillas)."
                  : "Control de puestas (fecha, huevos, fallos, pajaros, bajas, anillas)."));
  space();
  text(M + "   " + "Fecha" + M + "Hu.  Fa.  Pa.  Ba.  Anillas");
  text(M + "   " + std::string(63, '-'));
  for (int k = 1; k <= 7; ++k)
    lines.push_back(
        {BlankLine::ClutchRow, M + std::to_string(k) + ".-           --   --   --   --   --"});
  space();
  space();
  // Must stay the last line: DrawBlankCard looks at the last one to add the room for the ruled
  // remarks.
  lines.push_back({BlankLine::Remarks, M + "Observaciones:"});
  return lines;
}

std::vector<std::string> BlankCardLines(const char (&breederNumber)[4],
                                        const char (&workingYear)[4], bool upper) {
  std::vector<std::string> lines;
  for (const BlankCardLine& l : BlankCardLayout(breederNumber, workingYear, upper))
    lines.push_back(l.text);
  return lines;
}

namespace {

// The sheet in points: 80 columns of the monospaced font, the rows written by hand ruled.
constexpr double kAdvance = 6.6, kTop = 30, kGap = 24;
// Heights in points. A card has 11 lines at 12.5, 6 spaces at 7, 7 clutch rows at 19 and 3 remark
// rules at 19: 369.5 in all. With kTop and kGap two cards end at 793, within the 842 of an A4
// page; more lines or wider pitches must keep to that.
constexpr double kTextPitch = 12.5, kSpacePitch = 7, kRulePitch = 19, kRemarkRules = 3;

// Draws a card from its top; returns where it ends.
double DrawBlankCard(PdfDocument& doc, const std::vector<BlankCardLine>& card, double y) {
  const double left = (kA4Short - kAdvance * 80) / 2, right = left + kAdvance * 80;
  // Starts 8 columns in, under the text's own margin, and puts the grey back to 0 so that the text
  // after it is black.
  const auto rule = [&](double at) {
    doc.SetGrey(0.55);
    doc.Line(left + kAdvance * 8, at, right, at);
    doc.SetGrey(0);
  };
  for (const BlankCardLine& line : card) {
    switch (line.kind) {
      case BlankLine::Space:
        y += kSpacePitch;
        // Goes on to the next line of the card, past the drawing of text below.
        continue;
      case BlankLine::Text:
        y += kTextPitch;
        break;
      case BlankLine::ClutchRow:
        y += kRulePitch;
        rule(y + 4);
        break;
      case BlankLine::Remarks:
        y += kTextPitch;
        // The rules lie below the text's line, at 23, 42 and 61 points, and do not move y; the
        // return value adds their 57.
        for (int k = 1; k <= kRemarkRules; ++k) rule(y + 4 + k * kRulePitch);
        break;
    }
    doc.Text(left, y, cp437::ToUtf8(line.text));
  }
  return y + (card.back().kind == BlankLine::Remarks ? kRemarkRules * kRulePitch : 0);
}

}  // namespace

bool BlankSheetsPdf(const char (&breederNumber)[4], const char (&workingYear)[4], long sheets,
                    std::string& pdf, std::string& error) {
  const auto upper = BlankCardLayout(breederNumber, workingYear, true);
  const auto lower = BlankCardLayout(breederNumber, workingYear, false);
  PdfDocument doc(kA4Short, kA4Long);
  doc.SetMonoAdvance(kAdvance);
  doc.SetLineWidth(0.5);
  for (long s = 1; s <= sheets; ++s) {
    // Before each sheet but the first, so that no empty page is left at the end.
    if (s > 1) doc.NextPage();
    // The inner call runs first and draws the upper card; where it ends, plus the gap, is the top
    // of the lower one: 30 + 369.5 + 24 = 423.5.
    DrawBlankCard(doc, lower, DrawBlankCard(doc, upper, kTop) + kGap);
  }
  return doc.Finish(pdf, error);
}

// Rounds to the nearest sheet, 2.5 to 3, and gives 1 for whatever lies outside 1 to 999: 0, 1000,
// even 999.4 or NaN.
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
  // accepted follows the order of fields: breeder, year, sheets.
  const std::vector<bool> accepted = EditEachFieldOnce(p, fields);
  TakeBreederNumber(p, fields[0], accepted[0]);
  if (accepted[1]) Store(p.CurrentBreeder.workingYear, fields[1].text);
  // A number of sheets not accepted counts as 0, which SheetCount turns into 1.
  const long sheets = SheetCount(accepted[2] ? NumericValue(fields[2].text) : 0);

  AskForPrinter(p);
  const auto upper =
      BlankCardLines(p.CurrentBreeder.breederNumber, p.CurrentBreeder.workingYear, true);
  const auto lower =
      BlankCardLines(p.CurrentBreeder.breederNumber, p.CurrentBreeder.workingYear, false);
  // References into p, not copies: the PDF is drawn when the job ends, so both fields must keep
  // their values until then to match the text written below.
  const char(&number)[4] = p.CurrentBreeder.breederNumber;
  const char(&year)[4] = p.CurrentBreeder.workingYear;
  p.printer.Begin(
      {"borrador",
       "ZORVEL: " + std::to_string(sheets) + (sheets == 1 ? " hoja en blanco" : " hojas en blanco"),
       [&number, &year, sheets](std::string& pdf, std::string& error) {
         return BlankSheetsPdf(number, year, sheets, pdf, error);
       }});
  for (long s = 1; s <= sheets; ++s) {
    ShowSheetPrinting(p);
    p.printer.Write(SheetBytes(upper, lower, 12));
    ShowSheetPrinted(p, s);
  }
  FinishPrintJob(p);
}
