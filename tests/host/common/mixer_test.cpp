// The mixer measured through the headless host: pitch, volume, pan and loop seams.
#include "host/headless/headless.h"
#include "tools/mkdata/sound_bank.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Output frames per second: mix(RATE) yields one second of sound, so zero crossings counted over
// it are twice the tone's frequency.
constexpr int RATE = 44100;

// A failed opening in SetUp is fatal, so no test body runs without sound.
struct Mixer : ::testing::Test {
    void SetUp() override {
        Headless_Reset();
        ASSERT_EQ(Host_Sound_Open(), 1);
    }
    void TearDown() override { Headless_Reset(); }
};

// cycles of a sine at hz over a whole sample of rate frames per second, 16-bit mono.
std::vector<uint8_t> sine16(double hz, int rate, int frames, double amplitude) {
    std::vector<uint8_t> d((size_t)frames * 2);
    for (int i = 0; i < frames; i++) {
        int v = (int)std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate));
        // Low byte first: v = -2 is stored as FE FF.
        d[2 * i] = (uint8_t)v;
        d[2 * i + 1] = (uint8_t)(v >> 8);
    }
    return d;
}

// Frames are interleaved, left at even and right at odd indexes. Mixing also moves playing sounds
// on, so the next call continues where this one ended.
std::vector<int16_t> mix(int frames) {
    std::vector<int16_t> out((size_t)frames * 2);
    Headless_Mix(out.data(), frames);
    return out;
}

// Compares neighbours on one side, hence the step of 2. Zero counts as positive, so a sample
// landing exactly on zero is not counted twice.
int zero_crossings(const std::vector<int16_t>& out, int channel) {
    int n = 0;
    for (size_t i = 2 + channel; i < out.size(); i += 2)
        if ((out[i - 2] < 0) != (out[i] < 0)) n++;
    return n;
}

// The divisor is the frame count, not the sample count; out must hold at least one frame.
double rms(const std::vector<int16_t>& out, int channel) {
    double sum = 0;
    for (size_t i = channel; i < out.size(); i += 2)
        sum += (double)out[i] * out[i];
    return std::sqrt(sum / (out.size() / 2));
}

// The loop joins smoothly only if hz * frames / rate is whole: 440 * 500 / 22000 = 10 cycles.
uint32_t looping_tone(double hz, int rate, int frames, int32_t volume) {
    std::vector<uint8_t> d = sine16(hz, rate, frames, 12000);
    uint32_t b = Host_Sound_Create(1, 16, rate, d.data(), (uint32_t)d.size());
    Host_Sound_Set_Volume(b, volume);
    Host_Sound_Play(b, 1);
    return b;
}

TEST_F(Mixer, DoubledFrequencyDoublesTheTone) {
    // 1 kHz at 22050 Hz; played at 44100 Hz it sounds at 2 kHz.
    uint32_t b = looping_tone(1000, 22050, 22050, 0);
    Host_Sound_Set_Frequency(b, 44100);
    std::vector<int16_t> out = mix(RATE);
    // 2000 cycles with two crossings each; the margin of 2 allows for the ends.
    EXPECT_NEAR(zero_crossings(out, 0), 4000, 2);
    EXPECT_NEAR(zero_crossings(out, 1), 4000, 2);
}

TEST_F(Mixer, VolumeIsInHundredthsOfADecibel) {
    uint32_t b = looping_tone(441, 44100, 4410, 0);
    // One second covers the 4410-frame sample ten times, so both measurements span the same
    // material and their ratio shows the volume alone.
    double full = rms(mix(RATE), 0);
    Host_Sound_Set_Volume(b, -600);
    double quiet = rms(mix(RATE), 0);
    EXPECT_NEAR(20 * std::log10(quiet / full), -6.0, 0.02);
    // At -100 dB the peak is 12000 * 10^-5 = 0.12, too small for a 16-bit sample.
    Host_Sound_Set_Volume(b, -10000);
    EXPECT_EQ(rms(mix(1000), 0), 0.0);
}

TEST_F(Mixer, FullPanSilencesTheOtherSide) {
    uint32_t b = looping_tone(441, 44100, 4410, 0);
    Host_Sound_Set_Pan(b, 10000);
    std::vector<int16_t> out = mix(4410);
    EXPECT_EQ(rms(out, 0), 0.0);
    // A 12000 sine has an rms of about 12000 / sqrt(2) = 8485, so the open side must stay near
    // full level.
    EXPECT_GT(rms(out, 1), 8000.0);
    Host_Sound_Set_Pan(b, -10000);
    out = mix(4410);
    EXPECT_GT(rms(out, 0), 8000.0);
    EXPECT_EQ(rms(out, 1), 0.0);
    Host_Sound_Set_Pan(b, -600); // the right side 6 dB down
    out = mix(4410);
    EXPECT_NEAR(20 * std::log10(rms(out, 1) / rms(out, 0)), -6.0, 0.02);
}

TEST_F(Mixer, LoopingSampleHasNoClickAtTheSeam) {
    // 10 whole cycles of 440 Hz in a 22000 Hz sample, resampled at an uneven ratio.
    uint32_t b = looping_tone(440, 22000, 500, 0);
    Host_Sound_Set_Frequency(b, 30011);
    // One second uses 30011 source frames, which crosses the 500-frame seam about 60 times.
    std::vector<int16_t> out = mix(RATE);
    // The steepest step of a 12000 sine at 440 Hz x 30011/22000 sampled at 44100 Hz.
    double f = 440.0 * 30011 / 22000;
    // About 600.2 Hz, giving 1026 per output frame; a click at the seam would exceed this slope.
    double steepest = 12000 * 2 * M_PI * f / RATE;
    int worst = 0;
    for (size_t i = 2; i < out.size(); i += 2)
        worst = std::max(worst, std::abs(out[i] - out[i - 2]));
    EXPECT_LE(worst, steepest * 1.02 + 2);
    EXPECT_TRUE(Host_Sound_Playing(b));
}

