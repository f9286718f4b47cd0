// Code page 437: the one character set of screens, keys, records and paper.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// The Unicode character shown for a code page 437 byte (0 stands for itself).
char32_t ToUnicode(unsigned char byte);

// The byte of a Unicode character; -1 when code page 437 has no such character.
int FromUnicode(char32_t ch);

// A UTF-8 text converted byte for byte; characters without a code page 437 form are dropped.
std::string FromUtf8(std::string_view utf8);

// A code page 437 text as UTF-8, for the terminal and the tests.
std::string ToUtf8(std::string_view bytes);

// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace cp437

// Source literals are UTF-8; screens and records are code page 437.
inline std::string Tx(std::string_view utf8) {
  return cp437::FromUtf8(utf8);
}
