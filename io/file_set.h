// Several files that take effect together, or none of them: the import's breeder file and
// season files, a deletion's breeder file and its backup.
//
// Each file is written whole under a temporary name first. The commit then writes a journal
// (".zorvel-conjunto" in the folder) naming every file and where its present version is kept,
// keeps each present version under a second name (a hard link, or a copy), and renames the new
// files into place. When a rename fails, the kept versions are put back and the journal goes.
// Once every rename is made, the journal is marked done, the kept versions go, and the journal
// goes. A process killed at any moment leaves the journal behind, and TidyFileSets, at the next
// start, puts the old set back (journal not done) or finishes the new one (done).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/output_file.h"

constexpr const char* kFileSetJournal = ".zorvel-conjunto";

class FileSet {
 public:
  // what names the operation in Spanish (code page 437), for the message of a set undone.
  FileSet(std::filesystem::path folder, std::string what);
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  // Starts the file that will become path (a data file of the folder; a link is followed to the
  // file it names). Write to it; the set keeps it until the commit.
  OutputFile& Add(const std::filesystem::path& path, std::string_view tempName = {});
  // Puts every file in place, or none: false with the reason when any file failed to be
  // written or put in place, and the folder then holds what it held before.
  bool Commit();

  // The errno of the failure, its reason in Spanish, and the file it struck.
  int Error() const { return error_; }
  std::string Reason() const;
  const std::filesystem::path& FailedFile() const { return failed_; }

 private:
  bool Fail(int err, const std::filesystem::path& file);
  std::filesystem::path folder_;
  std::string what_;
  std::vector<std::filesystem::path> paths_;
  std::vector<std::unique_ptr<OutputFile>> files_;
  int error_ = 0;
  std::filesystem::path failed_;
};

// Finishes or undoes a commit that a killed process left in folder, and removes what it kept.
// Returns what the user is told of each operation undone (Spanish, code page 437).
std::vector<std::string> TidyFileSets(const std::filesystem::path& folder);
