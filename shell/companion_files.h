// The files that ship beside the programs (the help viewer, its text, the backup script) and
// where they are looked for: the current directory, beside the running program, then where the
// programs were installed.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

struct ProgramFolders {
  std::filesystem::path program;    // where the running executable lies
  std::filesystem::path installed;  // where its companions were installed
};
ProgramFolders FindProgramFolders();

// The first name found as a regular file, folder by folder in order; an empty folder is skipped.
std::optional<std::filesystem::path> FindCompanion(
    const std::vector<std::filesystem::path>& folders,
    std::initializer_list<std::string_view> names);
