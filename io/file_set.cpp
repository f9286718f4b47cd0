#include "io/file_set.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "io/error_reason.h"
#include "io/system_calls.h"
#include "io/writes.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMagic = "zorvel conjunto 1";

// Names travel hex-encoded: any byte a file name may hold, a line end included, goes through.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

bool Unhex(std::string_view hex, std::string& out) {
  const auto value = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// Where the present version of a file waits while the set goes in.
fs::path KeptName(const fs::path& file) {
  return file.parent_path() / (".zorvel-" + file.filename().string() + ".antes");
}

struct Entry {
  fs::path file, kept, temp;
  bool hadOld = false;
};

struct Journal {
  std::string what;
  bool done = false;
  std::vector<Entry> entries;
};

std::string JournalText(const Journal& j) {
  std::string text =
      std::string(kMagic) + "\n" + (j.done ? "hecho" : "pendiente") + "\n" + Hex(j.what) + "\n";
  for (const Entry& e : j.entries)
    text += Hex(e.file.string()) + " " + (e.hadOld ? Hex(e.kept.string()) : "-") + " " +
            Hex(e.temp.string()) + "\n";
  return text;
}

bool ReadJournal(const fs::path& path, Journal& j) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string magic, state, what;
  if (!std::getline(in, magic) || magic != kMagic || !std::getline(in, state) ||
      !std::getline(in, what) || !Unhex(what, j.what))
    return false;
  j.done = state == "hecho";
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string file, kept, temp, decoded;
    if (!(words >> file >> kept >> temp) || !Unhex(file, decoded)) return false;
    Entry e{decoded, {}, {}, kept != "-"};
    if (!Unhex(temp, decoded)) return false;
    e.temp = decoded;
    if (e.hadOld) {
      if (!Unhex(kept, decoded)) return false;
      e.kept = decoded;
    }
    j.entries.push_back(e);
  }
  return true;
}

// The journal written whole and put in place; replace false refuses one already there.
bool WriteJournal(const fs::path& path, const Journal& j, bool replace, int& err) {
  OutputFile out(path);
  if (!out.Write(JournalText(j)) || !out.CommitAs(path, replace)) {
    err = out.Error() ? out.Error() : EIO;
    return false;
  }
  return true;
}

// The present version kept under the second name: a hard link, or on a file system without
// them, a copy.
bool Keep(const Entry& e, int& err) {
  RemoveFile(e.kept);
  if (sys::Link(e.file.c_str(), e.kept.c_str()) == 0) return true;
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EXDEV) {
    err = errno;
    return false;
  }
  std::ifstream in(e.file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  OutputFile copy(e.kept);
  if (!in.good() && !in.eof()) {
    err = EIO;
    return false;
  }
  if (!copy.Write(bytes) || !copy.Commit()) {
    err = copy.Error() ? copy.Error() : EIO;
    return false;
  }
  return true;
}

// Puts back what entries [0, count) replaced; false when something could not be put back.
bool PutBack(const std::vector<Entry>& entries, size_t count) {
  bool all = true;
  for (size_t i = 0; i < count; ++i) {
    const Entry& e = entries[i];
    if (e.hadOld) {
      struct stat st {};
      if (::lstat(e.kept.c_str(), &st) == 0) {
        if (sys::Rename(e.kept.c_str(), e.file.c_str()) != 0) all = false;
        // Both names may be links of one file, which rename leaves as they are.
        else
          RemoveFile(e.kept);
      }
    } else if (!RemoveFile(e.file)) {
      all = false;
    }
  }
  return all;
}

void SyncFolders(const std::vector<Entry>& entries) {
  std::set<fs::path> folders;
  for (const Entry& e : entries) folders.insert(e.file.parent_path());
  for (const fs::path& f : folders) SyncFolder(f);
}

// The file a data file's name stands for: a link is followed, so that it stays a link.
fs::path RealFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  const fs::path real = fs::weakly_canonical(path, ec);
  return ec ? path : real;
}

}  // namespace

