// game/assets/synth.cpp — instruments, noise, echo and voices (see synth.h).
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "canvas.h"

namespace orvessa {

namespace {

// Mixes synthesized sound into interleaved float buffers. A buffer starts silent, and notes and
// noise are summed into it, so they may be added in any order; nothing limits the sum on the way.
// The echo reads what is mixed so far, so it belongs after them, and peak scaling after that.
// Speech builds its own mono buffer instead: text becomes syllables, and a buzzing source runs
// through three band-pass filters tuned to each vowel. For loops, notes wrap by index, while noise
// and echo run around the buffer twice to reach a settled state.
constexpr double kTau = 6.283185307179586;

// The attack climbs to level 1 and the decay then falls toward `sustain`. A sustain of 0, as for
// Bell, lets the note die away even while it is held.
struct Envelope {
    double attack, decay, sustain, release;   // seconds, seconds, level, seconds
};

Envelope EnvelopeOf(Instrument instrument) {
    switch (instrument) {
        case Instrument::Pad: return {0.6, 0.4, 0.8, 1.2};
        case Instrument::Bell: return {0.005, 1.6, 0.0, 0.6};
        case Instrument::Bass: return {0.01, 0.5, 0.55, 0.25};
        case Instrument::Pluck: return {0.004, 0.45, 0.15, 0.3};
        case Instrument::Flute: return {0.08, 0.2, 0.8, 0.25};
        case Instrument::MusicBox: return {0.002, 1.1, 0.0, 0.4};
    }
    return {0.01, 0.1, 1.0, 0.1};
}

// The decay is exponential with a time constant of a third of `decay`, so after `decay` seconds
// about 5% of the drop remains. The release falls linearly from the level reached at `length`, not
// from `sustain`, so a note let go during its attack doesn't jump.
double EnvelopeAt(const Envelope& e, double t, double length) {
    auto held = [&](double u) {
        if (u < e.attack) return u / e.attack;
        const double d = u - e.attack;
        return e.sustain + (1.0 - e.sustain) * std::exp(-d / std::max(0.001, e.decay / 3.0));
    };
    if (t < length) return held(t);
    return held(length) * std::max(0.0, 1.0 - (t - length) / e.release);
}

// One sample of the instrument's waveform at time t (seconds into the note).
double Wave(Instrument instrument, double f, double t) {
    const double p = kTau * f * t;
    switch (instrument) {
        case Instrument::Pad:
            // The slightly detuned partials drift against each other and give a slow beating: at
            // 440 Hz the 1.006 partial beats with the fundamental about 2.6 times a second.
            return (std::sin(p) + 0.5 * std::sin(2 * p * 1.003) + 0.25 * std::sin(3 * p * 0.998) +
                    0.4 * std::sin(p * 1.006)) / 2.0;
        case Instrument::Bell:
            // Phase modulation at 3.5 times the note's frequency gives inharmonic overtones; its
            // depth decays, so the strike is bright and the tail nearly a pure sine.
            return std::sin(p + 2.2 * std::exp(-3.0 * t) * std::sin(3.5 * p));
        case Instrument::Bass:
            return std::sin(p) + 0.3 * std::sin(2 * p) * std::exp(-4.0 * t);
        case Instrument::Pluck:
            return std::sin(p) + 0.5 * std::exp(-6.0 * t) * std::sin(2 * p) + 0.3 * std::exp(-10.0 * t) * std::sin(3 * p);
        case Instrument::Flute:
            // The phase wobble amounts to a 5 Hz vibrato of 0.4% of the frequency either way,
            // whatever the note.
            return std::sin(p + 0.004 * f * std::sin(kTau * 5.0 * t) / 5.0) + 0.15 * std::sin(2 * p);
        case Instrument::MusicBox:
            return std::sin(p) + 0.35 * std::exp(-5.0 * t) * std::sin(4 * p) + 0.1 * std::sin(6.01 * p);
    }
    return 0;
}

// A two-pole band-pass (the biquad of the audio cookbook, constant peak gain).
struct BandPass {
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Sets only the coefficients and keeps the history, so the filter can be retuned in mid-sound
    // without restarting. The centre is held to 0.45 of the sample rate, below the half where the
    // formula would fold over. `q` must be above 0; a higher one narrows the band.
    void Tune(double centre, double q, int rate) {
        const double w = kTau * std::min(centre, rate * 0.45) / rate;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    double Run(double x) {
        // The one-sample-old input has no term because its coefficient is 0 in this band-pass.
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Turns a running frame index into a buffer position. A circular buffer must not be empty, as the
// index is taken modulo `frames`; otherwise `inside` turns false past the end and the returned
// index must not be used.
size_t Wrap(size_t index, size_t frames, bool circular, bool& inside) {
    inside = circular || index < frames;
    return circular ? index % frames : index;
}

}  // namespace

Pcm Silence(int rate, int channels, double seconds) {
    Pcm pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    pcm.samples.assign(size_t(std::llround(seconds * rate)) * size_t(channels), 0.0f);
    return pcm;
}

// Each 12 steps double the frequency, so 81 gives 880 Hz; fractional notes fall between the
// semitones.
double NoteFrequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

void AddNote(Pcm& pcm, Instrument instrument, double start, double length, double midi, float gain, float pan,
             bool circular) {
    const Envelope envelope = EnvelopeOf(instrument);
    const double f = NoteFrequency(midi);
    const size_t first = size_t(std::llround(start * pcm.rate));
    // Covers the hold and the whole release, so the loop ends just where the envelope reaches 0.
    // `start` must not be negative, since it becomes an unsigned frame index.
    const size_t count = size_t((length + envelope.release) * pcm.rate);
    const size_t frames = pcm.Frames();
    // Equal-power panning: the squares of both gains add up to `gain` squared, so the centre gives
    // each side about 0.707 of it. `pan` must stay within -1 to 1 or a square root goes negative.
    // A mono buffer ignores it.
    const float left = gain * float(std::sqrt((1.0 - pan) / 2.0));
    const float right = gain * float(std::sqrt((1.0 + pan) / 2.0));
    for (size_t i = 0; i < count; ++i) {
        bool inside = false;
        const size_t at = Wrap(first + i, frames, circular, inside);
        if (!inside) break;
        const double t = double(i) / pcm.rate;
        const float v = float(Wave(instrument, f, t) * EnvelopeAt(envelope, t, length));
        if (pcm.channels == 2) {
            pcm.samples[at * 2] += v * left;
            pcm.samples[at * 2 + 1] += v * right;
        } else {
            pcm.samples[at] += v * gain;
        }
    }
}

// Each channel has its own filter and its own noise, which makes stereo sound wide. For a seamless
// loop, `centre` and `level` must themselves agree at both ends of the buffer.
void AddNoise(Pcm& pcm, double (*centre)(double t), double (*level)(double t), float q, uint32_t seed,
              bool circular) {
    const size_t frames = pcm.Frames();
    for (int c = 0; c < pcm.channels; ++c) {
        BandPass filter;
        // Around a loop the filter runs twice and the second pass is kept, so the state at
        // the start is the one the end left.
        const int passes = circular ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            for (size_t i = 0; i < frames; ++i) {
                const double t = double(i) / pcm.rate;
                // Retuning every 64 frames spares the sine and cosine per sample while still
                // following the sweep closely.
                if (i % 64 == 0) filter.Tune(centre(t), q, pcm.rate);
                // The noise depends only on frame, channel and seed, so both passes hear the same
                // input; that is what lets the second continue the first.
                const double white = Hash01(int(i), c, seed) * 2.0 - 1.0;
                const double v = filter.Run(white) * level(t);
                if (pass == passes - 1) pcm.samples[i * size_t(pcm.channels) + size_t(c)] += float(v);
            }
        }
    }
}

// Each channel feeds back into itself, with different delays left and right to spread the echo. A
// single click of 1 enters the echo at 0.5 and returns at 0.275, then about 0.151, and so on. A
// circular buffer must be at least as long as the longest delay in use, or the wrapped index below
// would underflow.
void AddEcho(Pcm& pcm, float wet, bool circular) {
    const size_t frames = pcm.Frames();
    const size_t delays[2] = {size_t(pcm.rate * 0.137), size_t(pcm.rate * 0.211)};
    std::vector<float> echo(pcm.samples.size(), 0.0f);
    const int passes = circular ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < frames; ++i) {
            for (int c = 0; c < pcm.channels; ++c) {
                const size_t d = delays[c % 2];
                float back = 0;
                if (i >= d) back = echo[(i - d) * pcm.channels + c];
                else if (circular) back = echo[(i + frames - d) * pcm.channels + c];
                const size_t at = i * pcm.channels + c;
                echo[at] = pcm.samples[at] * 0.5f + back * 0.55f;
            }
        }
    }
    for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] += echo[i] * wet;
}

