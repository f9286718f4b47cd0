// Terminal input to key texts.
#pragma once

#include <string>

// One input event as ncurses delivers it: a function key code (isKeyCode) or a character.
// Returns the key text, or the empty text for input the program ignores.
std::string DecodeKey(bool isKeyCode, unsigned int code);
