// game/assets/synth.h — the small synthesizer behind the demo game's sounds: notes of a
// few instruments added into a sample buffer, filtered noise, a room echo, and vowel
// babble for the voices.
//
// A buffer may be circular: what rings past its end continues at its start, so a music
// or ambience loop joins without a click when it is played looping.  Everything is
// deterministic (noise comes from a seeded hash, not a clock).
#pragma once

#include <cstdint>
#include <string_view>

#include "sound_files.h"

namespace orvessa {

enum class Instrument { Pad, Bell, Bass, Pluck, Flute, MusicBox };

// A buffer of `seconds` of silence.
Pcm Silence(int rate, int channels, double seconds);
// Frequency of a MIDI note number (69 = A 440 Hz).
double NoteFrequency(double midi);

// Adds one note starting at `start` seconds lasting `length` seconds (the release rings
// on after it); `pan` -1 left … 1 right.  With `circular` the tail wraps to the start.
void AddNote(Pcm& pcm, Instrument instrument, double start, double length, double midi, float gain, float pan,
             bool circular);
// Adds noise shaped by a band-pass filter whose centre follows `centre`(t) in Hz and
// whose level follows `level`(t); with `circular` the filter runs around the loop so the
// start continues the end.
void AddNoise(Pcm& pcm, double (*centre)(double t), double (*level)(double t), float q, uint32_t seed,
              bool circular);
// A soft echo of the room: feedback delays mixed in at `wet`.
void AddEcho(Pcm& pcm, float wet, bool circular);
// Scales the whole buffer so its peak is `peak`.
void Normalise(Pcm& pcm, float peak);
// Fades the first and last `seconds` (for one-shot sounds).
void FadeEdges(Pcm& pcm, double seconds);

// A voice: the syllables of `romaji` (for example "yo u ko so") spoken as vowels through
// formant filters, with consonants as short noise or a hum; `pitch` is the speaker's base
// frequency in Hz and `formantScale` shifts the vowels (1 for a grown voice).
Pcm Speak(std::string_view romaji, double pitch, double formantScale, uint32_t seed);

}  // namespace orvessa
