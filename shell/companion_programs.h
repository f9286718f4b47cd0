// Starting the help viewer and the backup script, which ship beside zorvel.
#pragma once

#include <string>
#include <string_view>

#include "shell/program.h"

// The command line that starts a companion program ("zorhlp.exe", "zorcop.bat"): found in the
// current directory, then beside zorvel, then where it was installed; the name as it is otherwise,
// so that the shell reports it missing.
std::string CompanionCommand(const Program& p, std::string_view dosName);

// Quotes a text for /bin/sh so that it stays one word whatever it holds.
std::string ShellQuote(std::string_view text);

void StartHelpViewer(Program& p);
void RunBackup(Program& p);
