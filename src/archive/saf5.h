// archive/saf5.h — CArchive5, the reader of version-5 .saf archives (32-byte records with
// 20-byte names; packed members are always zlib).  The whole index is read at creation
// and the file closed again; every member opens the file anew.
#pragma once

#include <filesystem>

#include "archive/archive.h"
#include "archive/saf_index.h"

class CArchive5 : public CComImpl<IArchive> {
public:
    CArchive5(std::filesystem::path path, uint32_t base);
    // Reads the index at the base offset; false when the file or the index cannot be read.
    bool Load();

    bool Exists(std::u16string_view path) override;
    IArchiveFile* OpenFile(std::u16string_view path) override;
    IMappingFile* OpenMapping(std::u16string_view path) override;
    IArchive* OpenSubArchive(std::u16string_view path) override;
    ArchiveFileList& EnumFiles(ArchiveFileList& list) override;
    IArchive* GetArchive() override;
    bool IsCompressed(std::u16string_view path) override;
    ICompressedFile* OpenCompressed(std::u16string_view path) override;

private:
    ~CArchive5() override = default;
    int64_t Find(std::u16string_view path) const;

    saf::SafIndex m_index;           // the decoded entries
    std::filesystem::path m_path;    // the archive file
    uint32_t m_nBase;                // position of the header in the file
    uint16_t m_wFlags = 0;           // the header's flags word
};
