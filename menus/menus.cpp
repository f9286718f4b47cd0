// The one place that wires every screen of every subsystem into its menu, and the screens into
// each other: the login leads to the enrolment or the pair menu, the pair menu to the
// regeneration.
#include "menus/menus.h"

#include <functional>
#include <vector>

#include "breeders/criador.h"
#include "breeders/enrolment.h"
#include "data/record_file.h"
#include "genealogy/genera.h"
#include "genetics/genetics.h"
#include "pairs/breeder_login.h"
#include "pairs/pair_menu.h"
#include "reports/blank_sheets.h"
#include "reports/pair_cards.h"
#include "reports/pair_inbreeding.h"
#include "reports/statistics.h"
#include "reports/statistics_chart.h"
#include "shell/companion_programs.h"
#include "shell/configuration.h"
#include "shell/menu_widget.h"
#include "shell/program_end.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

// entry.number is what RunMenu compares with the choice, so it must be unique within a menu.
struct MenuItem {
  MenuEntry entry;
  std::function<void(Program&)> action;  // empty for the item that leaves the menu
};

// Each menu function builds one of these for its call to RunMenu. One item must have no action, or
// the menu could be left only by an exception.
struct MenuDefinition {
  const char* title;
  const char* prompt;
  char firstDigit, lastDigit;
  std::vector<MenuItem> items;
  // Stays 0 in the menus whose items run down the screen in the order of their numbers.
  int lastOwn = 0;  // the menu's own last item, when items were added after it
};

// One design for every menu: framed items under the title, the prompt below the frame.
void RunMenu(Program& p, const MenuDefinition& menu) {
  MenuLayout layout{6, 4, menu.title, 7, true, menu.firstDigit, menu.lastDigit, {}, menu.lastOwn};
  for (const MenuItem& item : menu.items) layout.items.push_back(item.entry);
  // The first item listed, not always number 1: the files menu begins at 2.
  int cursor = layout.items.front().number;
  const auto prompt = [&](Program& q) {
    SetColourRole(q, RoleTitle);
    PrintAt(q, 16, 7, menu.prompt);
  };
  // After an action returns, the header, frame and menu are drawn again, since the action may have
  // used the whole screen. A choice that matches no item also just comes round to here.
  while (true) {
    DrawScreenHeader(p);
    DrawFrame(p, 6, 3, 15, 35);
    const int chosen = ChooseMenuItem(p, layout, cursor, prompt);
    for (const MenuItem& item : menu.items) {
      if (item.entry.number != chosen) continue;
      // Back to whoever opened the menu: RunProgram for the main menu, the RunMenu loop of the
      // menu above for the others.
      if (!item.action) return;
      item.action(p);
    }
  }
}

}  // namespace

// An accepted login goes straight on; an unknown breeder must first enrol, and only a result of 1
// from EnrolBreeder opens the pair menu. Any other outcome returns to the main menu with nothing
// opened.
void PairManagement(Program& p) {
  const LoginOutcome login = BreederLogin(p);
  const bool open =
      login == LoginAccepted || (login == LoginUnknownBreeder && EnrolBreeder(p) == 1);
  // The order of the tests matters: the question is put only when PairMenu returned 1, and the
  // base is regenerated only after a yes. CurrentBreeder is read here, after the login and the
  // enrolment have ended.
  if (open && PairMenu(p, p.CurrentBreeder) == 1 && AskAboutRegeneration(p)) RegenerateBirdBase(p);
}

void ShowAboutScreen(Program& p) {
  DrawScreenHeader(p);
  if (p.WelcomeSound == 1) PlayWelcomeTune(p);
  p.console.MoveCursor(10, 4, false);
  p.console.PrintText(Tx("Gestión Integrada para Criadores de Canarios"));
  PrintAt(p, 11, 4, std::string("Versión ") + kVersion + ", " + "01 de Mayo de 1.999");
  PrintAt(p, 15, 4, "Pulsa una tecla para continuar");
  WaitKey(p);
  if (p.WelcomeSound == 1) PlayFarewellTune(p);
}

// Item 6 has no action, so choosing it returns to RunProgram, which asks for the key that really
// ends the program.
void MainMenu(Program& p) {
  RunMenu(p, {" Menu Principal: ",
              "Seleccione la opción y pulse [enter] ",
              '1',
              '7',
              {{{1, 8, "[1] Gestión de parejas "}, PairManagement},
               {{2, 9, "[2] Gestión de archivos"}, FilesMenu},
               {{3, 10, "[3] Consultas generales"}, GeneralQueriesMenu},
               {{4, 11, "[4] Gestión de informes"}, ReportsMenu},
               {{5, 12, "[5] Ayuda del Programa"}, StartHelpViewer},
               {{6, 13, "[6] Salir del Programa"}, {}}}});
}

