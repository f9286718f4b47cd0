/*
 * Plays keys into the pair searches and reads back what the program draws. The fixture stores one
 * season of three pairs whose rings, years, varieties and origins differ, so each key typed must
 * pick out known pair numbers. Search scripts a whole visit to the menu, and its screen callback
 * gathers the numbers that the tests compare; the remaining tests script their own keys and look
 * at the screen itself.
 */
#include "pairs/pair_searches.h"

#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class PairSearches : public ProgramTest {
 protected:
  PairSearches() {
    // Number and year must match the season file written below: "12" and the last three digits of
    // 1998 make 12998.DAT.
    p.CurrentBreeder = MakeBreeder("12", "1998", "Ana");
    PairRecord a = MakePair("12-1", "1996", "12-2", "1997", "Verde intenso", "Isabela");
    Store(a.male.origin, "Juan Ruiz");
    PairRecord b = MakePair("30-5", "1995", "30-6", "1985", "Agata", "verde claro");
    b.status = Dropped;
    SetClutch(b, 7, "x", 1, 0, 1, 0, "045 *046");
    PairRecord c = MakePair("12-9", "2001", "12-8", "2001", "Blanco", "Mosaico");
    WriteFile("12998.DAT", Bytes(a) + Bytes(b) + Bytes(c));
  }
  // Runs one search of the kind with the key; keeps answering yes; returns the pairs shown.
  std::vector<std::string> Search(char kind, const std::string& key,
                                  const std::string& ending = keys::Enter) {
    Keys({std::string(1, kind), keys::Enter});
    Type(key);
    Keys({ending});
    std::vector<std::string> shown;
    device.onKey = [&](const Screen&) {
      // Only a card that asks whether to go on counts as a match, so the menu and the key entry
      // add nothing to the list.
      if (TextAt(25, 1, 27) == "¿Deseas continuar buscando?")
        shown.push_back(TrimRight(TextAt(3, 15, 3)));
      if (TextAt(25, 1, 24) == "No se han encontrado mas") done = true;
    };
    // Three yeses are enough for the longest list, that of the blank key, which matches all three
    // pairs.
    for (int i = 0; i < 3; ++i) Keys({"s"});
    Keys({"x", "6", keys::Enter});
    done = false;
    Run([&](Program& q) { SearchPairs(q, q.CurrentBreeder); });
    // The callback refers to the local list, so it must be gone before this function returns.
    device.onKey = nullptr;
    return shown;
  }
  bool done = false;
};

using Shown = std::vector<std::string>;

TEST_F(PairSearches, EachKindIsACaseInsensitiveSubstringTest) {
  // Pair 1 has it in the male's "Verde intenso", pair 2 in the female's "verde claro": both
  // parents are searched.
  EXPECT_EQ(Search('1', "VERDE"), (Shown{"1", "2"}));
  EXPECT_TRUE(done);
  EXPECT_EQ(Search('2', "12-"), (Shown{"1", "3"}));
  EXPECT_EQ(Search('3', "98"), (Shown{"2"}));  // two digits anywhere in the year: 1985
  EXPECT_EQ(Search('4', "ruiz"), (Shown{"1"}));
  EXPECT_EQ(Search('5', "*046"), (Shown{"2"}));  // only in clutch 7, of a dropped pair
  EXPECT_EQ(Search('5', "zzz"), (Shown{}));
  EXPECT_TRUE(done);
}

TEST_F(PairSearches, BlankAndLeadingBlankKeys) {
  EXPECT_EQ(Search('1', ""), (Shown{"1", "2", "3"}));
  EXPECT_EQ(Search('1', " intenso"), (Shown{"1"}));
  EXPECT_EQ(Search('1', " verde"), (Shown{}));  // never at the very start of a field
}

TEST_F(PairSearches, EscStillSearchesWithWhatWasTyped) {
  EXPECT_EQ(Search('4', "juan", keys::Esc), (Shown{"1"}));
}

TEST_F(PairSearches, DroppedPairIsShownWithItsStatus) {
  Keys({"5", keys::Enter, "045", keys::Enter});
  bool dropped = false;
  device.onKey = [&](const Screen&) {
    dropped |= TextAt(2, 4, 21) == "Esta pareja es:  BAJA" &&
               TextAt(1, 40, 27) == " Menu: BUSQUEDA DE PAREJAS ";
  };
  Keys({"n"});
  ASSERT_TRUE(
      Run([&](Program& q) { SearchPairs(q, q.CurrentBreeder); }));  // "no" leaves the searches
  EXPECT_TRUE(dropped);
}

TEST_F(PairSearches, MenuScreenAndCursor) {
  Keys({"7"});
  EXPECT_FALSE(Run([&](Program& q) { SearchPairs(q, q.CurrentBreeder); }));
  EXPECT_EQ(TextAt(6, 6, 21), " BUSQUEDA DE PAREJAS ");
  EXPECT_EQ(TextAt(4, 50, 21), "Año de Trabajo : 1998");
  EXPECT_EQ(TextAt(10, 7, 11), "[3] Por AÑO");
  EXPECT_TRUE(HasRole(8, 7, RoleSelected));  // "7" wraps to item 1
  // Item 1 is on row 8, so row 13 is item 6: Up on the first item wraps to the last.
  Keys({keys::Up});
  EXPECT_FALSE(Run([&](Program& q) { SearchPairs(q, q.CurrentBreeder); }));
  EXPECT_TRUE(HasRole(13, 7, RoleSelected));
  Keys({"2", keys::Enter});
  EXPECT_FALSE(Run([&](Program& q) { SearchPairs(q, q.CurrentBreeder); }));
  EXPECT_EQ(TextAt(3, 3, 46), "Introduce la clave para busqueda por  anilla: ");
}

TEST_F(PairSearches, EmptySeasonShowsTheClosingMessageAtOnce) {
  std::filesystem::remove(dir / "12998.DAT");
  EXPECT_EQ(Search('1', "x"), (Shown{}));
  EXPECT_TRUE(done);
}
