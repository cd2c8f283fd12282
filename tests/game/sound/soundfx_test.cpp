// Race sound on the headless mixer with the sample bank: the effect pages' distance, pan and
// Doppler, the engine pitch, the distance ordering, the commentary's rules and the bank's checks.
#include "game/sound/soundfx.h"
#include "engine/graphics/3ddraw.h"
#include "engine/libs/libgtea.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/initcode/init.h"
#include "game/pits/pit.h"
#include "game/racetype.h"
#include "tests/game/sound/mix_measure.h"
#include "tests/support/fatal.h"
#include "tools/mkdata/sound_bank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The race state the sound reads, kept aside while a test changes it.
struct Saved_Race {
    // SetUp fills these arrays with the size of the live ones, so their bounds have to match those
    // of car, car_handling, car_fd, car_info and track_info.
    Car_Pose poses[MAX_CARS];
    Handling_Data handling[MAX_CARS];
    Follow_Data fd[MAX_CARS];
    Car_Race_Info info[MAX_CARS];
    Track_Lap_Info laps[TRACK_INFO_LEVELS];
    Matrix view;
    // Only the pointer is kept. The strips it points to are not copied, as the tests switch to
    // test_strips instead of writing to them.
    u8* strips;
    i32 cars, level, frame, pit_in, pit_done;
};
// One copy for the whole file: it holds the state of a single test, from its SetUp to its
// TearDown.
Saved_Race saved;

alignas(4) u8 test_strips[64]; // one strip at offset 0

