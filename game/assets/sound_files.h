// game/assets/sound_files.h — the sound files of the demo game: Ogg Vorbis (libvorbisenc)
// for music, voices and effects, RIFF WAVE (16-bit PCM) for the interface sounds.
#pragma once

#include <string>
#include <vector>

namespace orvessa {

// Samples -1..1, interleaved when there are two channels.
struct Pcm {
    int rate = 44100;
    int channels = 1;
    std::vector<float> samples;

    size_t Frames() const { return samples.size() / size_t(channels); }
};

// Encodes `pcm` at the VBR `quality` (-0.1..1).  The stream serial number is fixed so
// that the same samples always give the same bytes.  Throws std::runtime_error when the
// encoder refuses the format or the file cannot be written.
void WriteOgg(const Pcm& pcm, const std::string& path, float quality);
// 16-bit PCM; throws std::runtime_error when the file cannot be written.
void WriteWav(const Pcm& pcm, const std::string& path);

}  // namespace orvessa
