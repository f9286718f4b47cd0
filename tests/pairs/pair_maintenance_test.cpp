#include "pairs/pair_maintenance.h"

#include <cerrno>
#include <cstring>

#include "data/bird_base.h"
#include "io/system_calls.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class PairMaintenance : public ProgramTest {
 protected:
  PairMaintenance() { p.CurrentBreeder = MakeBreeder("12", "1998", "Ana"); }
  void Season(int pairs, const std::string& tail = "") {
    std::vector<PairRecord> cards;
    for (int n = 1; n <= pairs; ++n)
      cards.push_back(MakePair("12-" + std::to_string(n), "1997", "12-0", "1997"));
    WriteSeason("12998.DAT", cards, tail);
  }
  PairRecord Stored(int n) {
    PairRecord r;
    std::string file = ReadFile("12998.DAT");
    std::memcpy(&r, file.data() + 794 * (n - 1), 794);
    return r;
  }
  long Pairs() { return static_cast<long>(ReadFile("12998.DAT").size() / 794); }
  // The pair number on the card at each key, as the user sees it.
  void WatchNumbers() {
    device.onKey = [&](const Screen&) { numbers.push_back(TrimRight(TextAt(3, 15, 4))); };
  }
  std::vector<std::string> numbers;
  BreederRecord& b = p.CurrentBreeder;
};

TEST_F(PairMaintenance, AddingAppendsConfirmedCardsOnly) {
  std::vector<std::string> status;
  device.onKey = [&](const Screen&) {
    status.push_back(TrimRight(TextAt(2, 4, 30)) + "|" + TrimRight(TextAt(3, 15, 3)));
  };
  Keys({"12-7", keys::Enter, keys::End, "s", "s"});  // first card confirmed
  Keys({keys::End, keys::Esc, "s"});                 // second left without saving
  Keys({"12-8", keys::Enter, keys::End, "s", "n"});  // its number is offered again
  AddPairs(p, b);
  ASSERT_EQ(Pairs(), 2);
  EXPECT_EQ(Whole(Stored(1).male.ring), "12-7      ");
  EXPECT_EQ(Stored(1).status, Active);
  EXPECT_EQ(Whole(Stored(2).male.ring), "12-8      ");
  EXPECT_EQ(p.PairDataChanged, 1);
  EXPECT_EQ(status[0], "Dando de alta a la pareja|1");
  EXPECT_EQ(status[8], "Dando de alta a la pareja|2");
  EXPECT_EQ(status[11], "Dando de alta a la pareja|2");
}

TEST_F(PairMaintenance, LeavingWithEscWritesNothing) {
  Keys({keys::End, keys::Esc, "n"});
  AddPairs(p, b);
  EXPECT_EQ(Pairs(), 0);
  EXPECT_TRUE(Exists("12998.DAT"));
  EXPECT_EQ(p.PairDataChanged, 0);
  Season(3);
  std::string before = ReadFile("12998.DAT");
  Keys({keys::Enter, "n", "n"});
  DropPairs(p, b);
  Keys({keys::Enter, keys::End, keys::Esc, "n"});
  ModifyPairs(p, b);
  EXPECT_EQ(ReadFile("12998.DAT"), before);
  EXPECT_EQ(p.PairDataChanged, 0);
}

// "n" to the confirmation goes back to the card with what was typed, and says so on row 24.
TEST_F(PairMaintenance, NoToTheConfirmationGoesBackToTheCard) {
  bool help = false;
  device.onKey = [&](const Screen&) {
    help |=
        TextAt(24, 3, 65) == " [S] Guarda la ficha. [N] Vuelve a ella. [ESC] Sale sin guardar. ";
  };
  Keys({"12-7", keys::Enter, keys::End, "n", keys::Down, "1998", keys::End, "s", "n"});
  AddPairs(p, b);
  EXPECT_TRUE(help);
  ASSERT_EQ(Pairs(), 1);
  EXPECT_EQ(Whole(Stored(1).male.ring), "12-7      ");  // typed before the "n", kept
  EXPECT_EQ(Whole(Stored(1).male.year), "1998");        // and mended after it
}

