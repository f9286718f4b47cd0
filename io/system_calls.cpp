/*
 * Puts a check in front of each of the thirteen file calls. A wrapper in sys first asks Check,
 * which counts the call and compares it with what is armed, and then either goes on to the kReal
 * entry or fails with the armed errno. The system_faults functions set and read the same Switch,
 * one for the whole process, so tests that arm it must not overlap. A new call needs a Table
 * field, a kReal entry, a Call value, a name and a larger kCalls.
 */
#include "io/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

// The real calls, one entry each; tests never replace them, they arm the switch in front.
struct Table {
  int (*open)(const char*, int, mode_t);
  ssize_t (*write)(int, const void*, size_t);
  ssize_t (*pwrite)(int, const void*, size_t, off_t);
  int (*fsync)(int);
  int (*rename)(const char*, const char*);
  int (*renameNoReplace)(const char*, const char*);
  int (*link)(const char*, const char*);
  int (*unlink)(const char*);
  int (*rmdir)(const char*);
  int (*ftruncate)(int, off_t);
  int (*mkdir)(const char*, mode_t);
  char* (*mkdtemp)(char*);
  int (*flock)(int, int);
};

// The C library's open is variadic, so its address does not fit the three-argument pointer of the
// table.
int RealOpen(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int RealRenameNoReplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// Filled by position: the entries must stay in the order of the fields of Table.
constexpr Table kReal = {RealOpen, ::write,  ::pwrite, ::fsync,     ::rename, RealRenameNoReplace,
                         ::link,   ::unlink, ::rmdir,  ::ftruncate, ::mkdir,  ::mkdtemp,
                         ::flock};

// What the tests armed. Calls come from several threads (the export reads on the cores), so
// every field is atomic; the program never arms it.
struct Switch {
  // Indexed by the value of Call, and counted even while nothing is armed.
  std::atomic<long> seen[sys::kCalls] = {};
  std::atomic<int> armed{-1};  // the kind armed, -1 none
  std::atomic<long> nth{0};
  std::atomic<int> err{0};
  std::atomic<bool> shortWrite{false}, kill{false};
};
Switch& Faults() {
  static Switch faults;  // test-only; stays off in the program
  return faults;
}

enum class Outcome { Go, Fail, Short };

// Armed for the 3rd Write with ENOSPC, Writes 1 and 2 go through, the 3rd fails with ENOSPC and
// the 4th goes through again, since only an equal count matches.
Outcome Check(sys::Call call) {
  Switch& s = Faults();
  const int k = static_cast<int>(call);
  const long n = ++s.seen[k];
  if (s.armed.load() != k || n != s.nth.load()) return Outcome::Go;
  // _exit runs no destructors, so temporary files and journals stay on the disk as after a real
  // kill.
  if (s.kill.load()) _exit(86);
  errno = s.err.load();
  return s.shortWrite.load() ? Outcome::Short : Outcome::Fail;
}

}  // namespace

namespace sys {

const char* CallName(Call call) {
  // In the order of Call, whose value is the index.
  static const char* const kNames[kCalls] = {
      "open", "write",  "pwrite", "fsync",     "rename", "rename sin reemplazar",
      "link", "unlink", "rmdir",  "ftruncate", "mkdir",  "mkdtemp",
      "flock"};
  return kNames[static_cast<int>(call)];
}

int Open(const char* path, int flags, mode_t mode) {
  if (Check(Call::Open) != Outcome::Go) return -1;
  return kReal.open(path, flags, mode);
}

ssize_t Write(int fd, const void* bytes, size_t size) {
  switch (Check(Call::Write)) {
    case Outcome::Go:
      return kReal.write(fd, bytes, size);
    case Outcome::Short: {
      // The real write below may change errno, so the armed one is kept and put back.
      const int err = errno;
      // Of 5 bytes 2 are written, of 1 byte none; the caller still gets -1, though the file has
      // grown or changed.
      if (size > 1) (void)!kReal.write(fd, bytes, size / 2);
      errno = err;
      return -1;
    }
    default:
      return -1;
  }
}

ssize_t Pwrite(int fd, const void* bytes, size_t size, off_t offset) {
  switch (Check(Call::Pwrite)) {
    case Outcome::Go:
      return kReal.pwrite(fd, bytes, size, offset);
    case Outcome::Short: {
      const int err = errno;
      if (size > 1) (void)!kReal.pwrite(fd, bytes, size / 2, offset);
      errno = err;
      return -1;
    }
    default:
      return -1;
  }
}

int Fsync(int fd) {
  if (Check(Call::Fsync) != Outcome::Go) return -1;
  return kReal.fsync(fd);
}

int Rename(const char* from, const char* to) {
  if (Check(Call::Rename) != Outcome::Go) return -1;
  return kReal.rename(from, to);
}

// Armed with EINVAL or ENOSYS, this sends RenameInto in io/output_file.cpp to its hard link.
int RenameNoReplace(const char* from, const char* to) {
  if (Check(Call::RenameNoReplace) != Outcome::Go) return -1;
  return kReal.renameNoReplace(from, to);
}

int Link(const char* from, const char* to) {
  if (Check(Call::Link) != Outcome::Go) return -1;
  return kReal.link(from, to);
}

int Unlink(const char* path) {
  if (Check(Call::Unlink) != Outcome::Go) return -1;
  return kReal.unlink(path);
}

int Rmdir(const char* path) {
  if (Check(Call::Rmdir) != Outcome::Go) return -1;
  return kReal.rmdir(path);
}

int Ftruncate(int fd, off_t size) {
  if (Check(Call::Ftruncate) != Outcome::Go) return -1;
  return kReal.ftruncate(fd, size);
}

int Mkdir(const char* path, mode_t mode) {
  if (Check(Call::Mkdir) != Outcome::Go) return -1;
  return kReal.mkdir(path, mode);
}

char* Mkdtemp(char* pathTemplate) {
  if (Check(Call::Mkdtemp) != Outcome::Go) return nullptr;
  return kReal.mkdtemp(pathTemplate);
}

int Flock(int fd, int operation) {
  if (Check(Call::Flock) != Outcome::Go) return -1;
  return kReal.flock(fd, operation);
}

}  // namespace sys

namespace system_faults {

namespace {
void Set(sys::Call call, long nth, int err, bool shortWrite, bool kill) {
  Switch& s = Faults();
  // Disarmed first and armed last: a call made on another thread in between finds nothing armed
  // rather than half of the new settings.
  s.armed = -1;
  for (auto& n : s.seen) n = 0;
  s.nth = nth;
  s.err = err;
  s.shortWrite = shortWrite;
  s.kill = kill;
  s.armed = nth > 0 ? static_cast<int>(call) : -1;
}
}  // namespace

void Arm(sys::Call call, long nth, int err, bool shortWrite) {
  Set(call, nth, err, shortWrite, false);
}

void ArmKill(sys::Call call, long nth) {
  Set(call, nth, 0, false, true);
}

void Disarm() {
  // With nth 0 nothing is armed, so the kind named here does not matter; the counts start again
  // from 0.
  Set(sys::Call::Open, 0, 0, false, false);
}

long Seen(sys::Call call) {
  return Faults().seen[static_cast<int>(call)];
}

}  // namespace system_faults
