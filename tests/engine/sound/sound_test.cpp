// Sound channels and the sound bank on the headless host.
#include "engine/sound/sound.h"
#include "engine/system/system.h"
#include "host/headless/headless.h"
#include "tests/support/fatal.h"
#include "tools/mkdata/sound_bank.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Writes the low byte first, whatever the byte order of the machine: 65 becomes 41 00 00 00 in
// hex. The four bytes must already exist, as the vector is not grown.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)(v >> (8 * i));
}

// 8-bit wave samples are unsigned with silence at 128, so the tone swings between 28 and 228 and
// never wraps.
std::vector<uint8_t> tone8(double hz, int rate, int frames) {
    std::vector<uint8_t> d((size_t)frames);
    for (int i = 0; i < frames; i++)
        d[i] = (uint8_t)std::lround(128 + 100 * std::sin(2 * M_PI * hz * i / rate));
    return d;
}

// What make_bank needs for one descriptor. The rate goes into the descriptor as given and is not
// compared with the one inside the wave.
struct Bank_Sample {
    std::vector<uint8_t> wave;
    int repeat, rate;
};

// A bank of the given images, one descriptor each, images in order behind the table.
std::vector<uint8_t> make_bank(const std::vector<Bank_Sample>& samples) {
    // 16 header bytes with the sample count at byte 12, then 28 bytes for each descriptor. With
    // three samples the table ends at 16 + 84 = 100, which is where the first image starts.
    std::vector<uint8_t> bank(16 + 28 * samples.size(), 0);
    put32(bank, 12, (uint32_t)samples.size());
    for (size_t i = 0; i < samples.size(); i++) {
        // The size before the image is appended is the offset at which it will lie, so this must
        // stay ahead of the insert.
        put32(bank, 16 + 28 * i, (uint32_t)bank.size());
        // A file id that no buffer number in the small banks equals, so a test can see that
        // loading replaced it.
        put32(bank, 16 + 28 * i + 4, 99);
        put32(bank, 16 + 28 * i + 8, (uint32_t)samples[i].repeat);
        put32(bank, 16 + 28 * i + 12, (uint32_t)samples[i].rate);
        bank.insert(bank.end(), samples[i].wave.begin(), samples[i].wave.end());
    }
    return bank;
}

// Samples: 0 a looping 1 kHz tone at 11025 Hz, 1 a one-shot of 0.1 s, 2 a one-shot of 1 s.
struct Sound : ::testing::Test {
    std::vector<uint8_t> bank;
    SampleDesc desc[3];

    void SetUp() override {
        // Sound is taken down before the host is reset, so that a test never starts with channels
        // left over from another one.
        Sound_Remove();
        Headless_Reset();
        Sound_Start(nullptr);
        ASSERT_EQ(sound_enabled, 1);
        Sound_Init();
        // Sound_Reset leaves the round robin where it stands, so its start is set by hand for the
        // tests that expect certain channels.
        next_channel = 0;
        Master_Sound_Volume(4095);
        bank = make_bank({{Mkdata_Wave(1, 8, 11025, tone8(1000, 11025, 11025)), 1, 11025},
                          {Mkdata_Wave(1, 8, 11025, tone8(500, 11025, 1102)), 0, 11025},
                          {Mkdata_Wave(1, 8, 11025, tone8(250, 11025, 11025)), 0, 11025}});
        // The result is the length of header and table, 100 bytes here, not the size of the bank.
        ASSERT_EQ(Load_Sound_Bank(bank.data(), (i32)bank.size()), 16 + 28 * 3);
        // Loading writes the buffer numbers into the bank's own table, so the descriptors are
        // copied out only afterwards.
        std::memcpy(desc, bank.data() + 16, sizeof desc);
    }
    void TearDown() override {
        Sound_Remove();
        Headless_Reset();
    }
    // The output is 16-bit stereo, left and right in turn, hence two values a frame. Mixing is
    // also what moves the voices forward: a test lets sound time pass by calling this, and the
    // clock has no part in it.
    std::vector<int16_t> mix(int frames) {
        std::vector<int16_t> out((size_t)frames * 2);
        Headless_Mix(out.data(), frames);
        return out;
    }
};

