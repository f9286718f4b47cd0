// Terminal input to key texts.
#pragma once

#include <string>
#include <string_view>

// One input event as ncurses delivers it: a function key code (isKeyCode) or a character.
// Returns the key text, or the empty text for input the program ignores.
std::string DecodeKey(bool isKeyCode, unsigned int code);

// What follows an Esc in the sequences that terminals send for the cursor and editing keys
// (ESC [ 1~ to 8~, ESC [ H/F, ESC O H/F, ESC [ A-D, ESC O A-D), whatever the terminal database
// says: the key text, or the empty text when rest is no such sequence.
std::string DecodeEscapeSequence(std::string_view rest);
// True when rest can still grow into one of those sequences.
bool IsEscapeSequencePrefix(std::string_view rest);
