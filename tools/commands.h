// The breeder's tools beyond the screens: zorvel inbreeding, pedigree and export. They read the
// data files of the current directory (or --dir DIR) and write nothing there but what is asked.
#pragma once

#include <string>
#include <vector>

// True when argv names one of the tools; status is then the command's exit status.
bool RunToolCommand(int argc, char** argv, int& status);
// The lines that zorvel --help gives for the tools.
const char* ToolsHelp();

// Each tool's names (Spanish, then English) and its long options, as the shell completes them.
struct ToolNames {
  std::vector<std::string> names, options;
};
std::vector<ToolNames> ToolsAndOptions();
