// Fixed-length records in a file of the data directory: the one way data files are read and
// written.
#pragma once

#include <bit>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

// The path of a data file in dir. Refuses (nullopt) a name that could leave the directory or
// name something else: empty, ".", "..", or holding "/", "\" or a NUL. A file that exists only
// under another case (copied from a FAT disk) is used when it is the one such name.
std::optional<std::filesystem::path> DataFilePath(const std::filesystem::path& dir,
                                                  std::string_view name);

// The names of the data directory read once, to resolve many names by the same rules.
class DataDirectoryListing {
 public:
  explicit DataDirectoryListing(const std::filesystem::path& dir);
  // The existing file that the name stands for; nullopt when none does or the name is refused.
  std::optional<std::filesystem::path> Find(std::string_view name) const;

 private:
  std::filesystem::path dir_;
  std::unordered_map<std::string, std::vector<std::string>> byLowerCase_;
};

class RecordFile {
 public:
  // Opens the file, creating it empty (owner read and write only) when it does not exist.
  RecordFile(const std::filesystem::path& dir, std::string_view name, size_t recordLength);
  // Opens a file already found in the data directory (DataFilePath, DataDirectoryListing).
  RecordFile(const std::filesystem::path& path, size_t recordLength);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // False when the name was refused or the file could not be opened or created.
  bool IsOpen() const { return fd_ >= 0; }
  bool Refused() const { return refused_; }
  // Whole records only: a partial record at the end is not counted.
  long Count() const;
  long SizeInBytes() const;
  // Records are numbered from 1. Each returns false on failure and keeps the reason.
  bool Read(long n, void* record);
  bool Write(long n, const void* record);
  // Cuts the file back to its first count records: what appends made is taken back.
  bool TruncateTo(long count);
  // Records first ... first + count - 1 into out, in one read.
  bool ReadBlock(long first, long count, void* out);
  // Every whole record, in one read.
  bool ReadAll(std::vector<char>& out);
  // The same, straight into records of the file's type.
  template <typename T>
  bool ReadAllAs(std::vector<T>& out) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (sizeof(T) != length_) return false;
    const long n = Count();
    out.resize(static_cast<size_t>(n));
    return n == 0 || ReadBlock(1, n, out.data());
  }
  void Close();

  const std::filesystem::path& Path() const { return path_; }
  // What went wrong last, in Spanish, for the message box.
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const char* what);
  void Open();

  std::filesystem::path path_;
  size_t length_;
  int fd_ = -1;
  bool refused_ = false;
  bool writable_ = false;
  std::string error_;
};

// The fixed name of the temporary file that rewrites the file name: ".zorvel-NAME.tmp".
std::string TemporaryName(std::string_view name);
// Mends what interrupted runs left in dir, as a writer does before it reads anything: a set of
// files half committed is put back as it was (or finished), and the ".zorvel-*.tmp" files of
// rewrites and "CRIADTMP.DAT" go (a temporary file of a process still running stays). Returns
// what the user is told of each operation undone (Spanish, code page 437).
std::vector<std::string> TidyDataFolder(const std::filesystem::path& dir);

// Deletes a data file; missing is not an error. Returns false when it could not be deleted.
bool DeleteDataFile(const std::filesystem::path& dir, std::string_view name);

// Writes bytes to a temporary file beside name (beside the real file when name is a link),
// flushes it to disk and renames it into place: either the old file or the complete new one is
// there whatever happens, and a failure removes the temporary file.
// The same, with the content produced piece by piece: produce calls write(bytes, size) as often
// as it likes and returns false to give up.
using ChunkWriter = std::function<bool(const void*, size_t)>;
bool ReplaceDataFileWith(const std::filesystem::path& dir, std::string_view name,
                         const std::function<bool(const ChunkWriter&)>& produce, std::string& error,
                         std::string_view tempName = {});
// The temporary file is tempName when one is given (a leftover of that name is discarded).
bool ReplaceDataFile(const std::filesystem::path& dir, std::string_view name, const void* bytes,
                     size_t size, std::string& error, std::string_view tempName = {});
