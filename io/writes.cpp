#include "io/writes.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct WriteFaults {
  long seen = 0;
  long failAt = 0;
  bool shortWrite = false;
};
WriteFaults& Faults() {
  static WriteFaults faults;  // test-only; stays off in the program
  return faults;
}

// True when the switch fails this write.
bool Faulted() {
  WriteFaults& f = Faults();
  if (++f.seen != f.failAt) return false;
  errno = ENOSPC;
  return true;
}

}  // namespace

namespace write_faults {
void Arm(long nth, bool shortWrite) {
  Faults() = {0, nth, shortWrite};
}
long Seen() {
  return Faults().seen;
}
}  // namespace write_faults

namespace {

// A negative offset writes at the file's position.
ssize_t WriteSome(int fd, const char* p, size_t size, off_t offset) {
  return offset < 0 ? ::write(fd, p, size) : ::pwrite(fd, p, size, offset);
}

bool WriteLoop(int fd, const char* p, size_t size, off_t offset) {
  if (size == 0) return true;  // nothing to write is no write
  if (Faulted()) {
    if (Faults().shortWrite && size > 1) (void)!WriteSome(fd, p, size / 2, offset);
    errno = ENOSPC;
    return false;
  }
  while (size > 0) {
    const ssize_t n = WriteSome(fd, p, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
    if (offset >= 0) offset += n;
  }
  return true;
}

}  // namespace

bool WriteAllAt(int fd, const void* bytes, size_t size, off_t offset) {
  return WriteLoop(fd, static_cast<const char*>(bytes), size, offset < 0 ? 0 : offset);
}

bool WriteAll(int fd, const void* bytes, size_t size) {
  return WriteLoop(fd, static_cast<const char*>(bytes), size, -1);
}

bool WriteAll(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes.data(), bytes.size());
}

bool MakeFolder(const std::filesystem::path& path, mode_t mode) {
  if (Faulted()) return false;
  return ::mkdir(path.c_str(), mode) == 0;
}

bool MakeUniqueFolder(std::string& pathTemplate) {
  if (Faulted()) return false;
  return ::mkdtemp(pathTemplate.data()) != nullptr;
}

bool SyncFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
