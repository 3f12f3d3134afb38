// game/assets/sound_files.cpp — Ogg Vorbis and WAVE writers (see sound_files.h).
#include "sound_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace orvessa {

namespace {

// Writes sample buffers out as complete Ogg Vorbis or WAVE files. For Ogg the samples become
// packets, the packets pages and the pages file bytes, with all the state in one encoder object.
// Its calls have a fixed order: headers first, then the samples from start to end, then one empty
// feed that closes the stream. Both writers check the file on opening and again after closing, so
// a write that fails in between is reported at the end.
constexpr int kSerial = 0x4F52;   // any fixed number keeps the output reproducible
constexpr size_t kChunkFrames = 4096;

void WritePage(std::ofstream& out, const ogg_page& page) {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

// The encoder's state for one file, freed in reverse order of its making.
class VorbisEncoder {
public:
    VorbisEncoder(const Pcm& pcm, float quality) {
        vorbis_info_init(&m_info);
        if (vorbis_encode_init_vbr(&m_info, pcm.channels, pcm.rate, quality) != 0) {
            // A constructor that throws never gets its destructor run, so the one structure set up
            // so far is cleared here.
            vorbis_info_clear(&m_info);
            throw std::runtime_error("libvorbisenc refuses the format");
        }
        vorbis_comment_init(&m_comment);
        vorbis_comment_add_tag(&m_comment, "ENCODER", "orvessa-assets");
        vorbis_analysis_init(&m_dsp, &m_info);
        vorbis_block_init(&m_dsp, &m_block);
        ogg_stream_init(&m_stream, kSerial);
    }
    ~VorbisEncoder() {
        ogg_stream_clear(&m_stream);
        vorbis_block_clear(&m_block);
        vorbis_dsp_clear(&m_dsp);
        vorbis_comment_clear(&m_comment);
        vorbis_info_clear(&m_info);
    }
    // The library structures hold pointers to memory they own, so a copy would free it a second
    // time.
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    void WriteHeaders(std::ofstream& out) {
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&m_dsp, &m_comment, &identification, &comments, &codebooks);
        ogg_stream_packetin(&m_stream, &identification);
        ogg_stream_packetin(&m_stream, &comments);
        ogg_stream_packetin(&m_stream, &codebooks);
        // Flushing forces out pages that are not yet full, so the audio packets begin on a fresh
        // page after the headers.
        ogg_page page;
        while (ogg_stream_flush(&m_stream, &page) != 0) WritePage(out, page);
    }

    // Hands `frames` frames from `pcm` at `first` to the encoder (0 frames: the end).
    void Feed(const Pcm& pcm, size_t first, size_t frames, std::ofstream& out) {
        if (frames > 0) {
            // The encoder wants one array per channel, so the interleaved samples are split: in
            // stereo, with first = 4096, frame 1 of channel 1 comes from sample 8195.
            float** buffer = vorbis_analysis_buffer(&m_dsp, int(frames));
            for (size_t f = 0; f < frames; ++f)
                for (int c = 0; c < pcm.channels; ++c)
                    buffer[c][f] = pcm.samples[(first + f) * size_t(pcm.channels) + size_t(c)];
        }
        // A count of zero tells the encoder that the stream has ended, so it must be sent once
        // only, after the last samples.
        vorbis_analysis_wrote(&m_dsp, int(frames));
        Drain(out);
    }

private:
    // Runs after every feed and takes out whatever blocks are ready. Only full pages are written,
    // until the packet that ends the stream releases the rest.
    void Drain(std::ofstream& out) {
        while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
            vorbis_analysis(&m_block, nullptr);
            vorbis_bitrate_addblock(&m_block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&m_dsp, &packet) != 0) {
                ogg_stream_packetin(&m_stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&m_stream, &page) != 0) WritePage(out, page);
            }
        }
    }

    vorbis_info m_info;
    vorbis_comment m_comment;
    vorbis_dsp_state m_dsp;
    vorbis_block m_block;
    ogg_stream_state m_stream;
};

std::ofstream OpenOutput(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    return out;
}

void CloseOutput(std::ofstream& out, const std::string& path) {
    // Closing writes out what is still buffered, so the check has to follow it to notice a full
    // disk.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

void PutLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
    // The lowest byte goes first whatever the machine's own order: 44100 is AC44 in hexadecimal
    // and becomes 44 AC 00 00.
    for (int i = 0; i < bytes; ++i) out.put(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteOgg(const Pcm& pcm, const std::string& path, float quality) {
    std::ofstream out = OpenOutput(path);
    VorbisEncoder encoder(pcm, quality);
    encoder.WriteHeaders(out);
    const size_t frames = pcm.Frames();
    // The last chunk is cut to what is left: 10000 frames go in as 4096, 4096 and 1808.
    for (size_t first = 0; first < frames; first += kChunkFrames)
        encoder.Feed(pcm, first, std::min(kChunkFrames, frames - first), out);
    encoder.Feed(pcm, frames, 0, out);
    CloseOutput(out, path);
}

void WriteWav(const Pcm& pcm, const std::string& path) {
    std::ofstream out = OpenOutput(path);
    const uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
    out.write("RIFF", 4);
    // The 36 bytes are "WAVE" (4), the format chunk (24) and the data chunk's head (8). With 1000
    // samples dataBytes is 2000 and this field 2036.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);   // PCM
    PutLittleEndian(out, uint32_t(pcm.channels), 2);
    PutLittleEndian(out, uint32_t(pcm.rate), 4);
    PutLittleEndian(out, uint32_t(pcm.rate * pcm.channels * 2), 4);
    PutLittleEndian(out, uint32_t(pcm.channels * 2), 2);
    PutLittleEndian(out, 16, 2);
    out.write("data", 4);
    PutLittleEndian(out, dataBytes, 4);
    // Clamping before scaling keeps loud samples from wrapping round: 1.5 becomes 32767. Negative
    // values keep their two's complement form in the low two bytes, the only ones written.
    for (float s : pcm.samples) PutLittleEndian(out, uint32_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))), 2);
    CloseOutput(out, path);
}

}  // namespace orvessa
