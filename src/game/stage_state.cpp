/*
 * Keeps the stage records in one file-wide array that is read and changed in place through
 * StageRecord. Names go in as code page 932 bytes, cut to fit and zero-filled, and come out as
 * UTF-16.
 */
#include "game/stage_state.h"

#include <cstring>
#include <string>

#include "lib/diag.h"
#include "lib/text.h"

namespace game {
namespace {

RESUMEITEM g_records[kStageRecordCount] = {};

// The length of the longest prefix of `bytes` that fits `limit` bytes without cutting a
// two-byte character in half.
size_t WholeCharacterPrefix(std::string_view bytes, size_t limit) {
    // With a limit of 30, a two-byte character starting after 29 bytes would end at 31, so the
    // result is 29.
    size_t length = 0;
    while (length < bytes.size()) {
        size_t width = lib::IsCp932LeadByte(static_cast<unsigned char>(bytes[length])) ? 2 : 1;
        if (length + width > limit) break;
        length += width;
    }
    return length;
}

}  // namespace

RESUMEITEM& StageRecord(int index) { return g_records[index]; }

void SetStageRecord(int index, uint8_t kind, std::u16string_view name) {
    RESUMEITEM& record = g_records[index];
    std::string bytes = lib::Utf16ToCp932(name);
    size_t length = WholeCharacterPrefix(bytes, kStageNameBytes);
    if (length < bytes.size()) {
        lib::DebugPrintf("stage record %d: the name '%s' is longer than %zu bytes and was cut\n", index,
                         lib::Utf16ToUtf8(name).c_str(), kStageNameBytes);
    }
    record.kind = kind;
    // Clears what a longer earlier name left behind and keeps the last byte zero as terminator.
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, bytes.data(), length);
}

std::u16string StageRecordName(int index) {
    const RESUMEITEM& record = g_records[index];
    // The read stops at the field's end even if no zero byte is found.
    return lib::Cp932ToUtf16(std::string_view(record.name, strnlen(record.name, sizeof record.name)));
}

void ClearStageRecords() { std::memset(g_records, 0, sizeof g_records); }

}  // namespace game
