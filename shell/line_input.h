// The two keyboard inputs that are not fields: an echoed line and a key echoed as "*".
#pragma once

#include <cstddef>
#include <string>

#include "shell/program.h"

// One echoed line of input at the cursor; Backspace removes the last character, Enter ends.
std::string ReadLine(Program& p, size_t maxLength);
// Up to ten keys, echoed as "*"; Enter ends earlier. No editing keys: every key is taken as read.
std::string ReadMaskedKey(Program& p);
