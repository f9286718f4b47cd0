// Keys as the screens read them: one character, or the character 0 and the scan code of an
// extended key.
#pragma once

#include <string>
#include <string_view>

// The codes screens act on: the scan codes of extended keys and the characters of Enter, Esc and
// Backspace. Menus look at a key's last character only, so Up and "H" (72) act alike.
namespace scan {
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
              Ins = 82, Del = 83;
constexpr int Backspace = 8, Enter = 13, Esc = 27, Space = 32;
}  // namespace scan

// Key texts: one character, or 0 followed by the scan code of an extended key.
namespace keys {
inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";
inline const std::string Backspace = "\b";
inline const std::string Tab = "\t";
inline std::string Extended(int scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}
inline const std::string Home = Extended(scan::Home);
inline const std::string Up = Extended(scan::Up);
inline const std::string PgUp = Extended(scan::PgUp);
inline const std::string Left = Extended(scan::Left);
inline const std::string Right = Extended(scan::Right);
inline const std::string End = Extended(scan::End);
inline const std::string Down = Extended(scan::Down);
inline const std::string PgDn = Extended(scan::PgDn);
inline const std::string Ins = Extended(scan::Ins);
inline const std::string Del = Extended(scan::Del);
inline std::string F(int n) {
  return Extended(58 + n);
}  // F1 = 59 ... F10 = 68
// An extended key: the character 0 and a scan code.
inline bool IsExtended(std::string_view key) {
  return key.size() == 2 && key[0] == '\0';
}
}  // namespace keys

// The code a screen acts on: the last character of the key, so that an extended key and the
// ordinary character of the same code act alike (Up and "H"); 0 for no key.
inline int ScanCode(std::string_view key) {
  return key.empty() ? 0 : static_cast<unsigned char>(key.back());
}
