// "[5] Ajustes de genética": every setting of ZORGEN.CFG on a row of its own, edited as a form;
// [Fin] checks and saves them all, [Esc] leaves them as they were.
#include <algorithm>
#include <string>
#include <vector>

#include "data/genetics_settings.h"
#include "data/text_field.h"
#include "genetics/genetics.h"
#include "shell/field_editor.h"
#include "shell/field_sequence.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

constexpr int kFirstRow = 2, kValueColumn = 60, kValueWidth = 14;

// Paired by position with kGeneticsFactors and with frequency in the settings, so a factor added
// or moved there must be added or moved here too.
constexpr const char* kFactorNames[] = {
    "bruno",   "ágata",  "satiné", "pastel",          "marfil",
    "opal",    "ónix",   "feo",    "topacio",         "eumo",
    "cobalto", "urucum", "jaspe",  "blanco recesivo", "blanco dominante"};
// This catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(kFactorNames) == kGeneticsFactors.size());

// The rows in the file's order: the label, and the setting as text and back.
struct Row {
  std::string label;  // UTF-8
  std::string text;   // as shown and typed (code page 437)
};

// Builds 22 rows in a fixed order: three recombinations, the lethal white, fifteen frequencies and
// three last settings. Take reads the fields back by the same positions, so a row added or moved
// here needs the same change there. From kFirstRow they fill screen rows 2 to 23, just above the
// help line on 24.
std::vector<Row> RowsOf(const GeneticsSettings& s) {
  std::vector<Row> rows;
  const char* recombination[] = {"bruno-ágata", "ágata-pastel", "pastel-marfil"};
  for (int i = 0; i < 3; ++i)
    rows.push_back({std::string("Recombinación ") + recombination[i] + " (%)",
                    TenthsText(s.recombination[i], false)});
  rows.push_back(
      {"Blanco dominante doble: muere en el huevo (discutido)", s.lethalDominantWhite ? "s" : "n"});
  for (size_t i = 0; i < kGeneticsFactors.size(); ++i)
    rows.push_back({std::string("Frecuencia en los fundadores: ") + kFactorNames[i] + " (%)",
                    TenthsText(s.frequency[i], false)});
  rows.push_back({"Generaciones alrededor del pájaro", std::to_string(s.generations)});
  rows.push_back({"Portadores anotados en la ficha", s.useDeclaredCarriers ? "usar" : "comprobar"});
  rows.push_back({"Modelo del mosaico (discutido)", s.mosaicSexLinked ? "ligado al sexo" : "no"});
  return rows;
}

// Folds the letters A to Z only; bytes of accented letters pass unchanged, which is enough because
// the words Take accepts have no accents.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The settings the fields say; false with what is wrong (code page 437) at the first bad one.
bool Take(const std::vector<SequenceField>& fields, const std::vector<Row>& rows,
          GeneticsSettings& s, std::string& problem) {
  // Walks the fields in the order of RowsOf. On a bad value it still points at that row, so fail
  // can name it by its label. The settings before it are already written to s by then, so s is of
  // use only when the result is true.
  size_t at = 0;
  const auto value = [&] { return Lower(TrimBoth(fields[at].text)); };
  const auto fail = [&](const char* rule) {
    problem = Tx(rows[at].label + ": " + rule);
    return false;
  };
  // Limits and results are in tenths: 12,5 is stored as 125, and 500 is 50 %. The loop leaves at
  // on row 3, the lethal white.
  for (int i = 0; i < 3; ++i, ++at)
    if (!ParseTenths(value(), 0, 500, s.recombination[i]))
      return fail("va de 0 a 50, con un decimal como mucho.");
  if (value() != "s" && value() != "n") return fail("es s o n.");
  s.lethalDominantWhite = value() == "s";
  ++at;
  // The lower limit is one tenth, so a frequency of 0 is refused, unlike a recombination.
  for (size_t i = 0; i < kGeneticsFactors.size(); ++i, ++at)
    if (!ParseTenths(value(), 1, 500, s.frequency[i]))
      return fail("va de 0,1 a 50, con un decimal como mucho.");
  // The number goes through the tenths parser, so 12 arrives as 120 and is divided by 10 below.
  // The check for a separator comes first because 1,5 would otherwise pass as 15 and be cut to 1.
  int tenths = 0;
  // Generations are whole: 1 to 12, written without a decimal.
  if (value().find_first_of(",.") != std::string::npos || !ParseTenths(value(), 10, 120, tenths))
    return fail("va de 1 a 12.");
  s.generations = tenths / 10;
  ++at;
  if (value() != "comprobar" && value() != "usar") return fail("es comprobar o usar.");
  s.useDeclaredCarriers = value() == "usar";
  ++at;
  if (value() != "no" && value() != "ligado al sexo") return fail("es no o ligado al sexo.");
  s.mosaicSexLinked = value() == "ligado al sexo";
  return true;
}

void Draw(Program& p, const std::vector<Row>& rows, const std::vector<SequenceField>& fields) {
  DrawScreenHeader(p);
  PrintAt(p, 1, 40, " AJUSTES DE GENÉTICA ");
  for (size_t i = 0; i < rows.size(); ++i) {
    PrintAt(p, kFirstRow + static_cast<int>(i), 3, rows[i].label);
    p.console.MoveCursor(fields[i].row, fields[i].column);
    p.console.PrintText(fields[i].text.substr(0, kValueWidth));
  }
  PrintAt(p, 24, 3, " Cursor arriba, abajo. [Fin] guarda en ZORGEN.CFG, [Esc] sale sin guardar ");
}

}  // namespace

void EditGeneticsSettings(Program& p) {
  const GeneticsSettingsReading read = ReadGeneticsSettings(p.dir);
  // Problems found in reading do not stop the editing: they are joined into one message, and the
  // form opens with the settings the reading gave.
  if (!read.problems.empty()) {
    std::string told;
    for (const std::string& problem : read.problems)
      told += (told.empty() ? "" : " ") + Tx(problem) + ".";
    ShowLongMessage(p, told);
  }
  const std::vector<Row> rows = RowsOf(read.settings);
  // Filled once, before the loop, so a refused value or a failed save brings the form back with
  // everything typed.
  std::vector<SequenceField> fields;
  for (size_t i = 0; i < rows.size(); ++i)
    fields.push_back({kFirstRow + static_cast<int>(i), kValueColumn, kValueWidth, kValueWidth,
                      Tx(rows[i].text)});
  while (true) {
    Draw(p, rows, fields);
    // Going back from the first field stays there, and going on from the last returns to the
    // first; only EditFinish ends the form, so passing the last field does not save.
    const bool saved = RunFieldSequence(p, fields, [](int16_t result, size_t field, size_t count) {
      if (result == EditCancel) return FieldStep::Cancel;
      if (result == EditFinish) return FieldStep::End;
      if (result == EditPrevious) return field == 0 ? FieldStep::Stay : FieldStep::Previous;
      return field + 1 == count ? FieldStep::First : FieldStep::Next;
    });
    if (!saved) return;
    // New on each try, so nothing remains from a Take that stopped halfway.
    GeneticsSettings s;
    std::string problem;
    if (!Take(fields, rows, s, problem)) {
      ShowFailure(p, problem);
      continue;
    }
    std::string error;
    if (!SaveGeneticsSettings(p.dir, s, error)) {
      ShowFailure(p, Tx("No se han podido guardar los ajustes en ZORGEN.CFG. ") + error);
      continue;
    }
    // The same message call tells success here; the settings are already saved.
    ShowFailure(p, Tx("Ajustes guardados en ZORGEN.CFG."));
    return;
  }
}
