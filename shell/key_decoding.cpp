/*
 * Turns terminal input into the key texts the screens compare with. Curses events go through
 * DecodeKey, while the characters that follow an Esc are matched against one table, by
 * DecodeEscapeSequence for a whole sequence and by IsEscapeSequencePrefix for a beginning. Input
 * with no match gives the empty text.
 */
#include "shell/key_decoding.h"

#include <curses.h>

#include "shell/keys.h"
#include "text/cp437.h"

std::string DecodeKey(bool isKeyCode, unsigned int code) {
  if (isKeyCode) {
    switch (static_cast<int>(code)) {
      case KEY_UP:
        return keys::Up;
      case KEY_DOWN:
        return keys::Down;
      case KEY_LEFT:
        return keys::Left;
      case KEY_RIGHT:
        return keys::Right;
      // Terminal descriptions differ in what they call this key: Home, Find or the keypad's upper
      // left.
      case KEY_HOME:
      case KEY_FIND:
      case KEY_A1:
        return keys::Home;
      case KEY_END:
      case KEY_SELECT:
      case KEY_LL:
      case KEY_C1:
        return keys::End;
      case KEY_PPAGE:
      case KEY_A3:
        return keys::PgUp;
      case KEY_NPAGE:
      case KEY_C3:
        return keys::PgDn;
      case KEY_IC:
        return keys::Ins;
      case KEY_DC:
        return keys::Del;
      case KEY_ENTER:
        return keys::Enter;
      case KEY_BACKSPACE:
        return keys::Backspace;
      default:
        break;
    }
    // F1 to F10 become scan codes 59 to 68; higher function keys give the empty text.
    for (int n = 1; n <= 10; ++n) {
      if (static_cast<int>(code) == KEY_F(n)) return keys::F(n);
    }
    return {};
  }
  // Enter arrives as either character, depending on whether the terminal turns carriage return
  // into newline.
  if (code == '\n' || code == '\r') return keys::Enter;
  if (code == 127 || code == 8) return keys::Backspace;
  if (code == 0) return {};
  // Other control characters pass unchanged, among them Esc (27) and Tab (9).
  if (code < 32) return std::string(1, static_cast<char>(code));
  int byte = cp437::FromTyped(code);
  if (byte < 0) return {};  // no code page 437 form, nor a letter near it
  return std::string(1, static_cast<char>(byte));
}

namespace {

// rest leaves out the Esc itself, so callers must strip it before matching.
struct Sequence {
  const char* rest;
  int scan;
};
constexpr Sequence kSequences[] = {
    {"[1~", scan::Home}, {"[2~", scan::Ins},  {"[3~", scan::Del},  {"[4~", scan::End},
    {"[5~", scan::PgUp}, {"[6~", scan::PgDn}, {"[7~", scan::Home}, {"[8~", scan::End},
    {"[H", scan::Home},  {"[F", scan::End},   {"OH", scan::Home},  {"OF", scan::End},
    {"[A", scan::Up},    {"[B", scan::Down},  {"[C", scan::Right}, {"[D", scan::Left},
    {"OA", scan::Up},    {"OB", scan::Down},  {"OC", scan::Right}, {"OD", scan::Left},
};

}  // namespace

std::string DecodeEscapeSequence(std::string_view rest) {
  for (const Sequence& s : kSequences)
    if (rest == s.rest) return keys::Extended(s.scan);
  return {};
}

// "[1" is a prefix and "[9" is not. An empty rest is one too, and so is a complete sequence, so
// true does not mean that more must follow.
bool IsEscapeSequencePrefix(std::string_view rest) {
  for (const Sequence& s : kSequences)
    if (std::string_view(s.rest).substr(0, rest.size()) == rest) return true;
  return false;
}
