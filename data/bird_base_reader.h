// "GTIPOS.DAT" opened once for a screen. Look-ups give exactly what a scan from record 1 would
// give (the first record in file order with the key), but cost a binary search on a sorted
// base, which is what the regeneration writes; a base from elsewhere is indexed in one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/bird_record.h"
#include "data/progress.h"

// Which file was read: the same device, inode, size and modification time are taken to be the
// same content.
struct FileIdentity {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modified = 0;  // nanoseconds
  bool operator==(const FileIdentity&) const = default;
};

class BirdBaseReader {
 public:
  // Opens the base (creating it empty when it does not exist, as every opening does) and checks
  // its order in one pass, ticking progress as it goes, unless the regeneration noted that this
  // very file is in order: then nothing of it is read before the first look-up.
  // A reader that must write nothing passes create false: an absent base is then only empty.
  explicit BirdBaseReader(const std::filesystem::path& dir, Progress* progress = nullptr,
                          bool create = true);
  ~BirdBaseReader();
  BirdBaseReader(const BirdBaseReader&) = delete;
  BirdBaseReader& operator=(const BirdBaseReader&) = delete;

  // The base could not be opened or read; it then holds no record.
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // Whole records only: a partial record at the end is not one.
  size_t Count() const { return count_; }
  const BirdRecord& At(size_t index) const { return records_[index]; }
  bool Sorted() const { return sorted_; }
  // The file read; nothing when none was (absent, or failed).
  const std::optional<FileIdentity>& Identity() const { return identity_; }
  // The file was cut or replaced in place while it was read: what was read since may be zeros.
  bool Changed() const;
  // Hands the pages read so far back to the system, after a pass over every record whose result
  // is all that is kept: they are read again (from the system's cache) when next looked at.
  void LetPagesGo() const;

  // The first record whose key without trailing blanks equals key without them; a key that is
  // empty or blank never matches.
  std::optional<BirdRecord> Find(std::string_view key) const;
  // The place of that record; -1 when there is none.
  long IndexOf(std::string_view key) const;
  // Every record whose father or mother key (trailing blanks removed) equals key, in file order.
  std::vector<const BirdRecord*> ChildrenOf(std::string_view key) const;

 private:
  const BirdRecord* records_ = nullptr;
  size_t count_ = 0;
  void* map_ = nullptr;
  size_t mapSize_ = 0;
  int guard_ = -1;  // the mapping's slot in the guard against a file cut under it
  bool sorted_ = true;
  std::unordered_map<std::string, size_t> index_;  // for an unsorted base: key -> first place
  std::string error_;
  std::optional<FileIdentity> identity_;
};

// The base as last opened in a run, kept while its file stays the same file: its order is
// checked (and an unsorted one indexed) once, not at every screen or look-up.
class BirdBaseShelf {
 public:
  // The kept reader when the file is still the one it read, else a new one (see BirdBaseReader),
  // kept in its place.
  std::shared_ptr<const BirdBaseReader> Open(const std::filesystem::path& dir,
                                             Progress* progress = nullptr, bool create = true);
  // Lets the kept reader go: after the base was rebuilt.
  void Forget() { kept_.reset(); }

 private:
  std::filesystem::path dir_;
  std::shared_ptr<const BirdBaseReader> kept_;
};

// Beside a base the regeneration wrote: that base file (its identity) is in key order, so that an
// opening need not read the whole file to know it.
constexpr const char* kSortedBaseFile = "zorvel-base-ordenada.dat";
// Notes that the base of dir, as it is now, is in key order; a note that cannot be written only
// costs the next opening the check.
void NoteSortedBase(const std::filesystem::path& dir);

// True when the 15-byte field without trailing blanks (or zero bytes) equals wanted.
bool KeyFieldEquals(const char (&field)[15], std::string_view wanted);

// The first record in file order whose key equals key (trailing blanks removed on both sides),
// from the base of dir opened for this one look-up.
std::optional<BirdRecord> LookUpBird(const std::filesystem::path& dir, std::string_view key);
