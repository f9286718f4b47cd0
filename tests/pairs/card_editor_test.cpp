#include "pairs/card_editor.h"

#include "data/bird_base.h"
#include "pairs/pair_card.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class CardEditor : public ProgramTest {
 protected:
  CardEditor() {
    ClearPair(p.CurrentPair);
    p.CurrentPair.status = BeingAdded;
  }
  // Runs the editor on the keys, then [Fin]; returns the (row, column) of each field reached.
  std::vector<std::pair<int, int>> Walk(const std::vector<std::string>& keys) {
    DrawPairCard(p, "ALTAS ");
    ShowPair(p, breeder, 1);
    for (const auto& k : keys) Keys({k});
    Keys({keys::End});
    std::vector<std::pair<int, int>> fields;
    int lastRow = -1, lastColumn = -1;
    device.onKey = [&](const Screen& s) {
      // The field's start: the cursor as EditField first waits, before anything is typed.
      if (s.Row() != lastRow || s.Column() != lastColumn) fields.emplace_back(s.Row(), s.Column());
      lastRow = s.Row();
      lastColumn = s.Column();
    };
    EditPairCard(p, p.CurrentPair);
    device.onKey = nullptr;
    return fields;
  }
  std::pair<int, int> LastField(const std::vector<std::string>& keys) { return Walk(keys).back(); }
  BreederRecord breeder = MakeBreeder("1234", "1999");
};

using Pos = std::pair<int, int>;

TEST_F(CardEditor, WalkUpDownEscAndTheWrap) {
  EXPECT_EQ(LastField({}), Pos(7, 14));
  EXPECT_EQ(LastField({keys::Up}), Pos(22, 3));
  EXPECT_EQ(LastField({keys::Up, keys::Down}), Pos(7, 14));
  EXPECT_EQ(LastField({keys::Down, keys::Down, keys::Esc}), Pos(22, 3));  // 3 - 10 wraps to 52
  EXPECT_EQ(LastField({keys::Down, keys::Down, keys::Down, keys::Down}), Pos(7, 56));
}

TEST_F(CardEditor, EmptyClutchesAreEnteredOnlyAtTheirDate) {
  std::vector<std::string> toDate1(8, keys::Down);
  EXPECT_EQ(LastField(toDate1), Pos(13, 9));
  auto k = toDate1;
  k.push_back(keys::Enter);
  EXPECT_EQ(LastField(k), Pos(14, 9));  // 10 skips to clutch 2's date
  for (int i = 0; i < 6; ++i) k.push_back(keys::Enter);
  EXPECT_EQ(LastField(k), Pos(22, 3));  // from clutch 7's date to the remarks
  k = toDate1;
  k.insert(k.end(), {keys::Down, keys::Up});
  EXPECT_EQ(LastField(k), Pos(13, 9));  // Up from 16 into empty clutch 1 stops at its date
}

TEST_F(CardEditor, FilledClutchIsWalkedFieldByFieldPassingNumber14) {
  SetClutch(p.CurrentPair, 1, "01/03/99", 6, 1, 0, 0, "");
  std::vector<std::string> k(8, keys::Down);
  k.insert(k.end(),
           {keys::Down, keys::Down, keys::Down, keys::Down, keys::Down});  // 10 11 12 13 -> 15
  EXPECT_EQ(LastField(k), Pos(13, 43));
  k.push_back(keys::Down);
  EXPECT_EQ(LastField(k), Pos(14, 9));
  k.push_back(keys::Up);
  EXPECT_EQ(LastField(k), Pos(13, 43));
  k.push_back(keys::Up);
  EXPECT_EQ(LastField(k), Pos(13, 37));  // 14 passed over
  // Esc in clutch 3's eggs (23) goes to 13, or to 9 when clutch 1 is empty.
  SetClutch(p.CurrentPair, 3, "x", 0, 0, 0, 0, "");
  SetClutch(p.CurrentPair, 2, "y", 0, 0, 0, 0, "");
  std::vector<std::string> to23(8, keys::Down);
  to23.insert(to23.end(), 13, keys::Down);  // 10 11 12 13 15, 16 ... 21, 22, 23
  to23.push_back(keys::Esc);
  EXPECT_EQ(LastField(to23), Pos(13, 37));
  Store(p.CurrentPair.clutches[0].date, "");
  std::vector<std::string> to23empty(8, keys::Down);
  to23empty.insert(to23empty.end(), 8, keys::Down);  // 10 skips to 16, then 17 ... 23
  to23empty.push_back(keys::Esc);
  EXPECT_EQ(LastField(to23empty), Pos(13, 9));
}