TEST_F(Sound, BankDescriptorsGetTheirBufferNumbers) {
    EXPECT_EQ(num_sound_samples, 3);
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(desc[i].id, i);
        EXPECT_NE(sample_info[i], 0u);
    }
}

TEST_F(Sound, RoundRobinSkipsLockedChannels) {
    for (i32 start : {0, 1, 2}) {
        Sound_Reset();
        // Channels 0 and 1 are locked, which leaves 2 and 3 to alternate. Wherever the search
        // starts, the first free channel it meets is 2.
        Lock_Channel(0, 1);
        next_channel = start;
        std::vector<i32> got;
        for (int k = 0; k < 4; k++)
            got.push_back(Play_Sound(CHANNEL_ANY, desc, 1, 4095, 4096, 0));
        EXPECT_EQ(got, (std::vector<i32>{2, 3, 2, 3})) << "next_channel " << start;
    }
    // A reset drops the locks but keeps the position of the round robin.
    i32 before = next_channel;
    Sound_Reset();
    EXPECT_EQ(next_channel, before);
    EXPECT_EQ(sound_channels[0].locked, 0);
    // Unlocked, the choice runs over all four, taking over a channel that still plays.
    next_channel = 3;
    EXPECT_EQ(Play_Sound(CHANNEL_ANY, desc, 2, 4095, 4096, 0), 3);
    EXPECT_EQ(Play_Sound(CHANNEL_ANY, desc, 2, 4095, 4096, 0), 0);
    // With all four locked the play is refused with -1. Once channel 1 alone is unlocked it is the
    // only candidate, so the position of the round robin no longer matters.
    Lock_Channel(0, 3);
    EXPECT_EQ(Play_Sound(CHANNEL_ANY, desc, 1, 4095, 4096, 0), -1);
    Unlock_Channel(1, 1);
    EXPECT_EQ(Play_Sound(CHANNEL_ANY, desc, 1, 4095, 4096, 0), 1);
}

TEST_F(Sound, SecondPlayOfASampleIsADuplicate) {
    // The first play uses the bank's own buffer. A second voice of the same sample needs a
    // position of its own, so it gets another buffer and the channel is marked as a duplicate.
    ASSERT_EQ(Play_Sound(2, desc, 2, 4095, 4096, 0), 2);
    ASSERT_EQ(Play_Sound(3, desc, 2, 4095, 4096, 0), 3);
    EXPECT_EQ(sound_channels[2].duplicate, 0);
    EXPECT_EQ(sound_channels[2].sample, sample_info[2]);
    EXPECT_EQ(sound_channels[3].duplicate, 1);
    EXPECT_NE(sound_channels[3].sample, sample_info[2]);
    // The number is kept in a local because the channel's field no longer holds it once the
    // channel is killed.
    u32 dup = sound_channels[3].sample;
    Kill_Sound(2);
    EXPECT_TRUE(Host_Sound_Playing(dup));
    EXPECT_EQ(sound_channels[2].sample_id, -1);
    // And the other way round: killing the duplicate leaves the original playing.
    ASSERT_EQ(Play_Sound(2, desc, 2, 4095, 4096, 0), 2);
    // Channel 3 still carries the sample at this point, so this play too counts as a duplicate.
    EXPECT_EQ(sound_channels[2].duplicate, 1);
    Kill_Sound(3);
    EXPECT_FALSE(Host_Sound_Playing(dup));
    EXPECT_TRUE(Host_Sound_Playing(sound_channels[2].sample));
}

