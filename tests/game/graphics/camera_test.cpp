// The cameras on the generated levels and on a straight test track: the fly-in by level row,
// the reverse view, the yaw's wrap, the barrier pull-back and lift, the pit of level 11, the
// bowl replay quarters, the view keys and the pit camera's orbit.
#include "engine/graphics/3ddraw.h"
#include "engine/libs/libgte.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/graphics/camera.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/sound/soundfx.h"
#include "host/headless/headless.h"
#include "tests/game/follow/track_fixture.h"
#include "tools/mkdata/sound_bank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Camera : ::testing::Test {
    void SetUp() override {
        saved_level_ = current_level;
        saved_type_ = race_type;
        saved_view_ = camera_mode.view_mode;
        Replay_Mode = 0;
        // No fly-in: Play_Game starts it after the set-up, and a race stopped during one
        // leaves it running.
        Running_Race_Start_Sequence = 0;
        padinfo = {};
    }
    void TearDown() override {
        current_level = saved_level_;
        race_type = saved_type_;
        camera_mode.view_mode = saved_view_;
        Replay_Mode = 0;
        Running_Race_Start_Sequence = 0;
        camera_loft = 0;
        camera_section = 0;
        flag = 0;
        floaty_quadrant = 0;
        padinfo = {};
        num_cars = 20;
        std::memset(car_handling, 0, sizeof car_handling);
    }
    // The generated level with its grid, as Init_Game leaves it for the camera.
    static void grid(i32 level) {
        Load_Track_Dat(level, Generated_Dat(level));
        Init_Track_Strip_Numbers();
        num_cars = 20;
        Init_Race_Positions();
        Init_Cars();
        camera_mode.view_mode = VIEW_CHASE;
        Init_Camera(0);
        camera_loft = 0;
    }
    static Vector eye() { return {world_matrix.t[0], world_matrix.t[1], world_matrix.t[2], 0}; }
    // The eye after the first ticks of a race's fly-in.
    static Vector fly_in(i32 level, i32 ticks) {
        grid(level);
        Running_Race_Start_Sequence = 0xA000;
        for (i32 t = 0; t < ticks; t++)
            Car_Camera(0);
        return eye();
    }
    i32 saved_level_ = 0, saved_type_ = 0, saved_view_ = 0;
};

// Sound on the headless host with the generated bank, so that every sample the camera plays
// shows on a channel.
struct Camera_Sound : Camera {
    void SetUp() override {
        Camera::SetUp();
        Sound_Remove();
        Headless_Reset();
        Sound_Start(nullptr);
        ASSERT_EQ(sound_enabled, 1);
        Sound_Init();
        Master_Sound_Volume(4095);
        bank_ = Mkdata_Sound_Bank();
        Load_Sound_Bank(bank_.data(), (i32)bank_.size());
        std::memcpy(sample_bank, bank_.data() + 16, sizeof sample_bank);
    }
    void TearDown() override {
        Sound_Remove();
        Headless_Reset();
        std::memset(sample_bank, 0, sizeof sample_bank);
        Camera::TearDown();
    }
    static bool playing(i32 sample) {
        for (const SoundChannel& c : sound_channels)
            if (c.sample_id == (i16)sample_bank[sample].id) return true;
        return false;
    }
    std::vector<u8> bank_;
};

// The whoosh plays whenever the counter has none of the bits 0x2C88: 9 times at 190 a tick
// and 18 at 95; the opening voice plays on the first tick except in time trials; the fly-in
// lasts 241 and 482 ticks.
TEST_F(Camera_Sound, FlyInWhooshesAndTheOpeningVoice) {
    const struct {
        i32 level, type, whooshes, voices, ticks;
    } cases[] = {
        {LEVEL_CAPRIO_COUNTY, RACE_TYPE_PRACTICE, 9, 1, 241},
        {LEVEL_BLACK_SAIL_VALLEY, RACE_TYPE_CHAMPIONSHIP, 9, 1, 241},
        {LEVEL_CHALK_CANYON, RACE_TYPE_PRACTICE, 18, 1, 482},
        {LEVEL_COLOSSEUM, RACE_TYPE_PRACTICE, 18, 1, 482},
        {LEVEL_CAPRIO_COUNTY, RACE_TYPE_TIME_TRIALS, 9, 0, 241},
        {LEVEL_SCA_MOTORPLEX, RACE_TYPE_TIME_TRIALS, 18, 0, 482},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " type " << c.type);
        grid(c.level);
        race_type = c.type;
        Running_Race_Start_Sequence = 0xA000;
        i32 whooshes = 0, voices = 0, ticks = 0;
        while (Running_Race_Start_Sequence != 0 && ticks < 1000) {
            Sound_Init();
            Car_Camera(0);
            ticks++;
            whooshes += playing(SFX_FLY_IN);
            voices += playing(VOICE_INTRO);
            if (playing(VOICE_INTRO)) {
                EXPECT_EQ(ticks, 1);
            }
        }
        EXPECT_EQ(whooshes, c.whooshes);
        EXPECT_EQ(voices, c.voices);
        EXPECT_EQ(ticks, c.ticks);
    }
}