// Each test gets sound started afresh, the generated bank loaded and a race of one calm car. SetUp
// saves the race state before its first ASSERT, because TearDown runs and writes it back even when
// SetUp fails.
struct SoundFx : ::testing::Test {
    void SetUp() override {
        std::memcpy(saved.poses, car, sizeof car);
        std::memcpy(saved.handling, car_handling, sizeof car_handling);
        std::memcpy(saved.fd, car_fd, sizeof car_fd);
        std::memcpy(saved.info, car_info, sizeof car_info);
        std::memcpy(saved.laps, track_info, sizeof track_info);
        saved.view = world_matrix;
        saved.strips = strip_data;
        saved.cars = num_cars;
        saved.level = current_level;
        saved.frame = game_frame;
        saved.pit_in = PIT_IN;
        saved.pit_done = PIT_DONE;

        Sound_Remove();
        Headless_Reset();
        Sound_Start(nullptr);
        ASSERT_EQ(sound_enabled, 1);
        Sound_Init();
        next_channel = 0;
        Master_Sound_Volume(4095);
        // Built once for all the tests. It is copied into level_data_buffer each time, since
        // Take_Game_Vags is told only the size and finds the image there.
        static const std::vector<uint8_t> bank = Mkdata_Sound_Bank();
        ASSERT_LE(bank.size(), (size_t)LEVEL_DATA_BUFFER_SIZE);
        std::memcpy(level_data_buffer, bank.data(), bank.size());
        Take_Game_Vags((i32)bank.size());

        // The camera at the origin looking along +z, right along +x.
        world_matrix = Matrix{{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
        std::memset(car, 0, sizeof car);
        std::memset(car_handling, 0, sizeof car_handling);
        std::memset(car_fd, 0, sizeof car_fd);
        std::memset(car_info, 0, sizeof car_info);
        car[0].position = {0, 0, 500, 0};
        num_cars = 1;
        current_level = LEVEL_CAPRIO_COUNTY;
        // Makes lap 5 the last lap, which the lap remarks below count on.
        track_info[current_level].laps = 5;
        std::memset(test_strips, 0, sizeof test_strips);
        strip_data = test_strips;
        game_frame = 1;
        PIT_IN = PIT_DONE = 0;
        // calm_player comes after this, and sets the lap to the 1 that old_lap starts from, so
        // that no lap remark is due.
        InitialiseSound();
        calm_player();
    }
    void TearDown() override {
        Sound_Remove();
        Headless_Reset();
        std::memcpy(car, saved.poses, sizeof car);
        std::memcpy(car_handling, saved.handling, sizeof car_handling);
        std::memcpy(car_fd, saved.fd, sizeof car_fd);
        std::memcpy(car_info, saved.info, sizeof car_info);
        std::memcpy(track_info, saved.laps, sizeof track_info);
        world_matrix = saved.view;
        strip_data = saved.strips;
        num_cars = saved.cars;
        current_level = saved.level;
        game_frame = saved.frame;
        PIT_IN = saved.pit_in;
        PIT_DONE = saved.pit_done;
        // These two are cleared rather than put back.
        commentating = total_collisions = 0;
    }
    // A player's car that gives the commentator nothing to say.
    static void calm_player() {
        // Each value sits just where no remark is due, and a test then changes the one it is
        // about. Assigning a fresh Handling_Data also clears the position, velocity and damage a
        // case before left.
        Handling_Data& h = car_handling[0];
        h = Handling_Data{};
        h.speed = 100;
        // One less, 299, already brings a fire remark.
        h.fire_budget = 300;
        h.motion_mode = MOTION_DRIVE;
        car_info[0].lap = 1;
        // The first three places have remarks of their own when a new lap starts; the fourth has
        // none.
        car_info[0].race_position = 4;
    }
    // Only the effects are heard.
    static void engine_off() {
        // Both steps count: the first stops the sound, and the null bank marks the page as unused,
        // so CtrlSoundFX has no engine page to bring back.
        Kill_Sound(CHANNEL_ENGINE);
        fx_pages[CHANNEL_ENGINE].bank = nullptr;
    }
};

TEST_F(SoundFx, InitialiseSoundStartsTheEngineSilentlyOnItsLockedChannel) {
    EXPECT_EQ(sound_channels[0].sample_id, SFX_ENGINE);
    // The channel starts silent although its page already holds volume 1600. The engine is first
    // heard when CtrlSoundFX carries the page's values over to the channel.
    EXPECT_LE(sound_channels[0].volume, -9990);
    EXPECT_EQ(sound_channels[0].locked, 1);
    EXPECT_EQ(sound_channels[1].locked, 1);
    EXPECT_EQ(sound_channels[2].locked, 0);
    EXPECT_EQ(fx_pages[0].bank, sample_bank);
    EXPECT_EQ(fx_pages[0].flags, FX_DOPPLER | FX_PAN);
    EXPECT_EQ(fx_pages[0].volume, 1600);
    for (i32 i = 1; i < 4; i++) {
        EXPECT_EQ(fx_pages[i].bank, nullptr);
        EXPECT_EQ(fx_pages[i].channel, i);
    }
    EXPECT_EQ(fx_10, 1000);
    EXPECT_EQ(old_lap, 1);
    // Effects go to the effect channels only.
    i32 pos[3] = {0, 0, 1000};
    // Four effects for two free channels: the later ones have to take over channels 2 and 3 and
    // leave the locked engine and voice channels alone.
    for (i32 k = 0; k < 4; k++)
        Allocate_Sound_Effect(SFX_SKID, 2500, pos);
    EXPECT_EQ(sound_channels[0].sample_id, SFX_ENGINE);
    EXPECT_EQ(sound_channels[1].sample_id, -1);
    EXPECT_EQ(fx_pages[0].car, 0);
    EXPECT_EQ(fx_pages[1].bank, nullptr);
    for (i32 c : {2, 3}) {
        EXPECT_EQ(sound_channels[c].sample_id, SFX_SKID);
        // A car of -1 marks a page whose sound stays at a fixed position; otherwise car is the
        // index of the car that carries it.
        EXPECT_EQ(fx_pages[c].car, -1);
    }
}

// The effect page in use (the channels were free before the one effect started).
i32 effect_page() {
    // A page is in use while its bank is set. With both in use the lower channel is returned.
    for (i32 c : {2, 3})
        if (fx_pages[c].bank) return c;
    return -1;
}

TEST_F(SoundFx, OrderingRunsOnePassPerCarBeyondEight) {
    // A marker no car index can equal here, so entries that CtrlSoundFX leaves unwritten show up.
    for (i32& a : allocfx)
        a = 77;
    // Cars 1.. stand farther the lower their number; the player's car is the farthest of all.
    auto place = [](i32 cars) {
        // With 9 cars, car 1 stands at x 8000 and car 8 at 1000, so cars 1 and up begin in exactly
        // the wrong order for a sort from near to far.
        num_cars = cars;
        car[0].position = {0, 0, 29000, 0};
        for (i32 k = 1; k < cars; k++)
            car[k].position = {(cars - k) * 1000, 0, 0, 0};
        CtrlSoundFX();
    };
    // Up to eight cars there is no pass at all, and the entries stay in car order although the
    // distances run the other way.
    place(8);
    for (i32 k = 0; k < 8; k++)
        EXPECT_EQ(allocfx[k], k);
    // Nine cars get one pass, which carries the farthest, car 1, to the end and moves the others
    // down one place. The player's car keeps entry 0 although it is farther still.
    place(9);
    const i32 one_pass[9] = {0, 2, 3, 4, 5, 6, 7, 8, 1};
    for (i32 k = 0; k < 9; k++)
        EXPECT_EQ(allocfx[k], one_pass[k]) << k;
    for (i32 k = 9; k < MAX_CARS; k++)
        EXPECT_EQ(allocfx[k], 77) << "entries past the cars keep their values";
    // Twelve passes over twenty cars: the twelve farthest reach their places, the rest stay.
    place(20);
    // Cars 1 to 12 fill entries 19 down to 8, so entry 8 holds car 12. Entries 1 to 7 keep cars 13
    // to 19 in their starting order.
    for (i32 k = 1; k < 20; k++)
        EXPECT_EQ(allocfx[k], k < 8 ? 12 + k : 20 - k) << k;
}

TEST_F(SoundFx, AmplitudeByDistance) {
    // The expected values fit volume * 1048576 / (distance squared / 64 + 1), limited to the
    // volume: 2500 at distance 20000 gives 2621440000 / 6250001 = 419. Past 30000 on either axis
    // the result is 0.
    struct Case {
        i32 x, z, volume, expected;
    } fixed[] = {
        {5000, 0, 2500, 2500}, // 6710 before the limit
        {0, -5000, 2500, 2500}, {20000, 0, 2500, 419}, {30000, 0, 2500, 186},
        {30001, 0, 2500, 0},    {0, 30001, 2500, 0},   {0, 0, 1800, 1800},
    };
    for (const Case& c : fixed) {
        FXPage p{};
        p.car = -1;
        p.x = c.x;
        p.z = c.z;
        p.volume = c.volume;
        EXPECT_EQ(Amplitude(&p), c.expected) << c.x << ", " << c.z;
    }
    // A car 40000 away on x is out of hearing whatever its z; one inside both limits is heard.
    num_cars = 5;
    // Car 0 is the player's. Cars 1 to 3 are past the limit on x alone, and car 4 lies exactly on
    // both limits.
    const i32 far[5][2] = {{0, 500}, {40000, 0}, {40000, 100}, {-40000, -29000}, {30000, 30000}};
    for (i32 k = 0; k < 5; k++)
        car[k].position = {far[k][0], 0, far[k][1], 0};
    // Has to run before Amplitude is asked about a car: for a car page the distance comes from
    // audible_distance, which is filled here, and not from the page's x and z.
    CtrlSoundFX();
    FXPage p{};
    p.volume = 1600;
    for (i32 k = 1; k <= 3; k++) {
        EXPECT_EQ(audible_distance[k], INAUDIBLE);
        p.car = k;
        EXPECT_EQ(Amplitude(&p), 0);
    }
    // The square of 30000 taken twice. The limits hold for each axis by itself, so this car is
    // heard although it is about 42400 away.
    EXPECT_EQ(audible_distance[4], 1800000000u);
    p.car = 4;
    EXPECT_EQ(Amplitude(&p), 1600LL * 262144 / (1800000000 / 64 + 1));
    // The divisor is 67108864 / 64 + 1 = 1048577, so 1600 * 262144 falls just short of 400 and is
    // cut to 399.
    audible_distance[4] = 8192 * 8192;
    EXPECT_EQ(Amplitude(&p), 399);
    // At distance 0 the added 1 keeps the divisor from being zero, and the limit brings the result
    // back to the page's volume.
    audible_distance[4] = 0;
    EXPECT_EQ(Amplitude(&p), 1600);
}

TEST_F(SoundFx, EnginePitchClimbsThroughItsBandsAndFallsWhenNotDriving) {
    // Each band of speed starts again from a lower pitch than the one before it reached. Below 256
    // the pitch is 3096 + speed * 16000 / 256, so 255 gives 19033, while 256 starts the next band
    // at 12000.
    const struct {
        i32 speed, mode, last, expected;
    } cases[] = {
        {0, MOTION_DRIVE, 9000, 3096},        {255, MOTION_DRIVE, 0, 19033},
        {256, MOTION_DRIVE, 0, 12000},        {383, MOTION_DRIVE, 0, 15968},
        {384, MOTION_DRIVE, 0, 11500},        {511, MOTION_DRIVE, 0, 14972},
        {512, MOTION_DRIVE, 0, 11000},        {600, MOTION_FLY, 0, 14000},
        {255, MOTION_GROUNDED, 12000, 11744}, {255, MOTION_2PT, 3200, 3096},
    };
    for (const auto& c : cases) {
        car_handling[0].speed = c.speed;
        car_handling[0].motion_mode = c.mode;
        FXPage p{};
        p.car = 0;
        // The pitch of the call before. Driving ignores it: 9000 at speed 0 still gives 3096. In
        // the MOTION_GROUNDED and MOTION_2PT cases the pitch drops by 256 from it, 12000 to 11744,
        // and stops at 3096.
        p.pitch = c.last;
        EXPECT_EQ(EngineFrequency(&p), c.expected) << c.speed << " mode " << c.mode;
    }
}

TEST_F(SoundFx, DopplerShiftAlongTheLineToTheSource) {
    // A fixed source 1000 to the right; the listener moves along x (20.12 per physics step).
    const struct {
        // Velocities carry 12 fraction bits. A speed of 100 comes out as 99 along the line to the
        // source because the integer steps round down: 8192 * 4096 / 3997 = 8394 when closing. At
        // -8000 the quotient would be about 2775, so the floor of 3096 applies.
        i32 listener_vx, expected;
    } fixed[] = {
        {0, 8192},
        {100 << 12, 8192 * 4096 / (4096 - 99)},  // toward it: higher
        {-100 << 12, 8192 * 4096 / (4096 + 99)}, // away: lower
        {4101 << 12, 8192 * 4096},               // a divisor of 0 becomes 1
        {-8000 << 12, 3096},                     // never below the engine's idle
    };
    for (const auto& c : fixed) {
        FXPage p{};
        p.car = -1;
        p.x = 1000;
        p.pitch = 8192;
        i32 v[3] = {c.listener_vx, 0, 0};
        EXPECT_EQ(DopplerFrequency(&p, v), c.expected) << c.listener_vx;
    }
    // A car source closing on the still listener.
    num_cars = 2;
    car[1].position = {1000, 0, 0, 0};
    car_handling[1].vel = {-100 << 12, 0, 0, 0};
    // The squared distance, 1000 * 1000, is set by hand since CtrlSoundFX does not run in this
    // test.
    audible_distance[1] = 1000000;
    FXPage p{};
    p.car = 1;
    p.pitch = 8192;
    i32 still[3] = {0, 0, 0};
    // A moving source scales the numerator where a moving listener changes the divisor, so the
    // same closing speed gives 8390 here and 8394 above.
    EXPECT_EQ(DopplerFrequency(&p, still), 8192 * (4096 + 99) / 4096);
    // The engine page: source and listener are the same car, so its pitch passes unchanged.
    car_handling[0].vel = {1234 << 12, 0, -777 << 12, 0};
    i32 own[3] = {1234 << 12, 0, -777 << 12};
    p.car = 0;
    car[0].position = {300, 0, 800, 0};
    audible_distance[0] = 300 * 300 + 800 * 800;
    EXPECT_EQ(DopplerFrequency(&p, own), 8192);
}

TEST_F(SoundFx, PanFollowsTheDirectionInTheView) {
    engine_off();
    // The last two cases lie less than two degrees off straight behind. The sound has to lean
    // gently there, not jump to one side.
    const struct {
        const char* where;
        i32 x, z;
        double min_ratio, max_ratio; // right level / left level
    } cases[] = {
        {"right", 3000, 0, 100, 1e9},
        {"left", -3000, 0, 0, 0.01},
        {"ahead", 0, 3000, 0.97, 1.03},
        {"straight behind", 0, -3000, 0.97, 1.03},
        {"behind, a little left", -100, -3000, 0.6, 0.9},
        {"behind, a little right", 100, -3000, 1.1, 1.7},
    };
    for (const auto& c : cases) {
        // Silences the case before, so that the levels measured belong to this one sound.
        Sound_Stop();
        i32 pos[3] = {c.x, 0, c.z};
        Allocate_Sound_Effect(SFX_CAR_CRASH, 2500, pos);
        CtrlSoundFX();
        const Mix_Level m = Level_Of(Mix_Frames(2 * MIX_TICK_FRAMES));
        // Without a clearly audible sound the ratio below would mean nothing.
        ASSERT_GT(m.both(), 100) << c.where;
        const double ratio = m.left > 0 ? m.right / m.left : 1e10;
        EXPECT_GE(ratio, c.min_ratio) << c.where;
        EXPECT_LE(ratio, c.max_ratio) << c.where;
    }
}

TEST_F(SoundFx, AnEffectPageLivesAsLongAsItsSound) {
    engine_off();
    i32 pos[3] = {2000, 0, 0};
    Allocate_Sound_Effect(SFX_BODY_CRASH, 2500, pos);
    const i32 c = effect_page();
    // Also keeps the -1 of effect_page from being used as an index.
    ASSERT_GE(c, 2);
    EXPECT_EQ(fx_pages[c].car, -1);
    EXPECT_EQ(fx_pages[c].flags, FX_PAN);
    EXPECT_EQ(fx_pages[c].pitch, 8192);
    EXPECT_LT(Level_Of(Mix_Frames(MIX_TICK_FRAMES)).both(), 1) << "silent until placed";
    CtrlSoundFX();
    EXPECT_GT(Level_Of(Mix_Frames(MIX_TICK_FRAMES)).both(), 100);

    // A menu sound taking the channel keeps its own volume, pitch and pan.
    Play_Sound(c, sample_bank, SFX_BEEP, 4095, 2048, 0);
    const u32 beep = sound_channels[c].sample;
    // Read before CtrlSoundFX runs, to show that the page left over from the crash does not change
    // the beep's pitch.
    const u32 hz = Host_Sound_Get_Frequency(beep);
    CtrlSoundFX();
    EXPECT_EQ(fx_pages[c].bank, nullptr);
    EXPECT_EQ(sound_channels[c].volume, Calc_Volume(4095));
    EXPECT_EQ(Host_Sound_Get_Frequency(beep), hz);

    // A crash that plays out and is freed by the timer clears its page.
    Allocate_Sound_Effect(SFX_BODY_CRASH, 2500, pos);
    const i32 d = effect_page();
    ASSERT_GE(d, 2);
    CtrlSoundFX();
    ASSERT_EQ(fx_pages[d].bank, sample_bank);
    // A hundred ticks of 20 ms are two seconds of sound, enough for the crash to play to its end.
    for (i32 t = 0; t < 100; t++)
        Mix_Frames(MIX_TICK_FRAMES);
    // The timer has to free the finished channel first; CtrlSoundFX then finds the page without
    // its sound and clears it.
    Sound_Timer();
    CtrlSoundFX();
    EXPECT_EQ(fx_pages[d].bank, nullptr);
}

TEST_F(SoundFx, ImpactsAreHeardWithinTwoTicksLouderNearAndOnTheirSide) {
    engine_off();
    struct Heard {
        double left, right;
    };
    auto impact = [](i32 sample, i32 x, i32 z) {
        Sound_Stop();
        // These frames are thrown away, which keeps any remainder of the impact before out of the
        // measurement.
        Mix_Frames(MIX_TICK_FRAMES);
        i32 pos[3] = {x, 0, z};
        Allocate_Sound_Effect(sample, 2500, pos);
        CtrlSoundFX();
        const Mix_Level m = Level_Of(Mix_Frames(2 * MIX_TICK_FRAMES)); // 40 ms
        return Heard{m.left, m.right};
    };
    for (i32 sample : {SFX_BODY_CRASH, SFX_CAR_CRASH}) {
        SCOPED_TRACE(sample == SFX_BODY_CRASH ? "barrier" : "car");
        const Heard near_right = impact(sample, 3000, 2000);
        // Six times as far in the same direction, so only the loudness differs. By the distance
        // rule the page volume falls from the full 2500 to 358, about a seventh; the check asks
        // for no more than a third.
        const Heard far_right = impact(sample, 18000, 12000);
        const Heard near_left = impact(sample, -3000, 2000);
        EXPECT_GT(near_right.right, 500);
        EXPECT_GT(far_right.right, 20);
        EXPECT_GT(near_right.right, 3 * far_right.right);
        EXPECT_GT(near_right.right, 2 * near_right.left);
        EXPECT_GT(near_left.left, 2 * near_left.right);
    }
}

TEST_F(SoundFx, EngineFundamentalFollowsItsPitchAndDropsAtEachBand) {
    const i32 rate = sample_bank[SFX_ENGINE].rate;
    double last = 0;
    for (i32 speed = 0; speed <= 560; speed += 16) {
        // At 256 the extra speed 255 is measured second, so last still holds the value for 240
        // when the drop is checked: pitch 12000 against 18096, a ratio of 0.66. The -1 marks steps
        // without an extra speed.
        for (i32 s : {speed, speed == 256 ? 255 : -1}) {
            if (s < 0) continue;
            car_handling[0].speed = s;
            CtrlSoundFX();
            // Asking again after CtrlSoundFX gives the same pitch, since a driving car's pitch
            // depends on its speed alone. A pitch of 4096 plays the sample at its own rate.
            const double expected =
                (double)rate * EngineFrequency(&fx_pages[0]) / 4096 / MKDATA_ENGINE_PERIOD;
            // Fundamental_Of needs more than one tick of frames, the longest lag it tries, and
            // returns 0 otherwise. Three ticks leave two to correlate over.
            const double heard = Fundamental_Of(Mix_Frames(3 * MIX_TICK_FRAMES));
            EXPECT_NEAR(heard / expected, 1.0, 0.03) << "speed " << s;
            if (s == 256) {
                EXPECT_LT(heard, 0.7 * last) << "the drop at 256";
            }
            last = heard;
        }
    }
}

// One tick's commentary; the remark made, or -1.
i32 remark_of_tick() {
    // The count of starts tells a new remark from an old one still held by the channel, even when
    // both use the same sample.
    const u32 before = sound_channel_starts[CHANNEL_VOICE];
    Player_Commentary();
    return sound_channel_starts[CHANNEL_VOICE] != before ? sound_channels[CHANNEL_VOICE].sample_id
                                                         : -1;
}

TEST_F(SoundFx, RemarksWaitOrAreDroppedWhileTheVoiceIsBusy) {
    // What becomes of a remark that falls due while the voice is busy: WAITS leaves its latch
    // alone, so it is made once the voice is free; DROPPED sets the latch, so it is lost;
    // SHORT_REST starts a cooldown, after which it can be made.
    enum Busy { WAITS, DROPPED, SHORT_REST };
    const struct Case {
        const char* name;
        void (*set)();
        i32 sample, reserve;
        Busy busy;
        i32* rest; // latch or cooldown
        i32 rest_after_busy;
    } cases[] = {
        {"pit entry", [] { PIT_IN = 1; }, VOICE_PIT_IN, 50, WAITS, &fx_11, 0},
        {"wrecked", [] { car_handling[0].wrecked = 1; }, VOICE_WRECKED, 80, WAITS, &fx_1, 0},
        {"nearly wrecked", [] { car_handling[0].nearly_wrecked = 1; }, VOICE_NEARLY_WRECKED, 40,
         WAITS, &fx_2, 0},
        {"wrong way",
         [] {
             // Half a turn, 2048 of 4096, from the 3072 that fresh sets, so the car faces back
             // along the strip while it moves forward.
             car[0].angles.vy = 1024;
             car_handling[0].fwd_speed = 300;
         },
         VOICE_WRONG_WAY, 55, WAITS, &fx_21, 0},
        {"stalled",
         [] {
             // InitialiseSound leaves this at 1000, and the remark is held back until it has run
             // out.
             fx_10 = 0;
             car_handling[0].speed = 19;
         },
         VOICE_STALLED, 40, WAITS, &fx_10, 0},
        {"fire, x bits set",
         [] {
             car_handling[0].fire_budget = 299;
             // Bits of the car's x position choose between the two fire remarks, so a fixed
             // position makes the choice repeatable. The 0 left by calm_player gives VOICE_FIRE_A.
             car_handling[0].pos.vx = 0x1001;
         },
         VOICE_FIRE_B, 45, WAITS, &fx, 0},
        {"fire, x bits clear", [] { car_handling[0].fire_budget = 0; }, VOICE_FIRE_A, 25, WAITS,
         &fx, 0},
        {"lap", [] { car_info[0].lap = 2, car_info[0].race_position = 2; }, VOICE_LAP_SECOND, 15,
         DROPPED, &old_lap, 2},
        {"bonnet", [] { car_handling[0].bonnet_gone = 1; }, VOICE_BONNET_GONE, 45, DROPPED, &fx_3,
         1},
        {"boot", [] { car_handling[0].boot_gone = 1; }, VOICE_BOOT_GONE, 25, DROPPED, &fx_4, 1},
        {"falling apart",
         [] {
             Handling_Data& h = car_handling[0];
             h.wheels_lost = 1;
             h.bonnet_gone = h.boot_gone = 1;
             // Marks the bonnet and boot remarks as already made, so that they do not come up in
             // place of this one.
             fx_3 = fx_4 = 1;
         },
         VOICE_CARNAGE, 55, DROPPED, &fx_22, 1},
        {"big air",
         [] {
             car_handling[0].motion_mode = MOTION_FLY;
             car[0].position.vy = 1500;
         },
         VOICE_BIG_AIR, 55, SHORT_REST, &fx_9, 149},
        {"on the roof", [] { car_handling[0].motion_mode = MOTION_GROUNDED; }, VOICE_ON_ROOF, 45,
         SHORT_REST, &fx_17, 2999},
    };
    auto fresh = [](const Case& c) {
        // The case's own changes have to come last: InitialiseSound would undo a latch set
        // earlier, and calm_player would wipe the handling data.
        InitialiseSound();
        calm_player();
        car[0].angles.vy = 3072; // along the strip
        PIT_IN = 0;
        c.set();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh(c);
        EXPECT_EQ(remark_of_tick(), c.sample) << "with the voice free";
        EXPECT_EQ(commentating, c.reserve);

        fresh(c);
        commentating = 10;
        EXPECT_EQ(remark_of_tick(), -1) << "with the voice busy";
        EXPECT_EQ(*c.rest, c.rest_after_busy);
        commentating = 0;
        // Clearing the cooldown by hand saves running up to 2999 ticks.
        if (c.busy == SHORT_REST) *c.rest = 0; // the short rest is over
        EXPECT_EQ(remark_of_tick(), c.busy == DROPPED ? -1 : c.sample) << "once free";
    }
}

TEST_F(SoundFx, LapRemarksInTheirOrder) {
    // The track has 5 laps. Speeds 450 and 451 lie on either side of the limit between the two
    // leader remarks, and a car racing alone gets no remark even on its last lap.
    const struct {
        i32 cars, lap, position, speed, expected, reserve;
    } cases[] = {
        {2, 5, 1, 500, VOICE_LAST_LAP, 55}, // the last lap blocks the leader's remark
        {2, 2, 1, 451, VOICE_LEAD_FAST, 55},
        {2, 2, 1, 450, VOICE_LEAD_SLOW, 15},
        {2, 3, 3, 100, VOICE_LAP_THIRD, 15},
        {1, 5, 1, 500, -1, 0},
        {9, 2, 4, 100, -1, 0},
    };
    for (const auto& c : cases) {
        InitialiseSound();
        calm_player();
        num_cars = c.cars;
        car_info[0].lap = (u16)c.lap;
        car_info[0].race_position = (u16)c.position;
        car_handling[0].speed = c.speed;
        EXPECT_EQ(remark_of_tick(), c.expected) << "lap " << c.lap << " position " << c.position;
        EXPECT_EQ(commentating, c.reserve);
        // The lap is noted even when nothing is said, so a lap without a remark is not taken up
        // again later.
        EXPECT_EQ(old_lap, c.lap);
        EXPECT_EQ(remark_of_tick(), -1) << "once a lap";
    }
}

TEST_F(SoundFx, CollisionsAreCountedOverEach256Ticks) {
    // The count is judged and cleared only on frames divisible by 256: at 513 the 5 collisions
    // stay. A remark also needs enough cars in view, as 16 collisions bring one with 6 on screen
    // and none with 5.
    const struct {
        i32 frame, collisions, on_screen, expected, left, carnage_rest, pileup_rest;
    } cases[] = {
        {512, 5, 0, -1, 0, 0, 0},
        {513, 5, 20, -1, 5, 0, 0},
        {256, 16, 6, VOICE_CARNAGE, 0, 4999, 0}, // the pile-up waits behind the carnage
        {256, 16, 5, -1, 0, 0, 0},
        {768, 12, 6, VOICE_PILEUP_A, 0, 0, 4999},
        {0, 9, 6, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        InitialiseSound();
        calm_player();
        num_cars = 20;
        for (i32 k = 0; k < 20; k++)
            car[k].on_screen = k < c.on_screen;
        car_handling[0].pos.vx = 1; // the x bits pick the first pile-up remark
        game_frame = c.frame;
        total_collisions = c.collisions;
        EXPECT_EQ(remark_of_tick(), c.expected) << c.frame << ": " << c.collisions;
        EXPECT_EQ(total_collisions, c.left);
        EXPECT_EQ(fx_15, c.carnage_rest);
        EXPECT_EQ(fx_8, c.pileup_rest);
    }
    // Builds on the last case above, which made no remark: the voice is free, no rest is running
    // and six cars are still on screen. Ten collisions are enough for the pile-up remark, where
    // nine were not.
    game_frame = 256;
    total_collisions = 10;
    car_handling[0].pos.vx = 4;
    EXPECT_EQ(remark_of_tick(), VOICE_PILEUP_B);
}

TEST_F(SoundFx, InThePitLaneOnlyTheEntryIsRemarkedAndNothingCountsDown) {
    // Four cooldowns with a sum of 20, which has to hold throughout the pit lane. One tick outside
    // takes one from each and leaves 16.
    fx_21 = fx_9 = fx_7 = fx_18 = 5;
    PIT_IN = 1;
    car_handling[0].wrecked = 1;
    EXPECT_EQ(remark_of_tick(), VOICE_PIT_IN);
    // Frees the voice, so that the silence that follows comes from the latch and not from a busy
    // channel.
    commentating = 0;
    EXPECT_EQ(remark_of_tick(), -1) << "once per visit";
    EXPECT_EQ(fx_21 + fx_9 + fx_7 + fx_18, 20);
    EXPECT_EQ(fx_10, 1000);
    PIT_DONE = 1;
    // With the latch open again, only PIT_DONE can hold the entry remark back.
    fx_11 = 0;
    EXPECT_EQ(remark_of_tick(), -1) << "not after the stop";
    PIT_IN = 0;
    EXPECT_EQ(remark_of_tick(), VOICE_WRECKED);
    EXPECT_EQ(fx_11, 0);
    EXPECT_EQ(fx_21 + fx_9 + fx_7 + fx_18, 16);
}

TEST_F(SoundFx, TheVoiceReserveRunsOutOneTickAtATime) {
    commentating = 2;
    CtrlSoundFX();
    EXPECT_EQ(commentating, 1);
    CtrlSoundFX();
    // The third call finds the reserve already at 0 and must not take it below.
    CtrlSoundFX();
    EXPECT_EQ(commentating, 0);
}

// A bank of count descriptors, all pointing at one image.
std::vector<uint8_t> small_bank(u32 count, u32 stored) {
    // The image is a 16-byte header with the count at byte 12, then descriptors of 28 bytes with
    // the wave's offset at byte 0 and the rate at byte 12, then the wave.
    const std::vector<uint8_t> wave = Mkdata_Wave(1, 8, 11025, std::vector<uint8_t>(200, 200));
    std::vector<uint8_t> b(16 + 28 * (size_t)stored, 0);
    std::memcpy(&b[12], &count, 4);
    // Taken before the wave is appended, so it is the end of the table: 16 + 28 * 3 = 100 for
    // three descriptors.
    const u32 offset = (u32)b.size();
    for (u32 i = 0; i < stored; i++) {
        std::memcpy(&b[16 + 28 * i], &offset, 4);
        const u32 rate = 11025;
        std::memcpy(&b[16 + 28 * i + 12], &rate, 4);
    }
    b.insert(b.end(), wave.begin(), wave.end());
    return b;
}

// Works on its own copy of the bank. Three descriptors cut to 72 bytes leave a count of 3 over a
// table that ends after two.
std::vector<uint8_t> cut(std::vector<uint8_t> b, size_t length) {
    b.resize(length);
    return b;
}

// The bank has to fit in level_data_buffer. It replaces the one SetUp loaded, which the next
// test's SetUp brings back.
void take(const std::vector<uint8_t>& b) {
    std::memcpy(level_data_buffer, b.data(), b.size());
    Take_Game_Vags((i32)b.size());
}

TEST_F(SoundFx, ADamagedBankIsRefusedWithOrWithoutSound) {
    const struct {
        std::vector<uint8_t> bank;
        const char* message;
    } cases[] = {
        {std::vector<uint8_t>(15, 0), "VAGS\\BANK1.SBK: no header"},
        {small_bank(65, 65), "VAGS\\BANK1.SBK: more than 64 samples"},
        {cut(small_bank(3, 3), 16 + 28 * 2), "VAGS\\BANK1.SBK: sample table past the end"},
    };
    // The round with sound has to come first, as Sound_Remove is not undone within the test.
    for (i32 with_sound : {1, 0}) {
        if (!with_sound) Sound_Remove();
        for (const auto& c : cases)
            EXPECT_FATAL(take(c.bank), "Load_Sound_Bank", c.message);
    }
}

TEST_F(SoundFx, SamplesPastTheBanksCountAreSilent) {
    take(small_bank(3, 3));
    EXPECT_GE(Play_Sound(2, sample_bank, 2, 4095, 4096, 0), 0);
    // The first index past the three samples, one further on and the last of the 64 entries.
    for (i32 s : {3, 10, 63}) {
        EXPECT_EQ(sample_bank[s].id, 0xFFFFFFFFu);
        EXPECT_EQ(Play_Sound(3, sample_bank, s, 4095, 4096, 0), -1) << s;
    }
}

} // namespace
