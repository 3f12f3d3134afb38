#include "archive/saf_index.h"

#include "archive/saf_format.h"
#include "lib/text.h"

#include <algorithm>
#include <cstring>

namespace saf {
namespace {

// FNV-1a over the case-folded UTF-16 units, with a final mix: a multiply only carries
// upwards, so without it the low bits that pick a bucket would ignore the high ones.
uint32_t FoldedHash(std::u16string_view name) {
    uint32_t hash = 2166136261u;
    for (char16_t c : name) hash = (hash ^ FoldNameCase(c)) * 16777619u;
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return hash;
}

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Copies `text` into `out` from `used`, cut so that a terminator still fits.
size_t AppendCut(char16_t* out, size_t used, std::u16string_view text) {
    size_t room = kArchivePathCapacity - 1 - used;
    size_t n = std::min(room, text.size());
    std::memcpy(out + used, text.data(), n * sizeof(char16_t));
    return used + n;
}

// Appends a code page 932 name; plain ASCII names (the usual case) skip the converter.
void AppendCp932(std::u16string& out, std::string_view name) {
    for (unsigned char c : name) {
        if (c >= 0x80) {
            out += lib::Cp932ToUtf16(name);
            return;
        }
    }
    size_t at = out.size();
    out.resize(at + name.size());
    for (size_t i = 0; i < name.size(); ++i) out[at + i] = static_cast<unsigned char>(name[i]);
}

}  // namespace

bool NamesEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldNameCase(a[i]) != FoldNameCase(b[i])) return false;
    return true;
}

void SafIndex::Add(std::string_view name, bool hasName, uint32_t first, uint32_t storedSize,
                   uint32_t unpackedSize, bool isDirectory) {
    SafIndexEntry entry{};
    entry.nameStart = static_cast<uint32_t>(m_names.size());
    entry.first = first;
    entry.storedSize = storedSize;
    entry.unpackedSize = unpackedSize;
    entry.isDirectory = isDirectory;
    entry.hasName = hasName;
    if (hasName) AppendCp932(m_names, name);
    entry.nameLength = static_cast<uint32_t>(m_names.size() - entry.nameStart);
    m_hashes.push_back(FoldedHash(std::u16string_view(m_names).substr(entry.nameStart, entry.nameLength)));
    m_names.push_back(u'\0');
    m_entries.push_back(entry);
}

std::u16string_view SafIndex::Name(size_t index) const {
    const SafIndexEntry& entry = m_entries[index];
    return std::u16string_view(m_names).substr(entry.nameStart, entry.nameLength);
}

void SafIndex::Reserve(size_t count, size_t nameUnits) {
    m_entries.reserve(count);
    m_hashes.reserve(count);
    m_names.reserve(nameUnits + count);
}

size_t SafIndex::ProbeSlot(std::u16string_view name, uint32_t hash) const {
    size_t mask = m_buckets.size() - 1;
    size_t slot = hash & mask;
    while (m_buckets[slot].group != kEmpty &&
           !(m_buckets[slot].hash == hash && NamesEqualIgnoringCase(Name(m_groups[m_buckets[slot].group].sample), name)))
        slot = (slot + 1) & mask;
    return slot;
}

void SafIndex::Finish() {
    size_t capacity = 16;
    while (capacity < m_entries.size() * 2) capacity *= 2;
    m_buckets.assign(capacity, Bucket{0, kEmpty});
    m_groups.clear();
    m_groups.reserve(m_entries.size());

    // Give every named entry its group, then lay the groups out one after the other with
    // their entries in index order (a counting sort).
    // The slot of each entry is fetched from memory a few entries before it is probed:
    // the table is too large for the cache and the probes land at random.
    constexpr uint32_t kPrefetchDistance = 16;
    size_t mask = capacity - 1;
    std::vector<uint32_t> groupOf(m_entries.size(), kEmpty);
    for (uint32_t i = 0; i < m_entries.size(); ++i) {
        if (i + kPrefetchDistance < m_entries.size())
            __builtin_prefetch(&m_buckets[m_hashes[i + kPrefetchDistance] & mask]);
        if (!m_entries[i].hasName) continue;
        Bucket& bucket = m_buckets[ProbeSlot(Name(i), m_hashes[i])];
        if (bucket.group == kEmpty) {
            bucket = {m_hashes[i], static_cast<uint32_t>(m_groups.size())};
            m_groups.push_back({i, 0, 0});
        }
        groupOf[i] = bucket.group;
        ++m_groups[bucket.group].postingsCount;
    }
    std::vector<uint32_t>().swap(m_hashes);

    // Each group's list starts after the previous one's; filling in index order keeps
    // each list ascending (postingsCount counts again as the list fills).
    uint32_t begin = 0;
    for (NameGroup& group : m_groups) {
        group.postingsBegin = begin;
        begin += group.postingsCount;
        group.postingsCount = 0;
    }
    m_postings.resize(begin);
    for (uint32_t i = 0; i < m_entries.size(); ++i) {
        if (groupOf[i] == kEmpty) continue;
        NameGroup& group = m_groups[groupOf[i]];
        m_postings[group.postingsBegin + group.postingsCount++] = i;
    }
}