// The fly-in eye relative to car 0 on the first tick, at the tick where the counter is 21960
// (a = 8784, theta = 475, b = 459) and on the last tick, where it holds its final place.
TEST_F(Camera, FlyInEyeByLevelRow) {
    const i32 mid_sin = 4 * rsin(475);
    const struct {
        i32 level, tick;
        i32 dx, dy, dz; // expected eye - car 0
    } straight[] = {
        {LEVEL_CAPRIO_COUNTY, 1, 17408, 1840, 0},
        {LEVEL_CAPRIO_COUNTY, 101, 17408 - mid_sin, 240 + 459, 0},
        {LEVEL_CAPRIO_COUNTY, 241, 1024, 240, 0},
        {LEVEL_PINE_HILLS, 1, 17408, 1840, 0},
        {LEVEL_PINE_HILLS, 241, 1024, 240, 0},
        {LEVEL_LIBERTY_CITY, 1, 17408, 640, 0},
        {LEVEL_LIBERTY_CITY, 101, 17408 - mid_sin, 240 + 114, 0},
        {LEVEL_LIBERTY_CITY, 241, 1024, 240, 0},
        {LEVEL_BLACK_SAIL_VALLEY, 1, 0, 1840, -17408},
        {LEVEL_BLACK_SAIL_VALLEY, 101, 0, 240 + 459, -17408 + mid_sin},
        {LEVEL_BLACK_SAIL_VALLEY, 241, 0, 240, -1024},
    };
    for (const auto& c : straight) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " tick " << c.tick);
        const Vector e = fly_in(c.level, c.tick), p = car[0].position;
        EXPECT_EQ(e.vx - p.vx, c.dx);
        EXPECT_EQ(e.vy - p.vy, c.dy);
        EXPECT_EQ(e.vz - p.vz, c.dz);
    }
    // The circling row: at radius 1024 about car 0, angle heading + 2b, at least 240 above the
    // ground under the eye; it ends behind the car.
    const struct {
        i32 level, tick, b;
    } circling[] = {
        {LEVEL_CHALK_CANYON, 1, 1600}, {LEVEL_CHALK_CANYON, 201, 459},
        {LEVEL_CHALK_CANYON, 482, 0},  {LEVEL_ULTIMATE_VUVOVIVADOZ, 201, 459},
        {LEVEL_SCA_MOTORPLEX, 482, 0}, {LEVEL_COLOSSEUM, 1, 1600},
        {LEVEL_DEATH_BOWL, 201, 459},  {LEVEL_RED_PIKE_ARENA, 482, 0},
    };
    for (const auto& c : circling) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " tick " << c.tick);
        const Vector e = fly_in(c.level, c.tick), p = car[0].position;
        const i32 phi = (car[0].angles.vy + 2 * c.b) & 0xFFF;
        EXPECT_EQ(e.vx - p.vx, -1024 * rsin(phi) / 4096);
        EXPECT_EQ(e.vz - p.vz, -1024 * rcos(phi) / 4096);
        Follow_Data under = car_fd[0];
        under.position.vx = e.vx;
        under.position.vz = e.vz;
        Map_Height(&under);
        const i32 ground = under.position.vy + 240, flown = p.vy + 240 + c.b;
        EXPECT_EQ(e.vy, flown > ground ? flown : ground);
    }
}

