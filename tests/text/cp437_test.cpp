/*
 * Checks the conversions between code page 437 and Unicode, the capitals and the handling of typed
 * letters. FromUtf8 drops a character that has no byte, whereas FromTyped and Tx look for the
 * nearest letter first.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

#include "data/text_field.h"

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  // Holds for all 256 bytes only if no two of them share a Unicode character.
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
    ASSERT_EQ(bytes.size(), 1u) << c.utf8;
    // The cast matters where char is signed: 0xA4 would compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.byte) << c.utf8;
    EXPECT_EQ(cp437::ToUtf8(bytes), c.utf8);
  }
}

TEST(Cp437, CharactersWithoutACodePage437FormAreDropped) {
  EXPECT_EQ(cp437::FromUtf8("a€b✓c"), "abc");
  EXPECT_EQ(cp437::FromUnicode(U'€'), -1);
}

TEST(Cp437Letters, CapitalsOfEveryLetterThatHasOne) {
  // The code page has É but no Á, Í, Ó or Ú, so those four stay small.
  EXPECT_EQ(cp437::ToUtf8(ToUpper(Tx("ñandú çé ü ä ö å æ xyz áíóú"))),
            "ÑANDú ÇÉ Ü Ä Ö Å Æ XYZ áíóú");
  EXPECT_NE(ToUpper(Tx("Timbrado español")).find(ToUpper(Tx("ESPAÑOL"))), std::string::npos);
}

TEST(Cp437Letters, TypedLettersWithoutAFormBecomeTheNearestOne) {
  struct Case {
    char32_t typed;
    const char* kept;
  } cases[] = {{U'Á', "A"}, {U'Í', "I"}, {U'Ó', "O"}, {U'Ú', "U"}, {U'Ő', "Ö"},
               {U'ű', "ü"}, {U'ã', "a"}, {U'ñ', "ñ"}, {U'€', ""},  {U'✓', ""}};
  for (const Case& c : cases) {
    const int byte = cp437::FromTyped(c.typed);
    // A negative byte means that not even a near letter exists, as for the euro sign.
    const std::string kept = byte < 0 ? "" : cp437::ToUtf8(std::string(1, static_cast<char>(byte)));
    EXPECT_EQ(kept, c.kept) << static_cast<uint32_t>(c.typed);
  }
  EXPECT_EQ(cp437::FromTyped(U'→'), 0x1A);  // a character of the code page below 32
  EXPECT_EQ(cp437::ToUtf8(Tx("Álvarez Núñez")), "Alvarez Núñez");
}

TEST(Cp437, TextLeavingTheProgramKeepsLineBreaksAndBlanksOtherControlBytes) {
  // The length is given because the text holds a zero byte. 0x1A leaves as a blank, although
  // FromTyped gives that byte for an arrow.
  EXPECT_EQ(cp437::ToUtf8(std::string("a\0b\tc\x01\x1A\r\n\f\xA4\xCD", 12)), "a b c  \r\n\fñ═");
}
