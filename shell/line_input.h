// The two keyboard inputs that are not fields: an echoed line and a key echoed as "*".
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "shell/program.h"

// One echoed line of input at the cursor; Backspace removes the last character, Enter ends, Esc
// leaves (an empty line).
std::string ReadLine(Program& p, size_t maxLength);
// Up to ten keys, echoed as "*"; Enter ends earlier. Backspace takes the last key back, with its
// "*"; Esc leaves, and then there is no key (nullopt). Every other key is taken as read.
std::optional<std::string> ReadMaskedKey(Program& p);
