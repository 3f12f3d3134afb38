// Shared by the archive fuzz targets: the input written to a scratch file of this process
// (the readers open archives by path), and a walk over everything an archive offers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "archive/archive.h"

namespace fuzz {

inline const std::filesystem::path& ScratchPath() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tamsel-fuzz-" + std::to_string(std::random_device{}()) + ".saf");
    return path;
}

inline void WriteScratch(const uint8_t* data, size_t size) {
    std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Reads every listed member whole, through a stream and a view, and looks a few paths up.
inline void Exercise(IArchive* archive, int depth) {
    static const char16_t* const kPaths[] = {u"a", u"A/b", u"./a", u".\\x.png", u"x/y/z", u"", u"/", u"a//b"};
    for (const char16_t* path : kPaths) {
        archive->Exists(path);
        archive->IsCompressed(path);
    }
    ArchiveFileList files;
    archive->EnumFiles(files);
    for (const ARCHIVEFILEINFO& file : files) {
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
                Exercise(nested, depth - 1);
                nested->Release();
            }
    }
}

}  // namespace fuzz
