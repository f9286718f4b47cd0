/*
 * Reads and changes the breeder file, whose fixed-size records are numbered from 1. Each operation
 * opens the file afresh and searches it from the start, so a record's place is looked up again
 * rather than remembered between calls. Lookups for a typed number go through Find, which compares
 * trimmed text; the operations that write by number use FindByField, which compares the raw field.
 * Deletion is the exception to writing in place: it builds the new file whole and swaps it in
 * together with a backup.
 */
#include "data/breeder_file.h"

#include <cstring>

#include "data/record_file.h"
#include "data/text_field.h"
#include "io/file_set.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempFile = "CRIADTMP.DAT";
constexpr const char* kBackupFile = "CRIADOR.BAK";

bool SameField(const BreederRecord& a, const BreederRecord& b) {
  // All four bytes count, so letter case and padding must agree, unlike in Find.
  return std::memcmp(a.breederNumber, b.breederNumber, sizeof a.breederNumber) == 0;
}

// The record number of the first record with the same 4-character number; 0 when none.
long FindByField(RecordFile& f, const BreederRecord& record, BreederRecord* found) {
  std::vector<BreederRecord> all;
  // A failed read gives -1, kept apart from 0 so that callers do not take an unreadable file for a
  // missing breeder and append a duplicate.
  if (!f.ReadAllAs(all)) return -1;
  for (size_t i = 0; i < all.size(); ++i) {
    if (SameField(all[i], record)) {
      if (found) *found = all[i];
      return static_cast<long>(i) + 1;
    }
  }
  return 0;
}

}  // namespace

bool ReadAllBreeders(const fs::path& dir, std::vector<BreederRecord>& out, std::string& error) {
  RecordFile f(dir, kBreederFile, kBreederRecordSize);
  if (!f.IsOpen() || !f.ReadAllAs(out)) {
    error = f.Error();
    return false;
  }
  return true;
}

namespace {

FindResult Find(const fs::path& dir, std::string_view number, BreederRecord& current,
                std::string& error, bool ignoreCase) {
  std::vector<BreederRecord> all;
  if (!ReadAllBreeders(dir, all, error)) return BreederFileFailed;
  // Only the stored number is trimmed below, so number has to arrive without padding.
  const std::string wanted = ignoreCase ? ToUpper(number) : std::string(number);
  for (const BreederRecord& b : all) {
    current = b;
    const std::string stored = Trimmed(b.breederNumber);
    if ((ignoreCase ? ToUpper(stored) : stored) == wanted) return BreederFound;
  }
  return BreederNotFound;
}

}  // namespace

FindResult FindBreeder(const fs::path& dir, std::string_view number, BreederRecord& current,
                       std::string& error) {
  return Find(dir, number, current, error, false);
}

FindResult FindBreederIgnoringCase(const fs::path& dir, std::string_view number,
                                   BreederRecord& current, std::string& error) {
  return Find(dir, number, current, error, true);
}

// The record is both question and answer: its number picks the breeder, and the whole record is
// overwritten on a match. A file that cannot be read also gives 0.
int LoadBreeder(const fs::path& dir, BreederRecord& record) {
  RecordFile f(dir, kBreederFile, kBreederRecordSize);
  BreederRecord found;
  if (!f.IsOpen() || FindByField(f, record, &found) <= 0) return 0;
  record = found;
  return 1;
}

bool SaveBreeder(const fs::path& dir, const BreederRecord& record, std::string& error) {
  RecordFile f(dir, kBreederFile, kBreederRecordSize);
  long n = f.IsOpen() ? FindByField(f, record, nullptr) : -1;
  // A match is overwritten in place and 0 turns into the place after the last record. The test for
  // -1 comes first so that nothing is written after a failed search.
  if (n < 0 || !f.Write(n > 0 ? n : f.Count() + 1, &record)) {
    error = f.Error();
    return false;
  }
  return true;
}

bool RewriteBreeder(const fs::path& dir, long n, const BreederRecord& asRead,
                    const BreederRecord& changed, std::string& error) {
  RecordFile f(dir, kBreederFile, kBreederRecordSize);
  BreederRecord there{};
  // All 128 bytes are compared, because a deletion made meanwhile shifts later records down and
  // place n may now hold another breeder.
  const bool same = f.IsOpen() && n <= f.Count() && f.Read(n, &there) &&
                    std::memcmp(&there, &asRead, sizeof there) == 0;
  // Here place is n, the place found by the old number, 0 when that number is gone, or -1 on a
  // read failure. The search uses asRead because changed may carry a new number.
  const long place = same ? n : f.IsOpen() ? FindByField(f, asRead, nullptr) : -1;
  if (place == 0) {
    error = Tx("El criador ya no está en el archivo: lo ha cambiado otro programa.");
    return false;
  }
  if (place < 0 || !f.Write(place, &changed)) {
    error = f.Error();
    return false;
  }
  return true;
}

bool AppendBreeder(const fs::path& dir, const BreederRecord& record, std::string& error) {
  RecordFile f(dir, kBreederFile, kBreederRecordSize);
  if (!f.IsOpen() || !f.Write(f.Count() + 1, &record)) {
    error = f.Error();
    return false;
  }
  return true;
}

bool SaveWorkingYear(const fs::path& dir, const BreederRecord& record, std::string& error) {
  RecordFile f(dir, kBreederFile, kBreederRecordSize);
  BreederRecord stored;
  long n = f.IsOpen() ? FindByField(f, record, &stored) : -1;
  if (n == 0) return true;  // no such breeder: nothing to write
  // The other fields come from the file, so stale values in record are not written back. After a
  // failed search stored was never filled, and the n < 0 test below stops it from being written.
  std::memcpy(stored.workingYear, record.workingYear, sizeof stored.workingYear);
  if (n < 0 || !f.Write(n, &stored)) {
    error = f.Error();
    return false;
  }
  return true;
}

bool DeleteBreeder(const fs::path& dir, long k, std::string& error) {
  std::vector<char> old;  // the file as it is, a partial last record included
  {
    // A record size of 1 reads the file byte by byte, which lets a partial last record into the
    // backup. The block ends the life of source before the file is replaced.
    RecordFile source(dir, kBreederFile, 1);
    if (!source.IsOpen() || !source.ReadAll(old)) {
      error = source.Error();
      return false;
    }
  }
  std::vector<char> kept;
  kept.reserve(old.size());
  // Only whole records are copied. With 300 bytes and k = 1, bytes 128 to 255 are kept, and the 44
  // left over survive in the backup alone. A k that matches no record removes none.
  for (size_t i = 1; i * kBreederRecordSize <= old.size(); ++i) {
    if (static_cast<long>(i) == k) continue;
    kept.insert(kept.end(), old.begin() + (i - 1) * kBreederRecordSize,
                old.begin() + i * kBreederRecordSize);
  }
  // The backup and CRIADTMP.DAT, written whole and flushed, take their places together: the old
  // pair of files or the new pair is there whatever happens.
  const auto breederFile = DataFilePath(dir, kBreederFile),
             backupFile = DataFilePath(dir, kBackupFile);
  FileSet set(dir, Tx("La baja de un criador"));
  set.Add(*backupFile).Write(old.data(), old.size());
  set.Add(*breederFile, kTempFile).Write(kept.data(), kept.size());
  if (!set.Commit()) {
    error = Tx("No se puede escribir ") + set.FailedFile().filename().string() + ": " +
            set.Reason() + ".";
    return false;
  }
  return true;
}
