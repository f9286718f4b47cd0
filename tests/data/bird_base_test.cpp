/*
 * Checks how a bird's key is built from ring, breeder number and year, and how records are stored,
 * merged and found under it. The key tests set the functions that return text against those that
 * fill a 15-byte field, so that both forms stay in step. The storage tests send adult and young
 * records through the base file and through the in-memory base: a later record replaces an earlier
 * one of the same key, except for the fields that belong to the other kind. The last test follows
 * two progress spinners on the screen.
 */
#include "data/bird_base.h"

#include <cstring>
#include <map>
#include <random>

#include "data/bird_base_reader.h"
#include "shell/screenkit.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

// A ring needs a "-" before its last character to give a key. Up to nine characters, the first "-"
// is dropped; at ten the ring stays whole. So "1234-045" with "1998" gives "1234045" and then
// "12340451998", while "1-2-3" keeps its second dash.
TEST(BirdKeys, AdultRule) {
  struct Case {
    const char* ring;
    const char* year;
    const char* key;
  } cases[] = {
      {"1234-045", "1998", "12340451998"},
      {"1234-56789", "1998", "1234-567891998"},  // 10 characters: whole
      {"123-456789", "98", "123-45678998"},
      {"12-4567-89", "1998", "12-4567-891998"},
      {"12-456789", "1998", "124567891998"},  // 9 characters lose the first "-"
      {"12345", "1998", ""},                  // no "-": no key
      {"12345-", "1998", ""},                 // only as the last character
      {"1-2-3", " 99 ", "12-399"},
      {"", "1998", ""},
  };
  for (const Case& c : cases) {
    char ring[10], year[4];
    // The arrays are exactly as wide as the fields: a ten-character ring such as "1234-56789"
    // fills its array and leaves no room for a terminating zero.
    Store(ring, c.ring);
    Store(year, c.year);
    EXPECT_EQ(AdultBirdKey(ring, year), c.key) << c.ring;
  }
}

// The key fields the regeneration forms equal the texts of the rules, stored, on rings and years
// with blanks, zero bytes, dashes in every place and tokens too long for the field.
TEST(BirdKeys, FieldFormsEqualTheStoredTexts) {
  std::mt19937 rng(11);
  // A list of characters, not a string literal, so sizeof counts these eight and no terminator.
  // The zero byte and the one above 127 catch code that stops at a zero or compares signed
  // characters.
  const char alphabet[] = {'1', '2', 'A', '-', ' ', '\0', '*', '\xA4'};
  const auto text = [&](size_t most) {
    std::string t(rng() % (most + 1), ' ');
    for (char& c : t) c = alphabet[rng() % sizeof alphabet];
    return t;
  };
  for (int i = 0; i < 20000; ++i) {
    char ring[10], year[4], field[15], expected[15];
    Store(ring, text(10));
    Store(year, text(4));
    const std::string key = AdultBirdKey(ring, year);
    // The return value says whether there is a key; without one the field's content is not
    // compared.
    EXPECT_EQ(AdultKeyField(ring, year, field), !key.empty());
    Store(expected, key);
    if (!key.empty()) {
      EXPECT_EQ(std::string(field, 15), std::string(expected, 15)) << key;
    }
    const std::string breeder = text(4), token = text(14);
    // Seasons run from 1900 to 2099, so the year has four digits. With a breeder of 4 and a token
    // of 14 the text can reach 22 characters, and the comparison then covers the cut to 15.
    const long season = 1900 + static_cast<long>(rng() % 200);
    YoungKeyField(breeder, token, std::to_string(season), field);
    Store(expected, YoungBirdKey(breeder, token, season));
    EXPECT_EQ(std::string(field, 15), std::string(expected, 15)) << token;
  }
}

