/*
 * Reads a version-5 index into m_index and opens members and nested archives from it.
 * CreateArchive5 builds the object and runs Load, which must succeed before any lookup makes
 * sense. Load reads the header, reads and unscrambles the records, then adds them in file order,
 * since directories refer to their children by index. A nested archive is another CArchive5 on the
 * same file with a different base.
 */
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
    // Clears the flag in the record itself, so the caller has to read the directory bit before
    // asking for the name. The returned view points into the record buffer.
    name[0] &= static_cast<uint8_t>(~saf::kSaf5DirectoryBit);
    size_t length = 0;
    while (length < saf::kSaf5NameSize && name[length] != ' ' && name[length] != '\0') ++length;
    return {reinterpret_cast<const char*>(name), length};
}

}  // namespace

CArchive5::CArchive5(std::filesystem::path path, uint32_t base)
    : CSafArchive(saf::DotDirectory::IsComponent), m_path(std::move(path)), m_nBase(base) {}

bool CArchive5::Load() {
    ScopedFile file{port::OpenFileForRandomRead(m_path)};
    if (file.handle == port::kNoFile) return false;
    if (port::SetFilePointer(file.handle, m_nBase, port::FileOrigin::Begin) < 0) return false;
    uint8_t header[saf::kSaf5HeaderSize];
    if (port::ReadFile(file.handle, header, sizeof header) != sizeof header) return false;
    m_wFlags = saf::ReadLe16(header);
    size_t count = saf::ReadLe16(header + 2);

    // The 16-bit count keeps this buffer at 65535 × 32 bytes, just under 2 MiB, whatever the
    // header says.
    std::vector<uint8_t> records(count * sizeof(saf::SAF5ENTRY));
    if (port::ReadFile(file.handle, records.data(), records.size()) != records.size()) return false;
    // Key positions count from the first record, so the header is left out and the records are
    // unscrambled in one run.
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

IArchiveFile* CArchive5::OpenFile(std::u16string_view path) { return OpenMemberIn(m_path, m_nBase, path); }

IArchive* CArchive5::OpenSubArchive(std::u16string_view path) {
    std::optional<uint32_t> start = NestedArchiveStart(m_nBase, path);
    return start ? CreateArchive5(m_path, *start) : nullptr;
}

IArchive* CreateArchive5(const std::filesystem::path& path, uint32_t base) {
    // The Ref drops the object when Load fails; on success Detach passes the reference to the
    // caller.
    lib::Ref<CArchive5> archive(new CArchive5(path, base));
    return archive->Load() ? archive.Detach() : nullptr;
}
