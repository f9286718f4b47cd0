// Every system call that makes, changes or removes a file goes through one table, as a
// database's operating-system layer does: a test can make any one of them fail as the disk or
// the kernel would, or stop the process right before it, and see what the program does then.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace sys {

// Each is the system call of that name: -1 (or null) with errno set on a failure.
int Open(const char* path, int flags, mode_t mode = 0);
ssize_t Write(int fd, const void* bytes, size_t size);
ssize_t Pwrite(int fd, const void* bytes, size_t size, off_t offset);
int Fsync(int fd);
int Rename(const char* from, const char* to);
// rename that never replaces: EEXIST when to exists.
int RenameNoReplace(const char* from, const char* to);
int Link(const char* from, const char* to);
int Unlink(const char* path);
int Rmdir(const char* path);
int Ftruncate(int fd, off_t size);
int Mkdir(const char* path, mode_t mode);
char* Mkdtemp(char* pathTemplate);
int Flock(int fd, int operation);

enum class Call {
  Open,
  Write,
  Pwrite,
  Fsync,
  Rename,
  RenameNoReplace,
  Link,
  Unlink,
  Rmdir,
  Ftruncate,
  Mkdir,
  Mkdtemp,
  Flock
};
constexpr int kCalls = 13;
// "open", "write", ...: for the tests' traces.
const char* CallName(Call call);

}  // namespace sys

// The test switch. Off in the program: nothing is armed there.
namespace system_faults {

// The nth call of that kind from now on fails with err (a write that fails short writes half of
// its bytes first); 0 fails none. Arming one kind disarms the others.
void Arm(sys::Call call, long nth, int err, bool shortWrite = false);
// The nth call of that kind from now on ends the process at once (_exit with status 86), before
// it is made: a kill at that moment.
void ArmKill(sys::Call call, long nth);
void Disarm();
// The calls of that kind since the last arming (or disarming).
long Seen(sys::Call call);

}  // namespace system_faults
