// tests/sound/sound_fixtures.h — sound fixtures built in code: tones, WAV images, Ogg
// Vorbis files encoded with libvorbisenc, and a tone-level measurement.  Shared by the
// sound tests, the smoke test and the sound benchmark.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sound_fixtures {

inline constexpr double kPi = 3.14159265358979323846;

// `seconds` of a sine of `frequency` Hz (or a sweep from `frequency` to `endFrequency`),
// interleaved over `channels`, amplitude `level` of full scale.
inline std::vector<float> Tone(double frequency, double seconds, int rate, int channels, float level,
                               double endFrequency = 0.0) {
    size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(frames * channels);
    double phase = 0.0;
    for (size_t n = 0; n < frames; ++n) {
        double f = endFrequency > 0.0 ? frequency + (endFrequency - frequency) * n / frames : frequency;
        float value = level * static_cast<float>(std::sin(phase));
        phase += 2.0 * kPi * f / rate;
        for (int c = 0; c < channels; ++c) samples[n * channels + c] = value;
    }
    return samples;
}

// 16-bit little-endian PCM of float samples.
inline std::vector<uint8_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        auto value = static_cast<int16_t>(std::lrint(std::fmax(-1.0, std::fmin(1.0, samples[i])) * 32767.0));
        bytes[2 * i] = static_cast<uint8_t>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }
    return bytes;
}

inline void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}
inline void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body,
                     uint32_t claimedSize) {
    out.insert(out.end(), id, id + 4);
    PutLe32(out, claimedSize);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
}

// A "fmt " chunk body of `bytes` bytes (14, 16 or 18).
inline std::vector<uint8_t> FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t bytes = 16) {
    std::vector<uint8_t> body;
    uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    PutLe16(body, tag);
    PutLe16(body, channels);
    PutLe32(body, rate);
    PutLe32(body, rate * blockAlign);
    PutLe16(body, blockAlign);
    PutLe16(body, bits);
    PutLe16(body, 0);
    body.resize(bytes);
    return body;
}

// A RIFF WAVE image of the given chunks (already encoded with PutChunk).
inline std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    PutLe32(out, static_cast<uint32_t>(chunks.size() + 4));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

// A plain PCM WAV image.
inline std::vector<uint8_t> MakeWav(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& pcm) {
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", FmtBody(1, channels, rate, bits), 16);
    PutChunk(chunks, "data", pcm, static_cast<uint32_t>(pcm.size()));
    return Riff(chunks);
}

// Encodes interleaved float samples as Ogg Vorbis (variable bit rate at `quality`).  Files
// with different `serial` numbers put one behind the other make a chained stream.
inline std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, int channels, int rate,
                                         float quality = 0.5f, int serial = 1234) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) std::abort();
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);   // a fixed serial number: the same bytes every run

    std::vector<uint8_t> out;
    ogg_page page;
    auto append = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page)) append(page);

    const size_t frames = samples.size() / channels;
    const size_t chunk = 1024;
    bool done = false;
    for (size_t start = 0; !done; start += chunk) {
        size_t count = start < frames ? std::min(chunk, frames - start) : 0;
        if (count > 0) {
            float** buffers = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t n = 0; n < count; ++n) {
                for (int c = 0; c < channels; ++c) buffers[c][n] = samples[(start + n) * channels + c];
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) append(page);
                if (ogg_page_eos(&page)) done = true;
            }
        }
        if (count == 0) done = true;
    }
    while (ogg_stream_flush(&stream, &page)) append(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// The 16-bit samples of a raw PCM file as SDL's disk driver writes it (interleaved, this
// machine's byte order); empty when it cannot be read.
inline std::vector<int16_t> ReadPcm16File(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// One line of a smoke program's report: the check, its figure, ok or FAIL; returns `ok`.
inline bool Check(bool ok, const char* what, double value) {
    std::printf("%s %s: %.4f\n", ok ? "ok  " : "FAIL", what, value);
    return ok;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Amplitude (of full scale 1.0) of the `frequency` component of `samples` (one channel,
// `stride` apart), measured with a Hann-windowed Goertzel filter.
inline double ToneAmplitude(const float* samples, size_t count, size_t stride, double frequency, double rate) {
    double coefficient = 2.0 * std::cos(2.0 * kPi * frequency / rate);
    double s1 = 0.0, s2 = 0.0, windowSum = 0.0;
    for (size_t n = 0; n < count; ++n) {
        double window = 0.5 - 0.5 * std::cos(2.0 * kPi * n / (count - 1));
        windowSum += window;
        double s0 = samples[n * stride] * window + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt(std::fmax(power, 0.0)) / windowSum;
}

// The power |X_k|² of bins 0 .. n/2 of a Hann-windowed block of `n` samples (a power of
// two; one channel, `stride` apart), by a radix-2 FFT.  Bin k lies at k × rate / n Hz.
inline std::vector<double> PowerSpectrum(const float* samples, size_t n, size_t stride) {
    std::vector<std::complex<double>> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = samples[i * stride] * (0.5 - 0.5 * std::cos(2.0 * kPi * i / n));
    for (size_t i = 1, j = 0; i < n; ++i) {   // bit-reversed order
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k, w *= step) {
                std::complex<double> even = x[start + k], odd = x[start + k + length / 2] * w;
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
            }
        }
    }
    std::vector<double> power(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k) power[k] = std::norm(x[k]);
    return power;
}

inline double ToDecibels(double ratio) { return 20.0 * std::log10(std::fmax(ratio, 1e-12)); }

}  // namespace sound_fixtures