const SafIndex::NameGroup* SafIndex::FindGroup(std::u16string_view name, uint32_t hash) const {
    if (m_buckets.empty()) return nullptr;
    const Bucket& bucket = m_buckets[ProbeSlot(name, hash)];
    return bucket.group == kEmpty ? nullptr : &m_groups[bucket.group];
}

bool SafIndex::RangeFits(uint32_t first, uint32_t count) const {
    return static_cast<uint64_t>(first) + count <= m_entries.size();
}

int64_t SafIndex::FindInRange(std::u16string_view name, uint32_t first, uint32_t count) const {
    if (!RangeFits(first, count) || count == 0) return kNotFound;
    const NameGroup* group = FindGroup(name, FoldedHash(name));
    if (!group) return kNotFound;
    const uint32_t* begin = m_postings.data() + group->postingsBegin;
    const uint32_t* end = begin + group->postingsCount;
    const uint32_t* match = std::lower_bound(begin, end, first);
    if (match == end || *match >= first + count) return kNotFound;
    return *match;
}

int64_t SafIndex::Find(std::u16string_view path, DotDirectory dot) const {
    if (m_entries.empty()) return kNotFound;
    size_t split = path.find_last_of(u"/\\");
    std::u16string_view directory = split == path.npos ? std::u16string_view() : path.substr(0, split + 1);
    std::u16string_view name = split == path.npos ? path : path.substr(split + 1);
    if (dot == DotDirectory::IsRoot && directory.size() == 2 && directory[0] == u'.')
        directory = {};

    uint32_t first = m_entries[0].first;
    uint32_t count = m_entries[0].unpackedSize;
    size_t componentStart = 0;
    for (size_t i = 0; i < directory.size(); ++i) {
        if (!IsSeparator(directory[i])) continue;
        int64_t match = FindInRange(directory.substr(componentStart, i - componentStart), first, count);
        if (match == kNotFound) return kNotFound;
        first = m_entries[match].first;
        count = m_entries[match].unpackedSize;
        componentStart = i + 1;
    }
    return FindInRange(name, first, count);
}

void SafIndex::Enumerate(ArchiveFileList& list) const {
    if (m_entries.empty()) return;
    // Depth first with an explicit stack.  A well-formed tree holds every entry once; an
    // index whose ranges share or loop is cut short: each directory is entered at most
    // once and the walk stops after visiting as many entries as the index holds.
    struct Level {
        uint32_t next, end;
        size_t prefixLength;
    };
    std::vector<bool> entered(m_entries.size(), false);
    std::vector<Level> stack;
    char16_t prefix[kArchivePathCapacity];
    auto enter = [&](uint32_t directory, size_t prefixLength) {
        const SafIndexEntry& entry = m_entries[directory];
        if (entered[directory] || !RangeFits(entry.first, entry.unpackedSize)) return;
        entered[directory] = true;
        stack.push_back({entry.first, entry.first + entry.unpackedSize, prefixLength});
    };
    enter(0, 0);
    size_t budget = m_entries.size();
    while (!stack.empty() && budget > 0) {
        Level& level = stack.back();
        if (level.next == level.end) {
            stack.pop_back();
            continue;
        }
        uint32_t index = level.next++;
        --budget;
        size_t length = AppendCut(prefix, level.prefixLength, Name(index));
        if (m_entries[index].isDirectory) {
            enter(index, AppendCut(prefix, length, u"/"));
            continue;
        }
        ARCHIVEFILEINFO& info = list.emplace_back();
        std::memcpy(info.path, prefix, length * sizeof(char16_t));
        info.path[length] = u'\0';
        info.size = m_entries[index].storedSize;
        info.offset = static_cast<uint64_t>(m_entries[index].first) * kSectorSize;
    }
}

}  // namespace saf
