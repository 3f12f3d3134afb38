// Fuzzes the readers of stored save values with arbitrary bytes, as a damaged or foreign
// save.dat would hand them over:
//   - a name list yields non-empty names, never more of them than there are bytes;
//   - a variable list that reads back whole encodes and reads back to as many variables
//     with the same values;
//   - a comment field of 36 bytes without a terminator reads as at most 36 bytes;
//   - cutting code page 932 text keeps a prefix within the limit that ends on a character.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "game/save_values.h"
#include "lib/text.h"

namespace {

void CheckNameList(std::span<const uint8_t> value) {
    const auto names = game::DecodeNameList(value);
    if (names.size() > value.size()) std::abort();
    for (const auto& name : names)
        if (name.empty()) std::abort();
}

void CheckVariables(std::span<const uint8_t> value) {
    TextScript::VariableTable table;
    if (!game::DecodeVariables(value, table)) return;
    std::string bytes;
    std::u16string refused;
    if (game::EncodeVariables(table, bytes, refused) != game::VariableListFault::None) return;
    TextScript::VariableTable again;
    if (!game::DecodeVariables({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, again)) std::abort();
    // Bytes that are not code page 932 come back as '?', which may reorder the names
    // (the table orders them by a hash of the name), so the values are compared as a set.
    if (again.Size() != table.Size()) std::abort();
    std::vector<int32_t> before, after;
    for (const auto& [key, record] : table) before.push_back(record->m_nValue);
    for (const auto& [key, record] : again) after.push_back(record->m_nValue);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before != after) std::abort();
}

void CheckComment(std::span<const uint8_t> value) {
    char field[game::kCommentBytes] = {};
    std::memcpy(field, value.data(), std::min(value.size(), sizeof field));
    if (game::ReadComment(field).size() > sizeof field) std::abort();
}

void CheckCut(std::string_view bytes) {
    const size_t limit = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 40;
    const std::string_view kept = lib::CutCp932(bytes, limit);
    if (kept.size() > limit || kept != bytes.substr(0, kept.size())) std::abort();
    size_t at = 0;
    while (at < kept.size()) at += lib::IsCp932LeadByte(static_cast<unsigned char>(kept[at])) ? 2 : 1;
    if (at != kept.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> value(data, size);
    CheckNameList(value);
    CheckVariables(value);
    CheckComment(value);
    CheckCut({reinterpret_cast<const char*>(data), size});
    return 0;
}
