// archive/saf6.h — the readers of version-6 .saf archives (16-byte records and a block of
// NUL-terminated names; packed members are zlib, or LZSS when flag bit 1 is set).
//   CArchive6Base  the version-6 index (the operations on it are CSafArchive's);
//   CArchive6      the archive file and its base offset: opening members and nested
//                  archives.
// The whole index is read at creation and the file closed again; every member opens the
// file anew.
#pragma once

#include <filesystem>

#include "archive/saf_archive.h"

class CArchive6Base : public CSafArchive {
protected:
    CArchive6Base() : CSafArchive(saf::DotDirectory::IsRoot) {}
    ~CArchive6Base() override = default;
    // Reads the header and index at `base` of `file`; false when they cannot be read
    // whole or the names block reaches past the end of the file.
    bool LoadIndex(port::FileHandle file, uint32_t base);
    // LZSS when the header's flags say so, otherwise zlib.
    archive_internal::PackMethod PackedMemberMethod() const override;

    uint16_t m_nCount = 0;     // header: entry count
    uint32_t m_nNamesSize = 0; // header: size of the names block
};

class CArchive6 : public CArchive6Base {
public:
    CArchive6(std::filesystem::path path, uint32_t base);
    // Reads the index at the base offset; false when the file or the index cannot be read.
    bool Load();

    IArchiveFile* OpenFile(std::u16string_view path) override;
    IArchive* OpenSubArchive(std::u16string_view path) override;

private:
    ~CArchive6() override = default;

    std::filesystem::path m_path;  // the archive file
    uint32_t m_nBase;              // position of the header in the file
};
