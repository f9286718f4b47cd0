// The one way the program writes: every byte and every folder it makes passes here, so that a
// test switch can make any one of them fail as a full disk would.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

// Writes every byte, at the file's position or at an offset; false with errno set.
bool WriteAll(int fd, const void* bytes, size_t size);
bool WriteAll(int fd, std::string_view bytes);
bool WriteAllAt(int fd, const void* bytes, size_t size, off_t offset);
// Makes one folder; false with errno set.
bool MakeFolder(const std::filesystem::path& path, mode_t mode);
// Makes a new folder from a template ending in "XXXXXX" (mkdtemp); false with errno set.
bool MakeUniqueFolder(std::string& pathTemplate);
// Flushes a file, or the folder that holds a name just renamed, to the disk.
bool SyncFile(int fd);
void SyncFolder(const std::filesystem::path& folder);

// The test switch: the nth write or folder from the arming fails with a full disk (after
// writing half of its bytes when shortWrite); 0 fails none. Seen counts them since the arming.
namespace write_faults {
void Arm(long nth, bool shortWrite = false);
long Seen();
}  // namespace write_faults
