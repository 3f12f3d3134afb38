// archive/saf5.h — CArchive5, the reader of version-5 .saf archives (32-byte records with
// 20-byte names; packed members are always zlib).  The whole index is read at creation
// and the file closed again; every member opens the file anew.  The operations on the
// index are CSafArchive's.
#pragma once

#include <filesystem>

#include "archive/saf_archive.h"

class CArchive5 : public CSafArchive {
public:
    CArchive5(std::filesystem::path path, uint32_t base);
    // Reads the index at the base offset; false when the file or the index cannot be read.
    bool Load();

    IArchiveFile* OpenFile(std::u16string_view path) override;
    IArchive* OpenSubArchive(std::u16string_view path) override;

private:
    ~CArchive5() override = default;
    archive_internal::PackMethod PackedMemberMethod() const override { return archive_internal::PackMethod::Zlib; }

    std::filesystem::path m_path;    // the archive file
    uint32_t m_nBase;                // position of the header in the file
};
