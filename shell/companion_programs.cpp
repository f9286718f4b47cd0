#include "shell/companion_programs.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

std::string ShellQuote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string CompanionCommand(const Program& p, std::string_view dosName) {
  std::vector<std::string> names;
  if (dosName == "zorhlp.exe")
    names = {"zorhlp", "zorhlp.exe"};
  else
    names = {std::string(dosName)};
  for (const fs::path& dir : {p.dir, p.programDir, p.installDir}) {
    if (dir.empty()) continue;
    for (const std::string& name : names) {
      fs::path candidate = dir / name;
      std::error_code ec;
      if (!fs::is_regular_file(candidate, ec)) continue;
      std::string quoted = ShellQuote(fs::absolute(candidate, ec).string());
      // A script that lost its execute bit still runs through the shell.
      return ::access(candidate.c_str(), X_OK) == 0 ? quoted : "/bin/sh " + quoted;
    }
  }
  return std::string(dosName);
}

void StartHelpViewer(Program& p) {
  p.console.ClearScreen();
  p.console.RunCommand(CompanionCommand(p, "zorhlp.exe"));
}

void RunBackup(Program& p) {
  p.console.ClearScreen();
  p.console.RunCommand(CompanionCommand(p, "zorcop.bat") + " ");
}
