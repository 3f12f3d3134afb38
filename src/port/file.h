// port/file.h — read-only file access for the archive readers: file descriptors with an
// explicit file pointer, whole reads, sizes, and read-only memory views of a file.
//
// Each handle is owned by whoever opened it and carries its own file pointer, so two
// threads may read through two handles of the same file at the same time.  Nothing here
// keeps global state except the table of live views (guarded by a lock), which lets a
// view be unmapped by its address alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace port {

// An open file (a POSIX file descriptor); kNoFile when none.
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

// A read-only mapping object over a whole file; kNoMapping when none.
using MappingHandle = int;
inline constexpr MappingHandle kNoMapping = -1;

// Where a file-pointer move counts from.
enum class FileOrigin { Begin, Current, End };

// Opens an existing regular file for reading, telling the system that access will be
// random.  kNoFile when it does not exist, cannot be opened or is not a regular file.
FileHandle OpenFileForRandomRead(const std::filesystem::path& path);
void CloseFile(FileHandle file);

// Moves the file pointer; the new absolute position, or -1 (pointer unchanged).
int64_t SetFilePointer(FileHandle file, int64_t offset, FileOrigin origin);
// The absolute position of the file pointer, or -1.
int64_t GetFilePointer(FileHandle file);
// Reads up to `count` bytes at the file pointer and advances it; returns the bytes
// delivered (fewer at the end of the file or on an error).
uint64_t ReadFile(FileHandle file, void* buffer, uint64_t count);
// The size of the open file in bytes, or -1.
int64_t GetFileSize(FileHandle file);

// The alignment a view's file offset must have (the page size).
size_t MappingGranularity();
// A read-only mapping object over the whole file; it stays valid after `file` is closed.
MappingHandle CreateFileMapping(FileHandle file);
void CloseFileMapping(MappingHandle mapping);
// Maps `count` bytes of the file from `offset` (a multiple of MappingGranularity) for
// reading; null on failure or when count is 0.
const void* MapFileView(MappingHandle mapping, uint64_t offset, size_t count);
// Unmaps a view returned by MapFileView; null and unknown addresses are ignored.
void UnmapFileView(const void* view);

}  // namespace port
