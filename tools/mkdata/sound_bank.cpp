// Synthesised sound effects and commentary cues: engine loop, crashes, skid, whoosh, countdown,
// vowel-like "voices" and menu sounds, each authored at the rate it is heard at.
#include "tools/mkdata/sound_bank.h"

#include <cmath>
#include <cstring>
#include <random>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int AUTHORED = 11025; // rate of the effects and voices
constexpr int MENU_RATE = 22050;

// Writes the low byte first whatever the machine's own byte order, as RIFF files need. put16 does
// the same and drops anything above 16 bits.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

// 8-bit unsigned samples, the loudest peak at 0.9 of full scale.
std::vector<uint8_t> to_u8(const std::vector<double>& s) {
    // Starting just above zero keeps the division below defined: an all-zero input comes out as a
    // run of 128, the silent level, and an empty one stays empty.
    double peak = 1e-9;
    for (double v : s)
        peak = std::max(peak, std::fabs(v));
    std::vector<uint8_t> out(s.size());
    // The peak lands 114 steps from the middle, so every byte lies in 14..242 and the cast cannot
    // wrap.
    for (size_t i = 0; i < s.size(); i++)
        out[i] = (uint8_t)std::lround(128 + s[i] / peak * 114);
    return out;
}

// Rises linearly over attack, holds 1, then falls linearly over release. With a length of 0.2 and
// a release of 0.03 the fall starts at 0.17; a time past the end gives 0, not a negative gain.
double envelope(double t, double length, double attack, double release) {
    if (t < attack) return t / attack;
    if (t > length - release) return std::max(0.0, (length - t) / release);
    return 1.0;
}

// The engine: harmonics of a fundamental whose period is a whole number of samples, over a
// whole number of periods, so the loop seam is continuous.
std::vector<double> engine() {
    // 55 periods of 100 samples make 5500 samples, about half a second at 11025 Hz, with a
    // fundamental of 110.25 Hz.
    const int period = MKDATA_ENGINE_PERIOD, periods = 55;
    std::vector<double> s(period * periods);
    for (size_t i = 0; i < s.size(); i++) {
        // The phase restarts with each period, so rounding cannot build up. The multiples of p
        // below must stay whole numbers, or the wave would jump at the end of every period.
        double p = 2 * PI * (double)(i % period) / period;
        s[i] = 0.45 * std::sin(p) + 0.25 * std::sin(2 * p + 0.3) + 0.15 * std::sin(3 * p + 1.1) +
               0.1 * std::sin(5 * p) + 0.05 * std::sin(7 * p + 0.5);
    }
    return s;
}

// Noise through a one-pole low pass, with a decaying envelope and an optional ring tone.
std::vector<double> noise_hit(unsigned seed, double seconds, double decay, double cutoff,
                              double ring_hz, double thump_hz) {
    // A fixed seed gives the same noise on each run with the same standard library.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    int n = (int)(seconds * AUTHORED);
    std::vector<double> s(n);
    // The share of the old value kept at each step. A cutoff of 1800 Hz gives about 0.36; a lower
    // cutoff gives a larger share and duller noise.
    double lp = 0, a = std::exp(-2 * PI * cutoff / AUTHORED);
    for (int i = 0; i < n; i++) {
        double t = (double)i / AUTHORED;
        lp = a * lp + (1 - a) * u(rng);
        double v = lp * 2.5;
        // The ring swings the noise between 0.2 and 1 times its level. The thump is added
        // afterwards, so the ring does not modulate it, and it has a decay of its own. A frequency
        // of 0 turns either off.
        if (ring_hz > 0) v *= 0.6 + 0.4 * std::sin(2 * PI * ring_hz * t);
        if (thump_hz > 0) v += 0.6 * std::sin(2 * PI * thump_hz * t) * std::exp(-t * 12);
        s[i] = v * std::exp(-t * decay) * envelope(t, seconds, 0.003, 0.02);
    }
    return s;
}

