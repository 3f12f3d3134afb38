// archive/saf_index.h — the decoded index of a .saf archive and its name lookup, shared by
// the version-5 and version-6 readers.
//
// The index is built once and read-only afterwards, so any number of threads may look
// names up at the same time.  Lookups never allocate and never read outside the tables,
// whatever ranges the archive declares.
//
// Lookup rule: a path is walked one directory component at a time; at each level the
// component is searched among the `count` entries from `first` of the current range, in
// index order, ignoring the case of ASCII and full-width Latin letters, and the first
// match wins (its first/count become the next range, whether or not it is a directory).
// Instead of scanning each range, a hash table maps every case-folded name to the
// ascending list of entries bearing it; the first match in a range is then the first
// entry of that list at or after `first`, found by binary search, which is exactly what
// the scan would return, for any range, in about the time of one hash probe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"

namespace saf {

// One decoded entry.  For a directory, unpackedSize holds the child count.
struct SafIndexEntry {
    uint32_t nameStart;      // index of the name in the wide names block
    uint32_t nameLength;
    uint32_t first;
    uint32_t storedSize;
    uint32_t unpackedSize;
    bool isDirectory;
    bool hasName;            // false for the root and for names outside the names block
};

// How a directory part of exactly "./" is read.
enum class DotDirectory {
    IsRoot,         // version 6: "./x.png" is the root's x.png
    IsComponent,    // version 5: "." is searched like any other name
};

class SafIndex {
public:
    static constexpr int64_t kNotFound = -1;

    // Makes room for `count` entries whose names total about `nameUnits` characters.
    void Reserve(size_t count, size_t nameUnits);
    // Appends an entry (in index order) whose name is given in code page 932; the name
    // is ignored when hasName is false.
    void Add(std::string_view name, bool hasName, uint32_t first, uint32_t storedSize,
             uint32_t unpackedSize, bool isDirectory);
    // Builds the name table; call once after the last Add.
    void Finish();

    size_t Count() const { return m_entries.size(); }
    const SafIndexEntry& Entry(size_t index) const { return m_entries[index]; }
    std::u16string_view Name(size_t index) const;

    // The index of the entry `path` names, or kNotFound.
    int64_t Find(std::u16string_view path, DotDirectory dot) const;
    // Appends every file, depth first in index order, with `/`-joined paths.
    void Enumerate(ArchiveFileList& list) const;

private:
    // One folded name: an entry bearing it and the ascending list of all that do.
    struct NameGroup {
        uint32_t sample;
        uint32_t postingsBegin;   // in m_postings
        uint32_t postingsCount;
    };
    // A slot of the open-addressing table (size a power of two): the name's hash, so
    // most probes touch nothing else, and its group.
    struct Bucket {
        uint32_t hash;
        uint32_t group;           // kEmpty when unused
    };
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

    const NameGroup* FindGroup(std::u16string_view name, uint32_t hash) const;
    // The slot holding `name`, or the empty slot where it would go.
    size_t ProbeSlot(std::u16string_view name, uint32_t hash) const;
    int64_t FindInRange(std::u16string_view name, uint32_t first, uint32_t count) const;
    bool RangeFits(uint32_t first, uint32_t count) const;

    std::vector<SafIndexEntry> m_entries;
    std::u16string m_names;               // every name, each followed by a NUL
    std::vector<Bucket> m_buckets;
    std::vector<NameGroup> m_groups;
    std::vector<uint32_t> m_postings;     // entry indices, grouped by name, ascending in a group
    std::vector<uint32_t> m_hashes;       // while building: the folded hash of each entry
};

// Letter case as lookups ignore it: ASCII and full-width Latin capitals fold to small.
constexpr char16_t FoldNameCase(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'\uFF21' && c <= u'\uFF3A')) return c + 0x20;
    return c;
}
bool NamesEqualIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace saf
