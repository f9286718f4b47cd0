// Outputs that exist whole or not at all: written under a temporary name beside the final one,
// checked, flushed and renamed into place; dropped without a trace when anything fails.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

class OutputFile {
 public:
  // Starts the file that will become path. The temporary file is tempName in the same folder
  // when one is given (a leftover of that name is discarded first), else a new unique name.
  // It is made by us alone (never through a link) with the owner-only mode of the data files.
  explicit OutputFile(std::filesystem::path path, std::string_view tempName = {});
  ~OutputFile();  // a file not committed is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // False from the first failure on; the failure is kept.
  bool Write(const void* bytes, size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Flushes and closes the file, which stays under its temporary name for a commit to come.
  bool Seal();
  // Flushes and renames into place. With replace false an existing file of the final name is
  // never touched, and the commit fails with EEXIST; CommitAs then tries another name.
  // The folder is flushed after the rename, unless the caller flushes it once for several files.
  bool Commit(bool replace = true) { return CommitAs(path_, replace); }
  bool CommitAs(const std::filesystem::path& path, bool replace, bool syncFolder = true);
  // Drops the file: nothing of it stays.
  void Discard();

  // The errno of the first failure, and its reason in Spanish.
  int Error() const { return error_; }
  std::string Reason() const;
  const std::filesystem::path& Path() const { return path_; }
  // Where it is written until the commit; empty once committed or dropped.
  const std::filesystem::path& TemporaryPath() const { return temp_; }

 private:
  bool Fail();
  std::filesystem::path path_;
  std::filesystem::path temp_;
  int fd_ = -1;
  int error_ = 0;
  off_t written_ = 0;  // bytes written so far
  off_t started_ = 0;  // of those, the bytes already sent on to the disk
};

// A folder filled under a temporary name beside its destination and renamed onto it whole: the
// destination must not exist or be an empty folder.
class OutputFolder {
 public:
  explicit OutputFolder(std::filesystem::path destination);
  ~OutputFolder();  // a folder not committed is removed with what it holds
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  bool IsOpen() const { return !temp_.empty(); }
  // Where the files go until the commit.
  const std::filesystem::path& Path() const { return temp_; }
  bool Commit();
  int Error() const { return error_; }
  std::string Reason() const;

 private:
  std::filesystem::path destination_;
  std::filesystem::path temp_;
  int error_ = 0;
};
