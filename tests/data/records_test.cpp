/*
 * Pins down the exact bytes of the pair, breeder and bird records, since they go to disk as they
 * lie in memory, and the text fields and file names built from them. Texts are padded with blanks
 * and carry no closing zero; counts take two bytes, low byte first. A changed offset or size here
 * means that existing data files can no longer be read.
 */
#include "tests/support/records.h"

#include "data/bird_record.h"
#include "data/breeder_record.h"
#include "data/pair_record.h"
#include "tests/support/program_fixture.h"

TEST(Records, PairRecordBytesAtTheirOffsets) {
  PairRecord r = MakePair("1234-045", "1998", "55-7", "1997");
  // The two bytes of 0x0102 differ, so the 02 01 expected at the end of the counts proves the byte
  // order.
  SetClutch(r, 1, "12/03/99", 5, 1, 4, 0x0102, "045 *046");
  SetClutch(r, 7, "x", -1, 0, 0, 0, "RINGS7");
  Store(r.remarks, "Notas");
  std::string b = Bytes(r);
  ASSERT_EQ(b.size(), 794u);
  EXPECT_EQ(b.substr(0, 2), std::string("\x01\x00", 2));
  EXPECT_EQ(b.substr(2, 5), "Verde");
  EXPECT_EQ(b.substr(42, 10), "1234-045  ");
  EXPECT_EQ(b.substr(52, 4), "1998");
  EXPECT_EQ(b.substr(56, 35), std::string(35, ' '));
  EXPECT_EQ(b.substr(91, 7), "Isabela");
  EXPECT_EQ(b.substr(131, 4), "55-7");
  EXPECT_EQ(b.substr(141, 4), "1997");
  EXPECT_EQ(b.substr(180, 8), "12/03/99");
  EXPECT_EQ(b.substr(188, 8), std::string("\x05\x00\x01\x00\x04\x00\x02\x01", 8));
  EXPECT_EQ(b.substr(196, 8), "045 *046");
  // A clutch takes 66 bytes: 8 of date, 8 of counts and 50 of rings. The seventh starts at 180 + 6
  // * 66 = 576, and the remarks follow it at 642.
  EXPECT_EQ(b.substr(576, 1), "x");
  // Minus one in two bytes: counts are signed.
  EXPECT_EQ(b.substr(584, 2), "\xFF\xFF");
  EXPECT_EQ(b.substr(592, 6), "RINGS7");
  EXPECT_EQ(b.substr(642, 6), "Notas ");
  EXPECT_EQ(b.substr(793, 1), " ");
}

TEST(Records, BreederAndBirdRecordBytes) {
  BreederRecord br = MakeBreeder("12", "2001", "Ana", Tx("García López"), "secreto");
  std::string b = Bytes(br);
  ASSERT_EQ(b.size(), 128u);
  EXPECT_EQ(b.substr(0, 10), "Ana       ");
  // The literal is split because a hex escape takes every hex digit after it: the a would be read
  // as part of \xA1.
  EXPECT_EQ(b.substr(10, 12),
            "Garc\xA1"
            "a L\xA2pez");
  EXPECT_EQ(b.substr(30, 4), "12  ");
  EXPECT_EQ(b.substr(34, 10), "secreto   ");
  EXPECT_EQ(b.substr(44, 80), std::string(80, ' '));
  EXPECT_EQ(b.substr(124, 4), "2001");
  BirdRecord bird{};
  Store(bird.birdKey, "12340451998");
  Store(bird.variety, "Verde");
  Store(bird.fatherKey, "F");
  Store(bird.motherKey, "M");
  std::string k = Bytes(bird);
  // A key of 15 bytes, a variety of 40 and two parent keys of 15 make 85.
  ASSERT_EQ(k.size(), 85u);
  EXPECT_EQ(k.substr(0, 15), "12340451998    ");
  EXPECT_EQ(k.substr(15, 5), "Verde");
  EXPECT_EQ(k.substr(55, 2), "F ");
  EXPECT_EQ(k.substr(70, 2), "M ");
}

TEST(Records, PairFileNames) {
  BreederRecord a = MakeBreeder("1234", "1999"), b = MakeBreeder("12", "2001");
  EXPECT_EQ(PairFileName(a.breederNumber, a.workingYear), "1234999.DAT");
  EXPECT_EQ(PairFileName(b.breederNumber, b.workingYear), "12001.DAT");
  EXPECT_EQ(PairFileName(b.breederNumber, 2001), "12001.DAT");
  // The name is the trimmed number and at most the last three digits of the year; a short year
  // gets no zeros in front, so 12 and 7 give 127.
  EXPECT_EQ(PairFileName(b.breederNumber, 7), "127.DAT");
}

TEST(Records, ClearPairBlanksTextsZeroesCountsKeepsStatus) {
  // All bytes zero at first, so the blanks found later must come from ClearPair.
  PairRecord r{};
  r.status = Dropped;
  r.clutches[2].eggs = 9;
  ClearPair(r);
  EXPECT_EQ(r.status, Dropped);
  EXPECT_EQ(r.clutches[2].eggs, 0);
  EXPECT_EQ(Whole(r.male.ring), std::string(10, ' '));
  EXPECT_EQ(Whole(r.remarks), std::string(152, ' '));
  EXPECT_TRUE(IsClutchEmpty(r.clutches[0]));
  PairRecord zero{};
  EXPECT_TRUE(IsClutchEmpty(zero.clutches[0]));  // a zero byte counts as a blank
  Store(r.clutches[0].date, "1");
  EXPECT_FALSE(IsClutchEmpty(r.clutches[0]));
}

TEST(Records, TextFieldsPadCutAndTrim) {
  char f[4];
  Store(f, "abcdef");
  // Four characters fill the field to its end with no zero byte after them, so it must be read by
  // its size.
  EXPECT_EQ(Whole(f), "abcd");
  Store(f, "ab");
  EXPECT_EQ(Whole(f), "ab  ");
  EXPECT_EQ(Trimmed(f), "ab");
  EXPECT_EQ(TrimBoth("  1998 "), "1998");
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"1998", 1998}, {" 12ab", 12}, {"", 0},   {"abc", 0},
               {"-3", -3},     {"2.5", 2.5},  {"1 2", 1}};
  // The number at the start of the text counts and the rest is ignored: " 12ab" gives 12, and "1
  // 2" gives 1.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << c.text;
}
