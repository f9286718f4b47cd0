#include "menus/menus.h"

#include <fstream>

#include "shell/program_end.h"
#include "tests/support/program_fixture.h"

class Menus : public ProgramTest {
 protected:
  // The item rows of the menu on screen whose text is highlighted.
  std::vector<int> HighlightedRows() const {
    std::vector<int> rows;
    for (int r = 8; r <= 14; ++r)
      if (HasRole(r, 7, RoleSelected)) rows.push_back(r);
    return rows;
  }
};

TEST_F(Menus, MainMenuDrawsItsItemsAndPrompt) {
  EXPECT_FALSE(Run(MainMenu));
  EXPECT_EQ(TextAt(6, 3, 20), "╔ Menu Principal: ══");
  EXPECT_TRUE(HasRole(6, 4, RoleTitle));
  EXPECT_EQ(TextAt(8, 7, 23), "[1] Gestión de parejas ");
  EXPECT_EQ(TextAt(13, 7, 22), "[6] Salir del Programa");
  EXPECT_EQ(TextAt(16, 7, 37), "Seleccione la opción y pulse [enter] ");
  EXPECT_EQ(TextAt(15, 3, 1), "╚");
  EXPECT_EQ(HighlightedRows(), std::vector<int>{8});
  EXPECT_TRUE(HasRole(8, 29, RoleSelected));   // the highlight covers the text ...
  EXPECT_FALSE(HasRole(8, 30, RoleSelected));  // ... and no more
  EXPECT_TRUE(HasRole(9, 7, RoleItem));
}

TEST_F(Menus, CursorMovesAndWraps) {
  struct Case {
    std::function<void(Program&)> menu;
    std::vector<std::string> keys;
    int row;
  } cases[] = {
      {MainMenu, {keys::Up}, 13},
      {MainMenu, {keys::Up, keys::Down}, 8},
      {MainMenu, {"7"}, 8},
      {MainMenu, {"P", "P"}, 10},
      {MainMenu, {"4", "H"}, 10},
      {MainMenu, {"x", keys::F(1), "9"}, 8},
      {FilesMenu, {}, 9},
      {FilesMenu, {keys::Up}, 13},
      {FilesMenu, {"1"}, 9},
      {FilesMenu, {"6", keys::Down}, 9},
      {GeneralQueriesMenu, {keys::Up}, 13},
      {GeneralQueriesMenu, {"3", keys::Down}, 13},
      // An added item: by its digit; its arrows go to the rows above and below it, while the
      // specified items' arrows stay as they were.
      {GeneralQueriesMenu, {"5"}, 11},
      {GeneralQueriesMenu, {"5", keys::Up}, 10},
      {GeneralQueriesMenu, {"5", keys::Down}, 12},
      {GeneralQueriesMenu, {"6", keys::Down}, 13},
      {GeneralQueriesMenu, {"6", keys::Up}, 11},
      {GeneralQueriesMenu, {"4", keys::Down}, 8},
      {GeneralQueriesMenu, {"4", keys::Up}, 10},
      {GeneralQueriesMenu, {"7"}, 14},
      {GeneralQueriesMenu, {"7", keys::Up}, 13},
      {GeneticsMenu, {"5"}, 12},
      {GeneticsMenu, {"6", keys::Down}, 8},
      {ReportsMenu, {"2"}, 9},
      {ReportsMenu, {"4", "P"}, 8},
      {ReportsMenu, {"6"}, 12},
      {ReportsMenu, {"6", keys::Up}, 11},
      {ReportsMenu, {"6", keys::Down}, 13},
  };
  for (const Case& c : cases) {
    for (const auto& k : c.keys) device.Push(k);
    EXPECT_FALSE(Run(c.menu));
    EXPECT_EQ(HighlightedRows(), std::vector<int>{c.row}) << c.keys.size();
  }
}

