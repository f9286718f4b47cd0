// zorhlp: pages through the help text "mzorvel.txt".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "shell/console.h"

// The help text as the viewer holds it: pieces of at most 78 characters, each with its line end
// ('\n') when it had one.
std::vector<std::string> SplitHelpText(const std::string& text);

// Draws the page that starts at line first (rows 2 to 24).
void print_text(Console& c, std::vector<std::string>& linea, int first);

// Runs the viewer on the help file; returns the exit status (1 when it cannot be opened).
int RunHelpViewer(Console& c, const std::filesystem::path& helpFile);
