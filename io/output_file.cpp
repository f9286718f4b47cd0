#include "io/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "io/error_reason.h"
#include "io/system_calls.h"
#include "io/writes.h"

namespace fs = std::filesystem;

namespace {

constexpr mode_t kOwnerOnly = 0600;

// A name no other file has, made by us alone.
int CreateUnique(const fs::path& folder, const std::string& stem, fs::path& made) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The process number in the name tells a leftover of a run that ended from a file in use.
    made = folder / (".zorvel-" + stem + "." + std::to_string(::getpid()) + "-" +
                     std::to_string(random() % 1000000000) + ".tmp");
    const int fd =
        sys::Open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// rename that leaves an existing final name alone when replace is false.
bool RenameInto(const fs::path& from, const fs::path& to, bool replace) {
  if (replace) return sys::Rename(from.c_str(), to.c_str()) == 0;
  if (sys::RenameNoReplace(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a hard link never replaces either.
  if (sys::Link(from.c_str(), to.c_str()) != 0) return false;
  sys::Unlink(from.c_str());
  return true;
}

}  // namespace

OutputFile::OutputFile(fs::path path, std::string_view tempName) : path_(std::move(path)) {
  // Only a file takes the place of a file: a device or a folder of that name is left alone.
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    error_ = S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
    return;
  }
  const fs::path folder = path_.parent_path();
  if (!tempName.empty()) {
    temp_ = folder / std::string(tempName);
    sys::Unlink(temp_.c_str());
    fd_ =
        sys::Open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
  } else {
    fd_ = CreateUnique(folder, path_.filename().string(), temp_);
  }
  if (fd_ < 0) {
    error_ = errno;
    temp_.clear();
  }
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) sys::Unlink(temp_.c_str());
  temp_.clear();
}

bool OutputFile::Fail() {
  if (error_ == 0) error_ = errno ? errno : EIO;
  Discard();
  return false;
}

bool OutputFile::Write(const void* bytes, size_t size) {
  if (fd_ < 0) return false;
  if (!WriteAll(fd_, bytes, size)) return Fail();
  written_ += static_cast<off_t>(size);
  // A large file's pages start on their way to the disk as it is written, so that the flush at
  // the commit waits for the last of them only. Only a hint: the flush still makes it safe.
  constexpr off_t kStart = off_t{8} << 20;
  if (written_ - started_ >= kStart) {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
#endif
    started_ = written_;
  }
  return true;
}

bool OutputFile::Seal() {
  if (fd_ >= 0) {
    if (!SyncFile(fd_)) return Fail();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail();
  }
  return !temp_.empty();
}

bool OutputFile::CommitAs(const fs::path& path, bool replace, bool syncFolder) {
  if (!Seal()) return false;
  if (!RenameInto(temp_, path, replace)) {
    // The file stays whole under its temporary name, for another name to be tried.
    error_ = errno;
    return false;
  }
  temp_.clear();
  path_ = path;
  error_ = 0;
  // The new file is in place: a folder that cannot be flushed does not take it back.
  if (syncFolder) SyncFolder(path.parent_path());
  return true;
}

std::string OutputFile::Reason() const {
  return ErrorReason(error_);
}

OutputFolder::OutputFolder(fs::path destination) : destination_(std::move(destination)) {
  const fs::path parent = destination_.parent_path();
  std::string pattern =
      ((parent.empty() ? fs::path(".") : parent) / (".zorvel-" + destination_.filename().string() +
                                                    "." + std::to_string(::getpid()) + "-XXXXXX"))
          .string();
  if (MakeUniqueFolder(pattern))
    temp_ = pattern;
  else
    error_ = errno;
}

OutputFolder::~OutputFolder() {
  if (!temp_.empty()) RemoveTree(temp_);
}

bool OutputFolder::Commit() {
  if (temp_.empty()) return false;
  // rename replaces an empty folder and refuses one that holds anything.
  if (sys::Rename(temp_.c_str(), destination_.c_str()) != 0) {
    error_ = errno;
    return false;
  }
  temp_.clear();
  SyncFolder(destination_.parent_path());
  return true;
}

std::string OutputFolder::Reason() const {
  return ErrorReason(error_);
}
