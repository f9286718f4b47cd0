/*
 * Compares the printed pair cards, filled and blank, with their expected text. The first tests
 * take a card as a list of lines from PairCardLines or BlankCardLines and check it without any
 * screen. The fixture tests then run the whole print command with scripted keys and compare the
 * job that reaches the test printer, building the expected sheets from those same line functions.
 * So a wrong line shows up in the card tests, and a wrong order, gap or form feed in the job
 * tests.
 */
#include "reports/pair_cards.h"

#include <cstring>

#include "reports/blank_sheets.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

namespace {

// The left margin of the card, eight blanks; the same run also separates the columns within a
// line.
const std::string M(8, ' ');

// Ends every line with CR LF, the last one too, because whole jobs are compared byte for byte.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The leading blanks in variety, origin and rings are deliberate: the card must drop them. Clutch
// 3 has counts and a ring but no date, which leaves its line empty after the label.
PairRecord FullPair() {
  PairRecord r = MakePair("12AB-001", "1997", "12AB-002", "1996", "  Verde", "Isabela");
  Store(r.male.origin, Tx("  Juan Pérez"));
  Store(r.female.origin, "Ana Ruiz");
  SetClutch(r, 1, "01/04/98", 4, 1, 3, 0, "  003 *004  005 ");
  SetClutch(r, 3, "", 5, 1, 4, 0, "006");  // no date: only the label
  Store(r.remarks, "Buena pareja");
  return r;
}

}  // namespace

