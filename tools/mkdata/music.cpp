// The pieces: chords one a bar from a progression in the track's key and mode, in sections (an
// opening, a first and a second tune, a quieter break, a close that ends on the home chord);
// a lead tune made phrase by phrase, chord notes on the strong beats and steps along the
// scale between them, the first phrase coming back with each first tune; under it a bass
// line, a held chord, bell arpeggios and a light beat. Everything is drawn from the track
// number, so each track is a piece of its own and every run writes the same one.
#include "tools/mkdata/music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int RATE = MKDATA_MUSIC_RATE;
constexpr int TABLE_BITS = 12, TABLE = 1 << TABLE_BITS;

struct Sine_Table {
    float v[TABLE + 1];
    Sine_Table() {
        for (int i = 0; i <= TABLE; i++)
            v[i] = (float)std::sin(2 * PI * i / TABLE);
    }
};

const float* sine() {
    static const Sine_Table table;
    return table.v;
}

// A sine at a 32-bit phase, read from the table with linear interpolation.
inline float osc(uint32_t phase) {
    const float* t = sine();
    const uint32_t i = phase >> (32 - TABLE_BITS);
    const float f = (float)(phase & ((1u << (32 - TABLE_BITS)) - 1)) *
                    (1.0f / (float)(1u << (32 - TABLE_BITS)));
    return t[i] + (t[i + 1] - t[i]) * f;
}

// The phase step of a frequency; frequencies at or above half the rate give none.
inline uint32_t step_of(double hz) {
    return hz <= 0 || hz >= RATE / 2 ? 0 : (uint32_t)(hz / RATE * 4294967296.0);
}

struct Rng {
    uint32_t x;
    uint32_t next() {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    }
    int below(int n) { return (int)(next() % (uint32_t)n); }
};

enum Kind { LEAD, BASS, PAD, BELL, KICK, SNARE, HAT };

struct Note {
    Kind kind;
    double start, length, hz;
    float amp;
};

// Envelope shapes: attack (s), the decay's time constant (s) toward the sustain level, and
// the release's time constant (s) after the note's length.
struct Shape {
    double attack, decay, sustain, release;
};
constexpr Shape shapes[] = {
    {0.012, 0.25, 0.55, 0.06}, // lead
    {0.006, 0.35, 0.35, 0.05}, // bass
    {0.35, 1.0, 1.0, 0.25},    // pad
    {0.003, 0.45, 0.0, 0.2},   // bell
    {0.002, 0.14, 0.0, 0.03},  // kick
    {0.002, 0.08, 0.0, 0.03},  // snare
    {0.001, 0.02, 0.0, 0.01},  // hat
};

// The lead's sound: three partials (multiples of the note's frequency) and their weights.
struct Timbre {
    double partial[3];
    float weight[3];
};
constexpr Timbre timbres[] = {
    {{1, 2, 3}, {1.0f, 0.35f, 0.15f}}, // round
    {{1, 3, 5}, {1.0f, 0.3f, 0.16f}},  // hollow, like a square
    {{1, 2, 4}, {1.0f, 0.5f, 0.2f}},   // bright
    {{1, 2, 5}, {1.0f, 0.25f, 0.08f}}, // reedy
};

struct Synth {
    std::vector<float>& out;
    const Timbre& timbre;
    uint32_t noise;

    float white() {
        noise = noise * 1664525u + 1013904223u;
        return (float)(int32_t)noise * (1.0f / 2147483648.0f);
    }

