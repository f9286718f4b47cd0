/*
 * Turns single system calls into whole operations: writes go on until every byte is out, and
 * writes and flushes cut short by a signal are tried again. Both forms of writing share WriteLoop,
 * where the sign of the offset picks Write or Pwrite.
 */
#include "io/writes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "io/system_calls.h"

namespace {

// A negative offset writes at the file's position.
ssize_t WriteSome(int fd, const char* p, size_t size, off_t offset) {
  return offset < 0 ? sys::Write(fd, p, size) : sys::Pwrite(fd, p, size, offset);
}

bool WriteLoop(int fd, const char* p, size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = WriteSome(fd, p, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // If 6 of 10 bytes at offset 100 are taken, the next turn writes the other 4 at 106.
    p += n;
    size -= static_cast<size_t>(n);
    if (offset >= 0) offset += n;
  }
  return true;
}

}  // namespace

bool WriteAllAt(int fd, const void* bytes, size_t size, off_t offset) {
  // A negative offset would mean the file's position to WriteLoop, so it becomes 0.
  return WriteLoop(fd, static_cast<const char*>(bytes), size, offset < 0 ? 0 : offset);
}

bool WriteAll(int fd, const void* bytes, size_t size) {
  return WriteLoop(fd, static_cast<const char*>(bytes), size, -1);
}

bool WriteAll(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes.data(), bytes.size());
}

bool MakeFolder(const std::filesystem::path& path, mode_t mode) {
  return sys::Mkdir(path.c_str(), mode) == 0;
}

bool MakeUniqueFolder(std::string& pathTemplate) {
  return sys::Mkdtemp(pathTemplate.data()) != nullptr;
}

bool SyncFile(int fd) {
  while (sys::Fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
  // The parent path of a bare file name is empty and stands for the current folder.
  const int fd =
      sys::Open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = SyncFile(fd);
  ::close(fd);
  return synced;
}

bool RemoveFile(const std::filesystem::path& path) {
  return sys::Unlink(path.c_str()) == 0 || errno == ENOENT;
}

void RemoveTree(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // is_directory follows links, so without the second test a link to a folder would have its
    // target emptied.
    if (entry.is_directory(ec) && !entry.is_symlink(ec))
      RemoveTree(entry.path());
    else
      sys::Unlink(entry.path().c_str());
  }
  sys::Rmdir(folder.c_str());
}
