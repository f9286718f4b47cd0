// One writer per data folder: while a zorvel has its screens open on a folder it holds an
// exclusive flock on ".zorvel.lock" there. The kernel lets it go when the process ends however
// it ends, so a stale lock never blocks; the file's text only says who holds it.
#pragma once

#include <filesystem>
#include <string>

constexpr const char* kLockFile = ".zorvel.lock";

class FolderLock {
 public:
  // Tries to take the lock of the folder without waiting.
  explicit FolderLock(const std::filesystem::path& dir);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  enum class State { Held, TakenByAnother, Unavailable };
  State state() const { return state_; }
  // Who holds it when another does, as they wrote it: "1234 /dev/pts/3" (UTF-8); may be empty.
  const std::string& Holder() const { return holder_; }
  // The descriptor children inherit, so that a backup started from the menus runs under it.
  int Descriptor() const { return fd_; }
  // Why it could not be taken when Unavailable, in Spanish (code page 437).
  std::string Reason() const;

 private:
  int fd_ = -1;
  int error_ = 0;
  std::string notOurs_;  // what the lock file is instead of ours, in Spanish
  State state_ = State::Unavailable;
  std::string holder_;
};
