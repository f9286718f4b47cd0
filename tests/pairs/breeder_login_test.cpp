/*
 * Runs the breeder login, its password entry and the pair menu on scripted keys, then checks the
 * outcome, the screen and the bytes of the data files. Keys are queued before the code runs, and a
 * device.onKey hook looks at screens that are gone by the end. Run gives true when the code
 * returned by itself, and false when the keys ran out while it still waited, which leaves its
 * screen to be checked.
 */
#include "pairs/breeder_login.h"

#include "data/breeder_file.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "pairs/pair_menu.h"
#include "shell/line_input.h"
#include "shell/program_end.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class Login : public ProgramTest {
 protected:
  // Appends to the records already there, so a test that loops over cases has to empty or remove
  // the file before each call.
  void Enrolled(const std::string& number, const std::string& password,
                const std::string& year = "1999") {
    WriteFile("CRIADOR.DAT",
              ReadFile("CRIADOR.DAT") + Bytes(MakeBreeder(number, year, "Ana", "Ruiz", password)));
  }
  // Runs the login to its end; what it leads to.
  LoginOutcome RunLogin() {
    LoginOutcome outcome = LoginLeft;
    // The outcome starts as LoginLeft, so a login still waiting for a key would look like one that
    // was left; the check on Run tells them apart.
    EXPECT_TRUE(Run([&](Program& q) { outcome = BreederLogin(q); }));
    return outcome;
  }
};

TEST_F(Login, EnterAloneReturnsAndTouchesNoFile) {
  Keys({" ", keys::Enter});
  EXPECT_EQ(RunLogin(), LoginLeft);
  EXPECT_FALSE(Exists("CRIADOR.DAT"));
  EXPECT_EQ(TextAt(10, 4, 32), "Introduce tu número de criador: ");
}

