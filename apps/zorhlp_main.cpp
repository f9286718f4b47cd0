// zorhlp: the help viewer that zorvel starts from its menus.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "help/help_viewer.h"
#include "shell/companion_files.h"
#include "shell/program_end.h"
#include "shell/terminal_device.h"
#include "shell/version.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string arg = argv[1];
    if (argc == 2 && (arg == "--help" || arg == "--ayuda" || arg == "-h")) {
      std::cout << "Uso: zorhlp\n"
                   "Lector de la ayuda de zorvel: muestra mzorvel.txt, el instalado con los\n"
                   "programas. [Esc] vuelve a zorvel.\n";
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::cout << "zorhlp " << kVersion << "\n";
      return 0;
    }
    std::cerr << "zorhlp: argumento no reconocido: " << arg << " (prueba zorhlp --ayuda)\n";
    return 2;
  }
  // The help text installed with the programs, never one of the data folder.
  const ProgramFolders folders = FindProgramFolders();
  const std::optional<fs::path> file =
      FindCompanion({folders.program, folders.installed}, {"mzorvel.txt"});
  if (!file || !std::ifstream(*file, std::ios::binary)) {
    // Without its text the viewer leaves the screen as it is, says so and ends with status 1.
    std::cerr << "Error de apertura archivo: mzorvel.txt\n";
    return 1;
  }
  if (const std::string why = TerminalDevice::Problem(); !why.empty()) {
    std::cerr << "zorhlp: " << why << "\n";
    return 1;
  }
  int status = 0;
  try {
    TerminalDevice device;
    Console console(device);
    status = RunHelpViewer(console, *file);
  } catch (const ProgramEnd& e) {
    status = e.status;
  }
  return status;
}