TEST_F(Menus, SubMenusShowTheirTitlesAndLeaveRowsEmpty) {
  EXPECT_FALSE(Run(FilesMenu));
  EXPECT_EQ(TextAt(6, 4, 21), " Gestión de Archivos ");
  EXPECT_EQ(TextAt(8, 7, 20), std::string(20, ' '));
  EXPECT_EQ(TextAt(16, 7, 37), "Seleccione la opción y pulsa [enter] ");
  EXPECT_FALSE(Run(ReportsMenu));
  EXPECT_EQ(TextAt(8, 7, 24), "[1] Listado parejas/año ");
  // Rows 11 and 12 hold added items; row 14 is still free.
  EXPECT_EQ(TextAt(11, 7, 26), "[5] Consanguinidad parejas");
  for (int row = 7; row <= 14; ++row) EXPECT_EQ(TextAt(row, 35, 1), "║") << row;  // frame whole
  EXPECT_EQ(TextAt(12, 7, 20), "[6] Gráficos de cría");
  EXPECT_EQ(TextAt(14, 7, 10), std::string(10, ' '));
  EXPECT_FALSE(Run(GeneralQueriesMenu));
  EXPECT_EQ(TextAt(10, 7, 18), "[3] Regenerar base");
  EXPECT_EQ(TextAt(11, 7, 18), "[5] Consanguinidad");
  EXPECT_EQ(TextAt(13, 7, 24), "[4] Vuelta al menu ppal.");
  EXPECT_EQ(TextAt(14, 7, 22), "[7] Genética del color");
  for (int row = 7; row <= 14; ++row) EXPECT_EQ(TextAt(row, 35, 1), "║") << row;
  Keys({"7", keys::Enter});
  EXPECT_FALSE(Run(GeneralQueriesMenu));
  EXPECT_EQ(TextAt(6, 4, 20), " Genética del color ");
  EXPECT_EQ(TextAt(8, 7, 23), "[1] Crías de una pareja");
  EXPECT_EQ(TextAt(12, 7, 23), "[5] Ajustes de genética");
  EXPECT_EQ(TextAt(13, 7, 27), "[6] Vuelta al menu anterior");
  EXPECT_EQ(TextAt(16, 7, 37), "Seleccione la opción y pulse [enter] ");
  for (const auto& [item, heading] :
       {std::pair{"2", "Portadores de un pájaro."}, {"3", "Portadores de un factor."}}) {
    Keys({item, keys::Enter});
    EXPECT_FALSE(Run(GeneticsMenu));
    EXPECT_TRUE(ScreenShows(heading)) << item;
  }
}

TEST_F(Menus, HelpItemRunsTheViewerAndTheMenuKeepsItsCursor) {
  Keys({"5", keys::Enter});
  EXPECT_FALSE(Run(MainMenu));
  ASSERT_EQ(device.commands.size(), 1u);
  EXPECT_EQ(device.commands[0], "zorhlp.exe");  // nothing installed here: the shell will say so
  EXPECT_EQ(HighlightedRows(), std::vector<int>{12});
}

// The companions come from where zorvel was put, never from the data folder.
TEST_F(Menus, CompanionsAreFoundBesideTheProgramOnly) {
  WriteFile("zorcop.bat", "#!/bin/sh\n");
  WriteFile("zorhlp", "#!/bin/sh\n");
  std::filesystem::path other = MakeTempDir(), share = MakeTempDir();
  std::ofstream(other / "zorhlp") << "x";
  std::filesystem::permissions(other / "zorhlp", std::filesystem::perms::owner_all);
  std::ofstream(share / "zorcop.bat") << "x";
  p.programDir = other;
  p.installDir = share;
  Keys({"3", keys::Enter});
  EXPECT_FALSE(Run(FilesMenu));
  Keys({"5", keys::Enter});
  EXPECT_FALSE(Run(MainMenu));
  ASSERT_EQ(device.commands.size(), 2u);
  EXPECT_EQ(device.commands[0], "/bin/sh '" + (share / "zorcop.bat").string() + "' ");
  EXPECT_EQ(device.commands[1], "'" + (other / "zorhlp").string() + "'");
  // Nothing installed: the bare name, which the shell looks for on the PATH.
  p.programDir = p.installDir = dir / "nada";
  Keys({"3", keys::Enter});
  EXPECT_FALSE(Run(FilesMenu));
  EXPECT_EQ(device.commands.back(), "zorcop.bat ");
  std::filesystem::remove_all(other);
  std::filesystem::remove_all(share);
}

