/*
 * Checks how the settings file is read, created and rewritten, and how the options screen changes
 * the two settings it holds. The file is a row of 16-bit records, the monitor type first and the
 * welcome sound second, and its length tells which of them are present. Loading without a complete
 * first record asks the colour question and stores the answer; the options screen saves on Enter
 * and puts the old values back on Esc.
 */
#include "shell/configuration.h"

#include "menus/menus.h"
#include "tests/support/program_fixture.h"

class Configuration : public ProgramTest {
 protected:
  // Builds the expected file from the raw bytes of each value, two per record, in the machine's
  // own byte order.
  static std::string Records(std::initializer_list<int16_t> values) {
    std::string s;
    for (int16_t v : values) s.append(reinterpret_cast<const char*>(&v), 2);
    return s;
  }
};

TEST_F(Configuration, FirstRunAsksAboutColoursAndWritesRecordOne) {
  // Enter stores 2, Esc stores 1 and another key, here x, stores 0.
  struct Case {
    std::string key;
    int16_t monitor;
  } cases[] = {{keys::Enter, 2}, {keys::Esc, 1}, {"x", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    // The previous case left a file behind; unless it is removed, the question would not be asked
    // again.
    std::filesystem::remove(dir / "zorvel.cfg");
    p.MonitorType = 0;
    // Runs while the program waits for a key, the moment when the question is on the screen.
    // Colours are palette numbers: 4 is red, 14 yellow, 15 white and 0 black.
    device.onKey = [&](const Screen& s) {
      EXPECT_EQ(TextAt(10, 3, 30), "Si ve este texto de color AMAR");
      EXPECT_EQ(s.At(5, 5).bg, 4);
      EXPECT_EQ(s.At(10, 3).fg, 14);
      EXPECT_EQ(s.At(12, 20).fg, 15);
      EXPECT_EQ(s.At(12, 20).bg, 0);
    };
    Keys({c.key});
    LoadConfiguration(p);
    device.onKey = nullptr;
    EXPECT_EQ(p.MonitorType, c.monitor);
    // Only the monitor record is written here; the sound record first appears when the options are
    // saved.
    EXPECT_EQ(ReadFile("zorvel.cfg"), Records({c.monitor}));
  }
}

TEST_F(Configuration, FileSizeDecidesWhatIsRead) {
  struct Case {
    std::string bytes;
    // A record counts only when both its bytes are there. Three bytes, 7 and a stray x, give
    // monitor 7 and leave the sound at its preset 1; four or more bytes give both, and what
    // follows the second record is ignored.
    int16_t monitor, sound;
  } cases[] = {{Records({1}), 1, 1},
               {Records({2, 0}), 2, 0},
               {Records({2, 0}) + "x", 2, 0},
               {Records({7}) + "x", 7, 1},
               {Records({2, 0, 5}), 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    WriteFile("zorvel.cfg", c.bytes);
    p.MonitorType = 0;
    p.WelcomeSound = 1;
    LoadConfiguration(p);
    EXPECT_EQ(p.MonitorType, c.monitor);
    EXPECT_EQ(p.WelcomeSound, c.sound);
    EXPECT_EQ(device.Pending(), 0u);
  }
}

TEST_F(Configuration, OneByteFileIsAFirstRun) {
  WriteFile("zorvel.cfg", "x");
  Keys({keys::Enter});
  LoadConfiguration(p);
  EXPECT_EQ(ReadFile("zorvel.cfg"), Records({2}));
}

TEST_F(Configuration, UnwritableFileShowsAMessageAndGoesOn) {
  std::filesystem::create_directory(dir / "zorvel.cfg");  // cannot be written, even by root
  Keys({keys::Enter, "x"});
  LoadConfiguration(p);
  EXPECT_EQ(p.MonitorType, 2);
  EXPECT_EQ(device.Pending(), 0u);  // the message box took the second key
  EXPECT_TRUE(ScreenShows("No se ha podido guardar"));
}

TEST_F(Configuration, OptionsSpaceOnTheFirstLineThenEnterSilencesTheTunes) {
  WriteFile("zorvel.cfg", Records({2}));
  LoadConfiguration(p);
  // Space switches the sound off on the first line, and Enter saves both settings, so the file
  // grows from one record to two.
  Keys({" ", keys::Enter});
  ShowOptionsScreen(p);
  EXPECT_EQ(ReadFile("zorvel.cfg"), Records({2, 0}));
  EXPECT_EQ(p.WelcomeSound, 0);
  Keys({"x"});
  // Emptied so that only tunes played by the about screen can be counted.
  device.music.clear();
  ShowAboutScreen(p);
  EXPECT_TRUE(device.music.empty());
}

TEST_F(Configuration, OptionsEscRestoresTheSettingsAndWritesNothing) {
  WriteFile("zorvel.cfg", Records({2}));
  LoadConfiguration(p);
  BuildColourTable(p);
  Keys({keys::Down, " ", keys::Esc});
  device.onKey = [&](const Screen&) {
    // One key pending means Esc is next: Down and Space have taken effect and their result is on
    // the screen.
    if (device.Pending() != 1) return;
    EXPECT_EQ(TextAt(13, 20, 4), "(*) ");
    EXPECT_TRUE(HasRole(13, 20, RoleSelected));
    EXPECT_TRUE(HasRole(12, 20, RoleItem));
  };
  ShowOptionsScreen(p);
  EXPECT_EQ(p.MonitorType, 2);
  // The colour table must still match the restored monitor type.
  EXPECT_EQ(p.ColourTable.entries[0].bg, 1);
  // Still a single record; a save would have made it four bytes.
  EXPECT_EQ(ReadFile("zorvel.cfg").size(), 2u);
}

TEST_F(Configuration, OptionsMarksAndWrap) {
  p.MonitorType = 0;
  p.WelcomeSound = 1;
  Keys({keys::Up});
  // Run returns false because the keys run out, which leaves the options screen standing for the
  // checks below.
  EXPECT_FALSE(Run(ShowOptionsScreen));
  EXPECT_EQ(TextAt(12, 20, 34), "(*) Ejecutar sonido de Bienvenida.");
  EXPECT_EQ(TextAt(13, 20, 30), "( ) Activar monitor monocromo.");
  EXPECT_TRUE(HasRole(13, 20, RoleSelected));  // Up on the first option: the second
  EXPECT_EQ(TextAt(20, 3, 54), "Flechas cursor arriba y abajo, espacio modifica opción");
  // A plain P moves to the second line as Down does, whose key text ends in that letter. Space
  // then selects monochrome, type 1; on the first line it would have changed the sound instead.
  Keys({"P", " ", keys::Enter});
  ShowOptionsScreen(p);
  EXPECT_EQ(p.MonitorType, 1);
}

TEST_F(Configuration, NothingIsWrittenBeforeTheColourTestIsAnswered) {
  EXPECT_FALSE(Run(LoadConfiguration));  // the colour test waits for a key that never comes
  EXPECT_FALSE(Exists("zorvel.cfg"));
}
