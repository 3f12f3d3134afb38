/*
 * Serves byte ranges of an archive member as memory views made through the member's own file
 * object. Map drops the previous view, checks the range against the member's size, then maps from
 * the archive file, or leaves the work to the member file when that has no handle.
 */
#include "archive/mapping_file.h"

#include "lib/assert.h"

CMappingFile::CMappingFile(IArchiveFile* file)
    : m_pFile(file), m_hMap(port::kNoMapping), m_nStart(0), m_pView(nullptr) {
    // At member offset 0 the file position is the member's start in the archive file, which Map
    // adds to each offset.
    m_pFile->Seek(0, kSeekBegin);
    m_nStart = m_pFile->GetFilePosition();
    if (m_pFile->GetHandle() != port::kNoFile) m_hMap = m_pFile->CreateMapping();
}

CMappingFile::~CMappingFile() {
    Unmap();
    port::CloseFileMapping(m_hMap);
}

HRESULT CMappingFile::QueryInterface(const IID& iid, void** object) {
    if (object && iid == IID_IArchiveFile) {
        *object = lib::Ref<IArchiveFile>::Share(m_pFile.get()).Detach();
        return S_OK;
    }
    return CComImpl<IMappingFile>::QueryInterface(iid, object);
}

uint64_t CMappingFile::GetSize() { return m_pFile->GetSize(); }

void CMappingFile::Unmap() {
    if (m_pView) m_pFile->UnmapView(m_pView);
    m_pView = nullptr;
}

const void* CMappingFile::Map(uint64_t offset, uint32_t count) {
    Unmap();
    uint64_t size = GetSize();
    // Only the member's own bytes are mapped: past the end of the file a view would fault.
    if (offset > size) return nullptr;
    uint64_t length = count ? count : size - offset;
    // Comparing with the remainder avoids offset + count, which could overflow for a huge offset.
    if (length > size - offset) return nullptr;
    if (m_pFile->GetHandle() == port::kNoFile) {
        m_pView = m_pFile->MapView(port::kNoMapping, offset, static_cast<size_t>(length));
        return m_pView;
    }
    if (m_hMap == port::kNoMapping) {
        lib::AssertFailed("m_hMap!=NULL", "archive", 566);
        return nullptr;
    }
    uint64_t begin = static_cast<uint64_t>(m_nStart) + offset;
    uint64_t granularity = port::MappingGranularity();
    // With granularity 4096, start 6144 and offset 100, begin is 6244 and aligned 4096; the view
    // is 2148 bytes longer than asked and the result points 2148 bytes into it.
    uint64_t aligned = begin / granularity * granularity;
    m_pView = m_pFile->MapView(m_hMap, aligned, static_cast<size_t>(begin + length - aligned));
    if (!m_pView) return nullptr;
    return static_cast<const unsigned char*>(m_pView) + (begin - aligned);
}

IMappingFile* CMappingFile::Clone() {
    IArchiveFile* file = m_pFile->Clone();
    return file ? new CMappingFile(file) : nullptr;
}