TEST(PrintedCard, EveryLineOfAFullCard) {
  // Four bytes with no closing zero; a shorter number is padded with blanks, as in the tests
  // below.
  const char number[4] = {'1', '2', 'A', 'B'};
  const std::vector<std::string> lines = PairCardLines(number, 1998, 1, FullPair());
  // Dropped leading blanks are not made up at the end. "Ana Ruiz" and 27 blanks fill the 35
  // columns of an origin, while "  Juan Pérez" loses two and prints as 10 + 23 = 33. A variety has
  // 40 columns: "Isabela" 7 + 33, "  Verde" 5 + 33 = 38. The rings lose the blanks at both ends
  // but keep the double one inside, and the remarks start at the left edge without the margin.
  const std::vector<std::string> expected = {
      M + "Criador: 12AB" + M + Tx("Año: ") + " 1998 " + M + "Pareja numero:  1 ",
      "",
      M + "--- MACHO ---",
      "",
      M + "Anilla: 12AB-001  " + M + Tx("Año: ") + "1997",
      M + Tx("Procedencia: Juan Pérez") + std::string(23, ' '),
      M + "Variedad: Verde" + std::string(33, ' '),
      "",
      M + "--- HEMBRA ---",
      "",
      M + "Anilla: 12AB-002  " + M + Tx("Año: ") + "1996",
      M + "Procedencia: Ana Ruiz" + std::string(27, ' '),
      M + "Variedad: Isabela" + std::string(33, ' '),
      "",
      M + "   Fecha" + M + "Hu.  Fa.  Pa.  Ba.  Anillas",
      M + "   " + std::string(63, '-'),
      M + "1.- 01/04/98      4    1    3    0  003 *004  005",
      M + "2.- ",
      M + "3.- ",
      M + "4.- ",
      M + "5.- ",
      M + "6.- ",
      M + "7.- ",
      "",
      M + "Observaciones:",
      "Buena pareja" + std::string(140, ' '),
  };
  // Must stop the test on a mismatch, since the loop below indexes lines by the size of expected.
  ASSERT_EQ(lines.size(), 26u);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(PrintedCard, RingsNeverWrittenAndCountsThatDoNotFit) {
  PairRecord r = MakePair("1-1", "1997", "1-2", "1997");
  SetClutch(r, 2, "02/05/98", 1000, 0, -3, 0, "");
  std::memset(r.clutches[1].rings, 0, sizeof r.clutches[1].rings);
  std::memset(r.clutches[4].date, 0, sizeof r.clutches[4].date);  // never written: not filled in
  const char number[4] = {'7', ' ', ' ', ' '};
  const auto lines = PairCardLines(number, 1998, 12, r);
  // The pair number is set to the right in three columns with a blank after it: 12 gives " 12 ",
  // where 1 gave "  1 ".
  EXPECT_EQ(lines[0].substr(lines[0].size() - 4), " 12 ");
  // Clutch n is at index 15 + n. A count has three columns: -3 fits, but 1000 does not and is
  // printed whole behind a "%", which pushes the rest of the line two columns to the right. The
  // zeroed rings print as nothing.
  EXPECT_EQ(lines[17], M + "2.- 02/05/98    %1000    0   -3    0  ");
  EXPECT_EQ(lines[20], M + "5.- ");
}

class PrintCards : public ProgramTest {
 protected:
};

// A form feed or a line end inside a field is no sheet break: every control byte prints as a
// blank, and a zero byte never written stays out of the card's rules.
TEST(PrintedCard, ControlBytesInFieldsPrintAsBlanks) {
  const char number[4] = {'1', '2', ' ', ' '};
  PairRecord r = FullPair();
  Store(r.remarks, "uno\fdos\r\ntres");
  r.male.origin[0] = '\f';
  r.clutches[0].rings[2] = '\n';
  std::string text;
  // Joined without line ends, so a control byte found in the text can only have come out of a
  // field.
  for (const std::string& line : PairCardLines(number, 1998, 1, r)) text += line;
  for (char c : {'\f', '\r', '\n'}) EXPECT_EQ(text.find(c), std::string::npos) << int(c);
  // One blank for each byte: the form feed gives one, CR and LF give two, and the length of the
  // field does not change.
  EXPECT_NE(text.find("uno dos  tres"), std::string::npos);
}

TEST_F(PrintCards, ThreePairsMakeTwoSheetsInOneJob) {
  PairRecord second = MakePair("12-2", "1997", "12-3", "1997");
  second.status = Dropped;  // printed like any other
  const PairRecord third = MakePair("12-4", "1997", "12-5", "1997");
  WriteSeason("12998.DAT", {FullPair(), second, third});
  Keys({"12", keys::Enter, "1998", keys::Enter, "1998", keys::Enter, "x"});
  // Set with |= at each key, because the notice has left the screen by the time the run ends.
  bool asked = false;
  device.onKey = [&](const Screen&) {
    asked |= TextAt(10, 3, 55) == "Asegurese que la impresora tiene papel y está encendida";
  };
  ASSERT_TRUE(Run(PrintPairCards));
  EXPECT_TRUE(asked);
  ASSERT_EQ(printer.jobs.size(), 1u);
  const char number[4] = {'1', '2', ' ', ' '};
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "\r\n";
  // A sheet is 26 + 9 + 26 = 61 lines and then the form feed. The third card has no partner, yet
  // the nine empty lines still follow it before its feed.
  const std::string want = Lines(PairCardLines(number, 1998, 1, FullPair())) + nine +
                           Lines(PairCardLines(number, 1998, 2, second)) + "\f\r\n" +
                           Lines(PairCardLines(number, 1998, 3, third)) + nine + "\f\r\n";
  EXPECT_EQ(printer.jobs[0].second, want);
  EXPECT_EQ(printer.jobs[0].first, "fichas");
  EXPECT_EQ(Trimmed(p.CurrentPair.male.ring), "12-4");  // the last pair printed
}

TEST_F(PrintCards, RangeWithoutSeasonsAsksForThePrinterAndPrintsNothing) {
  // A season file of zero bytes holds no pairs; the last check expects it to be gone after the
  // run.
  WriteFile("12998.DAT", "");
  Keys({"12", keys::Enter, "1998", keys::Enter, "1999", keys::Enter, "x"});
  ASSERT_TRUE(Run(PrintPairCards));
  EXPECT_EQ(device.Pending(), 0u);  // the printer notice took the key
  // The job is still begun and ended, only without text.
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0].second, "");
  EXPECT_FALSE(Exists("12998.DAT"));
}