// Noise whose cutoff climbs from 300 Hz to 2800 Hz at the middle and sinks back, while the
// loudness follows the same half sine. Both ends are therefore near silence without an envelope.
std::vector<double> whoosh(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    double seconds = 0.9;
    int n = (int)(seconds * AUTHORED);
    std::vector<double> s(n);
    double lp = 0;
    for (int i = 0; i < n; i++) {
        double t = (double)i / AUTHORED;
        double cutoff = 300 + 2500 * std::sin(PI * t / seconds);
        // The coefficient changes with every sample but lp carries over, so the sweep has no
        // steps.
        double a = std::exp(-2 * PI * cutoff / AUTHORED);
        lp = a * lp + (1 - a) * u(rng);
        s[i] = lp * 3 * std::sin(PI * t / seconds);
    }
    return s;
}

std::vector<double> skid() {
    double seconds = 0.7;
    int n = (int)(seconds * AUTHORED);
    std::vector<double> s(n);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    double phase = 0;
    for (int i = 0; i < n; i++) {
        double t = (double)i / AUTHORED;
        // The pitch wavers between 840 and 960 Hz, 13 times a second. The phase is summed step by
        // step because multiplying a varying frequency by t would make the swings grow with time.
        phase += 2 * PI * (900 + 60 * std::sin(2 * PI * 13 * t)) / AUTHORED;
        s[i] = (0.6 * std::sin(phase) + 0.2 * u(rng)) * envelope(t, seconds, 0.03, 0.15);
    }
    return s;
}

// A tone of rate samples per second with a short attack and release.
std::vector<double> tone(int rate, double hz, double seconds, double square) {
    int n = (int)(seconds * rate);
    std::vector<double> s(n);
    for (int i = 0; i < n; i++) {
        double t = (double)i / rate;
        double v = std::sin(2 * PI * hz * t);
        // square blends from a sine at 0 to a pure square wave at 1. At 0.5 a sine value of 1
        // becomes 0.5 + 0.4 = 0.9.
        if (square > 0) v = (1 - square) * v + square * (v >= 0 ? 0.8 : -0.8);
        s[i] = 0.8 * v * envelope(t, seconds, 0.005, 0.03);
    }
    return s;
}

// A syllable: harmonics of a gliding fundamental weighted by two formants (a vowel).
void syllable(std::vector<double>& s, double f0a, double f0b, double seconds, double f1,
              double f2) {
    // Samples are appended to s, so successive calls build up a word. The envelope brings both
    // ends to silence, which hides the phase starting again at 0.
    int n = (int)(seconds * AUTHORED);
    double phase = 0;
    for (int i = 0; i < n; i++) {
        double t = (double)i / AUTHORED;
        double f0 = f0a + (f0b - f0a) * t / seconds;
        phase += 2 * PI * f0 / AUTHORED;
        double v = 0;
        // Harmonics stop 200 Hz short of half the sample rate so that none folds back: at 110 Hz
        // the last is the 48th, 5280 Hz. The fundamental must stay above 0, or this loop would not
        // end.
        for (int k = 1; k * f0 < AUTHORED / 2 - 200; k++) {
            double f = k * f0;
            // The constant 0.05 keeps harmonics far from both formants faintly present.
            double w = std::exp(-std::pow((f - f1) / 150, 2)) +
                       0.6 * std::exp(-std::pow((f - f2) / 200, 2)) + 0.05;
            v += w * std::sin(k * phase) / k;
        }
        s.push_back(0.5 * v * envelope(t, seconds, 0.02, 0.05));
    }
    for (int i = 0; i < AUTHORED / 25; i++)
        s.push_back(0); // the gap between syllables
}

