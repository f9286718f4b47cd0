/*
 * Runs the screen that browses, edits, adds and deletes breeders, one record at a time. Each turn
 * of the loop reads the count and the current record afresh from the breeder file, shows them and
 * acts on one key, so the screen follows whatever the last turn wrote. A single record holds both
 * what is shown and what is being edited, and a flag tells a new breeder from an existing one when
 * saving. The loop ends on Esc, on a failure or when no breeder is left.
 */
#include "breeders/criador.h"

#include <string>
#include <vector>

#include "breeders/enrolment.h"
#include "data/breeder_file.h"
#include "data/record_file.h"
#include "data/text_field.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

void ClearRow25(Program& p) {
  ClearBottomRow(p, 78);
}

// "Criador  n  de  count ", the record number highlighted unless a new breeder is being added.
void ShowPosition(Program& p, long number, long count, bool highlight) {
  SetColourRole(p, RoleNormal);
  PrintAt(p, 5, 5, "Criador ");
  SetColourRole(p, highlight ? RoleSelected : RoleNormal);
  p.console.PrintText(" " + std::to_string(number) + " ");
  SetColourRole(p, RoleNormal);
  p.console.PrintText(" de " + std::to_string(count) + " ");
}

}  // namespace

void ManageBreeders(Program& p) {
  BreederRecord managed{};
  // Counted from 1; it goes one past the file's count only while a new breeder is being entered.
  long number = 1;
  bool adding = false;
  DrawBreederForm(p, "Gestión de datos de Criadores.");
  PrintAt(p, 15, 5, "Clave: ");
  while (true) {
    long count;
    {
      // The inner block ends this object before the wait for a key, so it is not held open while
      // the calls below change the file.
      RecordFile f(p.dir, kBreederFile, kBreederRecordSize);
      if (!f.IsOpen()) {
        ShowFailure(p, Tx("No se puede leer el archivo de criadores. ") + f.Error());
        return;
      }
      count = f.Count();
      if (count < 1) {
        ShowFailure(
            p, Tx("Debe existir al menos un criador dado de alta. Proceda en Gestión de Parejas"));
        return;
      }
      // The file may hold fewer records than on the last turn: at number 5 with 3 left, the third
      // is shown.
      if (number > count) number = count;
      // Reading over managed also discards edits the user chose not to save.
      if (!f.Read(number, &managed)) {
        ShowFailure(p, Tx("No se puede leer el archivo de criadores. ") + f.Error());
        return;
      }
    }
    ShowBreederValues(p, managed);
    SetColourRole(p, RoleNormal);
    PrintAt(p, 24, 3, " [Cursor arriba/abajo], [ENTER] Modifica, [ESC] Anula, [Supr] Borra ");
    ShowPosition(p, number, count, true);
    std::string key = WaitKey(p);
    bool edit = key == keys::Enter;
    if (key == keys::Esc) return;
    if (key == keys::Up && number > 1) --number;
    if (key == keys::Down) {
      // Down on the last record offers a new one; an answer of 0 from AskAtBottom means yes.
      if (number < count) {
        ++number;
      } else if (AskAtBottom(p, RoleItem, "¿Deseas introducir un nuevo criador (s/n)?") != 0) {
        ClearRow25(p);
      } else {
        // With 7 breeders the new one is shown as 8 of 8, though nothing is in the file until it
        // is saved.
        number = count + 1;
        adding = true;
        ShowPosition(p, number, count + 1, false);
        ClearRow25(p);
        // managed still holds the last breeder shown, whose values would otherwise appear in the
        // new form.
        Blank(managed.name);
        Blank(managed.surnames);
        Blank(managed.breederNumber);
        Blank(managed.password);
        Blank(managed.reserved);
        Blank(managed.workingYear);
        edit = true;
      }
    }
    if (key == keys::Del) {
      if (AskAtBottom(p, RoleTitle, "¿Estas seguro de eliminar estos datos del fichero (s/n)?") ==
          0) {
        std::string error;
        if (!DeleteBreeder(p.dir, number, error)) {
          ShowFailure(
              p, Tx("No se ha podido eliminar el criador; el archivo sigue como estaba. ") + error);
          return;
        }
        // Deleting 5 of 5 moves to 4. Deleting the only record leaves 0, but the check for an
        // empty file returns before that number is read.
        if (number == count) --number;
      }
      ClearRow25(p);
    }
    if (!edit) continue;
    // Must be copied before the fields are edited, since RewriteBreeder needs the record as it was
    // read.
    const BreederRecord asRead = managed;
    ShowBreederValues(p, managed);
    EditBreederFields(p, managed, true);
    if (AskAtBottom(p, RoleItem, "¿Deseas guardar los cambios efectuados (s/n)?") == 0) {
      // Found again right before the write: by its place while it is unchanged, else by number.
      std::string error;
      const bool saved = adding ? AppendBreeder(p.dir, managed, error)
                                : RewriteBreeder(p.dir, number, asRead, managed, error);
      if (!saved) {
        ShowFailure(p, Tx("No se han podido guardar los datos del criador. ") + error);
        return;
      }
    } else if (adding) {
      // The new breeder was declined, so return from count + 1 to the last real record.
      --number;
    }
    // Left set, it would make the next edit of an existing breeder append a second record instead
    // of rewriting the first.
    adding = false;
    ClearRow25(p);
  }
}