TEST_F(PrintCards, ASeasonThatCannotBeReadPrintsNothingAtAll) {
  WriteSeason("12998.DAT", {FullPair()});
  // A folder under the season's name exists but cannot be read as a file. The good season of 1998
  // comes first in the range, and even its card must not reach the printer.
  std::filesystem::create_directory(dir / "12999.DAT");
  Keys({"12", keys::Enter, "1998", keys::Enter, "1999", keys::Enter, "x", "y"});
  ASSERT_TRUE(Run(PrintPairCards));
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_TRUE(ScreenShows("No se puede leer un"));
}

// While the job goes the screen says so; what was typed meanwhile is dropped; then the message,
// on a cleared screen, with the path cut only after a "/".
TEST_F(PrintCards, TheJobIsTitledSentAndWhatThePrinterTellsIsShownWhole) {
  WriteSeason("12998.DAT", {FullPair()});
  WriteSeason("12999.DAT", {FullPair()});
  printer.told =
      Tx("No hay impresora configurada. La impresión está en "
         "impresiones/20261224-101010-fichas.pdf");
  bool sending = false, cleared = false;
  device.onKey = [&](const Screen&) {
    sending |= TextAt(13, 3, 42) == "Enviando el trabajo a la impresora prueba";
    // Both conditions must hold at the same key: the message is up and the paper notice is no
    // longer behind it.
    cleared |= ScreenShows(" Mensaje: ") && !ScreenShows("Asegurese");
  };
  Keys({"12", keys::Enter, "1998", keys::Enter, "1999", keys::Enter, "x", "y"});
  ASSERT_TRUE(Run(PrintPairCards));
  EXPECT_EQ(device.Pending(), 0u);
  EXPECT_EQ(device.discards, 1);
  EXPECT_TRUE(cleared);
  EXPECT_FALSE(sending);  // the message covers it; it stood there while the job went
  EXPECT_TRUE(ScreenShows("  impresiones/  "));
  EXPECT_TRUE(ScreenShows("  20261224-101010-fichas.pdf  "));
  ASSERT_EQ(printer.begun.size(), 1u);
  EXPECT_EQ(printer.begun[0].title, "ZORVEL: fichas 1998 a 1999 del criador 12");
}

TEST(BlankCard, EveryLineOfBothCards) {
  const char number[4] = {'1', '2', ' ', ' '}, year[4] = {'1', '9', '9', '9'};
  const auto upper = BlankCardLines(number, year, true);
  const auto lower = BlankCardLines(number, year, false);
  ASSERT_EQ(upper.size(), 24u);
  EXPECT_EQ(upper[0], M + "Criador: 12  " + M + Tx("Año: ") + "1999" + M + "Pareja numero:");
  EXPECT_EQ(upper[3], M + "Anilla:" + M + Tx("Año:") + M + "Procedencia:");
  EXPECT_EQ(upper[10], M + "Control de puestas (fecha, huevos, fallos, pajaros, bajas y anillas).");
  EXPECT_EQ(lower[10], M + "Control de puestas (fecha, huevos, fallos, pajaros, bajas, anillas).");
  EXPECT_EQ(upper[14], M + "1.-           --   --   --   --   --");
  EXPECT_EQ(upper[20], M + "7.-           --   --   --   --   --");
  EXPECT_EQ(upper[21], "");
  EXPECT_EQ(upper[22], "");
  EXPECT_EQ(upper[23], M + "Observaciones:");
  // The two cards differ only at index 10, where the upper one says "bajas y anillas" and the
  // lower one "bajas, anillas".
  for (size_t i = 0; i < 24; ++i) {
    if (i != 10) {
      EXPECT_EQ(upper[i], lower[i]) << "line " << i + 1;
    }
  }
}

class BlankSheets : public ProgramTest {};

