// OpenArchive and the whole-member helpers ReadArchiveFile and ReadArchiveText.
#include <cstdlib>

#include "archive/archive.h"
#include "archive/archive_internal.h"
#include "archive/saf_format.h"
#include "lib/assert.h"

IArchive* OpenArchive(const std::filesystem::path& path) {
    uint8_t flags[2];
    {
        archive_internal::ScopedFile file{port::OpenFileForRandomRead(path)};
        if (file.handle == port::kNoFile) return nullptr;
        if (port::ReadFile(file.handle, flags, sizeof flags) != sizeof flags) return nullptr;
    }
    switch (saf::VersionOf(saf::ReadLe16(flags))) {
        case 5: return CreateArchive5(path, 0);
        case 6: return CreateArchive6(path, 0);
    }
    lib::AssertFailed("(\"未対応のSAF形式\",0)", "archive", 1792);
    return nullptr;
}

namespace {

// Opens the member's reader and gives the buffer for its content plus `extra` bytes
// (the caller's, or a new one of std::malloc); null when either fails.  A buffer of its
// own is freed with the read unless Release hands it to the caller, so a decompression
// that throws leaks nothing.
struct WholeRead {
    lib::Ref<ICompressedFile> reader;
    unsigned char* buffer = nullptr;
    ArchiveBuffer<unsigned char> owned;

    WholeRead(IArchive* archive, std::u16string_view path, void* given, uint64_t extra)
        : reader(archive->OpenCompressed(path)) {
        if (!reader) return;
        if (!given) owned.reset(static_cast<unsigned char*>(std::malloc(reader->GetSize() + extra)));
        buffer = given ? static_cast<unsigned char*>(given) : owned.get();
    }

    // The buffer, now the caller's.
    unsigned char* Release() {
        owned.release();
        return buffer;
    }
};

}  // namespace

void* ReadArchiveFile(IArchive* archive, std::u16string_view path, void* buffer, uint64_t* size) {
    WholeRead read(archive, path, buffer, 0);
    if (!read.buffer) return nullptr;
    read.reader->Decompress(read.buffer);
    if (size) *size = read.reader->GetSize();
    return read.Release();
}

char* ReadArchiveText(IArchive* archive, std::u16string_view path, void* buffer, uint64_t* length) {
    WholeRead read(archive, path, buffer, 1);
    if (!read.buffer) return nullptr;
    uint64_t written = read.reader->Decompress(read.buffer);
    read.buffer[written] = '\0';
    if (length) *length = written;
    return reinterpret_cast<char*>(read.Release());
}
