/*
 * Answers the archive operations shared by both versions from the loaded index. Paths go through
 * Find, which applies the version's "./" rule, and the resulting entry number leads to the
 * member's place, size and packing. The derived readers supply the file, the base and the packing
 * method.
 */
#include "archive/saf_archive.h"

using namespace archive_internal;

int64_t CSafArchive::Find(std::u16string_view path) const { return m_index.Find(path, m_dotDirectory); }

bool CSafArchive::Exists(std::u16string_view path) { return Find(path) != saf::SafIndex::kNotFound; }

IMappingFile* CSafArchive::OpenMapping(std::u16string_view path) { return OpenMappingOf(this, path); }

ArchiveFileList& CSafArchive::EnumFiles(ArchiveFileList& list) { return EnumerateInto(m_index, list); }

IArchive* CSafArchive::GetArchive() {
    // The caller receives a reference of its own and has to release it.
    AddRef();
    return this;
}

bool CSafArchive::IsCompressed(std::u16string_view path) { return IsPackedEntry(m_index, Find(path)); }

ICompressedFile* CSafArchive::OpenCompressed(std::u16string_view path) {
    return OpenPackedEntry(this, m_index, Find(path), path, PackedMemberMethod());
}

IArchiveFile* CSafArchive::OpenMemberIn(const std::filesystem::path& file, uint32_t base, std::u16string_view path) {
    int64_t found = Find(path);
    // kNotFound is no entry number, so it must be ruled out before Entry is called.
    if (found == saf::SafIndex::kNotFound) return nullptr;
    const saf::SafIndexEntry& entry = m_index.Entry(found);
    return OpenMemberFile(this, file, SectorStart(base, entry.first), entry.storedSize, path);
}

std::optional<uint32_t> CSafArchive::NestedArchiveStart(uint32_t base, std::u16string_view path) const {
    int64_t found = Find(path);
    if (found == saf::SafIndex::kNotFound) return std::nullopt;
    // For an archive at base 4096, an entry with first sector 3 starts at 4096 + 3 × 2048 = 10240,
    // which becomes the nested archive's base.
    return SectorStart(base, m_index.Entry(found).first);
}
