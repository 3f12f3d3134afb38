// archive/mapping_file.h — CMappingFile, a read-only memory view of a member's stored
// bytes.  It holds its member file and a mapping object over the whole archive file, and
// at most one view at a time: each Map replaces the previous view, and the address it
// returns stays valid until the next Map or the destruction.  Views start on the mapping
// granularity (the page size), so any byte range of a member maps without copying.
#pragma once

#include "archive/archive.h"
#include "lib/ref.h"

class CMappingFile : public CComImpl<IMappingFile> {
public:
    // Takes over the caller's reference to `file`.
    explicit CMappingFile(IArchiveFile* file);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint64_t GetSize() override;
    const void* Map(uint64_t offset, uint32_t count) override;
    IMappingFile* Clone() override;

private:
    ~CMappingFile() override;
    void Unmap();

    lib::Ref<IArchiveFile> m_pFile;   // the member file
    port::MappingHandle m_hMap;     // owned
    int64_t m_nStart;               // member start in the archive file
    const void* m_pView;            // the current view, or null
};