TEST_F(Sound, PlayAndModifySetVolumePitchAndPan) {
    // Pitch is in 4096ths: 8192 doubles the 11025 Hz of the sample to 22050 at the host, while the
    // channel's rate field keeps the sample's own 11025.
    ASSERT_EQ(Play_Sound(1, desc, 0, 2047, 8192, 0), 1);
    const SoundChannel& c = sound_channels[1];
    EXPECT_EQ(c.volume, -833);
    EXPECT_EQ(c.rate, 11025u);
    EXPECT_EQ(c.loop, 1);
    EXPECT_EQ(c.sample_id, 0);
    EXPECT_EQ(Host_Sound_Get_Frequency(c.sample), 22050u);
    // The tone comes out at twice its pitch: 2 kHz from the 1 kHz sample.
    std::vector<int16_t> out = mix(44100);
    // One second of a 2 kHz tone changes sign 4000 times. Stepping by two compares left values
    // only; the small tolerance covers the ends of the stretch.
    int crossings = 0;
    for (size_t i = 2; i < out.size(); i += 2)
        crossings += (out[i - 2] < 0) != (out[i] < 0);
    EXPECT_NEAR(crossings, 4000, 4);
    // Pan is doubled: 5000 is full right.
    Modify_Sound(1, 4095, 4096, 5000);
    // Left values are the even ones, and fully right they must be exactly zero.
    out = mix(1000);
    for (size_t i = 0; i < out.size(); i += 2)
        ASSERT_EQ(out[i], 0);
    // Modify shifts (floors), Play divides (truncates).
    Modify_Sound(1, 4095, 4097, 0);
    // 11025 * 4097 / 4096 is 11027.69, so 11027 is expected.
    EXPECT_EQ(Host_Sound_Get_Frequency(c.sample), (11025u * 4097) >> 12);
    EXPECT_EQ(sound_channels[1].volume, 0);
}

TEST_F(Sound, CalcVolumeOnTheLogScale) {
    // The scale runs from 0 at full volume down to -9999. Halving costs a twelfth of it, 9999 / 12
    // = 833, and it makes no difference whether the master or the sound is halved. The sign is
    // ignored and values above 4095 count as 4095. INT32_MIN has no positive counterpart in 32
    // bits, and still has to come out as full volume.
    struct Case {
        i32 master, v, expect;
    } cases[] = {{4095, 4095, 0},    {4095, 2047, -833},  {4095, 0, -9999}, {4095, -4095, 0},
                 {4095, 9000, 0},    {4095, -2047, -833}, {0, 4095, -9999}, {0, 0, -9999},
                 {2047, 4095, -833}, {4095, INT32_MIN, 0}};
    for (const Case& k : cases) {
        Master_Sound_Volume(k.master);
        EXPECT_EQ(Calc_Volume(k.v), k.expect) << k.master << " " << k.v;
    }
    // The master volume follows the same rule: the sign is dropped, then 5000 is cut to 4095.
    Master_Sound_Volume(-5000);
    EXPECT_EQ(master_volume, 4095);
}

TEST_F(Sound, TimerFreesFinishedOneShotsOnly) {
    ASSERT_EQ(Play_Sound(0, desc, 0, 4095, 4096, 0), 0);
    ASSERT_EQ(Play_Sound(2, desc, 1, 4095, 4096, 0), 2);
    ASSERT_EQ(Play_Sound(3, desc, 1, 4095, 4096, 0), 3);
    mix(4000); // 1102 frames at 11025 Hz last 4408 output frames
    Sound_Timer();
    EXPECT_EQ(sound_channels[2].sample_id, 1);
    // 4500 frames in all, past the 4408 of the one-shots. They have ended by now, but their
    // channels are given back only when Sound_Timer runs.
    mix(500);
    Sound_Timer();
    // The state of a free channel. Its volume of -10000 lies one below the lowest value
    // Calc_Volume gives for a sound.
    for (i32 c : {2, 3}) {
        EXPECT_EQ(sound_channels[c].sample_id, -1);
        EXPECT_EQ(sound_channels[c].sample, 0u);
        EXPECT_EQ(sound_channels[c].priority, 256);
        EXPECT_EQ(sound_channels[c].volume, -10000);
    }
    // Three seconds are three times the length of the looping sample, so a voice that did not
    // repeat would have been freed.
    mix(44100 * 3);
    Sound_Timer();
    EXPECT_EQ(sound_channels[0].sample_id, 0); // the loop plays on
}

