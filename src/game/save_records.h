// game/save_records.h — the byte layouts the save database stores: the global record
// COMMONDATA, the slot header SAVEDATA2 with its SYSTEMTIME and five RESUMEITEMs, and the
// limits of the name and variable lists.  Integers are 32-bit little-endian and narrow
// text is code page 932; the records are copied to and from the file byte for byte.
//
// Never change a size or an offset here: every save.dat already written depends on them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace game {

static_assert(std::endian::native == std::endian::little, "records are stored as the machine holds them");

// The local time of a save, field for field as the Windows record holds it.
struct SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;   // 0 = Sunday
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// One piece of the stage a load rebuilds: a kind and a zero-terminated narrow name.
struct RESUMEITEM {
    uint8_t kind;
    char name[31];         // at most 30 bytes and the terminator
};
static_assert(sizeof(RESUMEITEM) == 32);

// The five stage records of a slot, in their stored order.
enum ResumeRecord : int {
    kResumeBackground = 0,  // 0 black, 1 white, 2 layered picture, 3 character picture
    kResumeOverlay = 1,     // 0 none, 1 shown
    kResumeMusic = 2,       // 0 none, 1 playing
    kResumeLoop1 = 3,       // 0 none, 1 played once, 2 looping
    kResumeLoop2 = 4,
    kResumeRecordCount = 5,
};

// Copies a stage record the way a save and a load do: the bytes up to the first zero, the
// kind included (so a record of kind 0 becomes all zeros), at most 31 of them, and the
// last byte always a terminator.
void CopyResumeItem(RESUMEITEM& to, const RESUMEITEM& from);

inline constexpr int kHeroNameChars = 64;        // 63 characters and the terminator
inline constexpr int kReadFlagCount = 16384;
inline constexpr int kPrologueFlag = 16383;      // set once the prologue has been passed

// The row COMMON: what the game remembers across runs.
struct COMMONDATA {
    int32_t LastSaveIndex;                     // list index of the last slot saved to, −1 none
    char16_t HeroName[2][kHeroNameChars];      // first and last part, UTF-16, zero-terminated
    uint8_t ReadFlags[kReadFlagCount / 8];     // flag n: byte n / 8, mask 0x80 >> (n % 8)
};
static_assert(sizeof(COMMONDATA) == 2308);
static_assert(offsetof(COMMONDATA, HeroName) == 4 && offsetof(COMMONDATA, ReadFlags) == 260);

inline constexpr int kCommentBytes = 36;         // field size
inline constexpr int kCommentTextBytes = 32;     // text kept, the rest zero
inline constexpr int kThumbnailWidth = 140;
inline constexpr int kThumbnailHeight = 105;
inline constexpr int kThumbnailStride = 560;     // 32-bit rows padded to 4 bytes
inline constexpr int kThumbnailPixelBytes = 65536;
inline constexpr int kThumbnailHeaderBytes = 40;

// The header of a slot.
struct SAVEDATA2 {
    uint32_t reserved;                               // written 0, never read
    char comment[kCommentBytes];                     // zero-terminated narrow text
    SYSTEMTIME saveTime;                             // local time of the save
    int32_t page;                                    // the page break last passed
    uint8_t thumbnailHeader[kThumbnailHeaderBytes];  // BITMAPINFOHEADER; size 0 = no thumbnail
    uint8_t thumbnail[kThumbnailPixelBytes];         // rows bottom-up, blue green red T
    RESUMEITEM resume[kResumeRecordCount];
};
static_assert(sizeof(SAVEDATA2) == 65796);
static_assert(offsetof(SAVEDATA2, comment) == 4 && offsetof(SAVEDATA2, saveTime) == 40);
static_assert(offsetof(SAVEDATA2, page) == 56 && offsetof(SAVEDATA2, thumbnailHeader) == 60);
static_assert(offsetof(SAVEDATA2, thumbnail) == 100 && offsetof(SAVEDATA2, resume) == 65636);
static_assert(kThumbnailStride * kThumbnailHeight <= kThumbnailPixelBytes);

// The part of a header the dialog's list shows (reserved, comment, save time).
inline constexpr size_t kSlotSummaryBytes = offsetof(SAVEDATA2, page);

// Slot numbers.
inline constexpr int kFirstSlot = 1;
inline constexpr int kLastSlot = 99;
inline constexpr int kSlotCount = 99;
inline constexpr int kNewestQuickSlot = 91;      // quick saves age from 91 to 99
inline constexpr int kOldestQuickSlot = 99;
inline constexpr int kQuickScratchSlot = 100;    // never survives a rotation

// Limits of the stored lists.
inline constexpr size_t kMaxListNameBytes = 31;       // a SCENE or ALBUM name
inline constexpr size_t kMaxVariableNameBytes = 131;  // a variable name
inline constexpr size_t kMaxVariableBytes = 65536;    // the whole variable list

// Page-read flags, most significant bit first.
constexpr bool IsFlagSet(const uint8_t (&flags)[kReadFlagCount / 8], int n) {
    return n >= 0 && n < kReadFlagCount && (flags[n / 8] & (0x80 >> (n % 8))) != 0;
}
constexpr void SetFlag(uint8_t (&flags)[kReadFlagCount / 8], int n) {
    if (n >= 0 && n < kReadFlagCount) flags[n / 8] |= uint8_t(0x80 >> (n % 8));
}

}  // namespace game