FileSet::FileSet(fs::path folder, std::string what)
    : folder_(std::move(folder)), what_(std::move(what)) {}

OutputFile& FileSet::Add(const fs::path& path, std::string_view tempName) {
  paths_.push_back(RealFile(path));
  files_.push_back(std::make_unique<OutputFile>(paths_.back(), tempName));
  return *files_.back();
}

bool FileSet::Fail(int err, const fs::path& file) {
  error_ = err ? err : EIO;
  failed_ = file;
  for (auto& f : files_) f->Discard();
  return false;
}

std::string FileSet::Reason() const {
  return ErrorReason(error_);
}

bool FileSet::Commit() {
  if (files_.empty()) return true;
  // Every file whole on the disk under its temporary name before anything is replaced.
  for (size_t i = 0; i < files_.size(); ++i)
    if (!files_[i]->Seal()) return Fail(files_[i]->Error(), paths_[i]);
  Journal journal{what_, false, {}};
  for (size_t i = 0; i < paths_.size(); ++i) {
    struct stat st {};
    const bool there = ::lstat(paths_[i].c_str(), &st) == 0;
    journal.entries.push_back({paths_[i], KeptName(paths_[i]), files_[i]->TemporaryPath(), there});
  }
  const fs::path journalPath = folder_ / kFileSetJournal;
  int err = 0;
  if (!WriteJournal(journalPath, journal, false, err)) return Fail(err, paths_.front());
  const auto abandon = [&](size_t placed, int e, const fs::path& file) {
    // What could not be put back stays named in the journal for the next start to mend.
    if (PutBack(journal.entries, placed)) {
      for (const Entry& k : journal.entries)
        if (k.hadOld) RemoveFile(k.kept);
      RemoveFile(journalPath);
    }
    return Fail(e, file);
  };
  for (const Entry& e : journal.entries) {
    if (e.hadOld && !Keep(e, err)) {
      for (const Entry& k : journal.entries)
        if (k.hadOld) RemoveFile(k.kept);
      RemoveFile(journalPath);
      return Fail(err, e.file);
    }
  }
  SyncFolders(journal.entries);
  // The folders are flushed once, after every file is in place.
  for (size_t i = 0; i < files_.size(); ++i) {
    if (!files_[i]->CommitAs(paths_[i], true, false))
      return abandon(i, files_[i]->Error(), paths_[i]);
  }
  SyncFolders(journal.entries);
  // The set is in: from here a kill finishes it instead of undoing it.
  journal.done = true;
  if (!WriteJournal(journalPath, journal, true, err))
    return abandon(journal.entries.size(), err, paths_.front());
  for (const Entry& e : journal.entries)
    if (e.hadOld) RemoveFile(e.kept);
  RemoveFile(journalPath);
  return true;
}

std::vector<std::string> TidyFileSets(const fs::path& folder) {
  std::vector<std::string> undone;
  const fs::path journalPath = folder / kFileSetJournal;
  struct stat st {};
  if (::lstat(journalPath.c_str(), &st) == 0) {
    Journal j;
    const bool read = ReadJournal(journalPath, j);
    // The new versions that never went in.
    for (const Entry& e : j.entries) RemoveFile(e.temp);
    if (!read) {
      RemoveFile(journalPath);  // not one of ours: nothing can be done by it
    } else if (j.done) {
      for (const Entry& e : j.entries)
        if (e.hadOld) RemoveFile(e.kept);
      RemoveFile(journalPath);
    } else if (PutBack(j.entries, j.entries.size())) {
      SyncFolders(j.entries);
      RemoveFile(journalPath);
      undone.push_back(j.what + Tx(" no terminó: se ha deshecho y los archivos están como antes "
                                   "de ella."));
    }
  }
  // What a finished commit could not remove.
  std::error_code ec;
  if (::lstat(journalPath.c_str(), &st) != 0)
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".zorvel-", 0) == 0 && name.size() > 14 &&
          name.compare(name.size() - 6, 6, ".antes") == 0 && !entry.is_directory(ec))
        RemoveFile(entry.path());
    }
  return undone;
}
