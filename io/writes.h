// The one way the program writes: every byte, every folder it makes and every name it removes
// passes here, and from here through the table of system calls that tests can fail.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Writes every byte, at the file's position or at an offset; false with errno set.
bool WriteAll(int fd, const void* bytes, size_t size);
bool WriteAll(int fd, std::string_view bytes);
bool WriteAllAt(int fd, const void* bytes, size_t size, off_t offset);
// Makes one folder; false with errno set.
bool MakeFolder(const std::filesystem::path& path, mode_t mode);
// Makes a new folder from a template ending in "XXXXXX" (mkdtemp); false with errno set.
bool MakeUniqueFolder(std::string& pathTemplate);
// Flushes a file, or the folder that holds a name just renamed, to the disk; false with errno.
bool SyncFile(int fd);
bool SyncFolder(const std::filesystem::path& folder);
// Removes a file (never a folder); one that is not there counts as removed. False with errno.
bool RemoveFile(const std::filesystem::path& path);
// Removes a folder and all it holds, as far as it can.
void RemoveTree(const std::filesystem::path& folder);
