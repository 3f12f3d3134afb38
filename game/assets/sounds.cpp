// game/assets/sounds.cpp — the catalogue of the demo game's sounds (see sounds.h).
//
// Music: short original loops built from a chord progression, a bass, an arpeggio and a
// melody picked from the chord tones by a seeded hash; the buffers are circular, so the
// loops join seamlessly.  Voices: vowel babble following the romaji of each voiced line.
#include "sounds.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>

#include "canvas.h"
#include "sound_files.h"
#include "synth.h"

namespace orvessa {

namespace {

using Chord = std::array<int, 3>;   // semitones above the key

// Turns tables of songs, effects and spoken lines into a list of jobs, each of which renders one
// sound and writes it to a file of its own. Building the list synthesises nothing; the work
// happens when a job is run. The song and effect generators add notes or noise to a silent buffer
// and then normalise it, and the result goes to the Ogg or the WAVE writer. Jobs copy the folder
// names but refer to the constant tables, so they can run after the list's maker has returned.
// Choices in the melodies come from seeded hashes, not from a random source.
struct Song {
    const char* name;
    double bpm;
    int key;                 // MIDI note of the tonic
    std::vector<Chord> bars;
    Instrument arpeggio;
    Instrument melody;
    // When false, the two low notes of each bar are left out.
    bool bass;
    // Selects the rhythm of each bar and the steps of the melody, so another value gives another
    // tune over the same chords.
    uint32_t seed;
};

// The first row belongs to a major key, the second to a minor one. Tones past 11 lie in the next
// octave, which keeps each chord in rising order with its root first; the bass relies on that.
constexpr Chord I{0, 4, 7}, ii{2, 5, 9}, iii{4, 7, 11}, IV{5, 9, 12}, V{7, 11, 14}, vi{9, 12, 16};
constexpr Chord i_{0, 3, 7}, iv{5, 8, 12}, v_{7, 10, 14}, III{3, 7, 10}, VI{8, 12, 15}, VII{10, 14, 17};

// The names become file names, so they must differ from each other. The jobs keep references to
// these entries, so the table has to live as long as the program.
const Song kSongs[] = {
    // The title: a calm harbour at dusk.
    {"TITLE", 80, 62, {I, V, vi, IV, I, V, IV, V}, Instrument::Bell, Instrument::Flute, true, 11},
    // The album: a music box.
    {"ALBUM", 72, 65, {IV, I, ii, V}, Instrument::MusicBox, Instrument::MusicBox, false, 12},
    // The town by day.
    {"BGM01", 104, 67, {I, vi, IV, V, I, iii, IV, V}, Instrument::Pluck, Instrument::Flute, true, 13},
    // The lighthouse: quiet.
    {"BGM02", 66, 57, {i_, VI, III, VII}, Instrument::Bell, Instrument::Flute, false, 14},
    // The night of the lantern festival.
    {"BGM03", 92, 64, {i_, VI, VII, i_, iv, VI, v_, VII}, Instrument::Pluck, Instrument::Bell, true, 15},
};

// Rhythms of a melody bar, in beats (a negative value is a rest).
const std::vector<std::vector<double>> kRhythms = {
    {1, 1, 1, 1}, {2, 1, 1}, {1.5, 0.5, 2}, {2, 2}, {1, 1, 2}, {-1, 1, 1, 1},
};

// Lays down pad, bass, arpeggio and melody bar by bar. The song needs at least one bar, because
// the first chord is read before the loop. Every note passes true as its last argument, as the
// looping noises do, while the one-shot effects pass false.
Pcm RenderSong(const Song& song) {
    // The title at 80 beats a minute has beats of 0.75 s and bars of 3 s, so its eight bars make a
    // loop of 24 s.
    const double beat = 60.0 / song.bpm;
    const double bar = 4 * beat;
    Pcm pcm = Silence(44100, 2, bar * double(song.bars.size()));
    // The melody starts its search from the top tone of the first chord, an octave up: for the
    // title 62 + 12 + 7 = 81.
    int previous = song.key + 12 + song.bars[0][2];
    for (size_t b = 0; b < song.bars.size(); ++b) {
        const Chord& chord = song.bars[b];
        const double start = bar * double(b);
        for (int n = 0; n < 3; ++n)
            AddNote(pcm, Instrument::Pad, start, bar * 0.95, song.key - 12 + chord[n], 0.05f, -0.4f + 0.4f * n, true);
        if (song.bass) {
            AddNote(pcm, Instrument::Bass, start, beat * 1.6, song.key - 24 + chord[0], 0.22f, 0.0f, true);
            // Even bars repeat the root. Odd bars take the chord's third tone an octave lower: in
            // the title's second bar the first bass note is 62 - 24 + 7 = 45 and this one 62 - 24
            // + 14 - 12 = 40.
            AddNote(pcm, Instrument::Bass, start + 2 * beat, beat * 1.6, song.key - 24 + chord[(b % 2) ? 2 : 0] - ((b % 2) ? 12 : 0), 0.18f, 0.0f, true);
        }
        for (int e = 0; e < 8; ++e) {
            // The first half of the bar uses chord tones 0, 1, 2, 1 and the second half 1, 2, 0, 1
            // an octave higher. Over the chord 0, 4, 7 that gives 0, 4, 7, 4, 16, 19, 12, 16.
            const int tone = chord[size_t(e % 4 == 3 ? 1 : e % 3)] + (e >= 4 ? 12 : 0);
            AddNote(pcm, song.arpeggio, start + e * beat / 2, beat / 2, song.key + tone, 0.07f, e % 2 ? 0.5f : -0.5f,
                    true);
        }
        // The hash is scaled to a row of the rhythm table; the remainder keeps the index inside
        // the table even if the product reaches its size.
        const auto& rhythm = kRhythms[size_t(Hash01(int(b), 1, song.seed) * kRhythms.size()) % kRhythms.size()];
        // Every row of the rhythm table adds up to four beats, rests included, so the melody ends
        // exactly with the bar. A new row must keep to that.
        double at = start;
        for (size_t n = 0; n < rhythm.size(); ++n) {
            const double length = std::abs(rhythm[n]) * beat;
            if (rhythm[n] > 0) {
                // The chord tone (in two octaves) nearest to a small step from the last note.
                const int step = int(Hash01(int(b), int(n) + 2, song.seed) * 9.0) - 4;
                // The starting distance is larger than any that can occur, so the first candidate
                // always replaces it. From 81 with a step of +2 the target is 83; over the title's
                // first chord the candidates are 74, 78, 81, 86, 90 and 93, and 81 wins by 2
                // against 3.
                int best = previous, distance = 1000;
                for (int octave = 12; octave <= 24; octave += 12)
                    for (int tone : chord) {
                        const int candidate = song.key + octave + tone;
                        // The strict comparison settles a tie for the earlier, lower candidate: a
                        // target of 76 between 74 and 78 gives 74.
                        if (std::abs(candidate - (previous + step)) < distance) {
                            distance = std::abs(candidate - (previous + step));
                            best = candidate;
                        }
                    }
                AddNote(pcm, song.melody, at, length * 0.9, best, 0.11f, 0.1f, true);
                previous = best;
            }
            // Stands outside the test so that a rest takes up its time too, while the last pitch
            // stays as the starting point for the next note.
            at += length;
        }
    }
    // The echo adds to the signal, so it has to come before the level is set.
    AddEcho(pcm, 0.35f, true);
    Normalise(pcm, 0.7f);
    return pcm;
}

// [SECTION] Effects

double WaveCentre(double t) { return 500 + 300 * std::sin(6.283185307 * t / 6.0); }
// The level swings between 0.35 and 0.65, with its peak at 1.5 s. It repeats every 3 s and the
// centre every 6 s, so both are back at their start when the 6 s loop ends.
double WaveLevel(double t) { return 0.35 + 0.3 * std::pow(std::sin(3.14159265 * t / 3.0), 2.0); }
double WindCentre(double t) { return 900 + 500 * std::sin(6.283185307 * t / 8.0); }
// Runs between 0.10 and 0.40 every 4 s, and the centre repeats every 8 s, which fits the 8 s loop.
// A different loop length must remain a multiple of both periods.
double WindLevel(double t) { return 0.25 + 0.15 * std::sin(6.283185307 * t / 4.0); }
double CrackleCentre(double) { return 3500; }
// Silent for the first 0.35 s, then fading while a fast sine switches between full level and a
// tenth about 15 times a second. At 0.75 s the decay leaves 0.22 and the sine is negative, so the
// level is 0.022.
double CrackleLevel(double t) { return t > 0.35 ? 0.6 * std::exp(-(t - 0.35) * 2.5) * (std::sin(t * 97) > 0.6 ? 1 : 0.1) : 0; }
double BoomCentre(double) { return 120; }
// Starts at 2 and has dropped to about 0.74 after 0.2 s. Values above 1 do no harm here, because
// both sounds that use it are normalised afterwards.
double BoomLevel(double t) { return 2.0 * std::exp(-t * 5.0); }

// The edges are not faded as in the one-shot sounds: a fade would leave a dip each time the loop
// comes round.
Pcm Loop(double seconds, double (*centre)(double), double (*level)(double), float q, uint32_t seed) {
    Pcm pcm = Silence(44100, 2, seconds);
    AddNoise(pcm, centre, level, q, seed, true);
    Normalise(pcm, 0.6f);
    return pcm;
}

Pcm Chime(std::initializer_list<double> notes, double gap, Instrument instrument, int rate) {
    // The extra 1.2 s leaves room for the last note to ring out: three notes 0.18 s apart make
    // 1.74 s.
    Pcm pcm = Silence(rate, 1, gap * double(notes.size()) + 1.2);
    // The first note starts after the 0.005 s fade at the beginning, so its attack is not
    // softened.
    double at = 0.01;
    for (double note : notes) {
        AddNote(pcm, instrument, at, gap, note, 0.5f, 0.0f, false);
        at += gap;
    }
    Normalise(pcm, 0.7f);
    FadeEdges(pcm, 0.005);
    return pcm;
}

// Two short knocks 0.2 s apart, the second lower and softer, over a burst of low noise that starts
// with the buffer.
Pcm Door() {
    Pcm pcm = Silence(44100, 1, 1.2);
    AddNote(pcm, Instrument::Bass, 0.02, 0.05, 40, 0.9f, 0.0f, false);
    AddNote(pcm, Instrument::Bass, 0.22, 0.05, 38, 0.8f, 0.0f, false);
    AddNoise(pcm, BoomCentre, BoomLevel, 1.5f, 41, false);
    Normalise(pcm, 0.8f);
    FadeEdges(pcm, 0.005);
    return pcm;
}

Pcm Firework() {
    Pcm pcm = Silence(44100, 2, 2.5);
    AddNoise(pcm, BoomCentre, BoomLevel, 1.0f, 42, false);
    // The crackle's level stays at zero for its first 0.35 s, so it follows the boom without
    // needing a start time of its own.
    AddNoise(pcm, CrackleCentre, CrackleLevel, 3.0f, 43, false);
    AddEcho(pcm, 0.4f, false);
    Normalise(pcm, 0.8f);
    FadeEdges(pcm, 0.01);
    return pcm;
}

// [SECTION] Voices

struct Voice {
    const char* name;
    const char* romaji;   // what the line says
    // Also passed to Speak as its last argument, cut to a whole number, so a change here alters
    // two of its inputs.
    double pitch;
    double formants;
};

// Voice names begin with the speaker's back-log face key: M Mira, R Rio, N Nox.
const Voice kVoices[] = {
    {"M0001", "yo u ko so, o ru ve s sa e. te ga mi no ka ta, de su yo ne?", 250, 1.12},
    {"M0002", "a, ka ne no o to... mo u, a ka ri na ga shi ga ha ji ma c chau!", 265, 1.12},
    {"M0003", "ko no a ka ri wa, u mi no mu ko u ma de to do ku N de su", 240, 1.12},
    {"M0004", "ma ta, a shi ta mo a e ma su yo ne?", 255, 1.12},
    {"M0005", "wa ta shi, mi ra de su. to u da i no ba N o shi te i ma su. o he N ji no te ga mi, cha N to to do ki ma shi ta yo", 250, 1.12},
    {"M0006", "e e to... so no o ha na shi wa, a to de to u da i de shi ma sho u. ko N ya wa a ka ri na ga shi de su ka ra, ma zu wa a N na i shi ma su ne", 250, 1.12},
    {"M0007", "ri o, a ri ga to u. ko chi ra... to o ku no ma chi ka ra, te ga mi o ta yo ri ni ki te ku re ta no", 250, 1.12},
    {"M0008", "a i ta i hi to ya, ka e ri o ma tsu hi to no na ma e o ka i te, na mi ni no se ru N de su. cha N to to do ki ma su yo u ni, t te", 250, 1.12},
    {"M0009", "a, so no ma e ni. ko N ya wa to u da i ni to ma t te ku da sa i. mi te ho shi i mo no ga a ru N de su", 250, 1.12},
    {"M0010", "ko no na ma e, ko ko ro a ta ri wa a ri ma su ka?", 250, 1.12},
    {"M0011", "a shi ta, to u da i no i chi ba N u e e i ki ma sho u. ni s shi no tsu zu ki wa, ki t to so ko ni a ri ma su", 250, 1.12},
    {"M0012", "o ha yo u go za i ma su. yo ku ne mu re ma shi ta?", 250, 1.12},
    {"M0013", "ko no ha ko de su. ni s shi no tsu zu ki wa, ki t to ko no na ka ni", 250, 1.12},
    {"M0014", "o ji i sa N wa ma i to shi, ko no a ka ri o mi ga i te i ma shi ta. ya ku so ku no hi to ga ki ta ra, i s sho ni na ga su N da t te", 250, 1.12},
    {"M0015", "ka i ta no wa, o ji i sa N de su. ha ru ni na ku na ru ma e ni. a te na da ke ka i te, tsu ku e no hi ki da shi ni no ko t te i ma shi ta", 250, 1.12},
    {"M0016", "da shi ta no wa, wa ta shi de su. sa shi da shi ni N no na ma e wa... a me no hi ni po su to ma de ha shi t ta ka ra, ni ji N ja t te", 250, 1.12},
    {"M0017", "hi wa, i re te ku da sa i. o ji i sa N ta chi mo, ki t to so re o ma t te i ma su", 250, 1.12},
    {"M0018", "a ri ga to u. ko re de o ji i sa N no ya ku so ku mo, u mi no mu ko u e to do ki ma shi ta", 250, 1.12},
    {"M0019", "ra i ne N no a ka ri na ga shi ni mo, ki t to ki te ku da sa i ne!", 250, 1.12},
    {"M0020", "ko no to u da i wa, o ji i sa N ga ma mo t te ki ta N de su. i ma wa, wa ta shi to ri o de a ka ri o tsu ke te i ma su", 250, 1.12},
    {"M0021", "... ko no ha ru ni. de mo, a ka ri wa hi to ba N mo ya su ma se te i ma se N yo", 250, 1.12},
    {"M0022", "no a ka ri, i chi ba N to o ku ma de i ki ma shi ta ne", 250, 1.12},
    {"M0023", "ho N to u de su ka! ja a kyo u ka ra, to u da i mo ri no mi na ra i de su ne", 250, 1.12},
    {"R0001", "o i, mi ra! to u da i no ka gi, wa su re te ru zo", 140, 0.95},
    {"R0002", "shi N i ri ka. ma a, yu k ku ri shi te i ke yo", 135, 0.95},
    {"R0003", "ko no a ka ri wa na, go ju u ne N ma e no a ra shi no yo ru ka ra, hi to ba N mo ki e ta ko to ga na i N da. ji i sa N no ji ma N sa", 140, 0.95},
    {"R0004", "o o i, ko c chi da! ya ta i de ka t te ki ta zo. sa N ni N bu N... i ya, ne ko no bu N mo da na", 140, 0.95},
    {"R0005", "na ru ho do na. so re de te ga mi ga to do i ta t te wa ke ka", 140, 0.95},
    {"R0006", "a sa wa hi e ru zo. u wa gi o wa su re ru na yo", 140, 0.95},
    {"R0007", "da t ta ra, o ma e ga na ga se ba i i. ji i sa N ta chi no bu N ma de na. a ka ri na ga shi wa mi ba N tsu zu ku. ko N ya ga sa i go no ba N da", 140, 0.95},
    {"R0008", "... ma s su gu i t ta na. ji i sa N ta chi no a ka ri", 140, 0.95},
    {"R0009", "to u da i mo ri no te ga ta ri na i. ka i da N o no bo re ru ya tsu ga i ru. ... fu yu ga ku ru ma de de mo, do u da", 140, 0.95},
    {"R0010", "go ju u ne N ma e no a ra shi no ba N, fu ne o mi na to ma de tsu re te ki ta no wa, o re no ji i sa N na N da. mi zu sa ki a N na i ni N no na", 140, 0.95},
    {"N0001", "nya. shi N i ri no ni o i ga su ru", 420, 1.3},
    {"N0002", "fu N. wa ru ku na i", 400, 1.3},
    {"N0003", "u e wa ka ze ga tsu yo i. ko ko de ma tsu no ga ka shi ko i", 420, 1.3},
    {"N0004", "go ju u ne N ma e no yo ru mo, ko N na fu u ni a ka ru ka t ta", 420, 1.3},
    {"N0005", "nya. ma t te i ta no wa, a ka ri no ho u ka mo shi re na i", 420, 1.3},
    {"N0006", "so re wa, i i yu me da", 420, 1.3},
    {"N0007", "ya ku so ku wa, ma go ga ha ta shi te mo i i. ne ko wa so u o mo u", 420, 1.3},
    {"N0008", "to do i ta. ne ko ni wa wa ka ru", 420, 1.3},
    {"N0009", "ne ko mo i ta. ne ko wa, i tsu mo i ru", 420, 1.3},
    {"V_TEST", "bo i su no te su to de su", 230, 1.1},
};

// Creates the folder as well as joining the names, which is why it is called inside the jobs and
// not while the list is built. The member may carry a subfolder, as in "bgm/TITLE.ogg".
std::string Path(const std::string& folder, const std::string& member) {
    const std::filesystem::path path = std::filesystem::path(folder) / member;
    // Jobs on other threads may be making the same folder; a folder that really cannot be
    // made shows when the file is written.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    return path.string();
}

}  // namespace

std::vector<Job> SoundJobs(const std::string& soundFolder, const std::string& systemFolder) {
    std::vector<Job> jobs;
    auto ogg = [&](std::string member, std::function<Pcm()> make, float quality) {
        // The helper itself captures by reference and is used only during this call. The job it
        // stores captures by value, so it owns its folder, member name and generator and can run
        // later.
        jobs.push_back([=] { WriteOgg(make(), Path(soundFolder, member), quality); });
    };
    // The reference points into the static table, not at a loop copy. Looping over copies of the
    // songs would leave each job with a reference to an object already gone.
    for (const Song& song : kSongs) ogg(std::string("bgm/") + song.name + ".ogg", [&song] { return RenderSong(song); }, 0.3f);

    ogg("se/SE_WAVE.ogg", [] { return Loop(6.0, WaveCentre, WaveLevel, 0.7f, 31); }, 0.2f);
    ogg("se/SE_WIND.ogg", [] { return Loop(8.0, WindCentre, WindLevel, 1.2f, 32); }, 0.2f);
    // Notes need not be whole numbers: the second stroke, 1.4 s after the first, is a fiftieth of
    // a semitone higher.
    ogg("se/SE_BELL.ogg", [] { return Chime({45, 45.02}, 1.4, Instrument::Bell, 44100); }, 0.3f);
    ogg("se/SE_DOOR.ogg", Door, 0.3f);
    ogg("se/SE_FIREWORK.ogg", Firework, 0.3f);
    ogg("se/INS02.ogg", [] { return Chime({76, 79, 84}, 0.18, Instrument::MusicBox, 44100); }, 0.3f);

    for (const Voice& voice : kVoices)
        ogg(std::string("voice/") + voice.name + ".ogg",
            [&voice] { return Speak(voice.romaji, voice.pitch, voice.formants, uint32_t(voice.pitch)); }, 0.3f);

    // The two interface sounds differ in direction: this one rises from 88 to 93, the cancel sound
    // falls from 81 to 76. Both use half the sample rate of the other sounds.
    jobs.push_back([=] { WriteWav(Chime({88, 93}, 0.07, Instrument::MusicBox, 22050), Path(systemFolder, "SUBMIT.WAV")); });
    jobs.push_back([=] { WriteWav(Chime({81, 76}, 0.07, Instrument::MusicBox, 22050), Path(systemFolder, "CANCEL.WAV")); });
    return jobs;
}

}  // namespace orvessa