TEST_F(BlankSheets, ThePdfRulesTheRowsWrittenByHandAndTheTitleCountsTheSheets) {
  p.CurrentBreeder = MakeBreeder("12", "1999");
  // The two Enters keep the breeder and the year offered; 3 is the number of sheets, and the last
  // key answers the printer notice.
  Keys({keys::Enter, keys::Enter, "3", keys::Enter, "x"});
  ASSERT_TRUE(Run(PrintBlankCardSheets));
  ASSERT_EQ(printer.begun.size(), 1u);
  EXPECT_EQ(printer.begun[0].title, "ZORVEL: 3 hojas en blanco");
  ASSERT_TRUE(printer.begun[0].drawPdf);
  std::string pdf, error;
  // Called here after the print command has returned, so the function must hold its own copy of
  // what it draws and not refer to the command's locals.
  ASSERT_TRUE(printer.begun[0].drawPdf(pdf, error)) << error;
  WriteFile("hojas.pdf", pdf);
  const std::string path = (dir / "hojas.pdf").string();
  const std::string info = CommandOutput("pdfinfo '" + path + "'");
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("595.28 x 841.89 pts (A4)"), std::string::npos) << info;
  const std::string text = CommandOutput("pdftotext -layout '" + path + "' -");
  size_t cards = 0;
  for (size_t at = 0; (at = text.find("Observaciones:", at)) != std::string::npos; ++at) ++cards;
  // Two cards on each of the three sheets.
  EXPECT_EQ(cards, 6u);
  EXPECT_NE(text.find("Control de puestas (fecha, huevos, fallos, pajaros, bajas, anillas)."),
            std::string::npos);
  EXPECT_NE(text.find("Año: 1999"), std::string::npos) << text;
}

TEST_F(BlankSheets, SheetCountsAndTheBreederUpperCased) {
  // Enter alone takes the two sheets offered, and 999 is taken as typed. 1000, 0, -5 and letters
  // all become one sheet, and so does leaving with Esc, even after a 7.
  struct Case {
    std::vector<std::string> sheetsKeys;
    size_t sheets;
  } cases[] = {
      {{keys::Enter}, 2},      {{"999", keys::Enter}, 999}, {{"1000", keys::Enter}, 1},
      {{"0", keys::Enter}, 1}, {{"-5", keys::Enter}, 1},    {{"abc", keys::Enter}, 1},
      {{"7", keys::Esc}, 1},
  };
  for (const Case& c : cases) {
    // The index comes from the address of c, so the loop variable has to stay a reference into the
    // array.
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    printer.jobs.clear();
    // Set again for each case: the one before left "AB" here, which would satisfy the check on the
    // number whatever was typed.
    p.CurrentBreeder = MakeBreeder("1", "1999");
    Keys({"ab", keys::Enter, keys::Enter});
    for (const std::string& k : c.sheetsKeys) Keys({k});
    Keys({"x"});
    ASSERT_TRUE(Run(PrintBlankCardSheets));
    ASSERT_EQ(printer.jobs.size(), 1u);
    const std::string& job = printer.jobs[0].second;
    size_t feeds = 0;
    // Each sheet ends in exactly one form feed, so counting them counts the sheets.
    for (char ch : job) feeds += ch == '\f';
    EXPECT_EQ(feeds, c.sheets);
    EXPECT_EQ(Trimmed(p.CurrentBreeder.breederNumber), "AB");
    // Eight blanks of margin, "Criador: " and the number padded to four: 8 + 9 + 4 = 21.
    EXPECT_EQ(job.substr(0, 21), M + "Criador: AB  ");
  }
  // A sheet: the two cards with 12 empty lines between them, then the form feed.
  const char number[4] = {'A', 'B', ' ', ' '}, year[4] = {'1', '9', '9', '9'};
  std::string sheet = Lines(BlankCardLines(number, year, true));
  for (int i = 0; i < 12; ++i) sheet += "\r\n";
  sheet += Lines(BlankCardLines(number, year, false)) + "\f\r\n";
  // This is the job of the last case, which prints a single sheet; a case with more sheets placed
  // last would break the comparison.
  EXPECT_EQ(printer.jobs[0].second, sheet);
}
