// zorhlp: the help viewer that zorvel starts from its menus.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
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
    if (argc == 2 && (arg == "--help" || arg == "-h")) {
      std::cout << "Uso: zorhlp\n"
                   "Lector de la ayuda de zorvel: muestra mzorvel.txt del directorio actual, o\n"
                   "el instalado con los programas. [Esc] vuelve a zorvel.\n";
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::cout << "zorhlp " << kVersion << "\n";
      return 0;
    }
    std::cerr << "zorhlp: argumento no reconocido: " << arg << " (prueba zorhlp --help)\n";
    return 2;
  }
  // The help text of the current directory, else the one installed with the programs.
  const ProgramFolders folders = FindProgramFolders();
  const fs::path file = FindCompanion({".", folders.program, folders.installed}, {"mzorvel.txt"})
                            .value_or("mzorvel.txt");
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
