#include "shell/companion_programs.h"

#include <unistd.h>

#include <filesystem>

#include "shell/companion_files.h"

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
  // Only where zorvel itself was put: a data folder copied from someone else may carry files of
  // these names.
  const bool viewer = dosName == "zorhlp.exe";
  const auto found = viewer ? FindCompanion({p.programDir, p.installDir}, {"zorhlp", "zorhlp.exe"})
                            : FindCompanion({p.programDir, p.installDir}, {dosName});
  if (!found) return std::string(dosName);
  std::error_code ec;
  const std::string quoted = ShellQuote(fs::absolute(*found, ec).string());
  // A script that lost its execute bit still runs through the shell.
  return ::access(found->c_str(), X_OK) == 0 ? quoted : "/bin/sh " + quoted;
}

void StartHelpViewer(Program& p) {
  p.console.ClearScreen();
  p.console.RunCommand(CompanionCommand(p, "zorhlp.exe"));
}

void RunBackup(Program& p) {
  p.console.ClearScreen();
  p.console.RunCommand(CompanionCommand(p, "zorcop.bat") + " ");
}
