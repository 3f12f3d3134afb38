// archive/archive_internal.h — what the three archive readers share: opening a member
// file, wrapping it in the reader its packing needs, the mapping wrapper, and filling the
// EnumFiles list.  Not for use outside src/archive/.
#pragma once

#include <filesystem>
#include <string_view>

#include "archive/archive.h"
#include "archive/saf_index.h"
#include "lib/ref.h"

namespace archive_internal {

// Closes a file descriptor at the end of a scope.
struct ScopedFile {
    explicit ScopedFile(port::FileHandle file) : handle(file) {}
    port::FileHandle handle;
    ~ScopedFile() { port::CloseFile(handle); }
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;
};

// How the packed members of an archive are coded.
enum class PackMethod { Zlib, Lzss };

// Opens `file` again (a descriptor of the member's own) and returns a member file over
// [start, start + size) holding a reference to `owner`.  Null when the file cannot be
// opened or the member does not lie wholly inside it.
IArchiveFile* OpenMemberFile(IArchive* owner, const std::filesystem::path& file, uint64_t start,
                             uint64_t size, std::u16string_view path);

// Wraps `file` (taking over the caller's reference): a CFlatFile when unpackedSize is 0,
// otherwise the reader of `method`.  Null (and `file` released) when the declared size is
// beyond what the stored bytes can give.
ICompressedFile* WrapMember(IArchiveFile* file, uint64_t unpackedSize, PackMethod method);

// IsCompressed of the .saf readers, for the entry a lookup gave (or kNotFound).
bool IsPackedEntry(const saf::SafIndex& index, int64_t found);

// OpenCompressed of the .saf readers: `archive`'s OpenFile of `path`, whose entry a lookup
// gave as `found`, wrapped for its packing.  Null when not found or not opened.
ICompressedFile* OpenPackedEntry(IArchive* archive, const saf::SafIndex& index, int64_t found,
                                 std::u16string_view path, PackMethod method);

// OpenMapping of every reader: OpenFile wrapped in a CMappingFile.
IMappingFile* OpenMappingOf(IArchive* archive, std::u16string_view path);

// EnumFiles of the .saf readers: clears `list` and fills it from `index`; on an
// exception the list is emptied and the exception passes on.
ArchiveFileList& EnumerateInto(const saf::SafIndex& index, ArchiveFileList& list);

// The start of a member (or a nested archive) at `first` sector of an archive at `base`,
// computed in unsigned 32 bits as the format defines.
constexpr uint32_t SectorStart(uint32_t base, uint32_t first) { return base + first * 2048u; }

}  // namespace archive_internal
