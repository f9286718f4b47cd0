/*
 * Checks the drawing helpers, message boxes, tunes and colour tables on a scripted console. What
 * was drawn is read back from the screen as UTF-8, and what was played from the lists the device
 * records. A message box or a question takes a key, so each test queues one before the call; with
 * an empty script the device throws ScriptEnd.
 */
#include "shell/screenkit.h"

#include "tests/support/program_fixture.h"

class ScreenKit : public ProgramTest {};

TEST_F(ScreenKit, RolesOutsideOneToEightGiveRoleZero) {
  // 0 is role zero itself; 15, -3 and 9 fall outside the table and must end in the same colours,
  // 15 on 1.
  for (int role : {0, 15, -3, 9}) {
    SetColourRole(p, role);
    console.PrintText("x");
    EXPECT_EQ(console.screen().Fg(), 15) << role;
    EXPECT_EQ(console.screen().Bg(), 1) << role;
  }
  SetColourRole(p, RoleSelected);
  EXPECT_EQ(console.screen().Bg(), 3);  // 11 shows as cyan
}

TEST_F(ScreenKit, MonitorTypeZeroAndOneUseTheMonochromeColumn) {
  // Type 7 is no known monitor here and gets the same column as 0 and 1.
  for (int16_t type : {0, 1, 7}) {
    ColourTable t = MakeColourTable(type);
    EXPECT_EQ(t.entries[0].fg, 7);
    EXPECT_EQ(t.entries[3].bg, 15);
  }
  ColourTable colour = MakeColourTable(2);
  EXPECT_EQ(colour.entries[7].fg, 0);
  // The table holds the full 12, while a screen cell shows 12 & 7 = 4. Comparisons with cells
  // therefore have to mask the entry, as HasRole does.
  EXPECT_EQ(colour.entries[7].bg, 12);  // kept as listed
}

TEST_F(ScreenKit, HeaderFramesTheScreenAndLeavesRow25Blank) {
  DrawScreenHeader(p);
  EXPECT_EQ(TextAt(1, 1, 16), "╔═ ZORVEL v1.2 ═");
  EXPECT_TRUE(HasRole(1, 3, RoleTitle));
  // The title colours cover columns 3 to 15, the blanks around the name included; the frame
  // resumes at 16.
  EXPECT_TRUE(HasRole(1, 15, RoleTitle));
  EXPECT_TRUE(HasRole(1, 16, RoleNormal));
  EXPECT_EQ(TextAt(12, 1, 1), "║");
  EXPECT_EQ(TextAt(12, 80, 1), "║");
  EXPECT_EQ(TextAt(24, 1, 2), "╚═");
  EXPECT_EQ(TextAt(24, 80, 1), "╝");
  EXPECT_EQ(RowAt(25), std::string(80, ' '));
  EXPECT_EQ(console.screen().Fg(), 15);  // role 0 left current
}

TEST_F(ScreenKit, FrameKeepsTheTextInside) {
  console.MoveCursor(5, 5);
  console.PrintText("inside");
  // The arguments are top, left, bottom and right, so the text at row 5, column 5 lies inside the
  // border.
  DrawFrame(p, 3, 2, 8, 20);
  EXPECT_EQ(TextAt(5, 5, 6), "inside");
  EXPECT_EQ(TextAt(3, 2, 3), "╔══");
  EXPECT_EQ(TextAt(8, 20, 1), "╝");
}

TEST_F(ScreenKit, MessageBoxGeometry) {
  // The box spans columns 23 to 57 and its text starts at column 26, two rows below the top. Lines
  // hold up to 30 characters: "La pareja que has introducido" has 29, and " no" would make 32, so
  // it moves down. One or two lines keep the top at row 10; the four-line text raises it to 8.
  struct Case {
    std::string text;
    int top, bottom;
    std::vector<std::pair<int, std::string>> lines;
  } cases[] = {
      {"La clave ha sido modificada", 10, 15, {{12, "La clave ha sido modificada"}}},
      {"La pareja que has introducido no es correcta",
       10,
       16,
       {{12, "La pareja que has introducido"}, {13, "no es correcta"}}},
      {std::string(
           "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp "
           "qqqq rrrr ssss tttt uuu"),
       8,
       14,
       {{10, "aaaa bbbb cccc dddd eeee ffff"},
        {11, "gggg hhhh iiii jjjj kkkk llll"},
        {12, "mmmm nnnn oooo pppp qqqq rrrr"},
        {13, "ssss tttt uuu"}}},
  };
  for (const Case& c : cases) {
    DrawScreenHeader(p);
    Keys({"x"});
    ShowMessage(p, Tx(c.text));
    EXPECT_EQ(TextAt(c.top, 23, 1), "╔") << c.text.size();
    EXPECT_EQ(TextAt(c.top, 25, 10), " Mensaje: ");
    EXPECT_TRUE(HasRole(c.top, 25, RoleTitle));
    EXPECT_EQ(TextAt(c.bottom, 57, 1), "╝");
    EXPECT_EQ(TextAt(c.bottom, 24, 32), " Pulsa una tecla para continuar ");
    // size() counts bytes, which equals the number of cells because these texts are plain ASCII.
    for (auto& [row, text] : c.lines)
      EXPECT_EQ(TextAt(row, 26, static_cast<int>(text.size())), text);
  }
  EXPECT_EQ(device.music.back(), "MBcde");
}

