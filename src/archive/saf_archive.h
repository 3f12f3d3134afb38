// archive/saf_archive.h — CSafArchive, what the readers of both .saf versions share: the
// decoded index, the name lookup, every operation that needs nothing but the index, and
// the opening of members and nested archives once the reader names its file.
//   CArchive5      (saf5.h)  version 5
//   CArchive6Base  (saf6.h)  version 6 without a file; CArchive6 adds the file
// The index is read whole at creation and never changes, so lookups need no lock.
#pragma once

#include <filesystem>
#include <optional>

#include "archive/archive.h"
#include "archive/archive_internal.h"
#include "archive/saf_index.h"

class CSafArchive : public CComImpl<IArchive> {
public:
    bool Exists(std::u16string_view path) override;
    IMappingFile* OpenMapping(std::u16string_view path) override;
    ArchiveFileList& EnumFiles(ArchiveFileList& list) override;
    IArchive* GetArchive() override;
    bool IsCompressed(std::u16string_view path) override;
    ICompressedFile* OpenCompressed(std::u16string_view path) override;

protected:
    explicit CSafArchive(saf::DotDirectory dotDirectory) : m_dotDirectory(dotDirectory) {}
    ~CSafArchive() override = default;

    // How this version codes its packed members.
    virtual archive_internal::PackMethod PackedMemberMethod() const = 0;

    int64_t Find(std::u16string_view path) const;
    // OpenFile for an archive whose header lies at `base` of `file`.
    IArchiveFile* OpenMemberIn(const std::filesystem::path& file, uint32_t base, std::u16string_view path);
    // Where the nested archive `path` of an archive at `base` starts; none when not found.
    std::optional<uint32_t> NestedArchiveStart(uint32_t base, std::u16string_view path) const;

    saf::SafIndex m_index;     // the decoded entries with their wide names
    uint16_t m_wFlags = 0;     // the header's flags word

private:
    saf::DotDirectory m_dotDirectory;   // how this version reads a "./" part
};