TEST_F(Sound, ShellTimerFreesAOneShotWithin400ms) {
    ASSERT_EQ(Init_Application(nullptr), 1);
    EXPECT_TRUE(Headless_Sound_Device_Open());
    Headless_Set_Clock_Step(0);
    // The shell's timer calls what is installed here; without it nobody would free the channel.
    VSyncCallback(Sound_Timer);
    ASSERT_EQ(Play_Sound(2, desc, 1, 4095, 4096, 0), 2);
    // The voice has now run out at the host, but the clock has not moved, so the channel is still
    // taken until the tick at 400 ms.
    mix(4500);
    Headless_Advance(400);
    EXPECT_EQ(sound_channels[2].sample_id, -1);
    ResetCallback();
    Close_Application(nullptr, nullptr);
    EXPECT_EQ(sound_enabled, 0);
    EXPECT_FALSE(Headless_Sound_Device_Open());
}

TEST_F(Sound, PauseSilencesAndRestartRestores) {
    ASSERT_EQ(Play_Sound(1, desc, 0, 4095, 4096, 0), 1);
    Sound_Pause();
    // 0 is full volume on this scale. The channel keeps the volume it was played at while the
    // output is silent, which is what Sound_Restart can go back to.
    EXPECT_EQ(sound_channels[1].volume, 0);
    std::vector<int16_t> out = mix(500);
    for (int16_t s : out)
        ASSERT_EQ(s, 0);
    Sound_Restart();
    out = mix(500);
    int loud = 0;
    for (int16_t s : out)
        loud = std::max(loud, std::abs((int)s));
    // The tone reaches 100 of 128 steps, about 25600 in 16 bits, so 20000 tells restored volume
    // from a merely audible one.
    EXPECT_GT(loud, 20000);
    Sound_Stop();
    for (const SoundChannel& c : sound_channels)
        EXPECT_EQ(c.sample, 0u);
}

// Losing the focus holds every voice where it is: a loop falls silent and a one-shot does not
// run out; back in front both go on exactly where they were. (The two together stay below the
// mixer's limiter, which would otherwise carry its gain from one mix into the next.)
TEST_F(Sound, VoicesHoldWhileTheWindowIsInactive) {
    // Playing on the same channels again starts both voices from their beginning, which makes one
    // run comparable with another.
    auto start = [&] {
        ASSERT_EQ(Play_Sound(0, desc, 0, 3000, 4096, 0), 0);
        ASSERT_EQ(Play_Sound(2, desc, 1, 2000, 4096, 0), 2);
    };
    start();
    std::vector<int16_t> before = mix(3000);
    // The one-shot has 4408 output frames, so it ends 1408 frames into this second stretch. This
    // is the stretch that has to follow the pause unchanged.
    std::vector<int16_t> straight = mix(3000); // the one-shot ends within these frames
    start();
    // The replay must match the first run value for value, or the comparison after the pause would
    // prove nothing.
    EXPECT_EQ(mix(3000), before);

    Headless_Push_Event({HOST_EVENT_ACTIVATE, 0, 0});
    Handle_Messages();
    ASSERT_EQ(dd_active, 0);
    // A full second goes by, ten times the length of the one-shot, and it must still count as
    // playing.
    for (int16_t v : mix(44100))
        ASSERT_EQ(v, 0);
    EXPECT_TRUE(Host_Sound_Playing(sound_channels[2].sample));
    // The timer frees one-shots that have finished; a held one must not be taken for one of those.
    Sound_Timer();
    EXPECT_EQ(sound_channels[2].sample_id, 1);

    Headless_Push_Event({HOST_EVENT_ACTIVATE, 1, 0});
    Handle_Messages();
    EXPECT_EQ(mix(3000), straight);
    EXPECT_FALSE(Host_Sound_Playing(sound_channels[2].sample));
}

TEST_F(Sound, InvalidChannelsAreFatal) {
    // Channels given by number run from 0 to 3, so 4 is the first one too high.
    EXPECT_FATAL(Play_Sound(4, desc, 0, 4095, 4096, 0), "Play_Sound", "Invalid Channel");
    EXPECT_FATAL(Play_Sound(-2, desc, 0, 4095, 4096, 0), "Play_Sound", "Invalid Channel");
    EXPECT_FATAL(Modify_Sound(-1, 0, 0, 0), "Modify_Sound", "Invalid Channel");
    EXPECT_FATAL(Kill_Sound(4), "Kill_Sound", "Invalid Channel");
    EXPECT_FATAL(Lock_Channel(-1, 3), "Lock_Channel", "Invalid Channels");
    EXPECT_FATAL(Unlock_Channel(0, 4), "Lock_Channel", "Invalid Channels");
}