TEST_F(Mixer, OneShotStopsAtItsEndAndDuplicatesShareTheData) {
    std::vector<uint8_t> d = sine16(1000, 44100, 441, 10000);
    uint32_t a = Host_Sound_Create(1, 16, 44100, d.data(), (uint32_t)d.size());
    uint32_t b = Host_Sound_Duplicate(a);
    ASSERT_NE(b, 0u);
    Host_Sound_Set_Pan(a, -10000);
    Host_Sound_Set_Pan(b, 10000);
    Host_Sound_Play(a, 0);
    Host_Sound_Play(b, 0);
    // With a only on the left and b only on the right, equal sides prove both play the same data
    // in step. 440 of the 441 frames leave one to go, so both are still playing; the next 10 pass
    // the end.
    std::vector<int16_t> out = mix(440);
    for (int i = 0; i < 440; i++)
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << i;
    EXPECT_TRUE(Host_Sound_Playing(a));
    mix(10);
    EXPECT_FALSE(Host_Sound_Playing(a));
    EXPECT_FALSE(Host_Sound_Playing(b));
    // The duplicate outlives its original.
    Host_Sound_Release(a);
    // Back to the start, so the 400 frames mixed next lie inside the sample.
    Host_Sound_Set_Position(b, 0);
    Host_Sound_Play(b, 0);
    EXPECT_GT(rms(mix(400), 1), 5000.0);
    EXPECT_FALSE(Host_Sound_Playing(a));
}

TEST_F(Mixer, EightBitAndStereoData) {
    // 8-bit unsigned: 128 is silence, 255 near full scale.
    std::vector<uint8_t> d8(100, 255);
    uint32_t a = Host_Sound_Create(1, 8, 44100, d8.data(), 100);
    Host_Sound_Play(a, 1);
    std::vector<int16_t> out = mix(50);
    // (255 - 128) * 256 = 32512. The sample is constant, so any frame would do.
    EXPECT_EQ(out[20], 127 * 256);
    Host_Sound_Stop(a);
    // Stereo keeps its sides apart.
    std::vector<uint8_t> st = {0x00, 0x10, 0x00, 0xF0, 0x00, 0x10, 0x00, 0xF0};
    // Eight bytes are two stereo frames, left 0x1000 and right 0xF000 (-4096), played at the
    // output rate so values arrive unchanged.
    uint32_t b = Host_Sound_Create(2, 16, 44100, st.data(), 8);
    Host_Sound_Play(b, 1);
    out = mix(4);
    EXPECT_EQ(out[0], 0x1000);
    EXPECT_EQ(out[1], (int16_t)0xF000);
    EXPECT_EQ(Host_Sound_Create(3, 16, 44100, st.data(), 8), 0u);
    EXPECT_EQ(Host_Sound_Create(1, 12, 44100, st.data(), 8), 0u);
}

// Sounds whose sum passes full scale are held just below it by a limiter on the sum, which
// comes back to unity gain within a second; a mix that stays below never changes.
TEST_F(Mixer, TheSumIsLimitedBelowFullScale) {
    std::vector<uint8_t> loud = sine16(441, 44100, 4410, 32000);
    std::vector<uint32_t> voices;
    for (int k = 0; k < 3; k++) {
        voices.push_back(Host_Sound_Create(1, 16, 44100, loud.data(), (uint32_t)loud.size()));
        Host_Sound_Play(voices.back(), 1);
    }
    std::vector<int16_t> out = mix(RATE / 2);
    int peak = 0, full = 0;
    for (int16_t v : out) {
        peak = std::max(peak, std::abs((int)v));
        full += v == 32767 || v == -32768;
    }
    EXPECT_EQ(full, 0);
    EXPECT_GT(peak, 32000) << "as loud as it can be";
    EXPECT_LE(peak, 32600);
    for (uint32_t v : voices)
        Host_Sound_Stop(v);
    mix(RATE);
    // A quiet tone afterwards comes out at its own level, sample for sample.
    std::vector<uint8_t> quiet = sine16(441, 44100, 4410, 12000);
    uint32_t b = Host_Sound_Create(1, 16, 44100, quiet.data(), (uint32_t)quiet.size());
    Host_Sound_Play(b, 1);
    out = mix(4410);
    for (int i = 0; i < 4410; i++) {
        const int16_t want = (int16_t)(quiet[2 * i] | quiet[2 * i + 1] << 8);
        ASSERT_EQ(out[2 * i], want) << i;
        ASSERT_EQ(out[2 * i + 1], want) << i;
    }
}

TEST_F(Mixer, NoDeviceNoBuffers) {
    // SetUp has already opened the sound, so the host is reset and the failure set before opening
    // again.
    Headless_Reset();
    Headless_Fail("sound");
    EXPECT_EQ(Host_Sound_Open(), 0);
    std::vector<uint8_t> d(100, 128);
    EXPECT_EQ(Host_Sound_Create(1, 8, 11025, d.data(), 100), 0u);
}

} // namespace
