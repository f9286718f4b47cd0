/*
 * Collects what the report screens need before they start, and shows the progress of their
 * printing. AskBreederAndYears builds three fields, runs them through EditEachFieldOnce and stores
 * an accepted breeder number in CurrentBreeder before it judges the years, so a refused range of
 * years still leaves the new number there.
 */
#include "reports/report_input.h"

#include <cmath>
#include <vector>

#include "data/season_file.h"
#include "data/text_field.h"
#include "shell/field_editor.h"
#include "shell/screenkit.h"
#include "text/cp437.h"
#include "text/number_format.h"

std::string EditableText(std::string_view field) {
  std::string text(field);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

std::vector<bool> EditEachFieldOnce(Program& p, std::vector<SequenceField>& fields) {
  // A field the sequence never reaches stays false.
  std::vector<bool> accepted(fields.size(), false);
  RunFieldSequence(p, fields, [&](int16_t result, size_t field, size_t count) {
    accepted[field] = KeepsTypedText(result);
    return EachFieldOnceRule(result, field, count);
  });
  return accepted;
}

SequenceField BreederNumberField(Program& p) {
  PrintAt(p, 6, 5, "Criador: ");
  return {6, 15, 4, 4, EditableText(Whole(p.CurrentBreeder.breederNumber))};
}

void TakeBreederNumber(Program& p, const SequenceField& field, bool accepted) {
  if (accepted) Store(p.CurrentBreeder.breederNumber, ToUpper(field.text));
}

bool AskBreederAndYears(Program& p, long& firstYear, long& lastYear) {
  std::vector<SequenceField> fields = {BreederNumberField(p)};
  PrintAt(p, 6, 30, "Año inicio: ");
  fields.push_back({6, 42, 4, 4, ""});
  PrintAt(p, 6, 50, "Año final: ");
  fields.push_back({6, 61, 4, 4, ""});
  const std::vector<bool> accepted = EditEachFieldOnce(p, fields);
  TakeBreederNumber(p, fields[0], accepted[0]);
  // A year not accepted counts as 0 and fails the test below: 1998 with no last year is refused
  // because 1998 is greater than 0.
  const double first = accepted[1] ? NumericValue(fields[1].text) : 0;
  const double last = accepted[2] ? NumericValue(fields[2].text) : 0;
  // The last year has no bound of its own but 9999: beyond it the walk would never end.
  if (first < 1900 || first > 2100 || first > last || last > kLastYear) return false;
  firstYear = std::lround(first);
  lastYear = std::lround(last);
  return true;
}

void AskForPrinter(Program& p) {
  PrintAt(p, 10, 3, "Asegurese que la impresora tiene papel y está encendida");
  PrintAt(p, 11, 3, "Pulse una tecla para continuar");
  WaitKey(p);
  // Clears the key prompt, as row 11 is used again for the progress of the sheets.
  PrintAt(p, 11, 3, std::string(70, ' '));
}

void ShowSheetPrinting(Program& p) {
  PrintAt(p, 11, 3, "Imprimiendo hoja ...");
}

void ShowSheetPrinted(Program& p, long sheet) {
  PrintAt(p, 11, 3, "Procesando página nº:" + AsNumber(sheet));
  PrintAt(p, 11, 3, std::string(70, ' '));
}
