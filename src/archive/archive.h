// archive/archive.h — the one interface through which all game data is read.
//
// An IArchive names its members by relative paths ("title/backlogface.png", `/` or `\`
// separated).  Three readers implement it: the packed .saf formats of version 5 and 6
// (saf5.h, saf6.h) and a plain folder (dir_archive.h).  A member is handed out as
//   IArchiveFile     a positioned byte stream over the member's stored bytes;
//   ICompressedFile  the member's whole content, decompressed when it is stored packed;
//   IMappingFile     a read-only memory view of the stored bytes.
//
// Ownership: every object is reference counted (lib/combase.h).  Whatever a factory or an
// Open* operation returns carries one reference that the caller releases.  A member file
// holds a reference to its archive, and a compressed or mapping wrapper to its member file,
// so an archive lives until the last object made from it is released.
//
// Threads: an archive's index is read-only after creation, so lookups and Open* calls are
// safe from several threads; each member file owns its own file descriptor and position,
// so one thread may stream a member while another opens others.  A single member file,
// compressed reader or mapping object is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "lib/combase.h"
#include "port/file.h"

struct IArchiveFile;
struct ICompressedFile;
struct IMappingFile;

// Interface identifiers (values of our own choosing; they never leave the process).
inline constexpr IID IID_IArchive = {0x4747DAE0, 0x5499, 0x41F1,
                                     {0x9C, 0xC3, 0xB1, 0xC0, 0x75, 0x88, 0x90, 0xE6}};
inline constexpr IID IID_IArchiveFile = {0x03CB9743, 0x1AA5, 0x4188,
                                         {0xA2, 0x82, 0x2E, 0x2D, 0xCD, 0x24, 0xDE, 0x64}};
inline constexpr IID IID_ICompressedFile = {0x35C22A69, 0x9399, 0x4F21,
                                            {0x97, 0xA2, 0xA9, 0x3A, 0x09, 0xFD, 0x21, 0x42}};
inline constexpr IID IID_IMappingFile = {0xD9CCA137, 0x8BBA, 0x477F,
                                         {0x80, 0xEE, 0xF4, 0xAA, 0xDD, 0xCC, 0xBE, 0x7C}};

// The longest member path EnumFiles reports, terminator included.
inline constexpr size_t kArchivePathCapacity = 260;

// One file of an archive, as EnumFiles lists it.
struct ARCHIVEFILEINFO {
    char16_t path[kArchivePathCapacity];  // from the root, `/`-separated, NUL-terminated, cut at 259
    uint64_t size;                        // stored size in bytes
    uint64_t offset;                      // first sector × 2048, relative to the archive's base
};
using ArchiveFileList = std::vector<ARCHIVEFILEINFO>;

// Origins of IArchiveFile::Seek.
enum ArchiveSeekOrigin : int { kSeekBegin = 0, kSeekCurrent = 1, kSeekEnd = 2 };

struct IArchive : IUnknown {
    static constexpr const IID& kIid = IID_IArchive;

    // True when the member is found.
    virtual bool Exists(std::u16string_view path) = 0;
    // A stream over the member's stored bytes, positioned at its start; null if not found.
    virtual IArchiveFile* OpenFile(std::u16string_view path) = 0;
    // A memory view of the member's stored bytes; null if not found.
    virtual IMappingFile* OpenMapping(std::u16string_view path) = 0;
    // The archive stored as this member (a nested archive); null if not found.
    virtual IArchive* OpenSubArchive(std::u16string_view path) = 0;
    // Clears `list` and fills it with every file, depth first in index order.
    virtual ArchiveFileList& EnumFiles(ArchiveFileList& list) = 0;
    // This archive, with one more reference.
    virtual IArchive* GetArchive() = 0;
    // True when the member is found and stored packed.
    virtual bool IsCompressed(std::u16string_view path) = 0;
    // A reader of the member's whole (decompressed) content; null if not found.
    virtual ICompressedFile* OpenCompressed(std::u16string_view path) = 0;

protected:
    ~IArchive() override = default;
};

struct IArchiveFile : IUnknown {
    static constexpr const IID& kIid = IID_IArchiveFile;

