/*
 * Checks the conversion between Unicode and code page 437 in both directions, for single
 * characters and for UTF-8 strings.
 */
#include "shell/cp437.h"

#include <gtest/gtest.h>

// Coming back to the same number for all 256 values also proves that no two bytes share a Unicode
// character.
TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(cp437::FromUnicode(cp437::ToUnicode(static_cast<unsigned char>(b))), b) << b;
  }
}

TEST(Cp437, SpanishLettersAndFrameCharacters) {
  struct Case {
    const char* utf8;
    unsigned char byte;
  } cases[] = {{"ñ", 0xA4}, {"Ñ", 0xA5}, {"á", 0xA0}, {"é", 0x82}, {"í", 0xA1}, {"ó", 0xA2},
               {"ú", 0xA3}, {"ü", 0x81}, {"¿", 0xA8}, {"¡", 0xAD}, {"º", 0xA7}, {"ª", 0xA6},
               {"╔", 0xC9}, {"═", 0xCD}, {"╗", 0xBB}, {"║", 0xBA}, {"╚", 0xC8}, {"╝", 0xBC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    std::string bytes = cp437::FromUtf8(c.utf8);
    // Each of these takes two or three bytes in UTF-8 but must become exactly one; the size is
    // asserted before that byte is read.
    ASSERT_EQ(bytes.size(), 1u) << c.utf8;
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.byte) << c.utf8;
    EXPECT_EQ(cp437::ToUtf8(bytes), c.utf8);
  }
}

TEST(Cp437, CharactersWithoutACodePage437FormAreDropped) {
  EXPECT_EQ(cp437::FromUtf8("a€b✓c"), "abc");
  // A single character has no way to be dropped, so -1 reports it.
  EXPECT_EQ(cp437::FromUnicode(U'€'), -1);
}
