/*
 * Tests the help viewer: how text is cut into pieces, how the keys move through it, what is drawn
 * and what a missing file returns. The text has rows 2 to 24, between the title and the status
 * row. The last test opens no viewer; it holds the shipped help text to the limits that the viewer
 * sets.
 */
#include "help/help_viewer.h"

#include <fstream>

#include "tests/support/program_fixture.h"

class HelpViewer : public ProgramTest {
 protected:
  // Shows a text of numbered lines and notes the cursor row and the top line whenever a key is
  // awaited. Entry 0 is thus the state before any key, and entry n the state after n keys. The Esc
  // queued last ends the viewer.
  int View(int lines, const std::vector<std::string>& keys) {
    std::string text;
    for (int i = 0; i < lines; ++i)
      text += (i == 3 ? "*Heading " : "line ") + std::to_string(i) + "\r\n";
    WriteFile("mzorvel.txt", text);
    for (const auto& k : keys) device.Push(k);
    device.Push(keys::Esc);
    device.onKey = [&](const Screen& s) {
      cursorRows.push_back(s.Row());
      firstRows.push_back(TextAt(2, 1, 10));
    };
    return RunHelpViewer(console, dir / "mzorvel.txt");
  }
  std::vector<int> cursorRows;
  std::vector<std::string> firstRows;
};

TEST_F(HelpViewer, SplitsLongLinesIntoPiecesOf78) {
  auto lines = SplitHelpText(std::string(100, 'a') + "\r\n" + std::string(78, 'b') + "\r\nlast");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].size(), 78u);
  // A line end closes the piece it falls in. The 78 b's fill theirs, so their line end becomes a
  // piece of its own.
  EXPECT_EQ(lines[1], std::string(22, 'a') + "\n");
  EXPECT_EQ(lines[2], std::string(78, 'b'));
  EXPECT_EQ(lines[3], "\n");
  EXPECT_EQ(lines[4], "last");
}

TEST_F(HelpViewer, ShortFileNeverScrolls) {
  EXPECT_EQ(View(10, {keys::End, keys::Down, keys::Down, keys::PgDn, keys::Up}), 0);
  // End goes to the last line, row 11 for ten lines, but Down and PgDn go on into the empty rows
  // as far as row 24.
  EXPECT_EQ(cursorRows, (std::vector<int>{2, 11, 12, 13, 24, 23}));
  for (size_t i = 0; i + 1 < firstRows.size(); ++i) EXPECT_EQ(firstRows[i], "line 0    ");
}

TEST_F(HelpViewer, LongFilePagesBy22) {
  View(100, {keys::End, keys::PgUp, keys::Home});
  ASSERT_GE(firstRows.size(), 4u);
  EXPECT_EQ(firstRows[1], "line 77   ");
  EXPECT_EQ(cursorRows[1], 24);
  EXPECT_EQ(firstRows[2], "line 55   ");
  EXPECT_EQ(firstRows[3], "line 0    ");
}

TEST_F(HelpViewer, ScreenLayoutHeadingsAndStatus) {
  std::vector<std::string> rows;
  device.onKey = nullptr;
  WriteFile("mzorvel.txt", "uno\r\ndos\r\n*Tres\r\ncuatro");
  device.Push(keys::F(2));
  // The checks run only when a key is awaited; the flag fails the test if that never happens. They
  // run again after F2, so the layout has to hold then too.
  bool checked = false;
  device.onKey = [&](const Screen& s) {
    EXPECT_EQ(RowAt(1), " Lector de Ayuda para Zorvel" + std::string(52, ' '));
    EXPECT_EQ(s.At(1, 80).bg, 1);
    EXPECT_EQ(TextAt(4, 1, 5), "*Tres");
    EXPECT_EQ(s.At(4, 1).fg, 14);
    EXPECT_EQ(s.At(2, 1).fg, 2);
    EXPECT_EQ(TextAt(25, 1, 17), " Tiene 4 líneas. ");
    checked = true;
  };
  device.Push(keys::Esc);
  EXPECT_EQ(RunHelpViewer(console, dir / "mzorvel.txt"), 0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(CellAt(1, 1).fg, 7);  // cleared in grey on black on the way out
}

TEST_F(HelpViewer, MissingFileEndsWithStatusOne) {
  EXPECT_EQ(RunHelpViewer(console, dir / "mzorvel.txt"), 1);
  EXPECT_EQ(TextAt(1, 1, 25), "Error de apertura archivo");
}

// The shipped help text: lines the viewer shows whole (a line of 78 characters or more would
// be followed by an empty or cut piece), CR LF line ends, a heading for every menu.
TEST(ShippedHelpText, LinesFitTheViewer) {
  // Binary mode keeps the CR LF pairs as they are in the file.
  std::ifstream in(std::string(ZORVEL_SOURCE_DIR) + "/dist/mzorvel.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(text.empty());
  size_t start = 0, number = 1;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    // The last line needs its CR LF as well.
    ASSERT_NE(end, std::string::npos) << "line " << number << " has no CR LF";
    EXPECT_LT(end - start, 78u) << "line " << number;
    EXPECT_EQ(text.substr(start, end - start).find('\n'), std::string::npos) << number;
    start = end + 2;
    ++number;
  }
  for (const char* heading :
       {"*Gestión de parejas", "*La ficha de la pareja", "*Gestión de archivos",
        "*Consultas generales", "*Gestión de informes", "*Impresora"})
    EXPECT_NE(text.find(Tx(std::string("\r\n") + heading + "\r\n")), std::string::npos) << heading;
  // This looks for the bare letters, so a longer word such as "ustedes" fails too.
  EXPECT_EQ(text.find(Tx("usted")), std::string::npos);
}
