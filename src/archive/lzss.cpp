#include "archive/lzss.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kRingMask = kLzssRingSize - 1;

// The ring slot output byte `k` is written to.
constexpr size_t RingSlotOf(size_t k) { return (kLzssRingStart + k) & kRingMask; }

// Copies a reference of `length` bytes found `distance` bytes back (1 .. 4096) to
// out[at].  Instead of keeping a ring, the decoder reads the output it already wrote:
// ring slot s holds the latest output byte whose slot is s, and a slot nothing was
// written to yet still holds its initial 0.
void CopyReference(unsigned char* out, size_t at, size_t distance, size_t length) {
    if (distance > at) {
        for (size_t i = 0; i < length; ++i) {
            size_t from = at + i;
            out[from] = from >= distance ? out[from - distance] : 0;
        }
    } else if (distance >= length) {
        std::memcpy(out + at, out + at - distance, length);
    } else {
        for (size_t i = 0; i < length; ++i) out[at + i] = out[at + i - distance];
    }
}

// Hash chains over the last 4096 positions for the coder.
constexpr size_t kHashBits = 13;
constexpr uint32_t kNoPosition = 0xFFFFFFFFu;
constexpr int kMaxChain = 48;

uint32_t Hash3(const unsigned char* p) {
    uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

size_t LzssDecode(const unsigned char* input, size_t inputSize, unsigned char* output,
                  size_t outputSize) {
    size_t in = 0, out = 0;
    unsigned flags = 0;
    while (out < outputSize) {
        flags >>= 1;
        if (!(flags & 0x100)) {
            if (in >= inputSize) break;
            flags = input[in++] | 0xFF00u;
        }
        if (flags & 1) {
            if (in >= inputSize) break;
            output[out++] = input[in++];
            continue;
        }
        if (inputSize - in < 2) break;
        size_t position = input[in] | ((input[in + 1] & 0xF0u) << 4);
        size_t length = (input[in + 1] & 0x0Fu) + kLzssMinMatch;
        in += 2;
        size_t distance = (RingSlotOf(out) - position) & kRingMask;
        if (distance == 0) distance = kLzssRingSize;  // the slot about to be overwritten
        length = std::min(length, outputSize - out);
        CopyReference(output, out, distance, length);
        out += length;
    }
    return out;
}

std::vector<unsigned char> LzssEncode(const unsigned char* input, size_t inputSize) {
    std::vector<unsigned char> coded;
    coded.reserve(inputSize + inputSize / 8 + 16);
    std::vector<uint32_t> head(size_t{1} << kHashBits, kNoPosition);
    std::vector<uint32_t> previous(kLzssRingSize, kNoPosition);
    auto insert = [&](size_t pos) {
        if (pos + kLzssMinMatch > inputSize) return;
        uint32_t h = Hash3(input + pos);
        previous[pos & kRingMask] = head[h];
        head[h] = static_cast<uint32_t>(pos);
    };

    size_t flagAt = 0;
    int items = 8;
    size_t pos = 0;
    while (pos < inputSize) {
        if (items == 8) {
            flagAt = coded.size();
            coded.push_back(0);
            items = 0;
        }
        // Longest earlier match within the ring (distance below 4096 keeps the source
        // bytes in the ring while the reference is copied).
        size_t bestLength = 0, bestFrom = 0;
        size_t limit = std::min(kLzssMaxMatch, inputSize - pos);
        if (limit >= kLzssMinMatch) {
            uint32_t candidate = head[Hash3(input + pos)];
            for (int chain = 0; chain < kMaxChain && candidate != kNoPosition; ++chain) {
                if (candidate >= pos || pos - candidate >= kLzssRingSize) break;
                size_t length = 0;
                while (length < limit && input[candidate + length] == input[pos + length]) ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestFrom = candidate;
                    if (length == limit) break;
                }
                uint32_t next = previous[candidate & kRingMask];
                if (next != kNoPosition && next >= candidate) break;  // the chain wrapped
                candidate = next;
            }
        }
        if (bestLength >= kLzssMinMatch) {
            size_t slot = RingSlotOf(bestFrom);
            coded.push_back(static_cast<unsigned char>(slot & 0xFF));
            coded.push_back(static_cast<unsigned char>(((slot >> 4) & 0xF0) | (bestLength - kLzssMinMatch)));
            for (size_t i = 0; i < bestLength; ++i) insert(pos + i);
            pos += bestLength;
        } else {
            coded[flagAt] |= static_cast<unsigned char>(1u << items);
            coded.push_back(input[pos]);
            insert(pos);
            ++pos;
        }
        ++items;
    }
    return coded;
}