TEST_F(Menus, ExitQuestionEndsWithStatusZeroOrShowsTheAboutScreenAgain) {
  WriteFile("zorvel.cfg", std::string("\x02\x00", 2));
  // about, main menu item 6, "x" at the exit question, about again, item 6, Enter
  Keys({"a", keys::Up, keys::Enter, "x", "b", "3", keys::Up, keys::Up, keys::Up, keys::Enter});
  int checks = 0;
  device.onKey = [&](const Screen&) {
    if (device.Pending() == 6) {  // the main menu after the second about screen
      EXPECT_EQ(HighlightedRows(), std::vector<int>{8});
      ++checks;
    }
    if (device.Pending() == 8) {
      EXPECT_EQ(TextAt(10, 12, 24), "Pulsa [ENTER] para salir");
      ++checks;
    }
  };
  Keys({keys::Enter});
  try {
    RunProgram(p);
    FAIL() << "RunProgram returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(device.music.size(), 4u);  // welcome and farewell, twice
  EXPECT_EQ(CellAt(1, 1).bg, 0);
  EXPECT_EQ(CellAt(1, 1).fg, 7);
}

TEST_F(Menus, AboutScreen) {
  EXPECT_FALSE(Run(ShowAboutScreen));
  EXPECT_EQ(TextAt(10, 4, 44), "Gestión Integrada para Criadores de Canarios");
  EXPECT_EQ(TextAt(11, 4, 32), "Versión 1.2, 01 de Mayo de 1.999");
  EXPECT_EQ(TextAt(15, 4, 30), "Pulsa una tecla para continuar");
  EXPECT_FALSE(console.screen().CursorShown());
}

// "[1] Gestión de parejas" end to end: a new number is enrolled and goes on to its pair menu;
// leaving it after a change asks about the regeneration, and yes runs the real one.
TEST_F(Menus, PairManagementLeadsFromLoginToEnrolmentPairMenuAndRegeneration) {
  bool pairMenu = false;
  device.onKey = [&](const Screen&) { pairMenu |= TextAt(6, 6, 20) == " GESTION DE PAREJAS "; };
  Keys({"12", keys::Enter, "s", "Ana", keys::Enter, "Ruiz", keys::Enter, "1998", keys::Enter, "n",
        "s", "s", "7", keys::Enter});
  ASSERT_TRUE(Run(PairManagement));
  EXPECT_TRUE(pairMenu);
  EXPECT_EQ(ReadFile("CRIADOR.DAT").size(), 128u);

  p.PairDataChanged = 1;
  WriteFile("GTIPOS.DAT", "old");
  Keys({"12", keys::Enter, "7", keys::Enter, "n"});
  ASSERT_TRUE(Run(PairManagement));
  EXPECT_EQ(ReadFile("GTIPOS.DAT"), "old");
  EXPECT_EQ(p.PairDataChanged, 0);

  p.PairDataChanged = 1;
  // No season on disk: asked, and yes.
  Keys({"12", keys::Enter, "7", keys::Enter, "s", "1998", keys::Enter, "1998", keys::Enter, "s",
        "x"});
  ASSERT_TRUE(Run(PairManagement));
  EXPECT_EQ(ReadFile("GTIPOS.DAT"), "");  // the real regeneration ran
  EXPECT_EQ(p.PairDataChanged, 1);
}
