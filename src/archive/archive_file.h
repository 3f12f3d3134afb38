// archive/archive_file.h — CArchiveFile, the positioned stream over one member's stored
// bytes.  It owns a file descriptor of its own (so members are read independently, from
// any thread) and holds a reference to the archive it came from.
//
// Positions run from 0 to size - 1 relative to the member start.  Seek never leaves that
// range: a refused move returns -1 and keeps the position; origin kSeekEnd counts from the
// last byte, so Seek(0, kSeekEnd) is size - 1.  Reading can still bring the position to
// size (the end), where Seek(0, kSeekCurrent) is refused but Tell answers size.
#pragma once

#include <string>

#include "archive/archive.h"
#include "lib/ref.h"

class CArchiveFile : public CComImpl<IArchiveFile> {
public:
    // Takes ownership of `file` and one reference to `archive`; moves the file pointer to
    // `start`, the member's first byte.
    CArchiveFile(IArchive* archive, std::u16string path, port::FileHandle file, int64_t start,
                 int64_t size);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint64_t GetSize() override;
    int64_t Seek(int64_t offset, int origin) override;
    int64_t Tell() override;
    uint64_t Read(void* buffer, uint64_t count) override;
    IArchiveFile* Clone() override;
    port::FileHandle GetHandle() override;
    int64_t GetFilePosition() override;
    port::MappingHandle CreateMapping() override;
    const void* MapView(port::MappingHandle mapping, uint64_t offset, size_t count) override;
    void UnmapView(const void* view) override;

private:
    ~CArchiveFile() override;

    lib::Ref<IArchive> m_pArchive;   // the archive this member belongs to
    std::u16string m_strPath;    // the member path given to OpenFile
    port::FileHandle m_hFile;    // owned
    int64_t m_nStart;            // member start in the file
    int64_t m_nSize;             // member size
};
