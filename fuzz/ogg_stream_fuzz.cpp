// Fuzzes opening an Ogg member and reading it as a channel does, played once and looping:
// no crash, no endless decode, the channel's counters stay within the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <ogg/ogg.h>

#include "sound/stream.h"

// libvorbisfile 1.3.7 itself leaks a few bytes (its list of stream serial numbers) when a
// stream's headers fail to open: a plain ov_fopen of such a file leaks the same.  The
// leak is the library's; leaks of our own objects still show.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

namespace {

// A member held in memory.
class MemoryReader : public CComImpl<sound::IStreamReader> {
public:
    MemoryReader(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}
    bool Open(const std::u16string&) override { return true; }
    int Close() override { return 1; }
    uint32_t Read(void* buffer, uint32_t bytes) override {
        if (m_nPos >= m_nSize) return 0;
        uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(bytes, m_nSize - m_nPos));
        std::memcpy(buffer, m_pData + m_nPos, count);
        m_nPos += count;
        return count;
    }
    int64_t Seek(int64_t distance, int origin) override {
        int64_t base = origin == sound::kStreamBegin ? 0 : origin == sound::kStreamCurrent ? m_nPos : m_nSize;
        int64_t target = base + distance;
        if (target < 0) return -1;
        m_nPos = static_cast<uint64_t>(target);
        return target;
    }
    int64_t Tell() override { return static_cast<int64_t>(m_nPos); }
    uint64_t GetSize() override { return m_nSize; }

private:
    const uint8_t* m_pData;
    uint64_t m_nSize;
    uint64_t m_nPos = 0;
};

// Sets the checksum of every whole page, so mutations inside a page reach the decoder
// instead of ending at the page's CRC check.
void FixPageChecksums(std::vector<uint8_t>& bytes) {
    constexpr size_t kHeader = 27;
    size_t at = 0;
    while (at + kHeader <= bytes.size()) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        size_t segments = bytes[at + 26];
        size_t headerLength = kHeader + segments;
        if (at + headerLength > bytes.size()) break;
        size_t bodyLength = 0;
        for (size_t i = 0; i < segments; ++i) bodyLength += bytes[at + kHeader + i];
        if (at + headerLength + bodyLength > bytes.size()) break;
        ogg_page page{bytes.data() + at, static_cast<long>(headerLength), bytes.data() + at + headerLength,
                      static_cast<long>(bodyLength)};
        ogg_page_checksum_set(&page);
        at += headerLength + bodyLength;
    }
}

void ReadAsChannel(sound::CStreamControl_Ogg* control, bool loop) {
    sound::SoundChannel channel{};
    channel.m_nPlayId = -1;
    channel.m_Format = control->GetFormat();
    control->ComputeBufferSize(&channel);
    if (loop) channel.m_nFlags |= sound::kChannelLoop;
    control->Rewind(&channel);
    std::vector<uint8_t> segment(8192, 0xAA);
    for (int i = 0; i < 64; ++i) {
        std::fill(segment.begin(), segment.end(), 0xAA);
        uint32_t decoded = control->Read(&channel, segment.data(), static_cast<uint32_t>(segment.size()));
        if (decoded > segment.size() || channel.m_nRemaining < 0) __builtin_trap();
        if (channel.m_nRemaining > static_cast<int>(channel.m_nTotalBytes)) __builtin_trap();
        if (!loop && (channel.m_nFlags & sound::kChannelDataEnded)) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    FixPageChecksums(bytes);
    auto* control = new sound::CStreamControl_Ogg(new MemoryReader(bytes.data(), bytes.size()));
    if (control->Open(u"member.ogg")) {
        const sound::WAVEFORMATEX& format = control->GetFormat();
        if (format.nChannels == 0 || format.nSamplesPerSec == 0) __builtin_trap();
        ReadAsChannel(control, false);
        ReadAsChannel(control, true);
    }
    control->Release();
    return 0;
}
