#include "data/bird_base_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "data/cores.h"
#include "data/mapped_file_guard.h"
#include "data/record_file.h"
#include "data/text_field.h"
#include "io/error_reason.h"
#include "io/system_calls.h"
#include "io/writes.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kKey = 15;

// The key as stored, with trailing zero bytes read as blanks: the form that comparisons see.
void Canonical(const char* field, char (&out)[kKey]) {
  const size_t n = TrimRightView(std::string_view(field, kKey)).size();
  std::memcpy(out, field, n);
  std::memset(out + n, ' ', kKey - n);
}

int CompareCanonical(const char* a, const char* b) {
  // Most keys hold no zero byte, and then they compare as they are stored.
  if (!std::memchr(a, '\0', kKey) && !std::memchr(b, '\0', kKey)) return std::memcmp(a, b, kKey);
  char ca[kKey], cb[kKey];
  Canonical(a, ca);
  Canonical(b, cb);
  return std::memcmp(ca, cb, kKey);
}

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<uint64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

constexpr char kSortedMagic[8] = {'Z', 'O', 'R', 'V', 'E', 'L', 'O', '1'};

struct SortedNote {
  char magic[8];
  FileIdentity base;
};

// The regeneration's note says this very file is in order.
bool NotedSorted(const fs::path& dir, const FileIdentity& identity) {
  const auto path = DataFilePath(dir, kSortedBaseFile);
  if (!path) return false;
  const int fd = sys::Open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  SortedNote note{};
  const bool read = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == sizeof note &&
                    ::read(fd, &note, sizeof note) == static_cast<ssize_t>(sizeof note);
  ::close(fd);
  return read && std::memcmp(note.magic, kSortedMagic, sizeof kSortedMagic) == 0 &&
         note.base == identity;
}

}  // namespace

bool KeyFieldEquals(const char (&field)[15], std::string_view wanted) {
  if (wanted.size() > kKey) return false;
  if (std::memcmp(field, wanted.data(), wanted.size()) != 0) return false;
  for (size_t i = wanted.size(); i < kKey; ++i)
    if (field[i] != ' ' && field[i] != '\0') return false;
  return true;
}

BirdBaseReader::BirdBaseReader(const fs::path& dir, Progress* progress, bool create) {
  auto path = DataFilePath(dir, kBirdBaseFile);
  if (!path) return;
  // A FIFO in the base's place never holds up the open: it is refused as not a file below.
  int fd = sys::Open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) {
    if (create) RecordFile made(dir, kBirdBaseFile, kBirdRecordSize);  // absent is empty
    return;
  }
  if (fd < 0) {
    error_ = Tx("No se puede abrir ") + path->filename().string() + ": " + ErrorReason(errno);
    return;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = Tx("No se puede leer ") + path->filename().string() + ": " +
             (S_ISDIR(st.st_mode) ? ErrorReason(EISDIR) : Tx("no es un archivo"));
    ::close(fd);
    return;
  }
  identity_ = IdentityOf(st);
  count_ = static_cast<size_t>(st.st_size) / kBirdRecordSize;
  if (count_ > 0) {
    mapSize_ = count_ * kBirdRecordSize;
    // Pages come in as they are read: a look-up reads a few of them.
    map_ = ::mmap(nullptr, mapSize_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map_ == MAP_FAILED) {
      map_ = nullptr;
      count_ = 0;
      identity_.reset();
      error_ = Tx("No se puede leer ") + path->filename().string() + ": " + ErrorReason(errno);
    }
  }
  ::close(fd);
  records_ = static_cast<const BirdRecord*>(map_);
  if (map_) guard_ = mapped_file_guard::Guard(map_, mapSize_);

  if (identity_ && NotedSorted(dir, *identity_)) return;
  // The order of the keys, checked pair by pair.
  constexpr size_t kTickEvery = 1024;
  for (size_t i = 1; i < count_ && sorted_; ++i) {
    if (progress && i % kTickEvery == 0) progress->Tick();
    sorted_ = CompareCanonical(records_[i - 1].birdKey, records_[i].birdKey) <= 0;
  }
  if (sorted_) return;
  index_.reserve(count_);
  for (size_t i = 0; i < count_; ++i) {
    if (progress && i % kTickEvery == 0) progress->Tick();
    index_.try_emplace(Trimmed(records_[i].birdKey), i);
  }
}

BirdBaseReader::~BirdBaseReader() {
  mapped_file_guard::Release(guard_);
  if (map_) ::munmap(map_, mapSize_);
}