// 51 ticks of reversing turn the view about, 11 of not reversing turn it back; in between the
// yaw closes on the car's heading plus a half turn.
TEST_F(Camera, ReverseViewAfter51TicksAndBackAfter11) {
    grid(LEVEL_CAPRIO_COUNTY);
    Running_Race_Start_Sequence = 0;
    Handling_Data& h = car_handling[0];
    i32 turned = -1;
    for (i32 t = 1; t <= 60; t++) {
        h.fwd_speed = -51;
        Car_Camera(0);
        if (camera_mode.reverse_view && turned < 0) turned = t;
    }
    EXPECT_EQ(turned, 51);
    // A speed of -50 does not count as reversing, -50 keeps a turned view turned.
    h.fwd_speed = -50;
    for (i32 t = 0; t < 30; t++)
        Car_Camera(0);
    EXPECT_EQ(camera_mode.reverse_view, 1);
    for (i32 t = 0; t < 300; t++) {
        h.fwd_speed = -60;
        Car_Camera(0);
    }
    // The eye has swung round to the front of the car.
    const i32 H = car[0].angles.vy;
    const Vector e = eye(), p = car[0].position;
    EXPECT_GT((i64)(e.vx - p.vx) * rsin(H) + (i64)(e.vz - p.vz) * rcos(H), 1000LL * 4096);
    i32 back = -1;
    for (i32 t = 1; t <= 20; t++) {
        h.fwd_speed = -49;
        Car_Camera(0);
        if (!camera_mode.reverse_view && back < 0) back = t;
    }
    EXPECT_EQ(back, 11);
}

// The yaw follows a heading word that has run past the 32-bit range, the short way round.
TEST_F(Camera, YawWrapsAsThirtyTwoBits) {
    grid(LEVEL_CAPRIO_COUNTY);
    const struct {
        u32 heading, yaw;
        i32 step; // expected change of the yaw
    } cases[] = {
        {0x7FFFF000u, 0x80009000u, -10 * 175}, // ten units ahead, past the wrap
        {0x80003000u, 0x7FFFE000u, 5 * 175},   // five units behind, across the wrap
        {0xFFFFF000u, 0x00001000u, -2 * 175},
    };
    for (const auto& c : cases) {
        car_handling[0].ang.vy = (i32)c.heading;
        camera_mode.yaw = (i32)c.yaw;
        camera_mode.reverse_view = camera_mode.reverse_count = 0;
        Car_Camera(0);
        EXPECT_EQ((u32)camera_mode.yaw, c.yaw + (u32)c.step) << std::hex << c.heading;
    }
}

// A straight flat track along +z, three columns of 1000: column 0's barrier is the line x = 0.
struct Chase_Barrier : Camera {
    void SetUp() override {
        Camera::SetUp();
        Load_Track(LEVEL_CAPRIO_COUNTY, Straight_Track(40, 3, false));
        strip_bytes_ = (u32)(sizeof(Track_Strip) + 3 * sizeof(Strip_Cell));
        Running_Race_Start_Sequence = 0;
        camera_mode.view_mode = VIEW_CHASE;
    }
    // Car 0 on strip 20, column 0, at x with the given heading.
    void place(i32 x, i32 heading) {
        car_fd[0] = Follow_At(20 * strip_bytes_, 0);
        car_fd[0].position.vx = x;
        car[0].position = car_fd[0].position;
        car[0].angles.vy = (i16)heading;
        car_handling[0].ang.vy = heading * 4096;
        Init_Camera(0);
        camera_loft = 0;
    }
    u32 strip_bytes_ = 0;
};

// An eye behind a car facing the barrier is pulled back onto the barrier line along the line
// from the car, and lifted by 32 more each tick until the rise of 64 and the fall of 32 balance
// at the top: 992, almost the whole 384.
TEST_F(Chase_Barrier, EyeHeldOnTheBarrierLineAndLiftedUpTo384) {
    place(500, 1024); // facing +x: the eye falls 524 beyond x = 0
    const i32 z = car[0].position.vz;
    const i32 lifts[] = {1, 2, 16, 32, 40};
    i32 t = 0;
    for (i32 want : lifts) {
        for (; t < want; t++)
            Car_Camera(0);
        const i32 loft = want < 31 ? 32 * want : 992;
        EXPECT_EQ(camera_loft, loft);
        const Vector e = eye();
        EXPECT_EQ(e.vx, 0) << want;
        EXPECT_EQ(e.vz, z) << want;
        EXPECT_EQ(e.vy, rsin(loft) * 384 / 4096 + 240) << want;
    }
    EXPECT_EQ(eye().vy, 383 + 240);
    // Back inside, the lift falls by 32 a tick.
    place(500, 0);
    camera_loft = 1024;
    Car_Camera(0);
    EXPECT_EQ(camera_loft, 992);
}

// A car beyond the barrier, looking along it: the line from the car to the eye never meets the
// barrier, and the eye stays where the chase camera put it.
TEST_F(Chase_Barrier, ZeroDivisorLeavesTheEye) {
    place(-100, 0);
    Car_Camera(0);
    const Vector e = eye();
    EXPECT_EQ(e.vx, -100);
    EXPECT_EQ(e.vz, car[0].position.vz - 1024);
    EXPECT_EQ(camera_loft, 32);
}