void Normalise(Pcm& pcm, float peak) {
    float highest = 0;
    for (float s : pcm.samples) highest = std::max(highest, std::abs(s));
    // A silent buffer has no peak to scale by and stays as it is.
    if (highest <= 0) return;
    const float scale = peak / highest;
    for (float& s : pcm.samples) s *= scale;
}

void FadeEdges(Pcm& pcm, double seconds) {
    const size_t frames = pcm.Frames();
    // Capping the span at half the buffer keeps the two fades from overlapping in a very short
    // sound.
    const size_t span = std::min(frames / 2, size_t(seconds * pcm.rate));
    for (size_t i = 0; i < span; ++i) {
        const float g = float(i) / float(span);
        for (int c = 0; c < pcm.channels; ++c) {
            pcm.samples[i * pcm.channels + c] *= g;
            pcm.samples[(frames - 1 - i) * pcm.channels + c] *= g;
        }
    }
}

// [SECTION] Voices

namespace {

struct Formants {
    double f1, f2, f3;
};

Formants VowelFormants(char vowel) {
    switch (vowel) {
        case 'a': return {800, 1250, 2600};
        case 'i': return {320, 2300, 3000};
        case 'u': return {360, 1350, 2400};
        case 'e': return {500, 1900, 2600};
        default: return {500, 850, 2500};   // 'o'
    }
}

struct Syllable {
    std::string consonant;
    char vowel = 'a';
    bool nasalOnly = false;   // the moraic n
};

// Letters collect as a consonant until a vowel closes the syllable: "yo u ko so" gives y+o, u,
// k+o, s+o. A capital N is a syllable of its own, while a small n is an ordinary consonant.
// Consonants with no vowel after them yield no sound.
std::vector<Syllable> SplitSyllables(std::string_view romaji) {
    std::vector<Syllable> out;
    std::string consonant;
    for (char c : romaji) {
        if (c == ' ' || c == '-') continue;
        if (c == '?' || c == '!' || c == '.') continue;
        if (std::string_view("aiueo").find(c) != std::string_view::npos) {
            out.push_back({consonant, c, false});
            consonant.clear();
        } else if (c == 'N') {
            out.push_back({"", 'u', true});
        } else {
            consonant += c;
        }
    }
    return out;
}

bool IsVoicedHum(const std::string& consonant) {
    return consonant == "m" || consonant == "n" || consonant == "ny" || consonant == "my";
}

bool IsHiss(const std::string& consonant) {
    return consonant.find('s') != std::string::npos || consonant == "h" || consonant == "f" ||
           consonant.find("ch") != std::string::npos || consonant == "j" || consonant == "z";
}

}  // namespace