TEST_F(PairMaintenance, AddingOverAPartialRecordKeepsEveryCard) {
  Season(2, "partial");
  Keys({"12-9", keys::Enter, keys::End, "s", "n"});
  AddPairs(p, b);
  EXPECT_EQ(ReadFile("12998.DAT").size(), 3 * 794u);
  EXPECT_EQ(Whole(Stored(2).male.ring), "12-2      ");
  EXPECT_EQ(Whole(Stored(3).male.ring), "12-9      ");
}

TEST_F(PairMaintenance, DropBrowsesWithWrapAndDropsTheChosenPair) {
  Season(20);
  WatchNumbers();
  Keys({keys::Down, keys::Up, keys::Up, "15", keys::Enter, "n", "s", keys::Esc, keys::Enter, "s",
        "n"});
  DropPairs(p, b);
  // Down on the last shows 1, Up on 1 the last; Esc on 15 goes ten back to 5.
  EXPECT_EQ(numbers, (std::vector<std::string>{"20", "1", "20", "19", "1", "15", "15", "15", "15",
                                               "5", "5", "5"}));
  EXPECT_EQ(Stored(5).status, Dropped);
  EXPECT_EQ(Stored(15).status, Active);
  EXPECT_EQ(Pairs(), 20);
  EXPECT_EQ(p.PairDataChanged, 1);
}

TEST_F(PairMaintenance, DropWrapsTypedNumbersAndAnEmptyFieldMeansTheLast) {
  Season(12);
  Keys({"5", keys::Enter, "n", "s", keys::Esc});  // 5 - 10 wraps to 12
  WatchNumbers();
  Keys({" ", keys::Enter, "s", "n"});  // an emptied field: the last pair
  DropPairs(p, b);
  EXPECT_EQ(Stored(12).status, Dropped);
  EXPECT_EQ(numbers[5], "12");
  numbers.clear();
  Keys({"99", keys::Enter, "s", "n"});
  DropPairs(p, b);
  EXPECT_EQ(Stored(1).status, Dropped);  // above the count: the first pair
}

TEST_F(PairMaintenance, DroppedPairShowsItsStatusAndModifyingRestoresIt) {
  Season(5);
  Keys({"3", keys::Enter, "s", "n"});
  DropPairs(p, b);
  EXPECT_EQ(Stored(3).status, Dropped);
  EXPECT_EQ(Whole(Stored(3).male.ring), "12-3      ");
  bool shownDropped = false;
  device.onKey = [&](const Screen&) {
    shownDropped |= TextAt(2, 4, 21) == "Esta pareja es:  BAJA";
  };
  Keys({keys::Up, keys::Up, "3", keys::Enter, keys::End, "s", "n"});
  ModifyPairs(p, b);
  EXPECT_TRUE(shownDropped);
  EXPECT_EQ(Stored(3).status, Active);
}

TEST_F(PairMaintenance, ModifyEditsTheChosenCardAndRefusesNumbersOutOfRange) {
  Season(4);
  Keys({"9", keys::Enter, "x"});  // out of range: the message, then the card again
  bool message = false;
  device.onKey = [&](const Screen&) { message |= ScreenShows("La pareja que has introducido"); };
  Keys({" ", keys::Enter, "x"});  // empty: out of range too
  Keys({"2", keys::Enter, "12-77", keys::Enter, keys::End, "s", "n"});
  ModifyPairs(p, b);
  EXPECT_TRUE(message);
  EXPECT_EQ(Whole(Stored(2).male.ring), "12-77     ");
  EXPECT_EQ(Pairs(), 4);
  EXPECT_EQ(p.PairDataChanged, 1);
}

TEST_F(PairMaintenance, ModifyDeclinedKeepsTheStoredRecord) {
  Season(2);
  std::string before = ReadFile("12998.DAT");
  Keys({keys::Enter, "zz", keys::Enter, keys::End, keys::Esc, "s", keys::End});
  ModifyPairs(p, b);
  EXPECT_EQ(ReadFile("12998.DAT"), before);
  EXPECT_EQ(p.CurrentPair.status, Active);  // the remembered status is back
}