// Near the bowl wall the yaw steers to look along it (steps of 700 per unit of angle instead
// of the 250 of the lag), from an eye 500 inside the wall until the eye is 2000 inside it.
TEST_F(Camera, BowlWallSteeringAndItsHysteresis) {
    grid(LEVEL_COLOSSEUM); // wall radius 14990
    Running_Race_Start_Sequence = 0;
    const i32 heading = 2048 * 4096; // facing the centre from +z: the eye lies outward
    const struct {
        i32 z;         // car 0 on the z axis; the eye about 1024 further out
        bool steering; // this tick's yaw step is the wall's
        i32 collision; // camera_collision after the tick
    } steps[] = {
        {13000, false, 0}, // eye 14020: more than 500 inside
        {13600, true, 1},  // eye 14620: within 500 of the wall
        {12500, true, 1},  // eye 13520: still steering until 2000 inside
        {11500, true, 0},  // eye 12520: this tick steers, then it stops
        {11500, false, 0},
    };
    for (const auto& s : steps) {
        car[0].position = {0, 0, s.z, 0};
        car_fd[0].position = car[0].position;
        car_handling[0].ang.vy = heading;
        car_handling[0].fwd_speed = 0;
        const i32 yaw = heading + 100 * 4096;
        camera_mode.yaw = yaw;
        Car_Camera(0);
        const i32 step = camera_mode.yaw - yaw;
        if (s.steering) {
            EXPECT_EQ(step % 700, 0) << s.z;
            EXPECT_NE(step, 0) << s.z;
        } else {
            EXPECT_EQ(step, -100 * 250) << s.z;
        }
        EXPECT_EQ(camera_collision, s.collision) << s.z;
    }
}

// The bonnet camera sits 80 over the car and looks along its nose, upright, whatever the
// heading and pitch.
TEST_F(Camera, BonnetCameraLooksAlongTheNose) {
    grid(LEVEL_CAPRIO_COUNTY);
    camera_mode.view_mode = VIEW_BONNET;
    for (i32 heading : {0, 700, 1024, 2048, 3500})
        for (i32 pitch : {0, 200, -300}) {
            SVector a = {(i16)pitch, (i16)heading, 0, 0};
            Calc_Object_Matrix(&car[0].rotation, &a);
            car[0].position = {1000, 50, -2000, 0};
            Car_Camera(0);
            EXPECT_EQ(eye().vx, 1000);
            EXPECT_EQ(eye().vy, 130);
            EXPECT_EQ(eye().vz, -2000);
            // The car's nose and roof in the world, and the camera's forward and screen-down rows.
            const Matrix& r = car[0].rotation;
            for (i32 i = 0; i < 3; i++) {
                EXPECT_NEAR(world_matrix.m[2][i], r.m[i][2], 40) << heading << " " << pitch;
                EXPECT_NEAR(world_matrix.m[1][i], -r.m[i][1], 40) << heading << " " << pitch;
            }
        }
}

// Level 11: a car fallen below y -100 turns a bonnet view into a chase view from where it fell,
// which then stays put and watches the car.
TEST_F(Camera, DeathBowlPitKeepsTheEyeWhereTheCarFell) {
    grid(LEVEL_DEATH_BOWL);
    camera_mode.view_mode = VIEW_BONNET;
    Running_Race_Start_Sequence = 0xA000;
    car[0].position = {300, -400, -200, 0};
    Car_Camera(0);
    EXPECT_EQ(camera_mode.view_mode, VIEW_CHASE);
    EXPECT_EQ(Running_Race_Start_Sequence, 0);
    EXPECT_EQ(eye().vx, 300); // the bonnet camera ran this tick
    EXPECT_EQ(eye().vy, -400 + 80);
    for (i32 t = 0; t < 5; t++) {
        car[0].position.vy -= 200;
        Car_Camera(0);
        EXPECT_EQ(eye().vx, 300);
        EXPECT_EQ(eye().vy, -400);
        EXPECT_EQ(eye().vz, -200);
    }
}

// The bowl replay camera switches quarter only once the car leaves the overlapping box.
TEST_F(Camera, BowlReplayQuartersOverlapAlongTheAxes) {
    grid(LEVEL_RED_PIKE_ARENA);
    Replay_Mode = 1;
    floaty_quadrant = 0;
    const struct {
        i32 x, z, quarter;
    } path[] = {
        {5000, 5000, 0},  {-900, 5000, 0}, {-1001, 5000, 1}, {900, 5000, 1},
        {1001, 5000, 0},  {3000, -999, 0}, {3000, -1001, 2}, {-500, -500, 2},
        {-1500, -500, 3}, {-1500, 900, 3}, {-1500, 1500, 1}, {-6000, -6000, 3},
    };
    for (const auto& s : path) {
        car[0].position = {s.x, 0, s.z, 0};
        Car_Camera(0);
        EXPECT_EQ(floaty_quadrant, s.quarter) << s.x << ", " << s.z;
        const Vector& want = floaty_camera_positions[2][s.quarter];
        EXPECT_EQ(eye().vx, want.vx);
        EXPECT_EQ(eye().vy, want.vy);
        EXPECT_EQ(eye().vz, want.vz);
    }
}

