/*
 * Runs two dialogues on the program's current breeder: first-time enrolment, and setting or
 * changing the access password. Enrolment draws the form, prints the record's values into it, runs
 * the field loop over them, offers a password typed twice, and appends the record once the user
 * confirms it. The password change first loads the stored record by its number, checks the present
 * key if there is one, then rewrites the record with the new one. Labels, printed values and edit
 * fields are tied together by fixed rows and columns alone, so moving one means moving the others.
 */
#include "breeders/enrolment.h"

#include <string>
#include <vector>

#include "data/breeder_file.h"
#include "data/text_field.h"
#include "shell/field_editor.h"
#include "shell/field_sequence.h"
#include "shell/line_input.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

// Both end rows are included. Blanks are printed over the old text, so a shorter prompt that
// follows leaves no tail of a longer one.
void ClearRows(Program& p, int first, int last, int column, int width) {
  for (int r = first; r <= last; ++r) {
    p.console.MoveCursor(r, column);
    p.console.PrintText(std::string(width, ' '));
  }
}

}  // namespace

void DrawBreederForm(Program& p, std::string_view heading) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 3, heading);
  PrintAt(p, 7, 5, "Nombre: ");
  PrintAt(p, 9, 5, "Apellidos:");
  PrintAt(p, 11, 5, "Número de criador:");
  PrintAt(p, 11, 30, "Año de cría:");
}

// Each value is printed at the full size of its array, with no search for a terminator. The
// positions are those of the edit fields in EditBreederFields.
void ShowBreederValues(Program& p, const BreederRecord& b) {
  SetColourRole(p, RoleTitle);
  Console& c = p.console;
  c.MoveCursor(7, 13);
  c.PrintText(std::string_view(b.name, sizeof b.name));
  c.MoveCursor(9, 16);
  c.PrintText(std::string_view(b.surnames, sizeof b.surnames));
  c.MoveCursor(11, 24);
  c.PrintText(std::string_view(b.breederNumber, sizeof b.breederNumber));
  c.MoveCursor(11, 43);
  c.PrintText(std::string_view(b.workingYear, sizeof b.workingYear));
  c.MoveCursor(15, 13);
  c.PrintText("**********");
  SetColourRole(p, RoleNormal);
}

void EditBreederFields(Program& p, BreederRecord& b, bool downEnds, bool numberGiven) {
  // The index in this list is what the step function and the Store calls below go by: 0 name, 1
  // surnames, 2 number, 3 working year. Reordering the entries means changing those too.
  std::vector<SequenceField> fields = {{7, 13, 10, 10, Whole(b.name)},
                                       {9, 16, 20, 20, Whole(b.surnames)},
                                       {11, 24, 4, 4, Whole(b.breederNumber)},
                                       {11, 43, 4, 4, Whole(b.workingYear)}};
  RunFieldSequence(p, fields, [downEnds, numberGiven](int16_t result, size_t field, size_t count) {
    const bool last = field + 1 == count;
    switch (result) {
      case EditAccept:
        // From index 1, SkipNext passes over 2, the number, and lands on 3.
        return numberGiven && field == 1 ? FieldStep::SkipNext : FieldStep::Next;
      case EditNext:
        // Without downEnds, Down on index 3 stays there, so a stray key cannot close the enrolment
        // form.
        return last && !downEnds ? FieldStep::Stay : FieldStep::Next;
      case EditPrevious:
        return FieldStep::Previous;
      case EditFinish:
        return FieldStep::End;
      default:
        return FieldStep::Stay;  // Esc: the same field again
    }
  });
  // The edits reach the record here, whichever way the loop ended; no key discards them.
  Store(b.name, fields[0].text);
  Store(b.surnames, fields[1].text);
  Store(b.breederNumber, ToUpper(fields[2].text));  // the login finds numbers upper-cased
  Store(b.workingYear, fields[3].text);
}