// Typed in either case, the number finds its breeder, stored in upper case or (from elsewhere)
// in lower case; without a password the first attempt passes at once.
TEST_F(Login, TheNumberFindsItsBreederWhateverTheCaseAndNoPasswordPassesAtOnce) {
  struct Case {
    const char *stored, *typed;
  } cases[] = {{"AB", "ab"}, {"34cd", "34CD"}, {"34cd", "34cd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WriteFile("CRIADOR.DAT", "");
    Enrolled(c.stored, "");
    Keys({c.typed, keys::Enter});
    EXPECT_EQ(RunLogin(), LoginAccepted);
    EXPECT_EQ(TextAt(11, 4, 6), "[ 1 ] ");
    // The stored spelling is kept: 34CD typed finds 34cd and leaves 34cd in the current breeder.
    EXPECT_EQ(Trimmed(p.CurrentBreeder.breederNumber), c.stored);
    EXPECT_EQ(ReadFile("CRIADOR.DAT").size(), 128u);  // no second record
  }
}

TEST_F(Login, AnUnknownNumberLeadsToTheEnrolmentWithTheNumberCut) {
  Enrolled("AB", "");
  Keys({"xy12345", keys::Enter});
  EXPECT_EQ(RunLogin(), LoginUnknownBreeder);
  // Cut to four characters and put in upper case: xy12345 becomes XY12. The file keeps its one
  // record of 128 bytes, as the login itself adds none.
  EXPECT_EQ(Whole(p.CurrentBreeder.breederNumber), "XY12");
  EXPECT_EQ(ReadFile("CRIADOR.DAT").size(), 128u);
}

TEST_F(Login, AnUnreadableBreederFileIsToldNotTakenForAnUnknownBreeder) {
  // A directory under the file's name is there but can't be read as a file, unlike a file that is
  // missing.
  std::filesystem::create_directory(dir / "CRIADOR.DAT");
  Keys({"12", keys::Enter, "x"});
  bool told = false, enrolment = false;
  device.onKey = [&](const Screen&) {
    told |= ScreenShows("No se puede leer el");
    enrolment |= ScreenShows("Deseas actualizar los datos");
  };
  EXPECT_EQ(RunLogin(), LoginLeft);
  EXPECT_TRUE(told);
  EXPECT_FALSE(enrolment);
}

TEST_F(Login, PasswordRules) {
  struct Case {
    std::vector<std::string> typed;
    bool accepted;
  } cases[] = {
      {{"clave", keys::Enter}, true},
      {{"clave ", keys::Enter}, false},  // a trailing blank is refused
      {{"CLAVE", keys::Enter}, false},
      {{"diezletras"}, true},  // the tenth key ends the entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    std::filesystem::remove(dir / "CRIADOR.DAT");
    // Only the ten-key case has a single entry in typed, so its size picks the password to store.
    Enrolled("12", c.typed.size() == 1 ? "diezletras" : "clave");
    p.CurrentBreeder = {};
    Find("12");
    for (const auto& k : c.typed) Keys({k});
    EXPECT_EQ(AskPassword(p, p.CurrentBreeder), c.accepted ? 1 : 0);
    // Nothing is left over: the ten letters of diezletras were taken without an Enter.
    EXPECT_EQ(device.Pending(), 0u);
  }
  EXPECT_FALSE(ScreenShows("diez"));
}

// Backspace takes back the last key typed (an arrow is one key) and its "*"; every other key is
// taken as read; Esc leaves with no key at all.
TEST_F(Login, ReadMaskedKeyErasesWithBackspaceAndLeavesWithEsc) {
  Keys({keys::Up, "b", keys::Backspace, "a", keys::Enter});
  console.MoveCursor(5, 10);
  EXPECT_EQ(ReadMaskedKey(p), keys::Up + "a");
  // Up and a leave two stars; the erased b's cell was used again by a.
  EXPECT_EQ(TextAt(5, 10, 4), "**  ");
  EXPECT_EQ(console.CursorRow(), 6);
  EXPECT_EQ(console.CursorColumn(), 1);
  Keys({"a", keys::Backspace, keys::Backspace, "x", keys::Esc});
  EXPECT_EQ(ReadMaskedKey(p), std::nullopt);
}

// A wrong number, or a password not known, is left with Esc: back to the main menu, the try not
// counted, so three wrong ones are still needed to end the program.
TEST_F(Login, EscAtThePasswordLeavesWithoutATry) {
  Enrolled("12", "clave");
  Keys({"12", keys::Enter, "a", keys::Enter, keys::Esc});
  EXPECT_EQ(BreederLogin(p), LoginLeft);
  // clafe less two keys is cla, and ve makes it clave. This is the third try: if the a refused in
  // the login before still counted, b would be the third refusal and end the program.
  Keys({"12", keys::Enter, "a", keys::Enter, "b", keys::Enter, "clafe", keys::Backspace,
        keys::Backspace, "ve", keys::Enter});
  EXPECT_EQ(BreederLogin(p), LoginAccepted);
  Keys({keys::Esc});
  EXPECT_EQ(BreederLogin(p), LoginLeft);  // at the number, too
}

TEST_F(Login, ThreeRefusalsEndTheProgram) {
  Enrolled("12", "clave");
  Keys({"12", keys::Enter, "a", keys::Enter, "b", keys::Enter});
  int attempts = 0;
  device.onKey = [&](const Screen&) {
    // The tries are numbered from row 11 down, so the third prompt is on row 13; the hook catches
    // it while the program waits for that password.
    if (TextAt(13, 4, 6) == "[ 3 ] ") attempts = 3;
  };
  Keys({"c", keys::Enter});
  try {
    BreederLogin(p);
    FAIL() << "the login returned";
  } catch (const ProgramEnd& end) {
    EXPECT_NE(end.status, 0);
    EXPECT_EQ(
        end.farewell,
        Tx("Ha sobrepasado el limite máximo de intentos.\nPara intentarlo de nuevo arranque el "
           "programa :(\n"));
  }
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(TextAt(10, 20, 44), "Ha sobrepasado el limite máximo de intentos.");
  EXPECT_EQ(device.Pending(), 0u);
}

class PairMenuTest : public ProgramTest {
 protected:
  PairMenuTest() {
    p.CurrentBreeder = MakeBreeder("12", "1998", "Ana");
    WriteFile("CRIADOR.DAT", Bytes(p.CurrentBreeder));
  }
  // Item n stands on row 7 + n, so seven items fill rows 8 to 14. Every highlighted row is
  // returned, so a highlight left behind by a move fails the comparison.
  std::vector<int> Highlighted() const {
    std::vector<int> rows;
    for (int r = 8; r <= 14; ++r)
      if (HasRole(r, 7, RoleSelected)) rows.push_back(r);
    return rows;
  }
  int Menu() { return PairMenu(p, p.CurrentBreeder); }
};

TEST_F(PairMenuTest, ScreenCountsAndCreatesTheSeasonFile) {
  EXPECT_FALSE(Run([&](Program&) { Menu(); }));
  EXPECT_EQ(TextAt(3, 50, 21), "N. de criador  : 12  ");
  EXPECT_EQ(TextAt(4, 50, 21), "Ejercicio de   : 1998");
  EXPECT_EQ(TextAt(5, 50, 21), "N. de parejas  :    0");
  EXPECT_EQ(TextAt(6, 6, 20), " GESTION DE PAREJAS ");
  EXPECT_EQ(TextAt(10, 7, 16), "[3] Modificación");
  EXPECT_EQ(TextAt(17, 7, 45), "Ana, elige la opción del menu y pulsa [enter]");
  EXPECT_EQ(Highlighted(), std::vector<int>{8});
  // The name is the breeder's number and the last three digits of the year: 12 and 1998 give
  // 12998.DAT.
  EXPECT_TRUE(Exists("12998.DAT"));
}

TEST_F(PairMenuTest, CursorKeys) {
  struct Case {
    std::vector<std::string> keys;
    int row;
  } cases[] = {
      {{keys::Up}, 14}, {{"7", keys::Down}, 8}, {{"5"}, 12}, {{"P", "P", "H"}, 9}, {{"9", "x"}, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    // P moves down and H up, so P, P, H goes from row 8 to 10 and back to 9. Rows 8 and 14 wrap
    // into each other, and 9 and x move nothing.
    for (const auto& k : c.keys) device.Push(k);
    EXPECT_FALSE(Run([&](Program&) { Menu(); }));
    EXPECT_EQ(Highlighted(), std::vector<int>{c.row});
  }
}

TEST_F(PairMenuTest, HelpItemStartsTheViewerAndKeepsTheCursor) {
  Keys({"6", keys::Enter});
  EXPECT_FALSE(Run([&](Program&) { Menu(); }));
  EXPECT_EQ(device.commands, std::vector<std::string>{"zorhlp.exe"});
  EXPECT_EQ(Highlighted(), std::vector<int>{13});
}

TEST_F(PairMenuTest, LeavingAsksForTheRegenerationQuestionOnlyAfterAChange) {
  int asks = -1;
  Keys({"7", keys::Enter});
  ASSERT_TRUE(Run([&](Program&) { asks = Menu(); }));
  EXPECT_EQ(asks, 0);
  p.PairDataChanged = 1;
  Keys({"7", keys::Enter});
  ASSERT_TRUE(Run([&](Program&) { asks = Menu(); }));
  EXPECT_EQ(asks, 1);
  // The menu only reports the change; the mark stays set for AskAboutRegeneration, which clears it
  // on a no.
  EXPECT_EQ(p.PairDataChanged, 1);
}

TEST_F(PairMenuTest, TheRegenerationQuestion) {
  p.PairDataChanged = 1;
  bool yes = true;
  Keys({"n"});
  ASSERT_TRUE(Run([&](Program& q) { yes = AskAboutRegeneration(q); }));
  EXPECT_FALSE(yes);
  EXPECT_EQ(TextAt(3, 3, 71),
            "Se han modificado las bases de datos. Si desea realizar alguna consulta");
  EXPECT_EQ(TextAt(8, 3, 47), "Desea regenerar la base de datos general (s/n)?");
  EXPECT_EQ(p.PairDataChanged, 0);
  p.PairDataChanged = 1;
  Keys({"s"});
  ASSERT_TRUE(Run([&](Program& q) { yes = AskAboutRegeneration(q); }));
  EXPECT_TRUE(yes);
  EXPECT_EQ(p.PairDataChanged, 1);  // the regeneration keeps it
}

TEST_F(PairMenuTest, ChangeWorkingYear) {
  Keys({"2005", keys::Enter});
  ChangeWorkingYear(p, p.CurrentBreeder);
  // The working year is the last four bytes of the 128-byte record.
  EXPECT_EQ(ReadFile("CRIADOR.DAT").substr(124, 4), "2005");
  EXPECT_EQ(Whole(p.CurrentBreeder.workingYear), "2005");
  EXPECT_EQ(TextAt(11, 23, 26), "Introduce el año de cría: ");
  // Esc drops the 2010 already typed, in memory and on disk alike.
  Keys({"2010", keys::Esc});
  ChangeWorkingYear(p, p.CurrentBreeder);
  EXPECT_EQ(Whole(p.CurrentBreeder.workingYear), "2005");
  EXPECT_EQ(ReadFile("CRIADOR.DAT").substr(124, 4), "2005");
}

TEST_F(PairMenuTest, UnsafeYearNamesNoSeasonFile) {
  // The last three characters of this year would make the name 12/...DAT, a path into another
  // folder; such a year counts no pairs.
  Store(p.CurrentBreeder.workingYear, "1/..");
  EXPECT_EQ(CountPairs(dir, p.CurrentBreeder.breederNumber, p.CurrentBreeder.workingYear), 0);
  // Now the number: ../ and 998 would make ../998.DAT, which is why the last check looks in the
  // folder above.
  Store(p.CurrentBreeder.breederNumber, "../");
  Store(p.CurrentBreeder.workingYear, "1998");
  EXPECT_EQ(CountPairs(dir, p.CurrentBreeder.breederNumber, p.CurrentBreeder.workingYear), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "998.DAT"));
}
