/*
 * Checks the listing of a bird's young by running ShowDescendants against small bird bases and
 * reading the emulated screen. A test writes the base file first, then queues its keys, then calls
 * Run, since the screen takes both its data and its input from what is already there. Expected
 * rows depend on the byte order of the base and on the four year digits that end a key.
 */
#include <algorithm>
#include <fstream>
#include <random>

#include "data/bird_base.h"
#include "genealogy/descendant_search.h"
#include "genealogy/genera.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

namespace {

// Nothing is padded or separated: ring "1" of "2000" gives "AB1212000".
std::string K(const std::string& ring, const std::string& year) {
  return "AB12" + ring + year;
}

}  // namespace

class DescendantsTest : public ProgramTest {
 protected:
  void Base(std::vector<BirdRecord> records, bool sorted = true) {
    if (sorted)
      std::sort(records.begin(), records.end(), [](const BirdRecord& a, const BirdRecord& b) {
        return std::memcmp(a.birdKey, b.birdKey, 15) < 0;
      });
    std::string bytes;
    for (const BirdRecord& r : records) bytes += Bytes(r);
    WriteFile(kBirdBaseFile, bytes);
  }
  // The bird is father of 20, 22 and 9 and mother of 21, so both parent fields must be searched;
  // 23 is unrelated and must stay out of the listing.
  void Family() {
    const std::string bird = K("1", "2000");
    Base({MakeBirdRecord(bird, "Verde", "", ""),
          MakeBirdRecord(K("20", "2001"), "Agata", bird, "X"),
          MakeBirdRecord(K("21", "2001"), "Isabela", "Y", bird),
          MakeBirdRecord(K("22", "2002"), "", bird, ""),  // known only as a young bird
          MakeBirdRecord(K("23", "2002"), "Otro", "Z", "W"),
          MakeBirdRecord(K("9", "2001"), "Ultimo", bird, "")});  // the base's last record
  }
  // Only queues keys; the caller adds the one that answers the closing prompt or leaves the form.
  // The breeder is typed in lower case, yet the heading is expected as AB12.
  void Ask(const std::string& first, const std::string& last) {
    Keys({"ab12", keys::Enter, "1", keys::Enter, "2000", keys::Enter, first, keys::Enter, last,
          keys::Enter});
  }
};

TEST_F(DescendantsTest, ChildrenSeasonBySeasonInBaseOrder) {
  Family();
  Ask("2000", "2002");
  Keys({"x"});
  ASSERT_TRUE(Run(ShowDescendants));
  const std::vector<std::string> expected = {
      "AB1212000",
      "Variedad: Verde",
      "Año: 2000 Criador: AB12 Anilla: 1",
      "╠═ Año: 2000 ",
      "╠═ Año: 2001 ",
      "║   AB12-20     : Agata",
      "║   AB12-21     : Isabela",
      "║   AB12-9      : Ultimo",
      "╠═ Año: 2002 ",
      "║   AB12-22     : ",
  };
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(TrimRight(RowAt(static_cast<int>(i) + 1)), TrimRight(expected[i])) << "row " << i + 1;
  EXPECT_EQ(TextAt(23, 1, 30), "Pulsa una tecla para continuar");
  EXPECT_EQ(device.Pending(), 0u);
}

TEST_F(DescendantsTest, NotFoundAndEmptyYears) {
  Family();
  Keys({"AB12", keys::Enter, "7", keys::Enter, keys::End, "x"});
  ASSERT_TRUE(Run(ShowDescendants));
  EXPECT_EQ(TrimRight(RowAt(1)), "AB127");
  EXPECT_EQ(TrimRight(RowAt(2)), "");
  EXPECT_EQ(TextAt(23, 1, 30), "Pulsa una tecla para continuar");
  Keys({"AB12", keys::Enter, "1", keys::Enter, "2000", keys::Enter, keys::End, "x"});
  ASSERT_TRUE(Run(ShowDescendants));
  EXPECT_EQ(TrimRight(RowAt(4)), "╠═ Año: 0");  // empty year fields: the one line for year 0
  EXPECT_EQ(TrimRight(RowAt(5)), "");
}

// "0998" is the year 998 to the range, as to every year field; a key ending in "0998" holds no
// year's four digits, so no child is listed under it.
TEST_F(DescendantsTest, AYearWithALeadingZeroIsItsNumberAndNoKeyEndsInItsDigits) {
  const std::string bird = K("1", "2000");
  // Ring 31 with year "998" gives AB1231998, whose last four digits read 1998, so it falls outside
  // the range too.
  Base({MakeBirdRecord(bird, "Verde", "", ""), MakeBirdRecord(K("30", "0998"), "Agata", bird, ""),
        MakeBirdRecord(K("31", "998"), "Isabela", bird, "")});
  Ask("0998", "0998");
  Keys({"x"});
  ASSERT_TRUE(Run(ShowDescendants));
  EXPECT_EQ(TrimRight(RowAt(4)), "╠═ Año: 998");
  EXPECT_EQ(TrimRight(RowAt(5)), "");
  EXPECT_EQ(TextAt(23, 1, 30), "Pulsa una tecla para continuar");
}

TEST_F(DescendantsTest, LongListingScrollsAndThePromptStandsOnRow23) {
  Family();
  // 201 season lines, three heading lines and four young far exceed the screen's rows.
  Ask("1900", "2100");
  Keys({"x"});
  ASSERT_TRUE(Run(ShowDescendants));
  EXPECT_EQ(TrimRight(RowAt(24)), "╠═ Año: 2100");
  EXPECT_EQ(TextAt(23, 1, 30), "Pulsa una tecla para continuar");
  EXPECT_NE(TrimRight(RowAt(1)), "AB1212000");  // scrolled away
}

TEST_F(DescendantsTest, BadRangesDrawTheInputAgainWithTheTextsKept) {
  Family();
  // The first range runs backwards, 2001 to 1999; the second ends in a text that is not plain
  // digits.
  for (const char* last : {"1999", "9e9"}) {
    Ask("2001", last);
    bool redrawn = false;
    device.onKey = [&](const Screen&) {
      // One key pending means only Esc is left, so the form is showing again.
      if (device.Pending() == 1) redrawn = TextAt(7, 58, 4) == "2001" && TextAt(7, 17, 4) == "ab12";
    };
    Keys({keys::Esc});
    EXPECT_TRUE(Run(ShowDescendants)) << last;
    EXPECT_TRUE(redrawn) << last;
    // The handler holds a reference to redrawn, which ends with this pass of the loop.
    device.onKey = nullptr;
  }
}
