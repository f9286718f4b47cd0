/*
 * Holds the menus, the about screen and the main loop that joins them. Each menu is a table of
 * items handed to RunMenu, which calls the chosen item's action; an action may itself be a menu,
 * so submenus are nested calls and leaving one returns to the menu that opened it. RunProgram
 * loads the settings, then shows the about screen and the main menu in turn until Enter at the
 * closing prompt throws ProgramEnd.
 */
#include "shell/menus.h"

#include <functional>
#include <vector>

#include "shell/companion_programs.h"
#include "shell/configuration.h"
#include "shell/cp437.h"
#include "shell/program_end.h"
#include "shell/screenkit.h"
#include "shell/screens.h"

namespace {

struct MenuItem {
  int number;
  int row;
  const char* text;
  std::function<void(Program&)> action;  // empty: the item has no screen yet and returns at once
};

// The items must be in ascending order and not empty: the first and last numbers bound the
// highlight, and Enter on the last returns without running an action.
struct MenuDefinition {
  const char* title;
  const char* prompt;
  char firstDigit, lastDigit;
  std::vector<MenuItem> items;  // the last one leaves the menu
};

// One design for every menu: framed items, digits, arrows or H/P move the highlight, Enter acts.
void RunMenu(Program& p, const MenuDefinition& menu) {
  const int first = menu.items.front().number, last = menu.items.back().number;
  // Local to the call, so a menu opened again starts on its first item, while one returned to from
  // an action keeps its highlight.
  int cursor = first;
  while (true) {
    // The header and frame are drawn on entry and again after Enter; moving the highlight repaints
    // only the title, items and prompt.
    DrawScreenHeader(p);
    DrawFrame(p, 6, 3, 15, 35);
    bool redraw = false;
    while (!redraw) {
      SetColourRole(p, RoleTitle);
      PrintAt(p, 6, 4, menu.title);
      for (const MenuItem& item : menu.items) {
        SetColourRole(p, item.number == cursor ? RoleSelected : RoleItem);
        PrintLineAt(p, item.row, 7, item.text);
      }
      SetColourRole(p, RoleTitle);
      PrintAt(p, 16, 7, menu.prompt);
      SetColourRole(p, RoleNormal);
      // Takes the last character, so an extended key is seen by its scan code; the key must not be
      // empty.
      unsigned char k = static_cast<unsigned char>(WaitKey(p).back());
      if (k >= menu.firstDigit && k <= menu.lastDigit) {
        cursor = k - '0';
      } else if (k == 72) {
        --cursor;
      } else if (k == 80) {
        ++cursor;
      } else if (k == 13) {
        // Tested before the actions are searched, so an action set on the last item would not run.
        if (cursor == last) return;
        for (const MenuItem& item : menu.items)
          if (item.number == cursor && item.action) item.action(p);
        // The action may have drawn over the whole screen.
        redraw = true;
      }
      // In a menu numbered 2 to 6, Up on 2 gives 1 and wraps to 6; Down on 6 gives 7 and wraps to
      // 2.
      if (cursor < first) cursor = last;
      if (cursor > last) cursor = first;
    }
  }
}

}  // namespace

void ShowAboutScreen(Program& p) {
  DrawScreenHeader(p);
  // WelcomeSound governs both tunes, this one and the one after the key.
  if (p.WelcomeSound == 1) PlayWelcomeTune(p);
  p.console.MoveCursor(10, 4, false);
  p.console.PrintText(Tx("Gestión Integrada para Criadores de Canarios"));
  PrintAt(p, 11, 4, std::string("Versión ") + kVersion + ", " + "01 de Mayo de 1.999");
  PrintAt(p, 15, 4, "Pulsa una tecla para continuar");
  WaitKey(p);
  if (p.WelcomeSound == 1) PlayFarewellTune(p);
}

void MainMenu(Program& p) {
  RunMenu(p, {" Menu Principal: ",
              "Seleccione la opción y pulse [enter] ",
              '1',
              '7',
              {{1, 8, "[1] Gestión de parejas ", BreederLogin},
               {2, 9, "[2] Gestión de archivos", FilesMenu},
               {3, 10, "[3] Consultas generales", GeneralQueriesMenu},
               {4, 11, "[4] Gestión de informes", ReportsMenu},
               {5, 12, "[5] Ayuda del Programa", StartHelpViewer},
               {6, 13, "[6] Salir del Programa", {}}}});
}

void GeneralQueriesMenu(Program& p) {
  RunMenu(p, {" Consultas generales ",
              "Seleccione la opción y pulse [enter] ",
              '1',
              '4',
              {{1, 8, "[1] Buscar Ascendientes ", {}},
               {2, 9, "[2] Buscar Descendientes", {}},
               {3, 10, "[3] Regenerar base", RegenerateBirdBase},
               {4, 13, "[4] Vuelta al menu ppal.", {}}}});
}

// The numbers start at 2, so the highlight does too, and the digit 1 is ignored.
void FilesMenu(Program& p) {
  RunMenu(p, {" Gestión de Archivos ",
              "Seleccione la opción y pulsa [enter] ",
              '2',
              '6',
              {{2, 9, "[2] Cambiar clave de acceso", ChangeAccessPassword},
               {3, 10, "[3] Copias de seguridad", RunBackup},
               {4, 11, "[4] Opciones del programa", ShowOptionsScreen},
               {5, 12, "[5] Datos de criadores", ManageBreeders},
               {6, 13, "[6] Vuelta al menu ppal.", {}}}});
}

void ReportsMenu(Program& p) {
  RunMenu(p, {" Gestión de Informes ",
              "Seleccione la opción y pulsa [enter] ",
              '1',
              '4',
              {{1, 8, "[1] Listado parejas/año ", {}},
               {2, 9, "[2] Estadisticas", {}},
               {3, 10, "[3] Borrador fichas", {}},
               {4, 13, "[4] Vuelta al menu ppal.", {}}}});
}

void RunProgram(Program& p) {
  // Defaults come before loading, because LoadConfiguration sets only what it can read or ask; the
  // colour table comes after it, once the monitor type is known.
  p.PairDataChanged = 0;
  p.WelcomeSound = 1;
  LoadConfiguration(p);
  BuildColourTable(p);
  while (true) {
    ShowAboutScreen(p);
    MainMenu(p);
    DrawScreenHeader(p);
    PrintLineAt(p, 10, 12, "Pulsa [ENTER] para salir");
    // Any key but Enter starts again from the about screen.
    if (WaitKey(p) == keys::Enter) {
      p.console.SetColours(7, 0);
      p.console.ClearScreen();
      // Leaves by exception, the only exit this loop has of its own, after the colours are set to
      // 7 on 0 and the screen is cleared.
      throw ProgramEnd{0, {}};
    }
  }
}
