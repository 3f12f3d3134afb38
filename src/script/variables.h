// script/variables.h — the script variables: the store the script changes and the
// snapshot a save stores.
//
// A table is an ordered multimap from a 32-bit key (a hash of the upper-cased name, see
// VariableKey) to integer records; records with equal keys stay in creation order.  For
// names of ASCII characters the key depends on the first character alone, so records are
// ordered by first character, then by creation: the order saves list them in.  Records
// live in the 16-byte fixed heap.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace TextScript {

struct VariableRecord {
    static void* operator new(size_t size);
    static void operator delete(void* block);

    VariableRecord(uint32_t key, std::u16string_view name, int32_t value);
    ~VariableRecord();
    VariableRecord(const VariableRecord&) = delete;
    VariableRecord& operator=(const VariableRecord&) = delete;

    std::u16string_view Name() const { return m_pName; }

    char16_t* m_pName;  // owned, NUL-terminated; as first given
    uint32_t m_nKey;
    int32_t m_nValue;   // arithmetic wraps modulo 2^32
};
static_assert(sizeof(VariableRecord) <= 16, "a variable record fills one block of the 16-byte heap");

// The key of a name: over the bytes of its upper-cased UTF-16LE form up to the first zero
// byte, key = rotl(key, 1) + byte × 0x12345678.
uint32_t VariableKey(std::u16string_view name);

// The number an operand text starting with a digit stands for: value × 10 + (c − '0') for
// every character, wrapping modulo 2^32.
int32_t ReadNumber(std::u16string_view text);

class VariableTable {
public:
    using Map = std::multimap<uint32_t, VariableRecord*>;

    VariableTable();
    ~VariableTable();
    VariableTable(const VariableTable&) = delete;
    VariableTable& operator=(const VariableTable&) = delete;

    // The first record of that name ignoring case, or null.
    VariableRecord* Find(std::u16string_view name) const;
    // A new record placed after every record with the same key.
    VariableRecord* Insert(std::u16string_view name, int32_t value);
    // Creates the variable with value 0 unless the name begins with a digit or exists.
    void Ensure(std::u16string_view name);
    VariableRecord* FindOrCreate(std::u16string_view name);
    // A number when `operand` begins with a digit, else the variable's value or `fallback`.
    int32_t ValueOf(std::u16string_view operand, int32_t fallback) const;
    void Clear();
    // Replaces the contents with a copy of `other`, in order.
    void CopyFrom(const VariableTable& other);

    size_t Size() const { return m_records.size(); }
    // Changes whenever records are deleted, so a record found earlier may be kept (its
    // address stays valid) while the generation is the same.  Never 0.
    uint32_t Generation() const { return m_nGeneration; }
    Map::const_iterator begin() const { return m_records.begin(); }
    Map::const_iterator end() const { return m_records.end(); }

private:
    // Hash and equality of names ignoring the case of ASCII letters.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view name) const;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::u16string_view a, std::u16string_view b) const;
    };

    Map m_records;
    uint32_t m_nGeneration = 1;
    // Name -> the first record of that name in store order: the answer of Find without a
    // walk along the records that share a key (all names with the same first letter).
    std::unordered_map<std::u16string_view, VariableRecord*, NameHash, NameEqual> m_byName;
};

// The program's variable store, and the snapshot taken at each page break.
VariableTable& VariableStore();
VariableTable& VariableSnapshot();
// Copies the store into the snapshot.
void TakeVariableSnapshot();

}  // namespace TextScript