TEST_F(CardEditor, StoreRules) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("1234", "1999", "Juan", Tx("Pérez"))));
  WriteFile("GTIPOS.DAT", Bytes(MakeBirdRecord("123401A1999", "Verde", "", "")));
  // ring, year 99 (refused), year 1999, then clutch 1: date, eggs 1a, failed -5, hatched ab
  Walk({"1234-01a",  keys::Enter, "99",        keys::Enter, keys::Up,    "1999",
        keys::Enter, keys::Down,  keys::Down,  keys::Down,  keys::Down,  keys::Down,
        keys::Down,  "01/03",     keys::Enter, "1a",        keys::Enter, "-5",
        keys::Enter, "ab",        keys::Enter, keys::Enter, "45 46 a7",  keys::Enter});
  const PairRecord& r = p.CurrentPair;
  EXPECT_EQ(Whole(r.male.ring), "1234-01A  ");
  EXPECT_EQ(Trimmed(r.male.origin), Tx("Juan Pérez"));
  EXPECT_EQ(Whole(r.male.year), "1999");
  EXPECT_EQ(Trimmed(r.male.variety), "Verde");
  EXPECT_EQ(r.clutches[0].eggs, 1);
  EXPECT_EQ(r.clutches[0].failed, -5);
  EXPECT_EQ(r.clutches[0].hatched, 0);
  EXPECT_EQ(Trimmed(r.clutches[0].rings), "45 46 A7");
}

TEST_F(CardEditor, RefusedYearsKeepThePreviousOne) {
  for (std::string year : {"99", "0999", "3000", "    "}) {
    Store(p.CurrentPair.male.year, "1990");
    Walk({keys::Down, year, keys::Enter});
    EXPECT_EQ(Whole(p.CurrentPair.male.year), "1990") << year;
    EXPECT_EQ(TextAt(7, 34, 4), "1990");
  }
}

TEST_F(CardEditor, HatchedIsPrefilled) {
  SetClutch(p.CurrentPair, 1, "d", 6, 0, 9, 0, "");
  std::vector<std::string> to11(10, keys::Down);  // 1-8, 9, 10 -> 11
  auto k = to11;
  k.insert(k.end(), {"1", keys::Enter});  // Enter on failed: hatched shows 6 - 1
  Walk(k);
  EXPECT_EQ(p.CurrentPair.clutches[0].hatched, 5);
  SetClutch(p.CurrentPair, 1, "d", 6, 1, 9, 0, "");
  k = to11;
  k.push_back(keys::Down);  // Down keeps the stored value in clutch 1
  Walk(k);
  EXPECT_EQ(p.CurrentPair.clutches[0].hatched, 9);
  SetClutch(p.CurrentPair, 2, "d", 4, 1, 0, 0, "");
  std::vector<std::string> to20(8, keys::Down);
  to20.insert(to20.end(), 1, keys::Down);                   // 9 (clutch 1 filled) ...
  for (int i = 0; i < 10; ++i) to20.push_back(keys::Down);  // 10 11 12 13 15 16 17 18 19 20
  to20.push_back(keys::Up);                                 // back into hatched: recomputed
  Walk(to20);
  EXPECT_EQ(p.CurrentPair.clutches[1].hatched, 3);
}

// [Fin], the key that validates the card, keeps what was typed in its field as Enter would.
TEST_F(CardEditor, FinKeepsWhatWasTypedAndDateEntersTheClutch) {
  Store(p.CurrentPair.male.variety, "Vieja");
  Walk({keys::Down, keys::Down, "Nueva"});
  EXPECT_EQ(Trimmed(p.CurrentPair.male.variety), "Nueva");
  Walk({keys::Up, "Un remate que no se pierde"});
  EXPECT_EQ(Trimmed(p.CurrentPair.remarks), "Un remate que no se pierde");
  std::vector<std::string> k(8, keys::Down);
  k.insert(k.end(), {"01/03/99", keys::Enter});
  EXPECT_EQ(LastField(k), Pos(13, 19));
}

