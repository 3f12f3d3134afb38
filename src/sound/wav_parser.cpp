// sound/wav_parser.cpp — the RIFF WAVE chunk walk (see wav_parser.h).
#include "sound/wav_parser.h"

#include <cstring>

namespace sound {
namespace {

constexpr size_t kRiffHeaderBytes = 12;   // "RIFF", size, "WAVE"
constexpr size_t kChunkHeaderBytes = 8;   // identifier, size
constexpr uint32_t kMinFmtBytes = 14;     // format tag .. block align
constexpr uint32_t kPcmFmtBytes = 16;     // .. and bits per sample

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
bool IsTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// The format of a "fmt " chunk.  A 14-byte chunk has no bits-per-sample field; it is
// then derived from the block align.
WAVEFORMATEX ReadFormat(const uint8_t* chunk, uint32_t size) {
    WAVEFORMATEX format{};
    format.wFormatTag = Le16(chunk);
    format.nChannels = Le16(chunk + 2);
    format.nSamplesPerSec = Le32(chunk + 4);
    format.nAvgBytesPerSec = Le32(chunk + 8);
    format.nBlockAlign = Le16(chunk + 12);
    if (size >= kPcmFmtBytes) {
        format.wBitsPerSample = Le16(chunk + 14);
    } else if (format.nChannels != 0) {
        format.wBitsPerSample = static_cast<uint16_t>(format.nBlockAlign / format.nChannels * 8);
    }
    return format;
}

}  // namespace

bool ParseWave(const void* image, size_t size, ParsedWave& wave) {
    const auto* bytes = static_cast<const uint8_t*>(image);
    if (!bytes || size < kRiffHeaderBytes || !IsTag(bytes, "RIFF") || !IsTag(bytes + 8, "WAVE")) return false;

    const uint8_t* fmt = nullptr;
    uint32_t fmtSize = 0;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    size_t offset = kRiffHeaderBytes;
    while (size - offset >= kChunkHeaderBytes && !(fmt && data)) {
        const uint8_t* header = bytes + offset;
        uint32_t chunkSize = Le32(header + 4);
        offset += kChunkHeaderBytes;
        if (chunkSize > size - offset) return false;   // the chunk claims more than there is
        if (!fmt && IsTag(header, "fmt ")) {
            fmt = bytes + offset;
            fmtSize = chunkSize;
        } else if (!data && IsTag(header, "data")) {
            data = bytes + offset;
            dataSize = chunkSize;
        }
        offset += chunkSize;
        if (chunkSize & 1) {
            if (offset == size) break;   // the pad byte of the last chunk may be missing
            ++offset;
        }
    }
    if (!fmt || fmtSize < kMinFmtBytes || !data) return false;

    wave.format = ReadFormat(fmt, fmtSize);
    wave.samples = data;
    const uint16_t blockAlign = wave.format.nBlockAlign;
    wave.sampleBytes = blockAlign ? dataSize - dataSize % blockAlign : dataSize;
    return true;
}

}  // namespace sound
