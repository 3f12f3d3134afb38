// archive/lzss.h — the LZSS method of packed version-6 members (flag bit 1).
//
// Conventions shared by the coder and the decoder (fixed by the format):
//   - a ring of 4096 bytes, initially all 0, whose write position starts at 4078
//     (4096 - 18) and advances with every output byte.  The coders of the format only
//     promise zeros in the first 4078 slots; the last 18 are zero here as well, so a
//     stream that reads them before they are written decodes the same every time;
//   - a flag byte governs the next eight items, least significant bit first: 1 is a
//     literal byte, 0 a reference of two bytes b0 b1 to ring position
//     b0 | ((b1 & 0xF0) << 4) of length (b1 & 0x0F) + 3 (3 to 18), copied byte by byte so
//     a reference may overlap the bytes it produces;
//   - decoding ends when the input runs out at any read (a reference with one byte left
//     is dropped) or when the output bound is reached.
// Each call has its own state; both functions may run on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr size_t kLzssRingSize = 4096;
inline constexpr size_t kLzssMaxMatch = 18;
inline constexpr size_t kLzssMinMatch = 3;
inline constexpr size_t kLzssRingStart = kLzssRingSize - kLzssMaxMatch;

// Decodes `input` into `output`, writing at most `outputSize` bytes; returns the bytes
// written.
size_t LzssDecode(const unsigned char* input, size_t inputSize, unsigned char* output,
                  size_t outputSize);

// Codes `input` so that LzssDecode with an output bound of `inputSize` gives it back.
std::vector<unsigned char> LzssEncode(const unsigned char* input, size_t inputSize);
