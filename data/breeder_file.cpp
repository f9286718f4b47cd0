#include "data/breeder_file.h"

#include <cstring>

#include "data/record_file.h"
#include "data/text_field.h"

namespace fs = std::filesystem;

namespace {

bool SameField(const BreederRecord& a, const BreederRecord& b) {
  return std::memcmp(a.breederNumber, b.breederNumber, sizeof a.breederNumber) == 0;
}

// The record number of the first record with the same 4-character number; 0 when none.
long FindByField(RecordFile& f, const BreederRecord& record, BreederRecord* found) {
  std::vector<char> all;
  if (!f.ReadAll(all)) return -1;
  for (size_t i = 0; i * kBreederRecordSize < all.size(); ++i) {
    BreederRecord scratch;
    std::memcpy(&scratch, all.data() + i * kBreederRecordSize, kBreederRecordSize);
    if (SameField(scratch, record)) {
      if (found) *found = scratch;
      return static_cast<long>(i) + 1;
    }
  }
  return 0;
}

}  // namespace

bool ReadAllBreeders(const fs::path& dir, std::vector<BreederRecord>& out, std::string& error) {
  RecordFile f(dir, kBreederFile, kBreederRecordSize);
  std::vector<char> all;
  if (!f.IsOpen() || !f.ReadAll(all)) {
    error = f.Error();
    return false;
  }
  out.resize(all.size() / kBreederRecordSize);
  if (!all.empty()) std::memcpy(out.data(), all.data(), all.size());
  return true;
}

namespace {

FindResult Find(const fs::path& dir, std::string_view number, BreederRecord& current,
                std::string& error, bool ignoreCase) {
  std::vector<BreederRecord> all;
  if (!ReadAllBreeders(dir, all, error)) return BreederFileFailed;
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
  if (n < 0 || !f.Write(n > 0 ? n : f.Count() + 1, &record)) {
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
  std::memcpy(stored.workingYear, record.workingYear, sizeof stored.workingYear);
  if (n < 0 || !f.Write(n, &stored)) {
    error = f.Error();
    return false;
  }
  return true;
}
