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

// The byte a typed character is kept as: its own, or for a letter that code page 437 lacks the
// nearest letter it has (Á -> A, Ő -> Ö); -1 for what has no letter form at all.
int FromTyped(char32_t ch);

// The capital of a letter where code page 437 has one (a-z, ñ ç é ü ä ö å æ); else the byte.
unsigned char UpperCase(unsigned char byte);

// A UTF-8 text converted character by character as FromTyped keeps them; what has no form is
// dropped.
std::string FromUtf8(std::string_view utf8);

// A code page 437 text as UTF-8, for all that leaves the program: files, paper, standard output.
// Line feed, carriage return and form feed are kept, since they shape a stream; every other
// control byte (a zero byte of a field never written, a tab) becomes a blank.
std::string ToUtf8(std::string_view bytes);
// The same, added to the end of out.
void AppendAsUtf8(std::string& out, std::string_view bytes);

// The UTF-8 form of one Unicode character, added to the end of out: the one encoder of the
// program.
void AppendUtf8(std::string& out, char32_t ch);
// True when the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

// The bytes with every control byte (below 32) as a blank: a field's text as it goes on paper,
// where a form feed or a line end of its own would break the sheet.
std::string BlankControls(std::string_view bytes);

}  // namespace cp437

// Source literals are UTF-8; screens and records are code page 437.
inline std::string Tx(std::string_view utf8) {
  return cp437::FromUtf8(utf8);
}