bool BirdBaseReader::Changed() const {
  return mapped_file_guard::Faulted(guard_);
}

void BirdBaseReader::LetPagesGo() const {
  // Read only: the pages are the file's, and come back as they were.
  if (map_) ::madvise(map_, mapSize_, MADV_DONTNEED);
}

std::optional<BirdRecord> BirdBaseReader::Find(std::string_view key) const {
  const long i = IndexOf(key);
  if (i < 0) return std::nullopt;
  return records_[i];
}

long BirdBaseReader::IndexOf(std::string_view key) const {
  const std::string wanted = TrimRight(key);
  if (wanted.empty() || wanted.size() > kKey) return -1;
  if (!sorted_) {
    auto it = index_.find(wanted);
    return it == index_.end() ? -1 : static_cast<long>(it->second);
  }
  char target[kKey];
  std::memset(target, ' ', kKey);
  std::memcpy(target, wanted.data(), wanted.size());
  // The first record whose key is not below the target.
  size_t lo = 0, hi = count_;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    // A key holding no zero byte compares as it is stored (the target holds none).
    const char* k = records_[mid].birdKey;
    char c[kKey];
    if (std::memchr(k, '\0', kKey)) {
      Canonical(k, c);
      k = c;
    }
    if (std::memcmp(k, target, kKey) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < count_ && KeyFieldEquals(records_[lo].birdKey, wanted)) return static_cast<long>(lo);
  return -1;
}

std::vector<const BirdRecord*> BirdBaseReader::ChildrenOf(std::string_view key) const {
  std::vector<const BirdRecord*> out;
  const std::string wanted = TrimRight(key);
  if (wanted.empty() || wanted.size() > kKey) return out;
  // A matching field begins with the key's first bytes: compared as one number, they turn away
  // nearly every record before the exact test.
  const size_t head = std::min<size_t>(8, wanted.size());
  const uint64_t mask = head == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * head)) - 1;
  uint64_t want = 0;
  std::memcpy(&want, wanted.data(), head);
  const auto matches = [&](const char(&field)[kKey]) {
    uint64_t bytes;
    std::memcpy(&bytes, field, 8);
    return ((bytes ^ want) & mask) == 0 && KeyFieldEquals(field, wanted);
  };
  // A large base is read in parts side by side, each part's children kept in file order.
  const unsigned parts = count_ < (size_t{1} << 16) ? 1 : Cores(4);
  std::vector<std::vector<const BirdRecord*>> found(parts);
  const auto scan = [&](unsigned part) {
    const size_t end = count_ * (part + 1) / parts;
    for (size_t i = count_ * part / parts; i < end; ++i) {
      const BirdRecord& r = records_[i];
      if (matches(r.fatherKey) || matches(r.motherKey)) found[part].push_back(&r);
    }
  };
  OnCores(parts, scan);
  for (const auto& f : found) out.insert(out.end(), f.begin(), f.end());
  return out;
}

std::shared_ptr<const BirdBaseReader> BirdBaseShelf::Open(const fs::path& dir, Progress* progress,
                                                          bool create) {
  if (kept_ && dir == dir_) {
    const auto path = DataFilePath(dir, kBirdBaseFile);
    struct stat st {};
    if (path && ::stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        kept_->Identity() == IdentityOf(st))
      return kept_;
  }
  auto opened = std::make_shared<const BirdBaseReader>(dir, progress, create);
  if (opened->Identity()) {
    kept_ = opened;
    dir_ = dir;
  } else {
    kept_.reset();
  }
  return opened;
}

void NoteSortedBase(const fs::path& dir) {
  const auto path = DataFilePath(dir, kBirdBaseFile);
  struct stat st {};
  if (!path || ::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  SortedNote note{};
  std::memcpy(note.magic, kSortedMagic, sizeof kSortedMagic);
  note.base = IdentityOf(st);
  // Renamed into place whole but not flushed: lost or cut by a crash it is no note (its size and
  // magic are checked), and it only ever names the file it was written for.
  const auto target = DataFilePath(dir, kSortedBaseFile);
  if (!target) return;
  const std::string temp = (dir / TemporaryName(kSortedBaseFile)).string();
  const int fd =
      sys::Open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  const bool written = WriteAll(fd, &note, sizeof note);
  ::close(fd);
  if (!written || sys::Rename(temp.c_str(), target->c_str()) != 0) sys::Unlink(temp.c_str());
}

std::optional<BirdRecord> LookUpBird(const fs::path& dir, std::string_view key) {
  BirdBaseReader base(dir);
  return base.Find(key);
}