// A voice cue of its own: syllable count, vowels and intonation from the sample number.
std::vector<double> voice(int number) {
    static const double vowels[][2] = {{730, 1090}, {270, 2290}, {530, 1840},
                                       {570, 840},  {300, 870},  {660, 1720}};
    // The cue depends on its number alone. Number 14 gets 2 + 14 % 4 = 4 syllables and starts at
    // 110 + 4 * 12 = 158 Hz.
    std::mt19937 rng((unsigned)number * 7919u);
    std::vector<double> s;
    int syllables = 2 + number % 4;
    double f0 = 110 + (number % 5) * 12;
    for (int k = 0; k < syllables; k++) {
        // The draws come in a fixed order: vowel, glide, length. An extra draw or a swap would
        // change the rest of the cue.
        const double* v = vowels[rng() % 6];
        double glide = (double)(rng() % 40) - 20;
        syllable(s, f0, f0 + glide, 0.12 + (rng() % 8) * 0.015, v[0], v[1]);
        // The next syllable starts halfway along this glide, so the pitch wanders without running
        // off.
        f0 += glide * 0.5;
    }
    return s;
}

// The countdown: a spoken-like number over a beep.
std::vector<double> countdown(int count) {
    // Count 0 gets the higher and longer beep.
    std::vector<double> s = tone(AUTHORED, count ? 660 : 990, count ? 0.25 : 0.5, 0);
    // Numbers from 100 up lie outside the bank's own, so these voices share no seed with another
    // cue.
    std::vector<double> v = voice(100 + count);
    // The two are mixed where they overlap. A longer voice extends the sound past the beep; a
    // shorter one leaves the beep's tail unmixed.
    for (size_t i = 0; i < v.size(); i++) {
        if (i < s.size())
            s[i] = 0.5 * s[i] + 0.6 * v[i];
        else
            s.push_back(0.6 * v[i]);
    }
    return s;
}

std::vector<double> click() {
    // 551 samples, 25 ms, by which time the decay has reached about 0.0006, so no release is
    // needed.
    int n = MENU_RATE / 40;
    std::vector<double> s(n);
    for (int i = 0; i < n; i++) {
        double t = (double)i / MENU_RATE;
        s[i] = 0.9 * std::sin(2 * PI * 2200 * t) * std::exp(-t * 300);
    }
    return s;
}

std::vector<double> slab() {
    int n = (int)(0.35 * MENU_RATE);
    std::vector<double> s(n);
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(-1, 1);
    double lp = 0, a = std::exp(-2 * PI * 400.0 / MENU_RATE);
    for (int i = 0; i < n; i++) {
        double t = (double)i / MENU_RATE;
        lp = a * lp + (1 - a) * u(rng);
        s[i] = (0.7 * std::sin(2 * PI * 90 * t) + 2 * lp) * std::exp(-t * 10);
    }
    return s;
}

// The authored rate must be the one the samples were computed with. Together with pitch it also
// fixes the rate in the sound's descriptor.
struct Sound {
    std::vector<double> samples;
    int authored; // rate the sound is heard at
    int pitch;    // the pitch the game plays it with
    int repeat;
};

Sound make(int n) {
    switch (n) {
    case 0:
        return {engine(), AUTHORED, 4096, 1};
    case 1:
        return {noise_hit(1, 0.6, 6, 1800, 0, 70), AUTHORED, 8192, 0};
    case 2:
        return {noise_hit(2, 0.3, 10, 3000, 1300, 0), AUTHORED, 8192, 0};
    case 3:
        return {noise_hit(3, 0.5, 7, 2500, 520, 110), AUTHORED, 8192, 0};
    case 4:
        return {tone(AUTHORED, 330, 0.2, 0.5), AUTHORED, 4096, 0};
    case 5:
        return {tone(AUTHORED, 247, 0.2, 0.5), AUTHORED, 4096, 0};
    case 6:
        return {whoosh(6), AUTHORED, 4095, 0};
    case 7:
        return {skid(), AUTHORED, 8192, 0};
    case 8:
        return {countdown(0), AUTHORED, 4095, 0};
    case 9:
        return {countdown(1), AUTHORED, 4095, 0};
    case 10:
        return {countdown(2), AUTHORED, 4095, 0};
    case 11:
        return {countdown(3), AUTHORED, 4095, 0};
    case 41:
        return {click(), MENU_RATE, 2048, 0};
    case 42:
        return {slab(), MENU_RATE, 2048, 0};
    case 43:
        return {tone(AUTHORED, 150, 0.3, 0.9), AUTHORED, 4096, 0};
    case 44:
        return {tone(MENU_RATE, 1000, 0.1, 0), MENU_RATE, 2048, 0};
    // Within the bank these are sounds 12..40, each a voice seeded by its own number.
    default:
        return {voice(n), AUTHORED, 4095, 0};
    }
}

} // namespace

