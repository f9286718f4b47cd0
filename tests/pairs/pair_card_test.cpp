/*
 * Draws the pair card and checks it cell by cell. DrawPairCard puts down the frame and labels, and
 * ShowPair then fills in the values from the pair, the breeder record and the pair number passed
 * in. TextAt takes a row, a column and a width in cells, so single junctions of a frame line can
 * be joined into one short string.
 */
#include "pairs/pair_card.h"

#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class PairCard : public ProgramTest {
 protected:
  BreederRecord breeder = MakeBreeder("1234", "1999");
};

TEST_F(PairCard, FormLayout) {
  DrawPairCard(p, "ALTAS ");
  EXPECT_EQ(TextAt(1, 40, 13), " Menu: ALTAS ");
  EXPECT_TRUE(HasRole(1, 40, RoleTitle));
  EXPECT_EQ(TextAt(3, 4, 11), "Pareja nº: ");
  EXPECT_EQ(TextAt(3, 24, 13), "Año de cría: ");
  EXPECT_EQ(TextAt(3, 53, 9), "Criador: ");
  EXPECT_EQ(TextAt(4, 1, 1) + TextAt(4, 40, 3) + TextAt(4, 80, 1), "╠═╦═╣");
  EXPECT_EQ(TextAt(6, 41, 1), "╬");
  EXPECT_EQ(TextAt(7, 3, 11) + TextAt(7, 29, 4) + TextAt(7, 45, 11) + TextAt(7, 69, 4),
            "Anilla nº: Año:Anilla nº: Año:");
  EXPECT_EQ(TextAt(10, 7, 1) + TextAt(10, 17, 1) + TextAt(10, 35, 1) + TextAt(10, 41, 1), "╦╦╦╬");
  EXPECT_EQ(TextAt(11, 3, 48), "Pu. ║  Fecha  ║ Hu. ║ Fa. ║ Pa. ║ Ba. ║ Anillas ");
  EXPECT_EQ(TextAt(12, 1, 1) + TextAt(12, 7, 1) + TextAt(12, 41, 1) + TextAt(12, 80, 1), "╠╬╬╣");
  // Clutch n is on row 12 + n: the third is here, the seventh on row 19, just above the closing
  // line.
  EXPECT_EQ(TextAt(15, 3, 5), " 3  ║");
  EXPECT_EQ(TextAt(19, 41, 1), "║");
  EXPECT_EQ(TextAt(20, 1, 1) + TextAt(20, 7, 1) + TextAt(20, 41, 1) + TextAt(20, 42, 1), "╠╩╩═");
  EXPECT_EQ(TextAt(21, 3, 15), "Observaciones :");
}

TEST_F(PairCard, ValuesStatusAndErasedCounts) {
  p.CurrentPair =
      MakePair("1234-045", "1998", "55-1", "1997", std::string(40, 'V'), std::string(40, 'H'));
  p.CurrentPair.status = Dropped;
  SetClutch(p.CurrentPair, 1, "12/03/99", 0, 0, 0, 0, "045 046");
  SetClutch(p.CurrentPair, 2, "01/04/99", 12, -3, 5, 0, "");
  // The date decides: without one, the 5, 1 and 4 stay hidden, while the dated clutch 1 shows its
  // four zeros.
  SetClutch(p.CurrentPair, 3, "", 5, 1, 4, 0, "");
  Store(p.CurrentPair.remarks, std::string(76, 'a') + std::string(76, 'b'));
  DrawPairCard(p, "BAJAS ");
  console.MoveCursor(15, 19);
  console.PrintText("99");  // an empty clutch's counts are erased over what the cells held
  ShowPair(p, breeder, 12);
  EXPECT_EQ(TextAt(2, 4, 22), "Esta pareja es:  BAJA ");
  EXPECT_TRUE(HasRole(2, 4, RoleAttention));
  EXPECT_EQ(TextAt(3, 15, 4), "12  ");
  EXPECT_TRUE(HasRole(3, 15, RoleTitle));
  // The breeder's year; the pair's own 1998 is the male's.
  EXPECT_EQ(TextAt(3, 37, 4), "1999");
  EXPECT_EQ(TextAt(3, 62, 4), "1234");
  EXPECT_EQ(TextAt(7, 14, 10), "1234-045  ");
  // The 40 letters are cut to the room on the card, 25 for the male and 23 for the female; the
  // record keeps all 40.
  EXPECT_EQ(TextAt(8, 13, 26), std::string(25, 'V') + " ");
  EXPECT_EQ(TextAt(8, 55, 24), std::string(23, 'H') + " ");
  EXPECT_EQ(TextAt(13, 19, 1) + TextAt(13, 25, 1) + TextAt(13, 31, 1) + TextAt(13, 37, 1), "0000");
  EXPECT_EQ(TextAt(14, 19, 2) + TextAt(14, 25, 2), "12-3");
  EXPECT_EQ(TextAt(15, 19, 2) + TextAt(15, 25, 2) + TextAt(15, 31, 2) + TextAt(15, 37, 2),
            std::string(8, ' '));
  EXPECT_EQ(TextAt(13, 43, 8), "045 046 ");
  EXPECT_EQ(TextAt(22, 3, 76), std::string(76, 'a'));
  EXPECT_EQ(TextAt(23, 3, 76), std::string(76, 'b'));
  EXPECT_EQ(Trimmed(p.CurrentPair.male.variety).size(), 40u);
}

TEST_F(PairCard, StatusLines) {
  struct Case {
    int16_t status;
    std::string line;
  } cases[] = {{Active, ""},
               {BeingAdded, "Dando de alta a la pareja"},
               {BeingModified, "Modificando los datos de esta pareja"},
               {9, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    ClearPair(p.CurrentPair);
    p.CurrentPair.status = c.status;
    ShowPair(p, breeder, 7);
    // The padding catches remains of the case before: the 36 letters of the BeingModified line
    // must be gone when status 9, which has no line, is shown. size() counts bytes, which match
    // cells only because these lines have no accents.
    EXPECT_EQ(TextAt(2, 4, 70), c.line + std::string(70 - c.line.size(), ' '));
    EXPECT_EQ(TextAt(3, 15, 3), "7  ");
  }
}