TEST_F(CardEditor, RemarksShowBothRows) {
  Walk({keys::Up, std::string(80, 'r'), keys::Enter});
  EXPECT_EQ(Trimmed(p.CurrentPair.remarks), std::string(80, 'r'));
  EXPECT_EQ(TextAt(23, 3, 4), "rrrr");
  EXPECT_EQ(TextAt(24, 3, 43), " Cursor arriba, abajo. [FIN] Valida Ficha. ");
}

// A ring that gives the bird no key, or a date that is none, is told on row 21 as it is typed,
// and the editing goes on.
TEST_F(CardEditor, ARingWithoutABreederPartIsToldAndTheWarningGoesWhenItIsMended) {
  std::vector<std::string> seen;
  DrawPairCard(p, "ALTAS ");
  ShowPair(p, breeder, 1);
  device.onKey = [&](const Screen&) { seen.push_back(TrimRight(TextAt(21, 19, 61))); };
  Keys({"A001", keys::Enter, keys::Down, keys::Down, keys::Down, "12-7", keys::Enter, keys::Up,
        keys::Up, keys::Up, keys::Up, keys::Up, "12-1", keys::Enter, keys::End});
  EditPairCard(p, p.CurrentPair);
  EXPECT_EQ(TextAt(21, 3, 15), "Observaciones :");
  ASSERT_GE(seen.size(), 12u);
  EXPECT_EQ(seen[0], "");
  EXPECT_EQ(seen[5], "Aviso: anilla del macho sin \"-\": no entra en la genealogía");
  EXPECT_EQ(seen.back(), "");
  EXPECT_EQ(Trimmed(p.CurrentPair.male.ring), "12-1");
  ClearPair(p.CurrentPair);
  Store(p.CurrentPair.male.ring, "A1");
  Store(p.CurrentPair.female.ring, "B2");
  ShowCardWarning(p, p.CurrentPair);
  EXPECT_EQ(TrimRight(TextAt(21, 19, 61)), "Aviso: anillas sin \"-\": no entran en la genealogía");
  Store(p.CurrentPair.male.ring, "1234567890");  // ten characters make a key as they are
  ShowCardWarning(p, p.CurrentPair);
  EXPECT_EQ(TrimRight(TextAt(21, 19, 61)),
            "Aviso: anilla de la hembra sin \"-\": no entra en la genealogía");
  // A clutch's date by the rule the import uses, once the rings are mended; stored all the same.
  Store(p.CurrentPair.female.ring, "12-2");
  Store(p.CurrentPair.clutches[2].date, "31/02/26");
  ShowCardWarning(p, p.CurrentPair);
  EXPECT_EQ(TrimRight(TextAt(21, 19, 61)), "Aviso: puesta 3: la fecha 31/02/26 no existe");
}

TEST_F(CardEditor, F2ShowsTheYoungOfTheCardsVarietiesAndGivesTheCardBack) {
  SetParent(p.CurrentPair.male, "Verde /isabela", "1234-7", "1998");
  SetParent(p.CurrentPair.female, "Verde", "1234-8", "1998");
  DrawPairCard(p, "ALTAS ");
  ShowPair(p, breeder, 1);
  const std::string before = RowAt(8);
  bool young = false, footer = false;
  device.onKey = [&](const Screen&) {
    young |= TrimRight(TextAt(3, 3, 76)) == "Macho: 1234-7 (1998) Verde /isabela" &&
             TrimRight(TextAt(11, 3, 76)) == "     97/200   48,5 %  isabela";
    footer |= TextAt(24, 52, 27) == " [F2] Colores de las crías ";
  };
  Keys({keys::F(2), keys::Esc, keys::End});
  EditPairCard(p, p.CurrentPair);
  device.onKey = nullptr;
  EXPECT_TRUE(young);
  EXPECT_TRUE(footer);
  EXPECT_EQ(RowAt(8), before);  // the card is back as it was
  EXPECT_EQ(Trimmed(p.CurrentPair.male.ring), "1234-7");
}
