/*
 * Runs the pair menu of one breeder and the two screens tied to it, the regeneration question and
 * the change of working year. Each pass of the menu counts the season's pairs again and redraws
 * everything, so a pair added or a year changed shows at once. The searches and the card screens
 * work on the same breeder record. p.PairDataChanged, set when a pair is written, decides what the
 * menu returns and is cleared when regeneration is declined.
 */
#include "pairs/pair_menu.h"

#include <cstdio>
#include <cstring>

#include "data/breeder_file.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "pairs/menu_prompt.h"
#include "pairs/pair_maintenance.h"
#include "pairs/pair_searches.h"
#include "shell/companion_programs.h"
#include "shell/field_editor.h"
#include "shell/menu_widget.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

// Returns 1 when pair data has changed and regeneration should be offered, otherwise 0.
int PairMenu(Program& p, BreederRecord& breeder) {
  static const MenuLayout kMenu{6,
                                6,
                                " GESTION DE PAREJAS ",
                                7,
                                false,
                                '1',
                                '7',
                                {{1, 8, "[1] Altas "},
                                 {2, 9, "[2] Bajas"},
                                 {3, 10, "[3] Modificación"},
                                 {4, 11, "[4] Busquedas"},
                                 {5, 12, "[5] Cambio año en curso"},
                                 {6, 13, "[6] Ayuda"},
                                 {7, 14, "[7] Vuelta a menu ppal."}}};
  int cursor = 1;
  std::string told;  // the season whose unreadable file was last told, so it is told once
  while (true) {
    long pairs = 0;
    std::string error;
    const bool counted =
        CountPairs(p.dir, breeder.breederNumber, breeder.workingYear, pairs, error);
    // The year is four characters without a terminator, hence the explicit length.
    const std::string season(breeder.workingYear, 4);
    // Only the last season told is remembered: going from one unreadable year to another and back
    // tells the user three times.
    if (!counted && told != season) {
      told = season;
      ShowFailure(p, Tx("No se puede leer el archivo de parejas de este año. ") + error);
    }
    DrawScreenHeader(p);
    PrintAt(p, 3, 50, "N. de criador  : ");
    p.console.PrintText(std::string_view(breeder.breederNumber, 4));
    PrintAt(p, 4, 50, "Ejercicio de   : ");
    p.console.PrintText(std::string_view(breeder.workingYear, 4));
    char count[32];
    // The number is right-aligned in four cells, so 7 ends in the same column as the question mark
    // used for an unknown count.
    std::snprintf(count, sizeof count, "N. de parejas  : %4ld", pairs);
    // A count that cannot be known is never shown as none.
    PrintAt(p, 5, 50, counted ? std::string(count) : std::string("N. de parejas  :    ?"));
    SetColourRole(p, RoleNormal);
    DrawFrame(p, 6, 4, 15, 31);
    const int chosen =
        ChooseMenuItem(p, kMenu, cursor, [&](Program& q) { DrawBreederMenuPrompt(q, breeder); });
    switch (chosen) {
      case 1:
        AddPairs(p, breeder);
        break;
      case 2:
        DropPairs(p, breeder);
        break;
      case 3:
        ModifyPairs(p, breeder);
        break;
      case 4:
        SearchPairs(p, breeder);
        break;
      case 5:
        ChangeWorkingYear(p, breeder);
        break;
      case 6:
        StartHelpViewer(p);
        break;
      // Item 7 and any result without a case of its own leave the menu.
      default:
        return p.PairDataChanged != 0 ? 1 : 0;
    }
  }
}

// True when the user wants the regeneration; the change flag then stays set.
bool AskAboutRegeneration(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 3, "Se han modificado las bases de datos. Si desea realizar alguna consulta");
  PrintAt(p, 4, 3, "de ascendencia o descendencia, deberá regenerar la base de datos general.");
  PrintAt(p, 6, 3, "Dependiendo del volumen de datos, esta operación puede llevar un buen rato.");
  PrintAt(p, 8, 3, "Desea regenerar la base de datos general (s/n)?");
  if (AskYesNo(p) == 0) return true;
  // Clearing the flag keeps the question from coming back at the next exit, until another pair is
  // written.
  p.PairDataChanged = 0;
  return false;
}

void ChangeWorkingYear(Program& p, BreederRecord& breeder) {
  DrawScreenHeader(p);
  DrawFrame(p, 10, 20, 12, 60);
  PrintAt(p, 11, 23, "Introduce el año de cría: ");
  std::string oldValue(breeder.workingYear, 4), typed;
  int16_t result = 0;
  EditField(p, oldValue, typed, 11, 49, 4, 4, result);
  // Leaving the field in any other way keeps the year as it was.
  if (result != EditAccept) return;
  char previous[4];
  std::memcpy(previous, breeder.workingYear, 4);
  // The new year goes into the record first because SaveWorkingYear takes it from there; previous
  // allows the way back when saving fails.
  Store(breeder.workingYear, typed);
  std::string error;
  if (!SaveWorkingYear(p.dir, breeder, error)) {
    std::memcpy(breeder.workingYear, previous, 4);  // the screen keeps showing what is stored
    ShowFailure(p, Tx("No se ha podido guardar el año de cría. ") + error);
  }
}
