/*
 * Holds the script's integer variables in tables that index the same records twice: a multimap by
 * key, which owns them and fixes their order, and a hash map from name to the first record of that
 * name, which answers lookups. Insert and CopyFrom fill both, and Clear empties both and moves the
 * generation on, so a caller can tell that a pointer it kept is stale.
 */
#include "script/variables.h"

#include <bit>
#include <cstring>
#include <new>

#include "lib/ascii_case.h"
#include "script/script_heaps.h"

namespace TextScript {

void* VariableRecord::operator new(size_t size) {
    if (void* block = VariableHeap().Allocate(size)) return block;
    throw std::bad_alloc();
}

void VariableRecord::operator delete(void* block) { VariableHeap().Free(block); }

VariableRecord::VariableRecord(uint32_t key, std::u16string_view name, int32_t value)
    : m_pName(new char16_t[name.size() + 1]), m_nKey(key), m_nValue(value) {
    std::memcpy(m_pName, name.data(), name.size() * sizeof(char16_t));
    m_pName[name.size()] = 0;
}

VariableRecord::~VariableRecord() { delete[] m_pName; }

uint32_t VariableKey(std::u16string_view name) {
    uint32_t key = 0;
    for (char16_t c : name) {
        char16_t upper = lib::AsciiUpper(c);
        for (uint32_t byte : {uint32_t(upper & 0xFF), uint32_t(upper >> 8)}) {
            // The high byte of an ASCII character is zero, so such a name ends here after one
            // character: "abc" and "Axe" both give 0x41 * 0x12345678 = 0x9F49F478 modulo 2^32.
            if (byte == 0) return key;
            key = std::rotl(key, 1) + byte * 0x12345678u;
        }
    }
    return key;
}

int32_t ReadNumber(std::u16string_view text) {
    uint32_t value = 0;
    // Characters after the first are not checked to be digits: "12a" gives 12 * 10 + (0x61 - 0x30)
    // = 169.
    for (char16_t c : text) value = value * 10 + (uint32_t(c) - 0x30);
    return static_cast<int32_t>(value);
}

namespace {

bool BeginsWithDigit(std::u16string_view text) { return !text.empty() && text[0] >= u'0' && text[0] <= u'9'; }

}  // namespace

VariableTable::VariableTable() {
    VariableHeap();  // the heap is made first so that it outlives every table
}

VariableTable::~VariableTable() { Clear(); }

size_t VariableTable::NameHash::operator()(std::u16string_view name) const {
    size_t hash = 14695981039346656037ull;  // FNV-1a over the upper-cased characters
    // Must fold case just as NameEqual does, or equal names could land in different buckets.
    for (char16_t c : name) hash = (hash ^ lib::AsciiUpper(c)) * 1099511628211ull;
    return hash;
}

bool VariableTable::NameEqual::operator()(std::u16string_view a, std::u16string_view b) const {
    return lib::EqualsIgnoreCase(a, b);
}

VariableRecord* VariableTable::Find(std::u16string_view name) const {
    auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

VariableRecord* VariableTable::Insert(std::u16string_view name, int32_t value) {
    uint32_t key = VariableKey(name);
    auto* record = new VariableRecord(key, name, value);
    m_records.emplace(key, record);       // multimap insertion goes after equal keys
    // The map's key is a view of the record's own text, not of the caller's, so it lasts as long
    // as the record.
    m_byName.try_emplace(record->Name(), record);  // a later record of the same name stays hidden
    return record;
}

void VariableTable::Ensure(std::u16string_view name) {
    if (!BeginsWithDigit(name) && !Find(name)) Insert(name, 0);
}

VariableRecord* VariableTable::FindOrCreate(std::u16string_view name) {
    if (VariableRecord* record = Find(name)) return record;
    return Insert(name, 0);
}

int32_t VariableTable::ValueOf(std::u16string_view operand, int32_t fallback) const {
    if (BeginsWithDigit(operand)) return ReadNumber(operand);
    const VariableRecord* record = Find(operand);
    return record ? record->m_nValue : fallback;
}

void VariableTable::Clear() {
    // Zero is skipped on wrap-around because script nodes start with generation 0, meaning nothing
    // cached yet.
    if (++m_nGeneration == 0) m_nGeneration = 1;
    // Goes before the deletes, since its keys point into the records' names.
    m_byName.clear();
    for (auto& [key, record] : m_records) delete record;
    m_records.clear();
}

void VariableTable::CopyFrom(const VariableTable& other) {
    // Clearing first would destroy the source of a self-copy.
    if (&other == this) return;
    Clear();
    for (const auto& [key, record] : other.m_records) {
        auto* copy = new VariableRecord(key, record->Name(), record->m_nValue);
        // The source runs in ascending key order, so the end is the right place for each copy and
        // equal keys keep their order.
        m_records.emplace_hint(m_records.end(), key, copy);
        m_byName.try_emplace(copy->Name(), copy);
    }
}

VariableTable& VariableStore() {
    static VariableTable store;
    return store;
}

VariableTable& VariableSnapshot() {
    static VariableTable snapshot;
    return snapshot;
}

void TakeVariableSnapshot() { VariableSnapshot().CopyFrom(VariableStore()); }

}  // namespace TextScript
