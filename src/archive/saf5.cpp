#include "archive/saf5.h"

#include <cstring>
#include <memory>
#include <vector>

#include "archive/archive_internal.h"
#include "archive/saf_format.h"

using namespace archive_internal;

namespace {

// The name of a record: bit 7 of the first byte is the directory flag; the name ends at
// the first space or NUL, or runs all 20 bytes.
std::string_view Saf5Name(uint8_t* name) {
    name[0] &= static_cast<uint8_t>(~saf::kSaf5DirectoryBit);
    size_t length = 0;
    while (length < saf::kSaf5NameSize && name[length] != ' ' && name[length] != '\0') ++length;
    return {reinterpret_cast<const char*>(name), length};
}

}  // namespace

CArchive5::CArchive5(std::filesystem::path path, uint32_t base) : m_path(std::move(path)), m_nBase(base) {}

bool CArchive5::Load() {
    ScopedFile file{port::OpenFileForRandomRead(m_path)};
    if (file.handle == port::kNoFile) return false;
    if (port::SetFilePointer(file.handle, m_nBase, port::FileOrigin::Begin) < 0) return false;
    uint8_t header[saf::kSaf5HeaderSize];
    if (port::ReadFile(file.handle, header, sizeof header) != sizeof header) return false;
    m_wFlags = saf::ReadLe16(header);
    size_t count = saf::ReadLe16(header + 2);

    std::vector<uint8_t> records(count * sizeof(saf::SAF5ENTRY));
    if (port::ReadFile(file.handle, records.data(), records.size()) != records.size()) return false;
    if (m_wFlags & saf::kFlagScrambled) saf::ScrambleSaf5Index(records.data(), records.size());

    m_index.Reserve(count, count * saf::kSaf5NameSize);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* record = records.data() + i * sizeof(saf::SAF5ENTRY);
        bool isDirectory = (record[0] & saf::kSaf5DirectoryBit) != 0;
        std::string_view name = Saf5Name(record);
        m_index.Add(name, i != 0, saf::ReadLe32(record + offsetof(saf::SAF5ENTRY, first)),
                    saf::ReadLe32(record + offsetof(saf::SAF5ENTRY, storedSize)),
                    saf::ReadLe32(record + offsetof(saf::SAF5ENTRY, unpackedSize)), isDirectory);
    }
    m_index.Finish();
    return true;
}

int64_t CArchive5::Find(std::u16string_view path) const {
    return m_index.Find(path, saf::DotDirectory::IsComponent);
}

bool CArchive5::Exists(std::u16string_view path) { return Find(path) != saf::SafIndex::kNotFound; }

IArchiveFile* CArchive5::OpenFile(std::u16string_view path) {
    int64_t found = Find(path);
    if (found == saf::SafIndex::kNotFound) return nullptr;
    const saf::SafIndexEntry& entry = m_index.Entry(found);
    return OpenMemberFile(this, m_path, SectorStart(m_nBase, entry.first), entry.storedSize, path);
}

IMappingFile* CArchive5::OpenMapping(std::u16string_view path) { return OpenMappingOf(this, path); }

IArchive* CArchive5::OpenSubArchive(std::u16string_view path) {
    int64_t found = Find(path);
    if (found == saf::SafIndex::kNotFound) return nullptr;
    return CreateArchive5(m_path, SectorStart(m_nBase, m_index.Entry(found).first));
}

ArchiveFileList& CArchive5::EnumFiles(ArchiveFileList& list) { return EnumerateInto(m_index, list); }

IArchive* CArchive5::GetArchive() {
    AddRef();
    return this;
}

bool CArchive5::IsCompressed(std::u16string_view path) { return IsPackedEntry(m_index, Find(path)); }

ICompressedFile* CArchive5::OpenCompressed(std::u16string_view path) {
    return OpenPackedEntry(this, m_index, Find(path), path, PackMethod::Zlib);
}

IArchive* CreateArchive5(const std::filesystem::path& path, uint32_t base) {
    auto* archive = new CArchive5(path, base);
    if (archive->Load()) return archive;
    archive->Release();
    return nullptr;
}
