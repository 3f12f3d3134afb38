// archive/saf6.h — the readers of version-6 .saf archives (16-byte records and a block of
// NUL-terminated names; packed members are zlib, or LZSS when flag bit 1 is set).
//   CArchive6Base  the index and every operation that needs no file;
//   CArchive6      the archive file and its base offset: opening members and nested
//                  archives.
// The whole index is read at creation and the file closed again; every member opens the
// file anew.
#pragma once

#include <filesystem>

#include "archive/archive.h"
#include "archive/saf_index.h"

class CArchive6Base : public CComImpl<IArchive> {
public:
    bool Exists(std::u16string_view path) override;
    IMappingFile* OpenMapping(std::u16string_view path) override;
    ArchiveFileList& EnumFiles(ArchiveFileList& list) override;
    IArchive* GetArchive() override;
    bool IsCompressed(std::u16string_view path) override;
    ICompressedFile* OpenCompressed(std::u16string_view path) override;

protected:
    CArchive6Base() = default;
    ~CArchive6Base() override = default;
    // Reads the header and index at `base` of `file`; false when they cannot be read
    // whole or the names block reaches past the end of the file.
    bool LoadIndex(port::FileHandle file, uint32_t base);
    int64_t Find(std::u16string_view path) const;

    saf::SafIndex m_index;     // the decoded entries with their wide names
    uint16_t m_wFlags = 0;     // header: flags word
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