// Syllables start at 0.15 s and take 0.14 s each, leaving silence at both ends: four of them fill
// 0.15 to 0.71 s of a 1.06 s buffer. Text without syllables gives half a second of silence.
Pcm Speak(std::string_view romaji, double pitch, double formantScale, uint32_t seed) {
    const std::vector<Syllable> syllables = SplitSyllables(romaji);
    const bool question = romaji.find('?') != std::string_view::npos;
    constexpr double kMora = 0.14;
    Pcm pcm = Silence(22050, 1, 0.25 + kMora * double(syllables.size()) + 0.25);
    // The filters and `phase` outlive the syllable loop, so the voice runs on across syllable
    // borders without a click.
    BandPass formant[3];
    BandPass hiss;
    double phase = 0;
    const double total = kMora * double(syllables.size());
    for (size_t s = 0; s < syllables.size(); ++s) {
        const Syllable& syllable = syllables[s];
        const Formants target = VowelFormants(syllable.vowel);
        const size_t first = size_t((0.15 + kMora * double(s)) * pcm.rate);
        const size_t count = size_t(kMora * pcm.rate);
        const double consonantLength = syllable.consonant.empty() ? 0.0 : (IsHiss(syllable.consonant) ? 0.05 : 0.02);
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / pcm.rate;
            const double along = (kMora * double(s) + t) / std::max(total, 0.01);
            // Speech falls in pitch through the line; a question rises at its end.
            double f0 = pitch * (1.08 - 0.16 * along) * (1.0 + 0.03 * std::sin(kTau * 5.5 * (kMora * s + t)));
            // Over the last fifth the factor climbs from 1 to 1.4, outweighing the general fall.
            if (question && along > 0.8) f0 *= 1.0 + (along - 0.8) * 2.0;
            // The phase is accumulated step by step because the pitch keeps changing; computing it
            // from time times pitch would make the wave jump.
            phase += f0 / pcm.rate;
            phase -= std::floor(phase);
            const double source = (phase * 2.0 - 1.0) * 0.6 + (Hash01(int(first + i), 7, seed) - 0.5) * 0.05;
            double v = 0;
            if (i % 32 == 0) {
                // Halving the first formant darkens the sound into a hum, for the moraic n
                // throughout and for m or n during the first 0.05 s.
                const double scale = syllable.nasalOnly || (IsVoicedHum(syllable.consonant) && t < consonantLength + 0.03)
                                         ? 0.5
                                         : 1.0;
                formant[0].Tune(target.f1 * formantScale * scale, 6, pcm.rate);
                formant[1].Tune(target.f2 * formantScale, 9, pcm.rate);
                formant[2].Tune(target.f3 * formantScale, 12, pcm.rate);
                hiss.Tune(syllable.consonant.find('s') != std::string::npos ? 5200 : 3000, 2, pcm.rate);
            }
            const double voiced = formant[0].Run(source) * 1.0 + formant[1].Run(source) * 0.6 + formant[2].Run(source) * 0.25;
            if (t < consonantLength && !IsVoicedHum(syllable.consonant)) {
                v = hiss.Run(Hash01(int(first + i), 3, seed) * 2.0 - 1.0) * (IsHiss(syllable.consonant) ? 0.3 : 0.15) + voiced * 0.2;
            } else {
                // Shapes each syllable with a floor of 0.3, so neighbours dip into each other
                // instead of stopping. After "m" the gain starts at 0.02, is full from 0.028 s,
                // and falls from 0.11 s to about 0.3 at the end.
                const double rise = std::min(1.0, (t - consonantLength + 0.012) / 0.02);
                const double fall = std::min(1.0, (kMora - t) / 0.03);
                v = voiced * std::max(0.0, std::min(rise, fall) * 0.7 + 0.3) * (syllable.nasalOnly ? 0.5 : 1.0);
            }
            pcm.samples[first + i] += float(v);
        }
    }
    Normalise(pcm, 0.8f);
    FadeEdges(pcm, 0.02);
    return pcm;
}

}  // namespace orvessa