// L2 or R2 toggles the view and restores the chase settings; SELECT with a key adjusts them
// within their limits; in replays the keys do nothing.
TEST_F(Camera, ViewKeysAndTheirLimits) {
    grid(LEVEL_CAPRIO_COUNTY);
    Camera_Record& m = camera_mode;
    auto frames = [](u16 held, i32 n) {
        for (i32 i = 0; i < n; i++) {
            padinfo.direct = padinfo.mapped = held;
            padinfo.dirnew = padinfo.mapnew = 0;
            Camera_Pad_Control(0);
        }
    };
    frames(PAD_SELECT | PAD_UP, 300);
    EXPECT_EQ(m.height, 5000);
    frames(PAD_SELECT | PAD_DOWN, 300);
    EXPECT_EQ(m.height, 160);
    frames(PAD_SELECT | PAD_TRIANGLE, 10); // 1024 already lies above the limit
    EXPECT_EQ(m.distance, 1024);
    frames(PAD_SELECT | PAD_CROSS, 100); // steps of 20 from 1024 while above 600
    EXPECT_EQ(m.distance, 584);
    frames(PAD_SELECT | PAD_TRIANGLE, 100); // and back while below 1000
    EXPECT_EQ(m.distance, 1004);
    frames(PAD_SELECT | PAD_LEFT, 5);
    EXPECT_EQ(m.yaw_offset, 100);
    frames(PAD_SELECT | PAD_RIGHT, 7);
    EXPECT_EQ(m.yaw_offset, -40);
    frames(PAD_UP | PAD_CROSS, 10); // without SELECT: nothing
    EXPECT_EQ(m.height, 160);
    EXPECT_EQ(m.distance, 1004);

    for (u16 key : {PAD_L2, PAD_R2}) {
        const i32 view = m.view_mode;
        m.reverse_view = 1;
        m.look_height = 7;
        padinfo.dirnew = padinfo.mapnew = key;
        Camera_Pad_Control(0);
        EXPECT_EQ(m.view_mode, view ^ 1);
        EXPECT_EQ(m.height, 240);
        EXPECT_EQ(m.distance, 1024);
        EXPECT_EQ(m.yaw_offset, 0);
        EXPECT_EQ(m.look_height, 250);
        EXPECT_EQ(m.reverse_view, 0);
        EXPECT_EQ(m.yaw, car_handling[0].ang.vy);
    }
    Replay_Mode = 1;
    padinfo.dirnew = padinfo.mapnew = PAD_L2;
    padinfo.direct = padinfo.mapped = PAD_SELECT | PAD_UP;
    Camera_Pad_Control(0);
    EXPECT_EQ(m.view_mode, VIEW_CHASE);
    EXPECT_EQ(m.height, 240);
}

// Six zone steps to the left come back to zone 0 a whole turn further round, turning the same
// way all the time; six to the right undo it the other way.
TEST_F(Camera, PitOrbitTurnsAWholeCircleTheSameWay) {
    Camera_Record& m = camera_mode;
    m.yaw_offset = offset_table[0];
    camera_section = 0;
    flag = 0;
    for (i32 dir : {1, -1}) {
        for (i32 step = 0; step < 6; step++) {
            // The zone selection of the pit screen.
            camera_section += dir;
            if (camera_section > 5) {
                camera_section = 0;
                flag++;
            }
            if (camera_section < 0) {
                camera_section = 5;
                flag--;
            }
            i32 moves = 0;
            for (i32 last = m.yaw_offset; moves < 200; moves++) {
                Pit_Camera_Orbit();
                if (m.yaw_offset == last) break;
                EXPECT_EQ(m.yaw_offset > last, dir > 0) << "step " << step;
                last = m.yaw_offset;
            }
            EXPECT_LT(moves, 200);
            EXPECT_EQ(m.yaw_offset, offset_table[camera_section] + flag * 4096);
        }
        EXPECT_EQ(camera_section, 0);
        EXPECT_EQ(flag, dir > 0 ? 1 : 0);
    }
    m.yaw_offset = 0;
}

} // namespace