    void play(const Note& n) {
        const Shape& s = shapes[n.kind];
        const int64_t first = (int64_t)std::lround(n.start * RATE);
        const int64_t held = (int64_t)std::lround(n.length * RATE);
        const int64_t tail = (int64_t)(s.release * RATE * 7); // to about -60 dB
        const int64_t end = std::min<int64_t>((int64_t)out.size(), first + held + tail);
        if (first < 0 || first >= end) return;
        const float attack_step = (float)(1.0 / (s.attack * RATE));
        const float decay = (float)std::exp(-1.0 / (s.decay * RATE));
        const float release = (float)std::exp(-1.0 / (s.release * RATE));
        const float sus = (float)s.sustain;
        float a = 0, d = 1, r = 1;
        uint32_t phase[3] = {0, 0, 0}, step[3] = {0, 0, 0};
        float weight[3] = {0, 0, 0};
        switch (n.kind) {
        case LEAD:
            for (int k = 0; k < 3; k++) {
                step[k] = step_of(n.hz * timbre.partial[k]);
                weight[k] = timbre.weight[k];
            }
            break;
        case BASS:
            step[0] = step_of(n.hz), step[1] = step_of(n.hz * 2), step[2] = step_of(n.hz * 3);
            weight[0] = 1, weight[1] = 0.3f, weight[2] = 0.1f;
            break;
        case PAD:
            step[0] = step_of(n.hz), step[1] = step_of(n.hz * 1.003),
            step[2] = step_of(n.hz * 0.997);
            weight[0] = weight[1] = weight[2] = 1.0f / 3;
            break;
        case BELL:
            step[0] = step_of(n.hz), step[1] = step_of(n.hz * 2.76);
            weight[0] = 1, weight[1] = 0.4f;
            break;
        default:
            break;
        }
        const float bell_overtone_decay = (float)std::exp(-1.0 / (0.12 * RATE));
        float overtone = 1, body = 0, last_noise = 0;
        for (int64_t i = first; i < end; i++) {
            const int64_t t = i - first;
            if (a < 1) a = std::min(1.0f, a + attack_step);
            d *= decay;
            if (t >= held) r *= release;
            const float env = a * (sus + (1 - sus) * d) * r;
            float v = 0;
            switch (n.kind) {
            case KICK: {
                // The pitch falls from 110 Hz to 45 Hz over the first tens of milliseconds.
                const double hz = 45 + 65 * std::exp(-(double)t / (0.03 * RATE));
                phase[0] += step_of(hz);
                v = osc(phase[0]);
                break;
            }
            case SNARE:
                phase[0] += step_of(190);
                body = 0.6f * body + 0.4f * white();
                v = 0.7f * body + 0.5f * osc(phase[0]) * d;
                break;
            case HAT: {
                const float w = white();
                v = w - last_noise; // the highs of the noise
                last_noise = w;
                break;
            }
            case BELL:
                overtone *= bell_overtone_decay;
                phase[0] += step[0], phase[1] += step[1];
                v = osc(phase[0]) + weight[1] * overtone * osc(phase[1]);
                break;
            default:
                for (int k = 0; k < 3; k++) {
                    phase[k] += step[k];
                    v += weight[k] * osc(phase[k]);
                }
                break;
            }
            out[(size_t)i] += n.amp * env * v;
        }
    }
};

constexpr int MODES[4][7] = {
    {0, 2, 4, 5, 7, 9, 11}, // major
    {0, 2, 3, 5, 7, 8, 10}, // minor
    {0, 2, 3, 5, 7, 9, 10}, // dorian
    {0, 2, 4, 5, 7, 9, 10}, // mixolydian
};
constexpr int MAJOR_PROGRESSIONS[][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {5, 3, 0, 4},
                                         {0, 3, 4, 4}, {1, 4, 0, 5}, {0, 3, 5, 4}};
constexpr int MINOR_PROGRESSIONS[][4] = {
    {0, 5, 2, 6}, {0, 3, 4, 0}, {0, 6, 5, 6}, {0, 5, 3, 4}, {0, 2, 6, 3}};

// Bar rhythms of eight eighths: 'x' a note starts, '-' it goes on, '.' a rest.
constexpr const char* RHYTHMS[] = {"x-x-x-x-", "x--xx-x-", "x-.xx-x.", "x---x-xx",
                                   "x-xxx-.-", "x--x--x-", ".xx-x-x-", "x-x-xx--"};
constexpr const char* CLOSING_RHYTHM = "x-x-x---";

struct Key {
    int root;        // MIDI note of the bass's home note
    const int* mode; // seven steps
    // MIDI note of scale degree d counted from the home note, octaves up.
    int note(int d, int octaves) const {
        const int o = d >= 0 ? d / 7 : -((-d + 6) / 7);
        return root + 12 * (octaves + o) + mode[d - 7 * o];
    }
};

double hz_of(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The degree nearest to d whose place in the scale is one of the chord's (c, c + 2, c + 4).
int nearest_chord_tone(int d, int chord) {
    int best = d, distance = 99;
    for (int k = d - 3; k <= d + 3; k++) {
        const int place = ((k - chord) % 7 + 7) % 7;
        if ((place == 0 || place == 2 || place == 4) && std::abs(k - d) < distance)
            best = k, distance = std::abs(k - d);
    }
    return best;
}

struct Tune_Note {
    int slot, slots, degree; // eighths from the phrase's start, their count, scale degree
};

// A phrase of four bars over the chords: chord notes on the first and third beats, steps
// along the scale between, within lo..hi; the last note held, on the home note (closed) or
// the fifth (open).
std::vector<Tune_Note> phrase(Rng& rng, const int* rhythm_of_bar, const int chords[4], int lo,
                              int hi, bool closed) {
    std::vector<Tune_Note> notes;
    int at = (lo + hi) / 2;
    for (int bar = 0; bar < 4; bar++) {
        const char* r = bar == 3 ? CLOSING_RHYTHM : RHYTHMS[rhythm_of_bar[bar]];
        for (int s = 0; s < 8; s++) {
            if (r[s] != 'x') continue;
            int slots = 1;
            while (s + slots < 8 && r[s + slots] == '-')
                slots++;
            static const int steps[] = {-2, -1, -1, 1, 1, 2, 0, -1, 1};
            if (s == 0 || s == 4)
                at = nearest_chord_tone(at, chords[bar]);
            else
                at += steps[rng.below(9)];
            at = std::clamp(at, lo, hi);
            notes.push_back({bar * 8 + s, slots, at});
        }
    }
    // The last note: the home note or the fifth nearest to where the tune is.
    Tune_Note& last = notes.back();
    int best = last.degree, distance = 99;
    for (int k = lo - 7; k <= hi + 7; k++)
        if (((k % 7 + 7) % 7) == (closed ? 0 : 4) && std::abs(k - last.degree) < distance)
            best = k, distance = std::abs(k - last.degree);
    last.degree = best;
    return notes;
}

enum Section { OPENING, FIRST_TUNE, SECOND_TUNE, BREAK, CLOSE };

} // namespace

