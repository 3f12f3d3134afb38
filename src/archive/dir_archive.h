// archive/dir_archive.h — CDirArchive, a plain folder served as an archive, so a scenario
// can be edited without repacking.  Members are the files below the folder; none is
// packed, and EnumFiles lists nothing.
//
// Member paths stay inside the folder: a path that is absolute or has a ".." component
// names nothing.  Letter case is matched as the packed archives match it: a path that
// does not exist as written is looked up component by component ignoring the case of
// ASCII and full-width Latin letters (among several such names the one that sorts first
// wins), so scripts written against the packed archives find their files here too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "archive/archive.h"

class CDirArchive : public CComImpl<IArchive> {
public:
    // `root` is absolute and ends with a separator.
    explicit CDirArchive(std::string root);

    bool Exists(std::u16string_view path) override;
    IArchiveFile* OpenFile(std::u16string_view path) override;
    IMappingFile* OpenMapping(std::u16string_view path) override;
    IArchive* OpenSubArchive(std::u16string_view path) override;
    ArchiveFileList& EnumFiles(ArchiveFileList& list) override;
    IArchive* GetArchive() override;
    bool IsCompressed(std::u16string_view path) override;
    ICompressedFile* OpenCompressed(std::u16string_view path) override;

private:
    ~CDirArchive() override = default;
    // The file-system path a member path names, if an object exists there.
    std::optional<std::filesystem::path> Resolve(std::u16string_view path) const;

    std::string m_strRoot;   // the folder's absolute path with a trailing separator
};
