// Shared by the archive fuzz targets: the input held in an in-memory file of this process
// (the readers open archives by path, and /proc/self/fd/N is one that leaves nothing on
// disk), and a walk over everything an archive offers.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"

namespace fuzz {

inline int ScratchDescriptor() {
    static const int descriptor = [] {
        int fd = memfd_create("tamsel-fuzz.saf", 0);
        if (fd < 0) std::abort();
        return fd;
    }();
    return descriptor;
}

inline const std::filesystem::path& ScratchPath() {
    static const std::filesystem::path path = "/proc/self/fd/" + std::to_string(ScratchDescriptor());
    return path;
}

inline void WriteScratch(const uint8_t* data, size_t size) {
    int fd = ScratchDescriptor();
    if (ftruncate(fd, 0) != 0) std::abort();
    for (size_t done = 0; done < size;) {
        ssize_t written = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (written <= 0) std::abort();
        done += static_cast<size_t>(written);
    }
}

// Members one input walks at most, those of nested archives included.  An index may list
// many members that each name the whole file again, nesting the archive in itself: walking
// every member of every level would open the file members³ times, minutes for one input of
// a few KiB, without reaching any code the first few dozen members do not.
constexpr int kMemberBudget = 64;

// Reads every listed member whole, through a stream and a view, and looks a few paths up,
// while `budget` members remain.
inline void Exercise(IArchive* archive, int depth, int& budget) {
    static const char16_t* const kPaths[] = {u"a", u"A/b", u"./a", u".\\x.png", u"x/y/z", u"", u"/", u"a//b"};
    for (const char16_t* path : kPaths) {
        archive->Exists(path);
        archive->IsCompressed(path);
    }
    ArchiveFileList files;
    archive->EnumFiles(files);
    for (const ARCHIVEFILEINFO& file : files) {
        if (budget-- <= 0) return;
        if (ICompressedFile* reader = archive->OpenCompressed(file.path)) {
            std::vector<uint8_t> content(reader->GetSize());
            reader->Decompress(content.data());
            reader->Release();
        }
        if (IArchiveFile* stream = archive->OpenFile(file.path)) {
            uint8_t buffer[64];
            stream->Seek(-1, kSeekEnd);
            stream->Read(buffer, sizeof buffer);
            if (IArchiveFile* clone = stream->Clone()) clone->Release();
            stream->Release();
        }
        if (IMappingFile* mapping = archive->OpenMapping(file.path)) {
            volatile const uint8_t* bytes = static_cast<const uint8_t*>(mapping->Map(0, 0));
            if (bytes && mapping->GetSize() > 0) (void)bytes[mapping->GetSize() - 1];
            mapping->Release();
        }
        if (depth > 0)
            if (IArchive* nested = archive->OpenSubArchive(file.path)) {
                Exercise(nested, depth - 1, budget);
                nested->Release();
            }
    }
}

inline void Exercise(IArchive* archive, int depth) {
    int budget = kMemberBudget;
    Exercise(archive, depth, budget);
}

}  // namespace fuzz