TEST(SoundOff, WithoutADeviceEverythingIsQuiet) {
    Headless_Reset();
    // The failure is set after the reset and before Sound_Start, which is the call that has to
    // meet it.
    Headless_Fail("sound");
    Sound_Start(nullptr);
    EXPECT_EQ(sound_enabled, 0);
    std::vector<uint8_t> bank =
        make_bank({{Mkdata_Wave(1, 8, 11025, tone8(1000, 11025, 100)), 0, 11025}});
    EXPECT_EQ(Load_Sound_Bank(bank.data(), (i32)bank.size()), 0);
    SampleDesc d[1] = {};
    EXPECT_EQ(Play_Sound(0, d, 0, 4095, 4096, 0), -1);
    // Without sound the call returns before the channel is checked: 4 is fatal with a device and
    // gives just -1 here.
    EXPECT_EQ(Play_Sound(4, d, 0, 4095, 4096, 0), -1);
    Lock_Channel(-5, 9); // nothing without sound
    Kill_Sound(0);
    EXPECT_EQ(Load_In_Sample(bank.data(), (u32)bank.size()), 0);
    // Takes the failure back so that later tests find a working device.
    Headless_Reset();
}

// Damaged images: each gives its own sample no buffer and leaves the others alone.
TEST_F(Sound, DamagedImagesGetNoBuffer) {
    std::vector<uint8_t> good = Mkdata_Wave(1, 8, 11025, tone8(440, 11025, 200));
    // Patches a copy, so every image differs from the good one in a single field. The offsets are
    // those of a plain wave with a 44-byte header: format record from 20, bits at 34, data size at
    // 40.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> w = good;
        std::copy(bytes.begin(), bytes.end(), w.begin() + at);
        return w;
    };
    std::vector<uint8_t> fmt14 = good; // a 14-byte format record: bits from the block size
    fmt14[16] = 14;
    // Bytes 34 and 35 hold the bits per sample, the last field of the record. The RIFF size is
    // corrected afterwards, so the shorter record is the only thing unusual about this image.
    fmt14.erase(fmt14.begin() + 34, fmt14.begin() + 36);
    put32(fmt14, 4, (uint32_t)fmt14.size() - 8);
    std::vector<std::pair<const char*, std::vector<uint8_t>>> images = {
        {"good", good},
        {"no RIFF", with(0, {'R', 'I', 'F', 'X'})},
        {"no WAVE", with(8, {'W', 'A', 'V', 'X'})},
        {"short fmt", with(16, {12, 0, 0, 0})},
        {"fmt past the end", with(16, {0xFF, 0xFF, 0, 0})},
        {"data past the end", with(40, {0xFF, 0xFF, 0, 0})},
        {"no data", with(36, {'d', 'a', 't', 'x'})},
        {"RIFF size ends before data", with(4, {30, 0, 0, 0})},
        {"not PCM", with(20, {3, 0})},
        {"three channels", with(22, {3, 0})},
        {"12 bits", with(34, {12, 0})},
        {"empty data", with(40, {0, 0, 0, 0})},
        {"fmt of 14 bytes", fmt14},
    };
    std::vector<Bank_Sample> samples;
    for (auto& i : images)
        samples.push_back({i.second, 0, 11025});
    samples.push_back({{}, 0, 11025}); // and a descriptor pointing past the bank
    bank = make_bank(samples);
    // Redirects the last descriptor to 5 bytes behind the end. This must follow make_bank, which
    // fills in the true offsets.
    put32(bank, 16 + 28 * images.size(), (uint32_t)bank.size() + 5);
    // Bad images do not fail the load: the result is the whole table, 16 + 28 * 14 = 408 bytes.
    ASSERT_EQ(Load_Sound_Bank(bank.data(), (i32)bank.size()), 16 + 28 * (i32)(images.size() + 1));
    for (size_t i = 0; i < images.size(); i++) {
        // Only the untouched image and the one with the 14-byte record, first and last in the
        // list, get a buffer.
        bool loads = i == 0 || i == images.size() - 1;
        EXPECT_EQ(sample_info[i] != 0, loads) << images[i].first;
    }
    EXPECT_EQ(sample_info[images.size()], 0u);
    SampleDesc d[2];
    // The extra 28 skips the good sample, so d[0] is the image without RIFF. It was counted but
    // has no buffer, and playing it must leave the channel free.
    std::memcpy(d, bank.data() + 16 + 28, sizeof d);
    EXPECT_EQ(Play_Sound(2, d, 0, 4095, 4096, 0), -1);
    EXPECT_EQ(sound_channels[2].sample_id, -1);
    // A descriptor the bank did not count keeps its file id and plays nothing.
    d[1].id = 70;
    EXPECT_EQ(Play_Sound(2, d, 1, 4095, 4096, 0), -1);
}

