// archive/saf_format.h — the on-disk layout of .saf archives, shared by the readers and by
// saftool, which writes them.  All integers are little-endian.
//
//   offset 0  flags word (16 bits): bit 0 index scrambled, bit 1 (version 6) packed members
//             use LZSS instead of zlib, bits 8-15 the format version (5 or 6)
//   version 5: entry count N (16 bits), then N SAF5ENTRY records
//   version 6: entry count N (16 bits), names block size S (32 bits), N SAF6ENTRY records,
//              then S bytes of NUL-terminated code page 932 names
//
// Entry 0 is the root directory; a directory's children are the `count` entries from its
// `first` index.  A file's data starts at base + first sector × 2048, where base is the
// position of the archive's own flags word in its file (0 unless nested); offsets are
// unsigned 32-bit, so an archive file stays below 4 GiB.
//
// Scrambling XORs each byte of the index with a mask that depends only on its position;
// no key is stored in the file.  The three key streams below are this format's own and
// must never change, or existing archives stop opening.
#pragma once

#include <cstddef>
#include <cstdint>

namespace saf {

inline constexpr uint16_t kFlagScrambled = 0x0001;
inline constexpr uint16_t kFlagLzss = 0x0002;        // version 6 only
inline constexpr int kVersionShift = 8;
inline constexpr uint32_t kSectorSize = 2048;
inline constexpr uint32_t kMaxEntries = 0xFFFF;

constexpr int VersionOf(uint16_t flags) { return flags >> kVersionShift; }
constexpr uint16_t MakeFlags(int version, uint16_t bits) {
    return static_cast<uint16_t>((version << kVersionShift) | bits);
}

inline constexpr size_t kSaf5HeaderSize = 4;
inline constexpr size_t kSaf6HeaderSize = 8;

// A version-5 index record.  The name runs to the first space or NUL (or all 20 bytes);
// bit 7 of its first byte is the directory flag, not part of the name.
struct SAF5ENTRY {
    uint8_t name[20];
    uint32_t first;          // file: first sector; directory: index of the first child
    uint32_t storedSize;     // file: stored bytes; directory: unused
    uint32_t unpackedSize;   // file: size after decompression, 0 when stored; directory: child count
};
static_assert(sizeof(SAF5ENTRY) == 32);
inline constexpr size_t kSaf5NameSize = 20;
inline constexpr uint8_t kSaf5DirectoryBit = 0x80;

// A version-6 index record.
struct SAF6ENTRY {
    uint32_t name;           // bits 0-30: offset of the name in the names block; bit 31: directory
    uint32_t first;
    uint32_t storedSize;
    uint32_t unpackedSize;
};
static_assert(sizeof(SAF6ENTRY) == 16);
inline constexpr uint32_t kSaf6DirectoryBit = 0x80000000u;
inline constexpr uint32_t kSaf6NameOffsetMask = 0x7FFFFFFFu;

// Mask of the type-5 index byte at position p (counted from the first entry): a 60-byte
// stream repeating across entry boundaries.
inline constexpr uint8_t kSaf5IndexKey[60] = {
    0xB8, 0x05, 0xDB, 0xD3, 0x9F, 0xF6, 0x10, 0x80, 0xF9, 0x10, 0x7F, 0xB1, 0x41, 0xC2, 0x12,
    0xFA, 0xDC, 0x73, 0xB2, 0x86, 0xD5, 0x26, 0x74, 0x63, 0xC4, 0x04, 0xCD, 0xC6, 0x82, 0x7D,
    0x2F, 0x0A, 0xC9, 0x36, 0x7A, 0xFD, 0x64, 0x72, 0xD3, 0x0F, 0x1A, 0xF9, 0x66, 0xEF, 0x91,
    0x31, 0x89, 0x02, 0x95, 0x9C, 0x54, 0x92, 0x45, 0xB0, 0x10, 0xD6, 0x64, 0x44, 0x53, 0x1D};

// Mask of the type-6 entry byte at position p: the same 16 masks for every entry.
inline constexpr uint8_t kSaf6EntryKey[16] = {0x61, 0xB4, 0x1B, 0x74, 0xA7, 0x65, 0x34, 0x14,
                                              0xB3, 0xC3, 0x1D, 0x31, 0xE2, 0x4D, 0xC5, 0xC6};

// Mask of the type-6 names-block byte at position p: a function of p's low 8 bits
// (an odd multiplier makes it a permutation of the 256 values, so every mask differs).
constexpr uint8_t Saf6NameMask(size_t p) {
    return static_cast<uint8_t>(((p & 0xFF) * 0x9D + 0x5B) ^ 0xC3);
}

// Scrambling and descrambling are the same XOR.
inline void ScrambleSaf5Index(uint8_t* bytes, size_t count) {
    for (size_t p = 0; p < count; ++p) bytes[p] ^= kSaf5IndexKey[p % sizeof kSaf5IndexKey];
}
inline void ScrambleSaf6Entries(uint8_t* bytes, size_t count) {
    for (size_t p = 0; p < count; ++p) bytes[p] ^= kSaf6EntryKey[p % sizeof kSaf6EntryKey];
}
inline void ScrambleSaf6Names(uint8_t* bytes, size_t count) {
    for (size_t p = 0; p < count; ++p) bytes[p] ^= Saf6NameMask(p);
}

// Little-endian reads and writes of the format's integers.
inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void WriteLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Limits on what an index may declare, checked before anything is allocated: packed
// content is refused beyond 512 MiB, beyond what zlib can produce from the stored bytes
// (1032:1 at most), or beyond what LZSS can (8 references of 18 bytes per 17 input bytes).
inline constexpr uint64_t kMaxUnpackedSize = 512ull << 20;
constexpr bool PlausibleZlibSize(uint64_t stored, uint64_t unpacked) {
    return unpacked <= kMaxUnpackedSize && unpacked <= stored * 1032 + 64;
}
constexpr bool PlausibleLzssSize(uint64_t stored, uint64_t unpacked) {
    return unpacked <= kMaxUnpackedSize && unpacked <= (stored / 17 + 1) * 144;
}

}  // namespace saf
