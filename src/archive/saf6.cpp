/*
 * Reads a version-6 index, whose fixed-size records point into a separate block of names, and
 * opens members and nested archives from it. CreateArchive6 makes the object and calls Load, which
 * opens the file and hands it to LoadIndex. LoadIndex checks the declared sizes, reads both
 * tables, unscrambles them if flagged and fills m_index. Later lookups use that index, while the
 * path and base say where member data lies.
 */
#include "archive/saf6.h"

#include <cstring>
#include <vector>

#include "archive/archive_internal.h"
#include "archive/saf_format.h"

using namespace archive_internal;

namespace {

// The name at `offset` of the names block: up to its NUL, or to the end of the block.
std::string_view NameAt(const std::vector<uint8_t>& names, uint32_t offset) {
    // Needs offset below names.size(): a larger one would wrap the unsigned remainder that bounds
    // the search. LoadIndex tests this before calling.
    const char* start = reinterpret_cast<const char*>(names.data()) + offset;
    const void* end = std::memchr(start, 0, names.size() - offset);
    size_t length = end ? static_cast<const char*>(end) - start : names.size() - offset;
    return {start, length};
}

}  // namespace

bool CArchive6Base::LoadIndex(port::FileHandle file, uint32_t base) {
    int64_t fileSize = port::GetFileSize(file);
    if (fileSize < 0 || port::SetFilePointer(file, base, port::FileOrigin::Begin) < 0) return false;
    uint8_t header[saf::kSaf6HeaderSize];
    if (port::ReadFile(file, header, sizeof header) != sizeof header) return false;
    m_wFlags = saf::ReadLe16(header);
    m_nCount = saf::ReadLe16(header + 2);
    m_nNamesSize = saf::ReadLe32(header + 4);

    // The names block size comes from the file: check it against the file before
    // allocating anything for it.
    uint64_t tablesSize = uint64_t{m_nCount} * sizeof(saf::SAF6ENTRY) + m_nNamesSize;
    // With 100 entries and 1500 bytes of names, 8 + 1600 + 1500 = 3108 bytes must lie between base
    // and the end of the file. The sum is 64-bit because the names size alone can come close to 4
    // GiB.
    if (base + sizeof header + tablesSize > static_cast<uint64_t>(fileSize)) return false;
    std::vector<uint8_t> records(size_t{m_nCount} * sizeof(saf::SAF6ENTRY));
    std::vector<uint8_t> names(m_nNamesSize);
    if (port::ReadFile(file, records.data(), records.size()) != records.size()) return false;
    if (port::ReadFile(file, names.data(), names.size()) != names.size()) return false;
    // Each table has its own mask sequence starting at position 0, so the two are unscrambled
    // separately, and before any field is read.
    if (m_wFlags & saf::kFlagScrambled) {
        saf::ScrambleSaf6Entries(records.data(), records.size());
        saf::ScrambleSaf6Names(names.data(), names.size());
    }

    m_index.Reserve(m_nCount, names.size());
    for (size_t i = 0; i < m_nCount; ++i) {
        const uint8_t* record = records.data() + i * sizeof(saf::SAF6ENTRY);
        uint32_t nameField = saf::ReadLe32(record + offsetof(saf::SAF6ENTRY, name));
        // A name field of 0x80000010 is a directory whose name starts at offset 16 of the block.
        uint32_t offset = nameField & saf::kSaf6NameOffsetMask;
        // The root's name is never read; a name outside the block names nothing.
        bool hasName = i != 0 && offset < names.size();
        // An entry without a usable name is still added, so the positions of later entries keep
        // matching the child indexes stored in directories.
        m_index.Add(hasName ? NameAt(names, offset) : std::string_view(), hasName,
                    saf::ReadLe32(record + offsetof(saf::SAF6ENTRY, first)),
                    saf::ReadLe32(record + offsetof(saf::SAF6ENTRY, storedSize)),
                    saf::ReadLe32(record + offsetof(saf::SAF6ENTRY, unpackedSize)),
                    (nameField & saf::kSaf6DirectoryBit) != 0);
    }
    m_index.Finish();
    return true;
}

PackMethod CArchive6Base::PackedMemberMethod() const {
    // The choice is made once per archive from the header flags; the records hold no method of
    // their own.
    return m_wFlags & saf::kFlagLzss ? PackMethod::Lzss : PackMethod::Zlib;
}

CArchive6::CArchive6(std::filesystem::path path, uint32_t base) : m_path(std::move(path)), m_nBase(base) {}

bool CArchive6::Load() {
    ScopedFile file{port::OpenFileForRandomRead(m_path)};
    // The handle is tested first, so LoadIndex only ever gets an open file.
    return file.handle != port::kNoFile && LoadIndex(file.handle, m_nBase);
}

IArchiveFile* CArchive6::OpenFile(std::u16string_view path) { return OpenMemberIn(m_path, m_nBase, path); }

IArchive* CArchive6::OpenSubArchive(std::u16string_view path) {
    std::optional<uint32_t> start = NestedArchiveStart(m_nBase, path);
    return start ? CreateArchive6(m_path, *start) : nullptr;
}

IArchive* CreateArchive6(const std::filesystem::path& path, uint32_t base) {
    lib::Ref<CArchive6> archive(new CArchive6(path, base));
    return archive->Load() ? archive.Detach() : nullptr;
}
