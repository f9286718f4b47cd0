/*
 * Finds data files by name whatever their case, reads and writes them as numbered records of one
 * length, and replaces or deletes them whole. DataFilePath turns a name into a path and refuses
 * one with a path separator; RecordFile opens the path and keeps the descriptor until Close. Its
 * failures are worded by Fail from errno, so errno must be set or preserved up to that call.
 * ReplaceDataFileWith instead writes through a temporary file and commits it, and TidyDataFolder
 * clears away temporaries whose process is gone.
 */
#include "data/record_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/error_reason.h"
#include "io/file_set.h"
#include "io/output_file.h"
#include "io/system_calls.h"
#include "io/writes.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

namespace {

// Only A to Z fold; other bytes are compared as they are, whatever the locale.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

namespace {

// pread may give fewer bytes than asked, so it goes on from where it stopped until size is
// reached. A file that ends too early sets no errno of its own and is given EIO, for Fail to word.
bool ReadFully(int fd, char* p, size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = pread(fd, p, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

bool SafeName(std::string_view name) {
  // The length 3 is spelled out because the set holds a zero byte, at which a plain literal would
  // end.
  return !(name.empty() || name == "." || name == ".." ||
           name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos);
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

}  // namespace

std::optional<fs::path> DataFilePath(const fs::path& dir, std::string_view name) {
  if (!SafeName(name)) return std::nullopt;
  fs::path exact = dir / std::string(name);
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  std::optional<fs::path> found;
  int matches = 0;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (SameIgnoringCase(entry.path().filename().string(), name)) {
      found = entry.path();
      ++matches;
    }
  }
  // An exact name has won above; otherwise a sole match is taken. With none, or several differing
  // in case, the name as asked comes back and may not exist: RecordFile then creates it on
  // opening.
  if (matches == 1) return found;
  return exact;
}

DataDirectoryListing::DataDirectoryListing(const fs::path& dir) : dir_(dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    byLowerCase_[LowerCase(name)].push_back(name);
  }
}

std::optional<fs::path> DataDirectoryListing::Find(std::string_view name) const {
  if (!SafeName(name)) return std::nullopt;
  auto it = byLowerCase_.find(LowerCase(name));
  if (it == byLowerCase_.end()) return std::nullopt;
  for (const std::string& n : it->second)
    if (n == name) return dir_ / n;
  if (it->second.size() == 1) return dir_ / it->second.front();
  // Several candidates and none exact: no guess is made. Unlike DataFilePath, a missing file gives
  // nullopt here.
  return std::nullopt;
}

RecordFile::RecordFile(const fs::path& dir, std::string_view name, size_t recordLength)
    : length_(recordLength) {
  auto path = DataFilePath(dir, name);
  if (!path) {
    refused_ = true;
    error_ = Tx("nombre de archivo no válido");
    return;
  }
  path_ = *path;
  Open();
}

RecordFile::RecordFile(const fs::path& path, size_t recordLength)
    : path_(path), length_(recordLength) {
  Open();
}

void RecordFile::Open() {
  // Never waiting at the open (a FIFO put in a data file's place): what is not a plain file is
  // refused below.
  fd_ = sys::Open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
  writable_ = fd_ >= 0;
  // No right to write: the file is tried for reading alone. If that works, error_ holds why it is
  // not writable although the open succeeded, and Write refuses; if not, the first errno is put
  // back for Fail.
  if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    int err = errno;
    fd_ = sys::Open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // still readable, perhaps
    if (fd_ < 0)
      errno = err;
    else
      error_ = ErrorReason(err);
  }
  if (fd_ < 0) {
    Fail("abrir");
    return;
  }
  struct stat st {};
  if (fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd_);
    fd_ = -1;
    if (folder) {
      // fstat succeeded, so errno holds no reason yet; it is set for Fail to word.
      errno = EISDIR;
      Fail("abrir");
    } else {
      error_ =
          Tx("No se puede abrir ") + path_.filename().string() + Tx(": no es un archivo normal.");
    }
    return;
  }
  // Reads and writes of a plain file wait as they should.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

RecordFile::~RecordFile() {
  Close();
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RecordFile::Fail(const char* what) {
  error_ =
      Tx("No se puede ") + what + " " + path_.filename().string() + ": " + ErrorReason(errno) + ".";
  return false;
}

long RecordFile::SizeInBytes() const {
  if (fd_ < 0) return 0;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return 0;
  return static_cast<long>(st.st_size);
}

long RecordFile::Count() const {
  // A part record at the end is not counted: 2000 bytes of 794-byte records are 2.
  return SizeInBytes() / static_cast<long>(length_);
}

bool RecordFile::Read(long n, void* record) {
  return ReadBlock(n, 1, record);
}

bool RecordFile::ReadBlock(long first, long count, void* out) {
  if (fd_ < 0) return false;
  // Records are numbered from 1. Of 5 records, first 4 with count 2 just fits: 4 - 1 + 2 = 5.
  if (first < 1 || count < 0 || first - 1 + count > Count()) {
    errno = EINVAL;
    return Fail("leer");
  }
  if (!ReadFully(fd_, static_cast<char*>(out), length_ * count,
                 static_cast<off_t>(length_ * (first - 1))))
    return Fail("leer");
  return true;
}

bool RecordFile::ReadAll(std::vector<char>& out) {
  long n = Count();
  out.resize(length_ * n);
  return n == 0 || ReadBlock(1, n, out.data());
}

bool RecordFile::TruncateTo(long count) {
  if (fd_ < 0) return false;
  if (sys::Ftruncate(fd_, static_cast<off_t>(length_ * count)) != 0) return Fail("escribir");
  return true;
}

bool RecordFile::Write(long n, const void* record) {
  if (fd_ < 0) return false;
  if (!writable_) {
    errno = EACCES;
    return Fail("escribir");
  }
  // One past the last record appends; anything further would leave a gap.
  if (n < 1 || n > Count() + 1) {
    errno = EINVAL;
    return Fail("escribir");
  }
  const off_t offset = static_cast<off_t>(length_ * (n - 1));
  const long sizeBefore = SizeInBytes();
  std::vector<char> before;
  // The old record is kept for putting back; for an append the buffer stays empty, which is how
  // the failure branch tells the two apart.
  if (n <= Count()) {
    before.resize(length_);
    if (!ReadFully(fd_, before.data(), length_, offset)) return Fail("leer");
  }
  if (!WriteAllAt(fd_, static_cast<const char*>(record), length_, offset)) {
    // Saved because the repair below makes system calls that may change errno.
    const int err = errno;
    // Whole records whatever happens: an append is taken back, a rewrite gets its old bytes.
    if (before.empty()) {
      if (sys::Ftruncate(fd_, sizeBefore) != 0) { /* the reason shown stays the write's */
      }
    } else {
      WriteAllAt(fd_, before.data(), length_, offset);
    }
    errno = err;
    return Fail("escribir");
  }
  return true;
}

std::string TemporaryName(std::string_view name) {
  return ".zorvel-" + std::string(name) + ".tmp";
}

namespace {

// A temporary name ".zorvel-NAME.PID-N.tmp" of a process that is still running.
bool InUse(std::string_view name) {
  // The caller has checked the ".tmp" ending. ".zorvel-A.DAT.1234-2.tmp" gives process 1234;
  // ".zorvel-A.DAT.tmp" has its last dash before its last dot, names no process and counts as not
  // in use.
  const std::string_view stem = name.substr(0, name.size() - 4);
  const size_t dot = stem.rfind('.'), dash = stem.rfind('-');
  if (dot == std::string_view::npos || dash == std::string_view::npos || dash < dot) return false;
  const std::string pid(stem.substr(dot + 1, dash - dot - 1));
  // Nine digits at most, so the number fits both stol and pid_t.
  if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // Signal 0 only asks whether the process exists; EPERM means it does but belongs to another
  // user.
  return ::kill(static_cast<pid_t>(std::stol(pid)), 0) == 0 || errno == EPERM;
}

}  // namespace

std::vector<std::string> TidyDataFolder(const fs::path& dir) {
  std::vector<std::string> undone = TidyFileSets(dir);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // More than 12 characters: the prefix takes 8 and the ending 4, so a name must stand between
    // them.
    const bool ours = (name.rfind(".zorvel-", 0) == 0 && name.size() > 12 &&
                       name.compare(name.size() - 4, 4, ".tmp") == 0 && !InUse(name)) ||
                      SameIgnoringCase(name, "CRIADTMP.DAT");
    if (ours && !entry.is_directory(ec)) RemoveFile(entry.path());
  }
  return undone;
}

bool DeleteDataFile(const fs::path& dir, std::string_view name) {
  auto path = DataFilePath(dir, name);
  if (!path) return true;  // such a name never named a file here
  std::error_code ec;
  if (fs::is_directory(*path, ec)) return false;  // only ever a data file
  return RemoveFile(*path);
}

bool ReplaceDataFile(const fs::path& dir, std::string_view name, const void* bytes, size_t size,
                     std::string& error, std::string_view tempName) {
  return ReplaceDataFileWith(
      dir, name, [&](const ChunkWriter& write) { return write(bytes, size); }, error, tempName);
}

bool ReplaceDataFileWith(const fs::path& dir, std::string_view name,
                         const std::function<bool(const ChunkWriter&)>& produce, std::string& error,
                         std::string_view tempName) {
  auto found = DataFilePath(dir, name);
  if (!found) {
    error = Tx("Nombre de archivo no válido.");
    return false;
  }
  // A data file kept elsewhere through a link is rewritten where it really is, so the link stays.
  std::error_code ec;
  fs::path real = *found;
  if (fs::is_symlink(real, ec)) real = fs::weakly_canonical(real, ec);
  if (ec) real = *found;
  OutputFile out(real, tempName.empty() ? TemporaryName(real.filename().string()) : tempName);
  const ChunkWriter write = [&](const void* bytes, size_t size) { return out.Write(bytes, size); };
  // The order matters: Commit is reached only when the file opened and produce returned true, so
  // half-made contents are not committed.
  if (!out.IsOpen() || !produce(write) || !out.Commit()) {
    error = Tx("No se puede escribir ") + found->filename().string() + ": " +
            ErrorReason(out.Error()) + ".";
    return false;
  }
  return true;
}
