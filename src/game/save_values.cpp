// game/save_values.cpp — encoding and bounded decoding of the stored lists and texts.
#include "game/save_values.h"

#include <cstring>

#include "lib/text.h"

namespace game {
namespace {

// The bytes of `value` from `at` up to the next zero byte (or the end); `at` moves past
// the zero.
std::string_view NextName(std::span<const uint8_t> value, size_t& at, bool& terminated) {
    const char* begin = reinterpret_cast<const char*>(value.data()) + at;
    // Needs `at` <= value.size(), since the unsigned subtraction would wrap; the step below keeps
    // this true by passing the zero only when one was found.
    const size_t left = value.size() - at;
    const void* zero = std::memchr(begin, 0, left);
    terminated = zero != nullptr;
    const size_t length = terminated ? static_cast<const char*>(zero) - begin : left;
    at += terminated ? length + 1 : length;
    return {begin, length};
}

}  // namespace

void CopyResumeItem(RESUMEITEM& to, const RESUMEITEM& from) {
    const auto* source = reinterpret_cast<const uint8_t*>(&from);
    auto* target = reinterpret_cast<uint8_t*>(&to);
    // Zeroing first supplies the terminator and clears what follows a short name, so `to` and
    // `from` must be different records. The loop stops at index 30, leaving byte 31 zero.
    std::memset(target, 0, sizeof(RESUMEITEM));
    for (size_t i = 0; i + 1 < sizeof(RESUMEITEM) && source[i] != 0; ++i) target[i] = source[i];
}

bool EncodeNameList(std::span<const std::u16string> names, std::string& out, std::u16string& refused) {
    std::string bytes;
    for (const std::u16string& name : names) {
        const std::string narrow = lib::Utf16ToCp932(name);
        // The limit counts converted bytes, not characters: 16 two-byte characters make 32 bytes
        // and are refused.
        if (narrow.size() > kMaxListNameBytes) {
            refused = name;
            return false;
        }
        bytes += narrow;
        bytes += '\0';
    }
    bytes += '\0';
    // `out` is assigned only here, so a refused list leaves the caller's string as it was.
    out = std::move(bytes);
    return true;
}

std::vector<std::u16string> DecodeNameList(std::span<const uint8_t> value) {
    std::vector<std::u16string> names;
    size_t at = 0;
    bool terminated = true;
    while (at < value.size()) {
        const std::string_view name = NextName(value, at, terminated);
        // An empty name is the list's closing zero; bytes after it are ignored. A last name cut
        // off before its zero is still kept, as `terminated` is not checked here.
        if (name.empty()) break;
        names.push_back(lib::Cp932ToUtf16(name));
    }
    return names;
}

VariableListFault EncodeVariables(const TextScript::VariableTable& variables, std::string& out,
                                  std::u16string& refused) {
    std::string bytes;
    for (const auto& [key, record] : variables) {
        const std::string name = lib::Utf16ToCp932(record->Name());
        if (name.size() > kMaxVariableNameBytes) {
            refused = std::u16string(record->Name());
            return VariableListFault::NameTooLong;
        }
        // Room for this record and the list's final zero.
        if (bytes.size() + name.size() + 1 + sizeof(int32_t) + 1 > kMaxVariableBytes) {
            refused = std::u16string(record->Name());
            return VariableListFault::ListTooLarge;
        }
        bytes += name;
        bytes += '\0';
        const int32_t value = record->m_nValue;
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    bytes += '\0';
    out = std::move(bytes);
    return VariableListFault::None;
}

bool DecodeVariables(std::span<const uint8_t> value, TextScript::VariableTable& out) {
    out.Clear();
    if (value.empty()) return false;
    size_t at = 0;
    while (at < value.size()) {
        bool terminated = false;
        const std::string_view name = NextName(value, at, terminated);
        if (name.empty()) return true;
        // The name must have its zero and four bytes must follow; with "A", a zero and two bytes
        // left, decoding fails. Records read before the break stay in `out`, so the caller must
        // heed the result.
        if (!terminated || value.size() - at < sizeof(int32_t)) return false;
        int32_t number;
        // Names vary in length, so the number may lie unaligned; memcpy reads it from any address.
        std::memcpy(&number, value.data() + at, sizeof number);
        at += sizeof number;
        out.Insert(lib::Cp932ToUtf16(name), number);
    }
    return true;  // the final zero is missing after a whole record: nothing is lost
}

void WriteComment(char (&field)[kCommentBytes], std::u16string_view comment) {
    std::memset(field, 0, sizeof field);
    const std::string narrow = lib::Utf16ToCp932(comment);
    // `kept` points into `narrow`, which must outlive the copy. At most 32 of the 36 zeroed bytes
    // are filled, so a terminator always remains.
    const std::string_view kept = lib::CutCp932(narrow, kCommentTextBytes);
    std::memcpy(field, kept.data(), kept.size());
}

std::string ReadComment(const char (&field)[kCommentBytes]) {
    const void* zero = std::memchr(field, 0, sizeof field);
    const size_t length = zero ? static_cast<const char*>(zero) - field : sizeof field;
    return std::string(field, length);
}

}  // namespace game
