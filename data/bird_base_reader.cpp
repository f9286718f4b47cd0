#include "data/bird_base_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/bird_base.h"
#include "data/record_file.h"
#include "data/text_field.h"
#include "io/error_reason.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kKey = 15;

// The key as stored, with trailing zero bytes read as blanks: the form that comparisons see.
void Canonical(const char* field, char (&out)[kKey]) {
  size_t n = kKey;
  while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0')) --n;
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
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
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
  count_ = static_cast<size_t>(st.st_size) / kBirdRecordSize;
  if (count_ > 0) {
    mapSize_ = count_ * kBirdRecordSize;
    map_ = ::mmap(nullptr, mapSize_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map_ == MAP_FAILED) {
      map_ = nullptr;
      count_ = 0;
      error_ = Tx("No se puede leer ") + path->filename().string() + ": " + ErrorReason(errno);
    }
  }
  ::close(fd);
  records_ = static_cast<const BirdRecord*>(map_);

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
  if (map_) ::munmap(map_, mapSize_);
}

std::optional<BirdRecord> BirdBaseReader::Find(std::string_view key) const {
  const std::string wanted = TrimRight(key);
  if (wanted.empty() || wanted.size() > kKey) return std::nullopt;
  if (!sorted_) {
    auto it = index_.find(wanted);
    if (it == index_.end()) return std::nullopt;
    return records_[it->second];
  }
  char target[kKey];
  std::memset(target, ' ', kKey);
  std::memcpy(target, wanted.data(), wanted.size());
  // The first record whose key is not below the target.
  size_t lo = 0, hi = count_;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    char c[kKey];
    Canonical(records_[mid].birdKey, c);
    if (std::memcmp(c, target, kKey) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < count_ && KeyFieldEquals(records_[lo].birdKey, wanted)) return records_[lo];
  return std::nullopt;
}

std::vector<const BirdRecord*> BirdBaseReader::ChildrenOf(std::string_view key) const {
  std::vector<const BirdRecord*> out;
  const std::string wanted = TrimRight(key);
  if (wanted.empty() || wanted.size() > kKey) return out;
  for (size_t i = 0; i < count_; ++i) {
    const BirdRecord& r = records_[i];
    if (KeyFieldEquals(r.fatherKey, wanted) || KeyFieldEquals(r.motherKey, wanted))
      out.push_back(&r);
  }
  return out;
}
