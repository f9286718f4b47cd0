/*
 * Checks how a key, which runs breeder number, ring and year together, is cut and written out, and
 * how a ring as a card holds it is cut at its dash. Only the key needs the enrolled breeder
 * numbers: nothing else in it marks where the breeder ends.
 */
#include "data/bird_name.h"

#include <gtest/gtest.h>

TEST(BirdNames, OneWrittenFormWhereverTheBreederNumberEnds) {
  // Both 12 and 12AB begin the key 12AB4012026, so the longer must win. The blanks around 7 must
  // not count, or 7012026 would not give 7-01.
  const BirdNames names({"12", "12AB", " 7  "});
  struct Case {
    const char *key, *variety, *name;
  } cases[] = {
      {"12AB4012026", "Verde", "12AB-401 (2026) Verde"},  // the longest number that fits
      {"124012026", "", "12-401 (2026)"},                 // a breeder of two characters
      {"7012026", "Isabela   ", "7-01 (2026) Isabela"},
      {"XY124012026", "", "XY12-401 (2026)"},       // not enrolled: four characters, as the screens
      {"12AB-567891998", "", "12AB-56789 (1998)"},  // a ten-character ring keeps no second "-"
      {"122026", "", "12 (2026)"},                  // no ring left
      {"2026", "", "(2026)"},
      {"", "Verde", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(names.Name(c.key, c.variety), c.name) << c.key;
  const BirdParts parts = names.Split("12AB4012026   ");
  EXPECT_EQ(parts.breeder, "12AB");
  EXPECT_EQ(parts.ring, "401");
  EXPECT_EQ(parts.year, "2026");
}

TEST(BirdNames, ACardRingSplitsAtItsFirstDashAndJoinsBackAsItWas) {
  struct Case {
    const char *ring, *breeder, *number;
  } cases[] = {{"12AB-401", "12AB", "401"},      {"A001", "", "A001"},
               {"12-AB-1", "12", "AB-1"},        {"-12", "", "-12"},
               {"1234567890", "", "1234567890"}, {"", "", ""}};
  for (const Case& c : cases) {
    const BirdParts parts = SplitCardRing(c.ring);
    EXPECT_EQ(parts.breeder, c.breeder) << c.ring;
    EXPECT_EQ(parts.ring, c.number) << c.ring;
    // An empty breeder means the whole ring is in the number, so no dash is added: -12 still
    // carries its own.
    EXPECT_EQ(parts.breeder.empty() ? parts.ring : parts.breeder + "-" + parts.ring, c.ring);
  }
}
