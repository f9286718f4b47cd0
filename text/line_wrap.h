// A text broken into lines at its blanks, for a box or a foot of so many columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Lines of at most width characters (code page 437: one byte a character); a word longer than
// a line, a path most often, is cut after a "/" where it can be.
std::vector<std::string> WrappedLines(std::string_view text, size_t width);