std::vector<float> Mkdata_Compose(int track, double seconds) {
    const int n = std::max(1, (int)(seconds * RATE));
    std::vector<float> out((size_t)n, 0.0f);
    Rng rng{(uint32_t)track * 2654435761u + 17u};
    for (int k = 0; k < 4; k++)
        rng.next();

    // The track's style.
    const int mode_index = rng.below(4);
    const bool minor = mode_index == 1 || mode_index == 2;
    const Key key{40 + (track * 7 + rng.below(3)) % 12, MODES[mode_index]};
    const int* progression =
        minor ? MINOR_PROGRESSIONS[rng.below(5)] : MAJOR_PROGRESSIONS[rng.below(6)];
    const Timbre& timbre = timbres[rng.below(4)];
    const int bass_style = rng.below(3), beat_style = rng.below(3);
    static const int bar_counts[] = {40, 44, 48, 52, 56};
    int bars = bar_counts[rng.below(5)];

    // The closing chord rings for hold seconds; the bars share the rest.
    const double hold = std::min(2.8, seconds * 0.3);
    const double bar_time = (seconds - hold) / bars;
    if (bar_time > 3.0 || bar_time < 1.4)
        bars = std::max(1, (int)std::lround((seconds - hold) / 2.0));
    const double bar_length = (seconds - hold) / bars, eighth = bar_length / 8;

    // Sections by bar: an opening of four bars, tunes and a break, and a close of four.
    std::vector<Section> section((size_t)bars, FIRST_TUNE);
    if (bars >= 12) {
        static const Section middle[] = {FIRST_TUNE,  SECOND_TUNE, FIRST_TUNE,  BREAK,
                                         SECOND_TUNE, FIRST_TUNE,  SECOND_TUNE, FIRST_TUNE};
        int at = 0;
        for (; at < 4; at++)
            section[(size_t)at] = OPENING;
        for (int m = 0; at < bars - 4; m = (m + 1) % 8) {
            const int length = middle[m] == BREAK ? 4 : 8;
            if (bars - 4 - at < length) {
                for (; at < bars - 4; at++)
                    section[(size_t)at] = BREAK;
                break;
            }
            for (int k = 0; k < length; k++)
                section[(size_t)at++] = middle[m];
        }
        for (; at < bars; at++)
            section[(size_t)at] = CLOSE;
    } else {
        section.back() = CLOSE;
    }

    // The chord of each bar; the close ends on the fourth and fifth before the home chord.
    std::vector<int> chord((size_t)bars);
    for (int b = 0; b < bars; b++)
        chord[(size_t)b] = progression[b % 4];
    if (bars >= 2) chord[(size_t)bars - 1] = 4;
    if (bars >= 12) chord[(size_t)bars - 2] = 3;

    // The tunes: the first phrase, its closed answer, and the second tune a little higher.
    int rhythm_a[4], rhythm_b[4];
    for (int k = 0; k < 4; k++) {
        rhythm_a[k] = rng.below(8);
        rhythm_b[k] = rng.below(8);
    }
    Rng tune_rng{rng.next()};
    const std::vector<Tune_Note> first_open = phrase(tune_rng, rhythm_a, progression, 5, 12, false);
    Rng answer_rng = tune_rng;
    const std::vector<Tune_Note> first_closed =
        phrase(answer_rng, rhythm_a, progression, 5, 12, true);
    const std::vector<Tune_Note> second = phrase(tune_rng, rhythm_b, progression, 8, 15, false);

    std::vector<Note> notes;
    auto at_bar = [&](int b) { return b * bar_length; };
    for (int b = 0; b < bars; b++) {
        const Section sec = section[(size_t)b];
        const int c = chord[(size_t)b];
        const double t = at_bar(b);
        // The held chord, in the middle register.
        for (int k = 0; k < 3; k++)
            notes.push_back({PAD, t, bar_length, hz_of(key.note(c + 2 * k, 1)), 0.05f});
        // Bass.
        const double root = hz_of(key.note(c, 0));
        if (sec == BREAK) {
            notes.push_back({BASS, t, bar_length * 0.9, root, 0.25f});
        } else if (bass_style == 0) {
            notes.push_back({BASS, t, eighth * 3.5, root, 0.3f});
            notes.push_back({BASS, t + eighth * 4, eighth * 3.5, root, 0.28f});
        } else if (bass_style == 1) {
            for (int s = 0; s < 8; s++)
                notes.push_back({BASS, t + s * eighth, eighth * 0.8, s % 2 ? root * 2 : root,
                                 s % 2 ? 0.18f : 0.3f});
        } else {
            const int walk[4] = {0, 4, 7, 4};
            for (int q = 0; q < 4; q++)
                notes.push_back({BASS, t + q * 2 * eighth, eighth * 1.8,
                                 hz_of(key.note(c + walk[q], 0)), 0.28f});
        }
        // Bell arpeggios in the second tune and the break.
        if (sec == SECOND_TUNE || sec == BREAK) {
            static const int arp[8] = {0, 2, 4, 7, 4, 2, 4, 7};
            for (int s = 0; s < 8; s++)
                notes.push_back({BELL, t + s * eighth, eighth, hz_of(key.note(c + arp[s], 2)),
                                 sec == BREAK ? 0.09f : 0.06f});
        }
        // The beat: none in the break, hats only in the first half of the opening.
        if (sec != BREAK) {
            const bool full = sec != OPENING || b >= 2;
            for (int s = 0; s < 8; s++) {
                const double when = t + s * eighth;
                const bool hat = beat_style == 1 ? s % 2 == 1 : beat_style == 2 ? s % 2 == 0 : true;
                if (hat) notes.push_back({HAT, when, 0.03, 0, 0.05f});
                if (!full) continue;
                const bool kick = beat_style == 1   ? s % 2 == 0
                                  : beat_style == 2 ? s == 0
                                                    : s == 0 || s == 4;
                const bool snare = beat_style == 2 ? s == 4 : s == 2 || s == 6;
                if (kick) notes.push_back({KICK, when, 0.2, 0, 0.45f});
                if (snare && sec != OPENING) notes.push_back({SNARE, when, 0.1, 0, 0.14f});
            }
        }
    }
    // The lead: the phrases laid on their sections, four bars at a time.
    for (int b = 0; b < bars; b++) {
        const Section sec = section[(size_t)b];
        if (sec == OPENING || sec == BREAK) continue;
        const int start_of_section = [&] {
            int s = b;
            while (s > 0 && section[(size_t)s - 1] == sec)
                s--;
            return s;
        }();
        if ((b - start_of_section) % 4 != 0) continue;
        const bool second_half = (b - start_of_section) % 8 == 4 || sec == CLOSE;
        const std::vector<Tune_Note>& p = sec == SECOND_TUNE ? second
                                          : second_half      ? first_closed
                                                             : first_open;
        for (const Tune_Note& tn : p) {
            const int bar = b + tn.slot / 8;
            if (bar >= bars) break;
            notes.push_back({LEAD, at_bar(b) + tn.slot * eighth, tn.slots * eighth * 0.92,
                             hz_of(key.note(tn.degree, 1)), 0.22f});
        }
    }
    // The closing chord: everything on the home chord, dying away to the end.
    const double last = bars * bar_length;
    for (int k = 0; k < 3; k++)
        notes.push_back({PAD, last, hold, hz_of(key.note(2 * k, 1)), 0.06f});
    notes.push_back({BASS, last, hold, hz_of(key.note(0, 0)), 0.3f});
    notes.push_back({LEAD, last, hold, hz_of(key.note(7, 1)), 0.2f});
    notes.push_back({BELL, last, hold, hz_of(key.note(0, 2)), 0.12f});
    notes.push_back({KICK, last, 0.2, 0, 0.45f});

    Synth synth{out, timbre, (uint32_t)track * 747796405u + 1u};
    for (const Note& note : notes)
        synth.play(note);

    // The ending: the closing chord falls by about 26 dB over its time, the last 50 ms to
    // nothing, so the piece stops cleanly.
    const int64_t close_at = (int64_t)(last * RATE);
    const float fall = (float)std::exp(-3.0 / std::max(1.0, hold * RATE));
    float g = 1;
    for (int64_t i = std::max<int64_t>(0, close_at); i < n; i++) {
        out[(size_t)i] *= g;
        g *= fall;
    }
    const int fade = std::min(n, RATE / 20);
    for (int i = 0; i < fade; i++)
        out[(size_t)(n - 1 - i)] *= (float)i / fade;

    float peak = 1e-9f;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    const float scale = MKDATA_MUSIC_PEAK / peak;
    for (float& v : out)
        v *= scale;
    return out;
}
