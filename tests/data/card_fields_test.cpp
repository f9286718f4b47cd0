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
