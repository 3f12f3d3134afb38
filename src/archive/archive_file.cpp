#include "archive/archive_file.h"

CArchiveFile::CArchiveFile(IArchive* archive, std::u16string path, port::FileHandle file,
                           int64_t start, int64_t size)
    : m_pArchive(archive), m_strPath(std::move(path)), m_hFile(file), m_nStart(start), m_nSize(size) {
    port::SetFilePointer(m_hFile, m_nStart, port::FileOrigin::Begin);
}

CArchiveFile::~CArchiveFile() {
    port::CloseFile(m_hFile);
}

HRESULT CArchiveFile::QueryInterface(const IID& iid, void** object) {
    if (object && iid == IID_IArchive) {
        *object = lib::Ref<IArchive>::Share(m_pArchive.get()).Detach();
        return S_OK;
    }
    return CComImpl<IArchiveFile>::QueryInterface(iid, object);
}

uint64_t CArchiveFile::GetSize() { return static_cast<uint64_t>(m_nSize); }

int64_t CArchiveFile::Seek(int64_t offset, int origin) {
    int64_t from;
    switch (origin) {
        case kSeekBegin:
            from = 0;
            break;
        case kSeekCurrent:
            from = Tell();
            if (from < 0) return -1;
            break;
        case kSeekEnd:
            if (offset > 0) return -1;
            from = m_nSize - 1;
            break;
        default:
            return -1;
    }
    // An offset so far out that the sum overflows is as much outside as any other.
    int64_t target;
    if (__builtin_add_overflow(from, offset, &target) || target < 0 || target >= m_nSize) return -1;
    int64_t moved = port::SetFilePointer(m_hFile, m_nStart + target, port::FileOrigin::Begin);
    return moved < 0 ? -1 : moved - m_nStart;
}

int64_t CArchiveFile::Tell() {
    int64_t position = port::GetFilePointer(m_hFile);
    return position < 0 ? -1 : position - m_nStart;
}

uint64_t CArchiveFile::Read(void* buffer, uint64_t count) {
    int64_t position = Tell();
    if (position < 0 || position >= m_nSize) return 0;
    uint64_t left = static_cast<uint64_t>(m_nSize - position);
    return port::ReadFile(m_hFile, buffer, count < left ? count : left);
}

IArchiveFile* CArchiveFile::Clone() {
    IArchiveFile* clone = m_pArchive->OpenFile(m_strPath);
    if (!clone) return nullptr;
    int64_t position = Seek(0, kSeekCurrent);
    if (position > 0) {
        clone->Seek(position, kSeekBegin);
    } else if (position < 0 && m_nSize > 0 && Tell() >= m_nSize) {
        // At the member's end the current-position query refuses; the clone is put at the
        // end as well (on the last byte, then past it by reading it), so it stays inside
        // the member and reads nothing more, like this file.
        unsigned char last;
        clone->Seek(0, kSeekEnd);
        clone->Read(&last, 1);
    }
    return clone;
}

port::FileHandle CArchiveFile::GetHandle() { return m_hFile; }

int64_t CArchiveFile::GetFilePosition() { return port::GetFilePointer(m_hFile); }

port::MappingHandle CArchiveFile::CreateMapping() { return port::CreateFileMapping(m_hFile); }

const void* CArchiveFile::MapView(port::MappingHandle mapping, uint64_t offset, size_t count) {
    return port::MapFileView(mapping, offset, count);
}

void CArchiveFile::UnmapView(const void* view) { port::UnmapFileView(view); }
