// zorhlp: the help viewer that zorvel starts from its menus.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "help/help_viewer.h"
#include "shell/program_end.h"
#include "shell/terminal_device.h"

#ifndef ZORVEL_INSTALL_DIR
#define ZORVEL_INSTALL_DIR "/usr/local/share/zorvel"
#endif

namespace fs = std::filesystem;

int main() {
  // The help text of the current directory, else the one installed with the programs.
  std::error_code ec;
  fs::path file = "mzorvel.txt";
  if (!fs::exists(file, ec)) {
    fs::path beside = fs::read_symlink("/proc/self/exe", ec).parent_path() / "mzorvel.txt";
    fs::path installed = fs::path(ZORVEL_INSTALL_DIR) / "mzorvel.txt";
    if (fs::exists(beside, ec))
      file = beside;
    else if (fs::exists(installed, ec))
      file = installed;
  }
  if (!std::ifstream(file, std::ios::binary)) {
    // Without its text the viewer leaves the screen as it is, says so and ends with status 1.
    const char msg[] = "Error de apertura archivo";
    ssize_t ignored = write(STDOUT_FILENO, msg, sizeof msg - 1);
    (void)ignored;
    return 1;
  }
  int status = 0;
  try {
    TerminalDevice device;
    Console console(device);
    status = RunHelpViewer(console, file);
  } catch (const ProgramEnd& e) {
    status = e.status;
  }
  return status;
}
