// One set of rules for a card's fields: what the card editor stores and warns of is what the
// import takes and refuses.
#include "data/card_fields.h"

#include <gtest/gtest.h>

#include "tests/support/records.h"
#include "text/cp437.h"

TEST(CardFields, YearsCountsAndDatesByOneRule) {
  struct Case {
    const char* text;
    bool year;   // stored as a parent's year by the editor, taken by the import
    bool count;  // taken by the import as a count
    bool date;   // a date, or blank
  } cases[] = {
      {"1999", true, true, false},       {"    ", true, true, true},
      {"1001", true, true, false},       {"1000", false, true, false},
      {"3000", false, true, false},      {"ab", false, false, false},
      {"0999", false, true, false},      {"99", false, true, false},
      {"1a", false, false, false},       {"-5", false, true, false},
      {"32768", false, false, false},    {"01/04/98", false, false, true},
      {"1/4/1998", false, false, true},  {"29/02/01", false, false, false},
      {"29/02/04", false, false, true},  {"31/02/26", false, false, false},
      {"15/13/26", false, false, false}, {"ayer", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsParentYear(c.text), c.year && c.text[0] != ' ');
    EXPECT_EQ(ParentYearProblem(c.text).empty(), c.year);
    EXPECT_EQ(CountProblem(c.text).empty(), c.count);
    EXPECT_EQ(DateProblem(c.text).empty(), c.date);
  }
  EXPECT_EQ(cp437::ToUtf8(DateProblem("31/02/26")), "la fecha 31/02/26 no existe");
  EXPECT_EQ(cp437::ToUtf8(DateProblem("ayer")), "«ayer» no es una fecha (día/mes/año)");
  EXPECT_EQ(cp437::ToUtf8(ParentYearProblem("ab")),
            "«ab» no es un año de nacimiento (de 1001 a 2999)");
  // What the editor stores of a count typed: its value rounded, halves to the even neighbour.
  EXPECT_EQ(CardCount("1a"), 1);
  EXPECT_EQ(CardCount("ab"), 0);
  EXPECT_EQ(CardCount("2.5"), 2);
  EXPECT_EQ(CardCount("9e9"), 32767);
  EXPECT_EQ(CardCount("-9e9"), -32768);
}

TEST(CardFields, DatesAsIsoTheCenturyNearestTheSeason) {
  EXPECT_EQ(IsoDate("10/03/10", 2010), "2010-03-10");
  EXPECT_EQ(IsoDate("31/12/99", 2000), "1999-12-31");
  EXPECT_EQ(IsoDate("1/4/1998", 1998), "1998-04-01");
  EXPECT_EQ(IsoDate("29/02/01", 2001), "");  // not a leap year
  EXPECT_EQ(IsoDate("29/02/04", 2004), "2004-02-29");
  EXPECT_EQ(IsoDate("32/01/98", 1998), "");
  EXPECT_EQ(IsoDate("ayer", 1998), "");
}

TEST(CardFields, ARingWithoutABreederPartIsWarned) {
  PairRecord pair = MakePair("12-1", "1999", "5", "1999");
  EXPECT_EQ(cp437::ToUtf8(RingWarning(pair)),
            "Aviso: anilla de la hembra sin \"-\": no entra en la genealogía");
  SetParent(pair.male, "Verde", "7", "1999");
  EXPECT_EQ(cp437::ToUtf8(RingWarning(pair)),
            "Aviso: anillas sin \"-\": no entran en la genealogía");
  EXPECT_EQ(RingWarning(MakePair("12-1", "1999", "12-2", "1999")), "");
}

// Everything the card warns of, by one rule each; never a refusal.
TEST(CardFields, TheWarningsOfACard) {
  const auto first = [](const PairRecord& pair, const std::vector<PairRecord>& season = {},
                        long number = 0) {
    const std::vector<std::string> w = CardWarnings(pair, "12AB", season, number);
    return w.empty() ? std::string() : cp437::ToUtf8(w.front());
  };
  PairRecord card = MakePair("12AB-1", "2025", "12AB-2", "2025");
  EXPECT_EQ(first(card), "");
  SetClutch(card, 2, "10/03/26", 4, 6, 0, 0, "");
  EXPECT_EQ(first(card), "Aviso: puesta 2: más fallados (6) que huevos (4)");
  SetClutch(card, 2, "10/03/26", 4, 1, 2, 3, "");
  EXPECT_EQ(first(card), "Aviso: puesta 2: más bajas (3) que nacidos (2)");
  SetClutch(card, 2, "10/03/26", 4, 0, 4, 1, "101 102 103 104 105");
  EXPECT_EQ(first(card), "Aviso: puesta 2: 5 anillas para 3 crías criadas");
  SetClutch(card, 2, "10/03/26", 4, 0, 4, 1, "12AB-101 102 34CD-103");
  EXPECT_EQ(first(card), "Aviso: puesta 2: la anilla 34CD-103 es de otro criador");
  SetClutch(card, 2, "10/03/26", 4, 0, 4, 1, "123456789");
  EXPECT_EQ(first(card), "Aviso: puesta 2: la anilla 123456789 es demasiado larga para la base");
  SetClutch(card, 2, "", 4, 9, 0, 0, "");  // an empty clutch is no clutch
  EXPECT_EQ(first(card), "");
  PairRecord alone = MakePair("12AB-1", "2025", "", "");
  EXPECT_EQ(first(alone), "Aviso: la ficha tiene macho y le falta la hembra");
  // A hen on another card of the season; a male with two hens is no fault; a dropped card
  // counts for nothing; the card's own place is not another card.
  std::vector<PairRecord> season = {MakePair("12AB-1", "2025", "12AB-3", "2025"),
                                    MakePair("12AB-4", "2025", "12AB-2", "2025")};
  EXPECT_EQ(first(card, season), "Aviso: la hembra está también en la pareja 2");
  EXPECT_EQ(first(card, season, 2), "");
  season[1].status = Dropped;
  EXPECT_EQ(first(card, season), "");
  season.push_back(MakePair("12AB-2", "2025", "12AB-5", "2025"));
  EXPECT_EQ(first(card, season), "Aviso: la hembra figura como macho en la pareja 3");
}
