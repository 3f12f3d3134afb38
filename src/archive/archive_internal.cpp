/*
 * Turns an index entry into objects a caller can read. A member gets a descriptor of its own and a
 * stream bounded to its byte range, and a whole-content reader or a mapping wrapper is then laid
 * over that stream. References are handed on at each step, so a step that fails has to release
 * what it was given.
 */
#include "archive/archive_internal.h"

#include "archive/archive_file.h"
#include "archive/compressed_file.h"
#include "archive/mapping_file.h"
#include "archive/saf_format.h"

namespace archive_internal {

IArchiveFile* OpenMemberFile(IArchive* owner, const std::filesystem::path& file, uint64_t start,
                             uint64_t size, std::u16string_view path) {
    port::FileHandle handle = port::OpenFileForRandomRead(file);
    if (handle == port::kNoFile) return nullptr;
    int64_t fileSize = port::GetFileSize(handle);
    if (fileSize < 0 || start + size > static_cast<uint64_t>(fileSize)) {
        port::CloseFile(handle);
        return nullptr;
    }
    // CArchiveFile adopts this reference without adding one, so it is taken only here, after the
    // failure returns.
    owner->AddRef();
    return new CArchiveFile(owner, std::u16string(path), handle, static_cast<int64_t>(start),
                            static_cast<int64_t>(size));
}

ICompressedFile* WrapMember(IArchiveFile* file, uint64_t unpackedSize, PackMethod method) {
    lib::Ref<IArchiveFile> member(file);   // a reader takes a reference of its own
    ICompressedFile* result = nullptr;
    uint64_t stored = file->GetSize();
    if (unpackedSize == 0)
        result = new CFlatFile(file);
    else if (method == PackMethod::Zlib && saf::PlausibleZlibSize(stored, unpackedSize))
        result = new CZipFile(file, unpackedSize);
    else if (method == PackMethod::Lzss && saf::PlausibleLzssSize(stored, unpackedSize))
        result = new CEggFile(file, unpackedSize);
    // Still null when the declared size is implausible for the stored bytes, which stops such an
    // entry before a caller allocates GetSize bytes for it.
    return result;
}

bool IsPackedEntry(const saf::SafIndex& index, int64_t found) {
    return found != saf::SafIndex::kNotFound && index.Entry(found).unpackedSize != 0;
}

ICompressedFile* OpenPackedEntry(IArchive* archive, const saf::SafIndex& index, int64_t found,
                                 std::u16string_view path, PackMethod method) {
    if (found == saf::SafIndex::kNotFound) return nullptr;
    // This looks the path up again; `found` serves only to read the unpacked size.
    IArchiveFile* file = archive->OpenFile(path);
    return file ? WrapMember(file, index.Entry(found).unpackedSize, method) : nullptr;
}

IMappingFile* OpenMappingOf(IArchive* archive, std::u16string_view path) {
    IArchiveFile* file = archive->OpenFile(path);
    return file ? new CMappingFile(file) : nullptr;
}

ArchiveFileList& EnumerateInto(const saf::SafIndex& index, ArchiveFileList& list) {
    list.clear();
    try {
        index.Enumerate(list);
    } catch (...) {
        // Swapping with a temporary also frees the memory of a partial list, which clear would
        // keep.
        ArchiveFileList().swap(list);
        throw;
    }
    return list;
}

}  // namespace archive_internal