int EnrolBreeder(Program& p) {
  // A reference, so what is typed is already in the current breeder before it is saved, and stays
  // there if saving fails.
  BreederRecord& b = p.CurrentBreeder;
  while (true) {
    DrawScreenHeader(p);
    PrintAt(p, 10, 4, " No hay actualización para el nombre del criador.");
    PrintAt(p, 11, 4, " Deseas actualizar los datos para el criador ");
    p.console.PrintText(std::string_view(b.breederNumber, 4));
    p.console.PrintText(" (s/n)?");
    // AskYesNo gives 0 for yes. Any other answer leaves before a field has been blanked.
    if (AskYesNo(p) != 0) return 0;
    // The number is not blanked: the form shows it, and its not being empty is what makes Enter
    // skip it.
    Blank(b.name);
    Blank(b.surnames);
    Blank(b.password);
    Blank(b.workingYear);
    Blank(b.reserved);
    DrawBreederForm(p, "Introduzca su nombre, apellidos y nº de criador nacional.");
    ShowBreederValues(p, b);
    EditBreederFields(p, b, false, !Trimmed(b.breederNumber).empty());
    SetColourRole(p, RoleTitle);
    PrintAt(p, 16, 4, "Deseas proteger tu acceso mediante clave (s/n)?");
    SetColourRole(p, RoleNormal);
    if (AskYesNo(p) == 0) {
      while (true) {
        p.console.MoveCursor(16, 4);
        p.console.PrintText(Trimmed(b.name) +
                            Tx(", introduce la clave de acceso (máximo 10 teclas): "));
        const std::optional<std::string> first = ReadMaskedKey(p);
        std::optional<std::string> second;
        // The second key is asked for only when the first was given, so Esc at either prompt ends
        // in the same branch below.
        if (first) {
          p.console.MoveCursor(17, 4);
          p.console.PrintText(Trimmed(b.name) + Tx(", repite la clave para comprobación: "));
          second = ReadMaskedKey(p);
        }
        if (!first || !second) {  // [Esc]: no password after all
          ClearRows(p, 16, 21, 2, 78);
          Blank(b.password);
          break;
        }
        bool same = *first == *second;
        if (!same) {
          PrintAt(p, 19, 20, "*** Error, las dos claves no son identicas.");
          PrintAt(p, 20, 20, "*** Pon más cuidado en que sean IDENTICAS.");
          PrintAt(p, 21, 20, "*** Pulsa una tecla para continuar");
          WaitKey(p);
        }
        // Rows 16 to 21 hold both prompts and the three error lines, so one clearing serves a
        // match and a mismatch alike.
        ClearRows(p, 16, 21, 2, 78);
        if (same) {
          Store(b.password, *first);
          break;
        }
      }
    }
    SetColourRole(p, RoleTitle);
    PrintAt(p, 21, 20, "Los datos son correctos (s/n)?");
    SetColourRole(p, RoleNormal);
    // Starts again from the first question, with the other values blanked and the number as it was
    // last edited.
    if (AskYesNo(p) != 0) continue;
    std::string error;
    if (!AppendBreeder(p.dir, b, error)) {
      ShowFailure(p, Tx("No se han podido guardar los datos del criador. ") + error);
      return 0;
    }
    SetColourRole(p, RoleTitle);
    PrintAt(p, 21, 20, "Deseas ir al menu de gestión de parejas (s/n)?");
    SetColourRole(p, RoleNormal);
    return AskYesNo(p) == 0 ? 1 : 0;
  }
}

void ChangeAccessPassword(Program& p) {
  BreederRecord& b = p.CurrentBreeder;
  DrawScreenHeader(p);
  PrintAt(p, 3, 3, "Si desea proteger el acceso para modificar sus bases de datos, debe");
  PrintAt(p, 4, 3, "introducir una palabra clave que se le pedirá cada vez que entre en");
  PrintAt(p, 5, 3, "el menu de Gestión de parejas.");
  PrintAt(p, 10, 3, "Número de criador nacional:");
  std::string oldValue(b.breederNumber, 4), typed;
  int16_t result = 0;
  EditField(p, oldValue, typed, 10, 31, 4, 4, result);
  if (result == EditFinish) return;
  // Enter puts the typed number in the current breeder, upper-cased ("12ab" becomes "12AB"),
  // before the lookup below uses it. Other results, EditFinish apart, look up the number already
  // there.
  if (result == EditAccept) Store(b.breederNumber, ToUpper(typed));
  std::string message;
  if (!LoadBreeder(p.dir, b)) {
    // No stored record: there is no password to check and nothing to rewrite.
    message = Tx("No hay ningún criador con ese número. No se ha cambiado ninguna clave.");
  } else {
    if (HasPassword(b)) {
      PrintAt(p, 11, 3, "Teclea tu clave de acceso para modificar la clave: ");
      const std::optional<std::string> key = ReadMaskedKey(p);
      ClearRows(p, 11, 11, 3, 74);
      // The stored key fills a fixed-width field, so it is trimmed before the comparison. A wrong
      // key leaves without a message, as Esc does.
      if (!key || *key != Trimmed(b.password)) return;
    }
    while (true) {
      PrintAt(p, 11, 3, "Teclea la clave de acceso (10 caracteres max.): ");
      const std::optional<std::string> typedFirst = ReadMaskedKey(p);
      if (!typedFirst) return;  // [Esc]: nothing changed
      const std::string first = *typedFirst;
      // empty() has to be tested first, as first[0] needs a character to look at.
      if (first.empty() || first[0] == ' ') {
        message = Tx("Debes introducir al menos un caracter y que no sea un espacio. Abortando...");
        break;
      }
      PrintAt(p, 12, 3, "Repite la clave para comprobación (deben ser identicas): ");
      const std::optional<std::string> second = ReadMaskedKey(p);
      ClearRows(p, 11, 12, 3, 74);
      if (!second) return;
      if (first == *second) {
        // The new key goes into a copy, which replaces the current breeder once the file has taken
        // it. After a failed save, memory still holds the old key, as loaded.
        BreederRecord changed = b;
        Store(changed.password, first);
        std::string error;
        if (SaveBreeder(p.dir, changed, error)) {
          b = changed;
          message = Tx("La clave ha sido modificada");
        } else {
          message = Tx("La clave no se ha podido guardar. ") + error;
        }
        break;
      }
    }
  }
  // Shows the outcome of each path that did not return early, success included.
  ShowFailure(p, message);
}