TEST_F(ScreenKit, ChimeKeepsTheMusicStateOfTheLastTune) {
  Keys({"x"});
  ShowMessage(p, "hola");
  ASSERT_EQ(device.notes.back().size(), 6u);  // three quarter notes, each with its gap
  // With the starting tempo 120 and length 4, sound and gap together last 240 / (120 * 4) = 0.5 s.
  EXPECT_NEAR(device.notes.back()[0].seconds + device.notes.back()[1].seconds, 0.5, 1e-9);
  PlayWelcomeTune(p);
  Keys({"x"});
  ShowMessage(p, "hola");
  // The chime sets neither tempo nor length, so it inherits t255 and l64 from the welcome tune and
  // shrinks to about 0.015 s a note.
  EXPECT_NEAR(device.notes.back()[0].seconds + device.notes.back()[1].seconds, 240.0 / (255 * 64),
              1e-9);
  EXPECT_TRUE(console.music().background);
}

TEST_F(ScreenKit, AskYesNoIsYesOnlyForS) {
  struct Case {
    std::string key;
    int answer;
  } cases[] = {{"S", 0}, {"s", 0}, {keys::Enter, 1}, {"N", 1}, {keys::Esc, 1}, {keys::Down, 1}};
  // 0 means yes and 1 means no; Enter, Esc and an arrow key count as no instead of asking again.
  for (const Case& c : cases) {
    Keys({c.key});
    EXPECT_EQ(AskYesNo(p), c.answer);
  }
}

TEST_F(ScreenKit, TunesAreTheListedStrings) {
  PlayWelcomeTune(p);
  PlayFarewellTune(p);
  std::string welcome = "mb", farewell = "mb";
  // Both tunes open with the same phrase eleven times. The second loop has to stay separate, since
  // its eleven phrases follow all of the first ones.
  for (int i = 0; i < 11; ++i) welcome += "o5t255l64bagp64", farewell += "o5t255l64bagp64";
  for (int i = 0; i < 11; ++i)
    welcome += "t255l64bp64ap64gp64ap64b", farewell += "t255l64o6cp64ep64gp64cp64";
  ASSERT_EQ(device.music.size(), 2u);
  EXPECT_EQ(device.music[0], welcome);
  EXPECT_EQ(device.music[1], farewell);
}

TEST_F(ScreenKit, NoColourTakesTheMonochromeColoursAndLeavesTheSetting) {
  p.MonitorType = 2;
  p.noColour = true;
  // The table has to be rebuilt after noColour is set. The flag overrides the choice of colours
  // without touching MonitorType.
  BuildColourTable(p);
  for (int role = 0; role <= 8; ++role) {
    EXPECT_EQ(p.ColourTable.entries[role].fg, MakeColourTable(1).entries[role].fg) << role;
    EXPECT_EQ(p.ColourTable.entries[role].bg, MakeColourTable(1).entries[role].bg) << role;
  }
  EXPECT_EQ(p.MonitorType, 2);
}

TEST(MessageLines, BreakAtBlanksAndCutAPathOnlyAfterASlash) {
  // "La impresión está en" takes 20 of the 30 columns and the path does not fit behind it, so the
  // path starts a new line. At 40 characters it is still too long and is cut after the slash, 12
  // and 28.
  EXPECT_EQ(MessageLines(Tx("No hay impresora configurada. La impresión está en "
                            "impresiones/20261224-085144-borrador.pdf")),
            (std::vector<std::string>{"No hay impresora configurada.", Tx("La impresión está en"),
                                      "impresiones/", "20261224-085144-borrador.pdf"}));
  // The cut falls at the last slash that fits: 25 characters up to "datos/", while "impresiones/"
  // would make 37.
  EXPECT_EQ(MessageLines("/home/ana/canarios/datos/impresiones/x.pdf"),
            (std::vector<std::string>{"/home/ana/canarios/datos/", "impresiones/x.pdf"}));
  // Without a blank or a slash the word is cut hard at 30.
  EXPECT_EQ(MessageLines(std::string(35, 'x')),
            (std::vector<std::string>{std::string(30, 'x'), std::string(5, 'x')}));
  EXPECT_EQ(MessageLines(""), std::vector<std::string>{});
}

TEST_F(ScreenKit, ALongMessageIsDrawnOnAClearedScreen) {
  PrintAt(p, 12, 30, "Asegurese que la impresora tiene papel");
  Keys({"x"});
  // Run gives true, so the single queued key was enough to close the message.
  ASSERT_TRUE(Run([](Program& q) { ShowLongMessage(q, "uno dos tres cuatro"); }));
  EXPECT_FALSE(ScreenShows("Asegurese"));
  EXPECT_EQ(TextAt(10, 23, 11), "╔═ Mensaje:");
  EXPECT_EQ(TextAt(12, 26, 19), "uno dos tres cuatro");
  EXPECT_EQ(device.music.back(), "MBcde");
}