// The list is in order of number but the screen is not: by rows the items read 1, 2, 3, 5, 6, 4,
// 7. The 4 at the end is lastOwn, the item that leaves the menu.
void GeneralQueriesMenu(Program& p) {
  RunMenu(p, {" Consultas generales ",
              "Seleccione la opción y pulse [enter] ",
              '1',
              '7',
              // Added items take free rows and the numbers after the specified ones.
              {{{1, 8, "[1] Buscar Ascendientes "}, ShowAncestorTree},
               {{2, 9, "[2] Buscar Descendientes"}, ShowDescendants},
               {{3, 10, "[3] Regenerar base"}, RegenerateBirdBase},
               {{4, 13, "[4] Vuelta al menu ppal."}, {}},
               {{5, 11, "[5] Consanguinidad"}, ShowInbreeding},
               {{6, 12, "[6] Plan de cruces"},
                [](Program& q) {
                  // As after the pair menu, the question comes only when the plan returned 1.
                  if (ShowMatingPlan(q) == 1 && AskAboutRegeneration(q)) RegenerateBirdBase(q);
                }},
               {{7, 14, "[7] Genética del color"}, GeneticsMenu}},
              4});
}

// Runs inside the general queries menu, as its item 7; leaving it brings that menu back.
void GeneticsMenu(Program& p) {
  RunMenu(p, {" Genética del color ",
              "Seleccione la opción y pulse [enter] ",
              '1',
              '6',
              {{{1, 8, "[1] Crías de una pareja"}, ShowPairColours},
               {{2, 9, "[2] Portadores de un pájaro"}, ShowBirdCarriers},
               {{3, 10, "[3] Portadores de un factor"}, ShowFactorCarriers},
               {{4, 11, "[4] Revisar colores"}, ShowColourReview},
               {{5, 12, "[5] Ajustes de genética"}, EditGeneticsSettings},
               {{6, 13, "[6] Vuelta al menu anterior"}, {}}}});
}

// There is no item 1 here, so the digits and the rows both start one later than in the other
// menus.
void FilesMenu(Program& p) {
  RunMenu(p, {" Gestión de Archivos ",
              "Seleccione la opción y pulsa [enter] ",
              '2',
              '6',
              {{{2, 9, "[2] Cambiar clave de acceso"}, ChangeAccessPassword},
               {{3, 10, "[3] Copias de seguridad"}, RunBackup},
               {{4, 11, "[4] Opciones del programa"}, ShowOptionsScreen},
               {{5, 12, "[5] Datos de criadores"}, ManageBreeders},
               {{6, 13, "[6] Vuelta al menu ppal."}, {}}}});
}

// By rows the items read 1, 2, 3, 5, 6, 4, with 4 as lastOwn, as in the general queries.
void ReportsMenu(Program& p) {
  RunMenu(p, {" Gestión de Informes ",
              "Seleccione la opción y pulsa [enter] ",
              '1',
              '6',
              {{{1, 8, "[1] Listado parejas/año "}, PrintPairCards},
               {{2, 9, "[2] Estadisticas"}, ShowYearStatistics},
               {{3, 10, "[3] Borrador fichas"},
                [](Program& q) {
                  // RunMenu calls an action with the menu still on the screen, so it is cleared
                  // here first.
                  q.console.ClearScreen();
                  PrintBlankCardSheets(q);
                }},
               {{4, 13, "[4] Vuelta al menu ppal."}, {}},
               {{5, 11, "[5] Consanguinidad parejas"}, ShowPairInbreeding},
               {{6, 12, "[6] Gráficos de cría"}, ShowStatisticsChart}},
              4});
}

// Never returns: the loop is left by the ProgramEnd thrown below, or by another exception, so the
// caller has to catch it.
void RunProgram(Program& p) {
  p.PairDataChanged = 0;
  // Set ahead of LoadConfiguration, so that these starting values cannot overwrite anything it
  // loads.
  p.WelcomeSound = 1;
  // What a run cut short left behind, mended before anything is read.
  const std::vector<std::string> undone = TidyDataFolder(p.dir);
  LoadConfiguration(p);
  BuildColourTable(p);
  // The messages were gathered before the configuration was read, but are shown only now that it
  // and the colour table are ready.
  for (const std::string& told : undone) {
    DrawScreenHeader(p);
    ShowMessage(p, told);
  }
  while (true) {
    ShowAboutScreen(p);
    MainMenu(p);
    DrawScreenHeader(p);
    PrintLineAt(p, 10, 12, "Pulsa [ENTER] para salir");
    // Any other key starts again from the about screen, with the configuration already loaded.
    if (WaitKey(p) == keys::Enter) {
      p.console.SetColours(7, 0);
      p.console.ClearScreen();
      throw ProgramEnd{0, {}};
    }
  }
}