TEST_F(PairMaintenance, EmptySeasonMessages) {
  Keys({"x"});
  DropPairs(p, b);
  EXPECT_TRUE(ScreenShows("Para dar de baja una pareja,"));
  Keys({"x"});
  ModifyPairs(p, b);
  EXPECT_TRUE(ScreenShows("No hay parejas en este"));
}

TEST_F(PairMaintenance, UnsafeSeasonNameAddsNothingAnywhere) {
  Store(b.breederNumber, "../x");
  Keys({"x"});
  AddPairs(p, b);
  EXPECT_TRUE(ScreenShows("no sirven como nombre"));
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "x998.DAT"));
}

TEST_F(PairMaintenance, FullDiskIsReported) {
  Keys({keys::End, "s", "x"});
  system_faults::Arm(sys::Call::Pwrite, 1, ENOSPC);  // the card's write: no space left
  AddPairs(p, b);
  system_faults::Disarm();
  EXPECT_TRUE(ScreenShows("La pareja no se ha guardado."));
  EXPECT_TRUE(ScreenShows("lleno"));
  EXPECT_EQ(p.PairDataChanged, 0);
}

// Every card a pair screen shows has the inbreeding of its young on row 5, from the bird base
// the screen opens once; the editor follows the parents as they are typed.
TEST_F(PairMaintenance, EveryCardShowsTheInbreedingOfItsYoung) {
  WriteFile(kBreederFile, Bytes(MakeBreeder("12")));
  std::string base;
  for (const BirdRecord& r : {MakeBirdRecord("1201996", "Verde", "", ""),
                              MakeBirdRecord("1211997", "Verde", "1201996", "1291996"),
                              MakeBirdRecord("1221997", "Verde", "1201996", "1291996"),
                              MakeBirdRecord("1291996", "Isabela", "", "")})
    base += Bytes(r);
  WriteFile("GTIPOS.DAT", base);
  WriteSeason("12998.DAT",
              {MakePair("12-1", "1997", "12-2", "1997"), MakePair("12-7", "1997", "12-8", "1997")});
  std::vector<std::string> shown;
  device.onKey = [&](const Screen&) { shown.push_back(TrimRight(TextAt(5, 64, 16))); };
  Keys({keys::Esc});  // drop: opens on the last pair, then the first
  Run([](Program& q) { DropPairs(q, q.CurrentBreeder); });
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "F: sin pedigrí");
  shown.clear();
  Keys({"1", keys::Enter, keys::Esc});
  Run([](Program& q) { DropPairs(q, q.CurrentBreeder); });
  EXPECT_EQ(shown.back(), "F crías 25,00 %");
  EXPECT_TRUE(HasRole(5, 64, RoleMark));
  // A marked F stands out from every other text of the card, in colour and in monochrome.
  for (int16_t monitor : {2, 1}) {
    SCOPED_TRACE(monitor);
    p.MonitorType = monitor;
    BuildColourTable(p);
    Keys({"1", keys::Enter, keys::Esc});
    Run([](Program& q) { DropPairs(q, q.CurrentBreeder); });
    const Cell& f = CellAt(5, 64);
    for (int r = 1; r <= 24; ++r)
      for (int c = 1; c <= 80; ++c) {
        const Cell& cell = CellAt(r, c);
        if ((r == 5 && c >= 64 && c < 79) || cell.ch == ' ') continue;
        EXPECT_FALSE(cell.fg == f.fg && cell.bg == f.bg) << r << "," << c;
      }
  }
  p.MonitorType = 2;
  BuildColourTable(p);
  // Adding: nothing while no parent is typed, then the F of the parents as they come.
  shown.clear();
  Keys({"12-1", keys::Enter, "1997", keys::Enter, keys::Down, keys::Down, "12-0", keys::Enter,
        "1996", keys::Enter, keys::End, keys::Esc, "n"});
  Run([](Program& q) { AddPairs(q, q.CurrentBreeder); });
  ASSERT_GE(shown.size(), 6u);
  EXPECT_EQ(shown[0], "");
  EXPECT_NE(std::find(shown.begin(), shown.end(), "F crías 0,00 %"), shown.end());  // the male
  EXPECT_EQ(shown.back(), "F crías 25,00 %");  // with his father
  EXPECT_EQ(ReadFile("GTIPOS.DAT"), base);     // only read
}
