#include "io/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/error_reason.h"
#include "io/system_calls.h"
#include "io/writes.h"
#include "text/cp437.h"

FolderLock::FolderLock(const std::filesystem::path& dir) {
  // Not closed on exec: the backup script re-takes it through the inherited descriptor. Never
  // through a link, never waiting (a FIFO), never truncated before it is known to be ours.
  fd_ = sys::Open((dir / kLockFile).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd_ < 0) {
    error_ = errno;
    if (errno == ELOOP) notOurs_ = "es un enlace simbólico";
    return;
  }
  // A hard link to a data file, a FIFO, a device or another user's file would be written over.
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    error_ = errno;
  } else if (!S_ISREG(st.st_mode)) {
    notOurs_ = "no es un archivo normal";
  } else if (st.st_nlink != 1) {
    notOurs_ = "tiene otro nombre (un enlace duro)";
  } else if (st.st_uid != ::geteuid()) {
    notOurs_ = "es de otro usuario";
  }
  if (error_ || !notOurs_.empty()) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  if (sys::Flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    error_ = errno;
    if (errno == EWOULDBLOCK) {
      state_ = State::TakenByAnother;
      char text[256];
      const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
      if (n > 0) holder_.assign(text, static_cast<size_t>(n));
      while (!holder_.empty() && (holder_.back() == '\n' || holder_.back() == ' '))
        holder_.pop_back();
    }
    ::close(fd_);
    fd_ = -1;
    return;
  }
  state_ = State::Held;
  std::string who = std::to_string(::getpid());
  if (const char* tty = ::ttyname(STDIN_FILENO)) who += std::string(" ") + tty;
  who += "\n";
  // Only says who holds it: a failure to write it does not take the lock back.
  if (sys::Ftruncate(fd_, 0) == 0) WriteAllAt(fd_, who.data(), who.size(), 0);
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string FolderLock::Reason() const {
  if (!notOurs_.empty()) return Tx(std::string(kLockFile) + " " + notOurs_);
  return ErrorReason(error_);
}
