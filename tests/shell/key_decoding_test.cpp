/*
 * Checks the translation of terminal input into the program's key texts, which are one code page
 * 437 byte for a character, or a zero byte and a scan code for a special key. DecodeKey takes what
 * curses delivers, while DecodeEscapeSequence takes the raw characters that follow an Esc.
 */
#include "shell/key_decoding.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "shell/console.h"

TEST(KeyDecoding, TerminalKeysBecomeKeyTexts) {
  struct Case {
    // Tells a curses key code from a typed character, since the number alone could be read as
    // either.
    bool keyCode;
    unsigned code;
    std::string key;
  } cases[] = {
      {true, KEY_UP, keys::Up},
      {true, KEY_DOWN, keys::Down},
      {true, KEY_LEFT, keys::Left},
      {true, KEY_RIGHT, keys::Right},
      {true, KEY_HOME, keys::Home},
      {true, KEY_END, keys::End},
      {true, KEY_PPAGE, keys::PgUp},
      {true, KEY_NPAGE, keys::PgDn},
      {true, KEY_IC, keys::Ins},
      {true, KEY_DC, keys::Del},
      {true, KEY_F(1), keys::F(1)},
      {true, KEY_F(10), keys::F(10)},
      {true, KEY_ENTER, keys::Enter},
      {true, KEY_BACKSPACE, "\b"},
      {false, '\r', "\r"},
      {false, '\n', "\r"},
      {false, 127, "\b"},
      {false, 27, "\x1b"},
      {false, 'a', "a"},
      {false, U'ñ', "\xA4"},
      {false, U'Ñ', "\xA5"},
      {false, U'¿', "\xA8"},
      {false, U'¡', "\xAD"},
      {false, U'º', "\xA7"},
      {false, U'ª', "\xA6"},
      {false, U'€', ""},
      {false, 0, ""},
      {true, KEY_F(12), ""},
  };
  // Different inputs may share one key: carriage return, line feed and KEY_ENTER all give Enter,
  // and 127 gives backspace. An empty text means there is no such key here, as for the euro sign,
  // the character 0 and F12.
  for (const Case& c : cases) EXPECT_EQ(DecodeKey(c.keyCode, c.code), c.key) << c.code;
  // The length is given because the text starts with a zero byte, which would otherwise end it at
  // once.
  EXPECT_EQ(keys::F(1), std::string("\0;", 2));  // scan code 59
  EXPECT_EQ(keys::Up, std::string("\0H", 2));
}

// Both forms an arrow comes in (normal and application cursor mode), each to its own key: the
// character 0 and the scan code, Up 72 "H", Down 80 "P", Right 77 "M", Left 75 "K".
TEST(EscapeSequences, EveryArrowInEitherCursorMode) {
  struct Case {
    const char* rest;
    // Plain pointers, so the comparison below has to build its string with an explicit length of
    // 2.
    const char* key;
  } cases[] = {{"[A", "\0H"}, {"OA", "\0H"}, {"[B", "\0P"}, {"OB", "\0P"},
               {"[C", "\0M"}, {"OC", "\0M"}, {"[D", "\0K"}, {"OD", "\0K"}};
  for (const Case& c : cases)
    EXPECT_EQ(DecodeEscapeSequence(c.rest), std::string(c.key, 2)) << c.rest;
}

TEST(EscapeSequences, TheCommonOnesWhateverTheTerminalDatabaseSays) {
  struct Case {
    // The text after the Esc, without the Esc itself.
    const char* rest;
    std::string key;
  } cases[] = {{"[1~", keys::Home}, {"[2~", keys::Ins},  {"[3~", keys::Del},  {"[4~", keys::End},
               {"[5~", keys::PgUp}, {"[6~", keys::PgDn}, {"[7~", keys::Home}, {"[8~", keys::End},
               {"[H", keys::Home},  {"[F", keys::End},   {"OH", keys::Home},  {"OF", keys::End},
               {"[A", keys::Up},    {"OB", keys::Down},  {"[C", keys::Right}, {"OD", keys::Left}};
  for (const Case& c : cases) EXPECT_EQ(DecodeEscapeSequence(c.rest), c.key) << c.rest;
  // A sequence that is well formed but not known gives an empty text, just like one that is no
  // sequence at all.
  EXPECT_EQ(DecodeEscapeSequence("[9~"), "");
  EXPECT_EQ(DecodeEscapeSequence("x"), "");
  // A prefix is a beginning that more characters could still complete: "[4" can become "[4~", but
  // nothing added to "[4x" makes a known sequence.
  EXPECT_TRUE(IsEscapeSequencePrefix("["));
  EXPECT_TRUE(IsEscapeSequencePrefix("[4"));
  EXPECT_FALSE(IsEscapeSequencePrefix("[4x"));
  EXPECT_FALSE(IsEscapeSequencePrefix("a"));
}