std::vector<uint8_t> Mkdata_Wave(int channels, int bits, uint32_t rate,
                                 const std::vector<uint8_t>& data) {
    std::vector<uint8_t> w;
    uint32_t align = (uint32_t)(channels * bits / 8);
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    // Counts all that follows this field, pad byte included: 101 data bytes give 36 + 101 + 1 =
    // 138. The data chunk's own size below leaves the pad out.
    put32(w, (uint32_t)(4 + 8 + 16 + 8 + data.size() + (data.size() & 1)));
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(w, 16);
    put16(w, 1);
    put16(w, (uint32_t)channels);
    put32(w, rate);
    put32(w, rate * align);
    put16(w, align);
    put16(w, (uint32_t)bits);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put32(w, (uint32_t)data.size());
    w.insert(w.end(), data.begin(), data.end());
    if (data.size() & 1) w.push_back(0);
    return w;
}

std::vector<uint8_t> Mkdata_Sound_Bank() {
    const int count = 64;
    // The header and all 64 descriptors are reserved first, so descriptors can be filled in by
    // index while the images are appended behind them.
    std::vector<uint8_t> bank(16 + 28 * count, 0);
    std::memcpy(bank.data(), "ARENA SOUNDS", 12);
    bank[12] = count;
    auto descriptor = [&](int i, uint32_t offset, int repeat, int rate) {
        // The address is taken afresh on each call because appending images can move the bank's
        // storage.
        uint8_t* d = &bank[16 + 28 * i];
        uint32_t fields[7] = {offset, (uint32_t)i, (uint32_t)repeat, (uint32_t)rate, 0, 0, 0};
        for (int f = 0; f < 7; f++)
            for (int b = 0; b < 4; b++)
                d[4 * f + b] = (uint8_t)(fields[f] >> (8 * b));
    };
    for (int i = 0; i < MKDATA_BANK_SOUNDS; i++) {
        Sound s = make(i);
        // The rate that the game's pitch turns back into the authored rate.
        int rate = (int)(((int64_t)s.authored * 4096 + s.pitch - 1) / s.pitch);
        while (bank.size() % 4)
            bank.push_back(0);
        // The offset is read after the padding and before the image is appended. The descriptor's
        // rate is rounded up and differs from the image's: pitch 8192 gives 5513 where the image
        // says 11025.
        descriptor(i, (uint32_t)bank.size(), s.repeat, rate);
        std::vector<uint8_t> wave = Mkdata_Wave(1, 8, (uint32_t)s.authored, to_u8(s.samples));
        bank.insert(bank.end(), wave.begin(), wave.end());
    }
    while (bank.size() % 4)
        bank.push_back(0);
    uint32_t spare = (uint32_t)bank.size();
    std::vector<uint8_t> wave = Mkdata_Wave(1, 8, AUTHORED, to_u8(tone(AUTHORED, 440, 0.05, 0)));
    bank.insert(bank.end(), wave.begin(), wave.end());
    // Each spare descriptor still points at a real image and keeps its own index in the second
    // field.
    for (int i = MKDATA_BANK_SOUNDS; i < count; i++)
        descriptor(i, spare, 0, AUTHORED);
    return bank;
}
