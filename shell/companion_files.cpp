/*
 * Works out the program's own folders and finds files that go with it, searching folder by folder
 * and, within each, name by name in the order given.
 */
#include "shell/companion_files.h"

#include <string>

#ifndef ZORVEL_SHARE_FROM_BIN
#define ZORVEL_SHARE_FROM_BIN "../share/zorvel"
#endif

namespace fs = std::filesystem;

ProgramFolders FindProgramFolders() {
  std::error_code ec;
  const fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path();
  return {bin, (bin / ZORVEL_SHARE_FROM_BIN).lexically_normal()};
}

std::optional<fs::path> FindCompanion(const std::vector<fs::path>& folders,
                                      std::initializer_list<std::string_view> names) {
  for (const fs::path& folder : folders) {
    // An empty folder would make the name relative to the working directory.
    if (folder.empty()) continue;
    for (std::string_view name : names) {
      const fs::path candidate = folder / std::string(name);
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return std::nullopt;
}