TEST_F(Sound, BadBankHeadersAreFatal) {
    std::vector<uint8_t> b(16 + 28 * 2, 0);
    // 72 bytes are too few for 65 descriptors as well, so the message shows that the count is
    // checked before the table's length.
    put32(b, 12, 65);
    EXPECT_FATAL(Load_Sound_Bank(b.data(), (i32)b.size()), "Load_Sound_Bank",
                 "VAGS\\BANK1.SBK: more than 64 samples");
    // Three descriptors need 16 + 84 = 100 bytes, and there are 72.
    put32(b, 12, 3);
    EXPECT_FATAL(Load_Sound_Bank(b.data(), (i32)b.size()), "Load_Sound_Bank",
                 "VAGS\\BANK1.SBK: sample table past the end");
    EXPECT_FATAL(Load_Sound_Bank(b.data(), 15), "Load_Sound_Bank", "VAGS\\BANK1.SBK: no header");
}

TEST_F(Sound, GeneratedBankLoadsWhole) {
    std::vector<uint8_t> b = Mkdata_Sound_Bank();
    EXPECT_LE(b.size(), 524288u);
    ASSERT_EQ(Load_Sound_Bank(b.data(), (i32)b.size()), 16 + 28 * 64);
    EXPECT_EQ(num_sound_samples, 64);
    SampleDesc d[64];
    std::memcpy(d, b.data() + 16, sizeof d);
    // A set keeps equal images once, so its size is the number of different ones among the 64.
    std::set<std::vector<uint8_t>> images;
    for (int i = 0; i < 64; i++) {
        EXPECT_NE(sample_info[i], 0u) << i;
        EXPECT_EQ(d[i].repeat != 0, i == 0) << i;
        // An image is 8 bytes longer than its RIFF size field says. Three bytes of the field are
        // enough, as the bank was checked to be no larger than 524288.
        u32 size = 8 + (b[d[i].offset + 4] | b[d[i].offset + 5] << 8 | b[d[i].offset + 6] << 16);
        images.insert(std::vector<uint8_t>(&b[d[i].offset], &b[d[i].offset] + size));
    }
    EXPECT_EQ(images.size(), (size_t)MKDATA_BANK_SOUNDS + 1); // 45 sounds and the spare one
    // The engine at its top pitch stays within what a buffer plays.
    EXPECT_LE((i64)d[0].rate * 19033 / 4096, 100000);
    EXPECT_EQ(Play_Sound(CHANNEL_ANY, d, 44, 4095, 2048, 0), 0);
    // Pitch 2048 plays at half the rate, so 22050 here means that the sample itself is at 44100
    // Hz.
    EXPECT_EQ(Host_Sound_Get_Frequency(sound_channels[0].sample), 22050u);
}

TEST_F(Sound, LoadInSampleAddsABuffer) {
    std::vector<uint8_t> w = Mkdata_Wave(2, 16, 22050, std::vector<uint8_t>(400, 0));
    // Numbers go on after the three samples of the bank, so the first one added is 3.
    EXPECT_EQ(Load_In_Sample(w.data(), (u32)w.size()), 3);
    EXPECT_NE(sample_info[3], 0u);
    EXPECT_EQ(Load_In_Sample(w.data(), 20), 4); // cut short: a number, but no buffer
    EXPECT_EQ(sample_info[4], 0u);
}

} // namespace