// A young bird's ring written bare or as a parent's ring is, with the card's own breeder number,
// names one bird; another breeder's number, or a ring too long for a key, is a fault to warn of.
TEST(BirdKeys, YoungRingsInEitherForm) {
  // The key is breeder, bare ring and year. A prefix equal to the breeder number is dropped
  // whatever its case, but "12AB-" has nothing after the dash and is kept whole. Four characters,
  // seven and four fill the 15 exactly; an eighth ring character pushes out the year's last digit,
  // hence "12AB12345678202". "34CD-101" overflows too, yet is reported as another breeder's.
  struct Case {
    const char* breeder;
    const char* token;
    const char* key;
    YoungRingFault fault;
  } cases[] = {
      {"12AB", "101", "12AB1012026", YoungRingFault::None},
      {"12AB", "12AB-101", "12AB1012026", YoungRingFault::None},
      {"12AB", "*12AB-101", "12AB1012026", YoungRingFault::None},
      {"12AB", "12ab-101", "12AB1012026", YoungRingFault::None},
      {"12AB  ", "12AB-101", "12AB1012026", YoungRingFault::None},
      {"12AB", "12AB-", "12AB12AB-2026", YoungRingFault::None},
      {"12AB", "34CD-101", "12AB34CD-101202", YoungRingFault::OtherBreeder},
      {"12AB", "A-1", "12ABA-12026", YoungRingFault::OtherBreeder},
      {"12AB", "1234567", "12AB12345672026", YoungRingFault::None},
      {"12AB", "12345678", "12AB12345678202", YoungRingFault::TooLong},
      {"12AB", "12AB-12345678", "12AB12345678202", YoungRingFault::TooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(YoungBirdKey(c.breeder, c.token, 2026).substr(0, 15), c.key);
    char field[15];
    YoungKeyField(c.breeder, c.token, "2026", field);
    EXPECT_EQ(TrimRight(std::string(field, 15)), c.key);
    EXPECT_EQ(CheckYoungRing(c.breeder, c.token), c.fault);
  }
  // The parent's form of the same ring gives the adult the young bird's key.
  char ring[10], year[4];
  Store(ring, "12AB-101");
  Store(year, "2026");
  // The ring has eight characters, so the adult rule drops its dash and both sides come to
  // "12AB1012026".
  EXPECT_EQ(AdultBirdKey(ring, year), YoungBirdKey("12AB", "12AB-101", 2026));
}

// Search input is trimmed and put in capitals before it is joined. The split takes four characters
// from the front as breeder number and four from the end as year, with the ring between them; in
// "12341998" nothing is left for the ring.
TEST(BirdKeys, YoungAndSearchRulesAndTheDisplaySplit) {
  EXPECT_EQ(YoungBirdKey("1234", "045", 1998), "12340451998");
  EXPECT_EQ(YoungBirdKey("1234", "*045", 1998), "12340451998");
  EXPECT_EQ(SearchBirdKey("ab  ", "045 ", "1998"), "AB0451998");
  char key[15];
  Store(key, "12340451998");
  BirdKeyParts parts = SplitBirdKey(key);
  EXPECT_EQ(parts.breederNumber, "1234");
  EXPECT_EQ(parts.year, "1998");
  EXPECT_EQ(parts.ring, "045");
  Store(key, "12341998");
  EXPECT_EQ(SplitBirdKey(key).ring, "");
  EXPECT_EQ(SplitBirdKey(key).remainder, "1998");
}

// Counts the records moved to make room.
class CountingProgress : public Progress {
 public:
  void Tick() override { ++ticks; }
  int ticks = 0;
};

class BirdBase : public ProgramTest {
 protected:
  // Adds up over all the stores of one test, so a test that wants the moves of a single store
  // compares with an earlier reading.
  CountingProgress progress;
  std::vector<std::string> Keys() {
    std::string file = ReadFile(kBirdBaseFile);
    std::vector<std::string> keys;
    // A record is 85 bytes: 15 for the key, 40 for the variety and 15 for each parent's key. An
    // incomplete record at the end is left out.
    for (size_t i = 0; i + 85 <= file.size(); i += 85)
      keys.push_back(TrimRight(file.substr(i, 15)));
    return keys;
  }
};

TEST_F(BirdBase, StoresKeepKeyOrderBytewise) {
  // The order differs from the stored one on purpose. Keys are padded with blanks, which sort
  // below digits, so "1234" comes before "12340"; capitals come before small letters. "5" and "b"
  // go to the end and move nothing.
  for (const char* k : {"5", "12340", "1234", "b", "B", "0"}) {
    BirdRecord r = MakeBirdRecord(k, "", "", "");
    ASSERT_TRUE(StoreAdultBird(dir, r, progress));
  }
  EXPECT_EQ(Keys(), (std::vector<std::string>{"0", "1234", "12340", "5", "B", "b"}));
  BirdRecord again = MakeBirdRecord("1234", "x", "", "");
  const int moved = progress.ticks;
  ASSERT_TRUE(StoreYoungBird(dir, again, progress));
  EXPECT_EQ(Keys().size(), 6u);
  // Each insertion moved the records after its place: "12340" 1, "1234" 2, "B" 1, "0" 5.
  EXPECT_EQ(moved, 9);
  EXPECT_EQ(progress.ticks, moved);  // an equal key moves nothing
}

// An adult record brings the variety and a young one the parents' keys. Whichever comes second
// must leave the other's fields alone, so K1 is stored young first and K2 adult first.
TEST_F(BirdBase, MergeRulesOfTheTwoKinds) {
  BirdRecord young = MakeBirdRecord("K1", "", "F1", "M1");
  ASSERT_TRUE(StoreYoungBird(dir, young, progress));
  BirdRecord adult = MakeBirdRecord("K1", "Verde", "", "");
  ASSERT_TRUE(StoreAdultBird(dir, adult, progress));
  auto r = LookUpBird(dir, "K1");
  ASSERT_TRUE(r);
  EXPECT_EQ(Trimmed(r->variety), "Verde");
  EXPECT_EQ(Trimmed(r->fatherKey), "F1");
  EXPECT_EQ(Trimmed(r->motherKey), "M1");
  BirdRecord adult2 = MakeBirdRecord("K2", "Isabela", "", "");
  ASSERT_TRUE(StoreAdultBird(dir, adult2, progress));
  BirdRecord young2 = MakeBirdRecord("K2", "", "F2", "M2");
  ASSERT_TRUE(StoreYoungBird(dir, young2, progress));
  r = LookUpBird(dir, "K2  ");
  ASSERT_TRUE(r);
  EXPECT_EQ(Trimmed(r->variety), "Isabela");
  EXPECT_EQ(Trimmed(r->fatherKey), "F2");
  EXPECT_FALSE(LookUpBird(dir, "K3"));
}

TEST_F(BirdBase, InMemoryBaseFollowsTheSameRules) {
  BirdBaseInMemory base;
  base.StoreYoung(MakeBirdRecord("K1", "", "F1", "M1"));
  base.StoreAdult(MakeBirdRecord("K1", "Verde", "", ""));
  base.StoreAdult(MakeBirdRecord("A0", "Isabela", "", ""));
  base.StoreYoung(MakeBirdRecord("A0", "", "F2", "M2"));
  auto all = base.SortedRecords();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(Trimmed(all[0].birdKey), "A0");
  EXPECT_EQ(Trimmed(all[0].variety), "Isabela");
  EXPECT_EQ(Trimmed(all[0].fatherKey), "F2");
  EXPECT_EQ(Trimmed(all[1].variety), "Verde");
  EXPECT_EQ(Trimmed(all[1].motherKey), "M1");
}

// Enough birds for the sort to split them over the cores: the result is the record-by-record
// rules applied in order (kept here in a map), with keys of any bytes and most stored often.
TEST(BirdBaseInMemory, ManyBirdsFollowTheRulesOneAtATime) {
  std::mt19937 rng(5);
  std::vector<std::string> keys(30000);
  for (std::string& k : keys) {
    k.assign(15, ' ');
    const size_t length = 1 + rng() % 15;
    // Three characters in four are 0, 1 or 2, so many keys share their beginnings and the sort
    // must look further in; the others can be any byte, zero included.
    for (size_t i = 0; i < length; ++i)
      k[i] = static_cast<char>(rng() % 4 == 0 ? rng() : '0' + rng() % 3);
  }
  // std::string compares its characters as unsigned bytes, so the map runs in the same order as
  // memcmp on the key fields.
  std::map<std::string, BirdRecord> expected;
  BirdBaseInMemory base;
  for (int i = 0; i < 150000; ++i) {
    const std::string& key = keys[rng() % keys.size()];
    const bool adult = rng() % 3 == 0;
    // The mother's key carries the loop counter, so a merge that kept an older young record would
    // show.
    const BirdRecord r = MakeBirdRecord(key, adult ? "V" + std::to_string(rng() % 40) : "",
                                        adult ? "" : "F" + std::to_string(rng() % 9999),
                                        adult ? "" : "M" + std::to_string(i));
    auto [it, added] = expected.try_emplace(key, r);
    if (!added) {
      BirdRecord merged = r;
      const BirdRecord& stored = it->second;
      if (adult) {
        std::memcpy(merged.fatherKey, stored.fatherKey, 15);
        std::memcpy(merged.motherKey, stored.motherKey, 15);
      } else {
        std::memcpy(merged.variety, stored.variety, 40);
      }
      it->second = merged;
    }
    adult ? base.StoreAdult(r) : base.StoreYoung(r);
  }
  const std::vector<BirdRecord> all = base.SortedRecords();
  ASSERT_EQ(all.size(), expected.size());
  size_t i = 0;
  for (const auto& [key, r] : expected) {
    // Compares whole records, so order, merged fields and padding must all agree.
    ASSERT_EQ(std::memcmp(&all[i], &r, sizeof r), 0) << i << " " << key;
    ++i;
  }
}

// A write that fails stops the writing there, while the cores are still sorting what follows.
TEST(BirdBaseInMemory, AFailedWriteStopsTheRest) {
  BirdBaseInMemory base;
  // 7919 shares no factor with 2000000, so the remainders reach each key once, in scattered order:
  // K0, K7919, K15838.
  for (long i = 0; i < 2000000; ++i)
    base.StoreAdult(MakeBirdRecord("K" + std::to_string(i * 7919 % 2000000), "V", "", ""));
  for (int fails : {1, 3}) {
    int blocks = 0;
    size_t records = 0;
    // Returning false stands for a failed write: at once when fails is 1, on the third block when
    // it is 3. The refused block is counted too, and the total must still fall short of all the
    // records.
    EXPECT_FALSE(base.WriteSorted([&](const BirdRecord*, size_t n) {
      records += n;
      return ++blocks < fails;
    }));
    EXPECT_EQ(blocks, fails);
    EXPECT_LT(records, 2000000u);
  }
}

// The keys are in number order, not byte order (K2 comes before K10), so the look-up can't rely on
// sorting. The first K4999 has no variety and the later one says "second", which tells them apart;
// "tail" is too short to be a record.
TEST_F(BirdBase, LookUpTakesTheFirstMatchInFileOrderAcrossBlocks) {
  std::string file;
  for (int i = 0; i < 5000; ++i) file += Bytes(MakeBirdRecord("K" + std::to_string(i), "", "", ""));
  file += Bytes(MakeBirdRecord("K4999", "second", "", ""));
  WriteFile(kBirdBaseFile, file + "tail");
  auto r = LookUpBird(dir, "K4999");
  ASSERT_TRUE(r);
  EXPECT_EQ(Trimmed(r->variety), "");
}

TEST_F(BirdBase, SpinnersKeepTheirOwnCycles) {
  std::string seen;
  for (int i = 0; i < 5; ++i) {
    AdvanceSpinner(p);
    seen += TextAt(12, 35, 1);
  }
  EXPECT_EQ(seen, "-\\|/-");
  // The second spinner starts at its own "-", where a shared cycle would show "\" here. The first
  // then goes on with its sixth step, not its seventh.
  AdvanceSpinnerAt(p, 11, 47);
  EXPECT_EQ(TextAt(11, 47, 1), "-");
  AdvanceSpinner(p);
  EXPECT_EQ(TextAt(12, 35, 1), "\\");
}