    // The member's size in bytes.
    virtual uint64_t GetSize() = 0;
    // Moves to a position inside the member (0 .. size - 1); the new position, or -1 with
    // the position unchanged.  Origin kSeekEnd counts from the last byte.
    virtual int64_t Seek(int64_t offset, int origin) = 0;
    // The position relative to the member start, or -1.
    virtual int64_t Tell() = 0;
    // Reads up to `count` bytes, never past the member's end; returns the bytes read.
    virtual uint64_t Read(void* buffer, uint64_t count) = 0;
    // A second, independent stream over the same member at the same position, or null.
    virtual IArchiveFile* Clone() = 0;
    // The file descriptor the member is read through (kNoFile when it has none).
    virtual port::FileHandle GetHandle() = 0;
    // The absolute position of the file pointer in the archive file.
    virtual int64_t GetFilePosition() = 0;
    // A read-only mapping object over the whole archive file (the caller closes it).
    virtual port::MappingHandle CreateMapping() = 0;
    // Maps `count` bytes of the archive file from the absolute, granularity-aligned
    // `offset` through `mapping`; null on failure.
    virtual const void* MapView(port::MappingHandle mapping, uint64_t offset, size_t count) = 0;
    // Unmaps a view returned by MapView.
    virtual void UnmapView(const void* view) = 0;

protected:
    ~IArchiveFile() override = default;
};

struct ICompressedFile : IUnknown {
    static constexpr const IID& kIid = IID_ICompressedFile;

    // The size of the content after decompression.
    virtual uint64_t GetSize() = 0;
    // The member's stored size.
    virtual uint64_t GetStoredSize() = 0;
    // Writes the content into `destination` (GetSize bytes, never more); returns the
    // content size written, 0 on failure.
    virtual uint64_t Decompress(void* destination) = 0;

protected:
    ~ICompressedFile() override = default;
};

struct IMappingFile : IUnknown {
    static constexpr const IID& kIid = IID_IMappingFile;

    // The member's stored size.
    virtual uint64_t GetSize() = 0;
    // Maps `count` bytes (0: to the end) from `offset` within the member and returns the
    // address of the first one, or null.  Valid until the next Map or the destruction.
    virtual const void* Map(uint64_t offset, uint32_t count) = 0;
    // A second mapping over a clone of the member file, or null.
    virtual IMappingFile* Clone() = 0;

protected:
    ~IMappingFile() override = default;
};

// Opens a .saf file of version 5 or 6, chosen by its version byte.  Null when the file
// cannot be opened or read; any other version raises the unsupported-format assertion.
IArchive* OpenArchive(const std::filesystem::path& path);
// Reads the index of a version-5 or version-6 archive whose header lies at `base` in the
// file; null when the file does not exist or the index cannot be read.
IArchive* CreateArchive5(const std::filesystem::path& path, uint32_t base);
IArchive* CreateArchive6(const std::filesystem::path& path, uint32_t base);
// Serves a folder as an archive; null when the folder does not exist.
IArchive* CreateDirArchive(const std::filesystem::path& folder);

// Frees a buffer of std::malloc, such as the ones ReadArchiveFile and ReadArchiveText
// allocate; ArchiveBuffer<T> is the owning pointer that holds one.
struct ArchiveBufferFree {
    void operator()(void* buffer) const noexcept { std::free(buffer); }
};
template <typename T = void>
using ArchiveBuffer = std::unique_ptr<T, ArchiveBufferFree>;

// Reads a member's whole content.  With `buffer` null, allocates exactly GetSize bytes
// with std::malloc (the caller frees them with std::free).  Stores GetSize in *size.
// Null when the member cannot be opened; a failed decompression still returns the buffer.
// When the decompression throws, the exception passes on and a buffer allocated here is
// freed first (the caller's own buffer is left to the caller).
void* ReadArchiveFile(IArchive* archive, std::u16string_view path, void* buffer = nullptr,
                      uint64_t* size = nullptr);
// As ReadArchiveFile, with one more byte: the content is followed by a NUL written at the
// length Decompress returned (stored in *length), so a failed decompression yields "".
char* ReadArchiveText(IArchive* archive, std::u16string_view path, void* buffer = nullptr,
                      uint64_t* length = nullptr);
