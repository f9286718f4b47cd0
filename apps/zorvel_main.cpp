// zorvel: the breeder's record keeper.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "io/error_reason.h"
#include "io/folder_lock.h"
#include "io/writes.h"
#include "menus/menus.h"
#include "print/system_printer.h"
#include "shell/companion_files.h"
#include "shell/console.h"
#include "shell/program.h"
#include "shell/program_end.h"
#include "shell/terminal_device.h"
#include "shell/version.h"
#include "text/cp437.h"
#include "tools/commands.h"

namespace fs = std::filesystem;

namespace {

// The data folder of --dir: "~/" is the home folder (a desktop entry cannot expand it), and a
// folder not there yet is made. False, told, when it cannot be used.
bool EnterDataFolder(std::string dir) {
  const char* home = std::getenv("HOME");
  if ((dir == "~" || dir.rfind("~/", 0) == 0) && home && *home) dir = home + dir.substr(1);
  // Each folder missing on the way is made, by the calls every write of the program goes through.
  std::error_code ec;
  std::vector<fs::path> missing;
  for (fs::path p = fs::path(dir).lexically_normal(); !p.empty() && !fs::exists(p, ec);
       p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  bool made = true;
  for (auto it = missing.rbegin(); made && it != missing.rend(); ++it)
    made = MakeFolder(*it, 0700) || errno == EEXIST;
  if (!made || ::chdir(dir.c_str()) != 0) {
    std::cerr << "zorvel: no se puede usar la carpeta de datos " << dir << ": "
              << cp437::ToUtf8(ErrorReason(errno)) << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int toolStatus = 0;
  if (RunToolCommand(argc, argv, toolStatus)) return toolStatus;
  if (argc == 3 && std::string(argv[1]) == "--dir") {
    if (!EnterDataFolder(argv[2])) return 1;
  } else if (argc > 1) {
    std::string arg = argv[1];
    if (arg == "--help" || arg == "--ayuda" || arg == "-h") {
      std::cout << "Uso: zorvel [--dir CARPETA]\n"
                   "Gestión Integrada para Criadores de Canarios. Trabaja con los archivos de la\n"
                   "CARPETA de datos (la actual si no se dice); sin herramienta abre sus\n"
                   "pantallas.\n"
                   "Más información: man zorvel, y la ayuda del programa (menú principal, 5).\n\n"
                << ToolsHelp();
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::cout << "zorvel " << kVersion << "\n";
      return 0;
    }
    std::cerr << "zorvel: argumento no reconocido: " << arg << " (prueba zorvel --ayuda)\n";
    return 2;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::cerr << "zorvel: necesita un terminal\n";
    return 1;
  }
  if (const std::string why = TerminalDevice::Problem(); !why.empty()) {
    std::cerr << "zorvel: " << why << "\n";
    return 1;
  }
  // One zorvel at a time on a data folder: a second one would write over the first's changes.
  std::error_code cwd;
  const FolderLock lock(fs::current_path(cwd));
  if (lock.state() == FolderLock::State::TakenByAnother) {
    const std::string who = lock.Holder();
    const size_t blank = who.find(' ');
    std::cerr << "zorvel: los datos de esta carpeta están abiertos en otro ZORVEL\n";
    if (!who.empty())
      std::cerr << "(proceso " << who.substr(0, blank)
                << (blank == std::string::npos ? "" : ", terminal " + who.substr(blank + 1))
                << "). ";
    std::cerr << "Ciérralo antes de abrir este; no se ha tocado nada.\n";
    return 1;
  }
  // Without the lock nothing would keep a second writer out: no screens then.
  if (lock.state() != FolderLock::State::Held) {
    std::cerr << "zorvel: no se puede bloquear la carpeta de datos: "
              << cp437::ToUtf8(lock.Reason()) << ". No se ha tocado nada.\n";
    return 1;
  }
  // A backup started from the menus runs under this lock instead of waiting for it.
  ::setenv("ZORVEL_LOCK_FD", std::to_string(lock.Descriptor()).c_str(), 1);
  // A write past a file-size limit then fails like a full disk, with a message, instead of
  // ending the program in the middle of a record.
  std::signal(SIGXFSZ, SIG_IGN);
  // A print system that closes its connection while a job is on its way is told, not fatal.
  std::signal(SIGPIPE, SIG_IGN);
  std::error_code ec;
  const ProgramFolders folders = FindProgramFolders();
  ProgramEnd end;
  {
    TerminalDevice device;
    Console console(device);
    const fs::path dir = fs::current_path(ec);
    SystemPrinter printer(dir);
    Program program{console, printer, dir};
    program.programDir = folders.program;
    const char* noColour = std::getenv("NO_COLOR");
    program.noColour = noColour && *noColour;
    program.installDir = folders.installed;
    try {
      RunProgram(program);
    } catch (const ProgramEnd& e) {
      end = e;
    }
  }
  // The farewell's lines, on the plain terminal once full-screen mode is over.
  for (size_t start = 0; start < end.farewell.size();) {
    size_t stop = end.farewell.find('\n', start);
    if (stop == std::string::npos) stop = end.farewell.size();
    std::cout << cp437::ToUtf8(std::string_view(end.farewell).substr(start, stop - start)) << '\n';
    start = stop + 1;
  }
  std::cout << std::flush;
  return end.status;
}
