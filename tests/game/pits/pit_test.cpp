// The strip triggers of the pit lane, the pit driver, the repair of a zone, the stop's clock
// and the repair screen's words in the replay script.
#include "engine/padstuff/p_remap.h"
#include "game/game.h"
#include "game/graphics/camera.h"
#include "game/handling/handling.h"
#include "game/pits/pit.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/track/track.h"
#include "tests/game/follow/track_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr i32 STRIPS = 8, WIDTH = 3;
// Triggers of the fixture's strips: entry on 2, stop on 4, exit on 6, bytes past the table
// on 7.
constexpr u8 TRIGGERS[STRIPS] = {0, 1, 3, 6, 5, 2, 4, 200};

struct Pits : ::testing::Test {
    void SetUp() override {
        saved_level_ = current_level;
        saved_mode_ = race_mode;
        saved_cars_ = num_cars;
        Mk_Track t = Straight_Track(STRIPS, WIDTH, false);
        for (i32 k = 0; k < STRIPS; k++)
            t.strips[k].trigger = TRIGGERS[k];
        Load_Track(LEVEL_CAPRIO_COUNTY, t);
        current_level = LEVEL_CAPRIO_COUNTY;
        num_cars = MAX_CARS;
        race_mode = RACE_MODE_WRECKING_RACING;
        Replay_Mode = 0;
        quit_flag = 0;
        for (i32 i = 0; i < MAX_CARS; i++) {
            car_fd[i] = Follow_At(0, 1);
            car_fd[i].last_move = 0;
            car_handling[i] = Handling_Data{};
            car[i].angles = {};
        }
        Init_Pits();
    }
    void TearDown() override {
        current_level = saved_level_;
        race_mode = saved_mode_;
        num_cars = saved_cars_;
        Init_Pits();
    }
    // Moves a car onto strip k, as a track following that left it there.
    static void move_onto(i32 c, i32 k, i32 move) {
        car_fd[c] = Follow_At(Strip_Offset(k), 1);
        car_fd[c].last_move = (i8)move;
    }
    static u32 Strip_Offset(i32 k) {
        u32 offset = 0;
        for (i32 j = 0; j < k; j++)
            offset = Strip_At(offset)->next;
        return offset;
    }
    // Runs the triggers with car c alone on strip k.
    static void trigger(i32 c, i32 k, i32 move) {
        move_onto(c, k, move);
        Strip_Trigger_Handler();
        car_fd[c].last_move = 0;
    }
    i32 saved_level_ = 0, saved_mode_ = 0, saved_cars_ = 0;
};

// The fixture's strips run along +z: a car of heading 0 drives along them. The entry takes car
// 0 only, pointing with its steering within an eighth of a turn of the strip; any strip change
// runs a trigger, forward or back; bytes past the table and the bowls run nothing.
TEST_F(Pits, TriggersTakeCarZeroPointingAlongTheLane) {
    const struct {
        const char* what;
        i32 car, strip, move, heading, steering, pit_in_before, level;
        i32 pit_in, pit_stop;
    } cases[] = {
        {"along the strip", 0, 2, 1, 0, 0, 0, 5, 1, 0},
        {"sideways", 0, 2, 1, 1024, 0, 0, 5, 0, 0},
        {"sideways the other way", 0, 2, 1, 3072, 0, 0, 5, 0, 0},
        {"backwards", 0, 2, 1, 2048, 0, 0, 5, 0, 0},
        {"just inside", 0, 2, 1, 4096 - 511, 0, 0, 5, 1, 0},
        {"just outside", 0, 2, 1, 512, 0, 0, 5, 0, 0},
        {"steered back inside", 0, 2, 1, 700, 300, 0, 5, 1, 0},
        {"steered outside", 0, 2, 1, 0, 520, 0, 5, 0, 0},
        {"reversing onto the entry", 0, 2, -1, 0, 0, 0, 5, 1, 0},
        {"no strip change", 0, 2, 0, 0, 0, 0, 5, 0, 0},
        {"computer car", 3, 2, 1, 0, 0, 0, 5, 0, 0},
        {"stop strip", 0, 4, 1, 0, 0, 1, 5, 1, 1},
        {"reversing onto the stop", 0, 4, -1, 2048, 0, 1, 5, 1, 1},
        {"stop strip outside the lane", 0, 4, 1, 0, 0, 0, 5, 0, 0},
        {"computer car on the stop", 5, 4, 1, 0, 0, 1, 5, 1, 0},
        {"exit strip", 0, 6, 1, 0, 0, 1, 5, 0, 0},
        {"computer car on the exit", 7, 6, 1, 0, 0, 1, 5, 1, 0},
        {"trigger 6 does nothing", 0, 3, 1, 0, 0, 1, 5, 1, 0},
        {"byte past the table", 0, 7, 1, 0, 0, 1, 5, 1, 0},
        {"bowl level", 0, 2, 1, 0, 0, 0, 8, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Init_Pits();
        PIT_IN = c.pit_in_before;
        current_level = c.level;
        car[c.car].angles.vy = (i16)c.heading;
        car_handling[c.car].steering = c.steering;
        trigger(c.car, c.strip, c.move);
        EXPECT_EQ(PIT_IN, c.pit_in);
        EXPECT_EQ(PIT_STOP, c.pit_stop);
        if (c.pit_stop) {
            EXPECT_EQ(Pit_Seconds, 5);
            EXPECT_EQ(Pit_Timer, 0);
        }
        car[c.car].angles.vy = 0;
        car_handling[c.car].steering = 0;
    }
}

// Outside Stock Car one stop a race: a second visit drives through; Stock Car stops again.
TEST_F(Pits, SecondVisitStopsOnlyInStockCar) {
    for (i32 mode : {RACE_MODE_WRECKING_RACING, RACE_MODE_STOCK_CAR}) {
        SCOPED_TRACE(mode);
        race_mode = mode;
        Init_Pits();
        std::vector<i32> stops;
        for (i32 visit = 0; visit < 3; visit++) {
            trigger(0, 2, 1);
            ASSERT_EQ(PIT_IN, 1);
            trigger(0, 4, 1);
            stops.push_back(PIT_STOP);
            if (PIT_STOP) Kill_Pit_Camera();
            EXPECT_EQ(PIT_DONE, 1);
            trigger(0, 6, 1);
            EXPECT_EQ(PIT_IN, 0);
            EXPECT_EQ(PIT_DONE, mode == RACE_MODE_STOCK_CAR ? 0 : 1);
        }
        EXPECT_EQ(stops, mode == RACE_MODE_STOCK_CAR ? (std::vector<i32>{1, 1, 1})
                                                     : (std::vector<i32>{1, 0, 0}));
    }
}

// A repair takes 400 off each word of the zone, never below 0, and leaves the other words; the
// nearly-wrecked flag goes once both front corners are below 3684, whatever zone was repaired.
TEST_F(Pits, RepairLowersTheZoneAndClearsNearlyWrecked) {
    const struct {
        const char* what;
        i32 zone;
        std::vector<std::pair<i32, i32>> set;   // word, value
        std::vector<std::pair<i32, i32>> after; // word, value
        i32 nearly_wrecked;
    } cases[] = {
        {"400 or less gives 0", 2, {{0, 400}, {1, 300}}, {{0, 0}, {1, 0}}, 0},
        {"more than 400", 2, {{0, 401}, {1, 5000}}, {{0, 1}, {1, 4600}}, 0},
        {"rear zone", 0, {{7, 1000}, {8, 200}, {0, 900}}, {{7, 600}, {8, 0}, {0, 900}}, 0},
        {"one-word zone", 4, {{4, 999}, {5, 999}}, {{4, 599}, {5, 999}}, 0},
        {"front corners brought below", 2, {{0, 4000}, {2, 3683}}, {{0, 3600}, {2, 3683}}, 0},
        {"one front corner still high", 2, {{0, 4000}, {2, 3684}}, {{0, 3600}, {2, 3684}}, 1},
        {"zone past the last", 9, {{0, 100}, {2, 100}, {7, 100}}, {{0, 100}, {7, 100}}, 0},
        {"zone past the last, high", 9, {{0, 5000}, {2, 100}}, {{0, 5000}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Handling_Data& h = car_handling[0];
        h = Handling_Data{};
        h.nearly_wrecked = 1;
        for (auto [w, v] : c.set)
            h.damage[w] = v;
        UndentCar(0, c.zone);
        for (auto [w, v] : c.after)
            EXPECT_EQ(h.damage[w], v) << "word " << w;
        EXPECT_EQ(h.nearly_wrecked, c.nearly_wrecked);
    }
}

// The pit driver: scraping the barrier for more than 30 ticks hands the car back; it holds the
// car still during the stop, drives out after it, brakes in its lane and creeps toward it.
TEST_F(Pits, PitDriverBarrierHoldAndThrottles) {
    Handling_Data& h = car_handling[0];
    move_onto(0, 3, 1);
    const i32 lane = Strip_At(car_fd[0].strip)->column_origin + 1;
    PIT_IN = 1;
    h.barrier_hit = 1;
    for (i32 t = 1; t <= 30; t++)
        Pit_Control_Car(0);
    EXPECT_EQ(PIT_IN, 1);
    EXPECT_EQ(Collision_Counter, 30);
    Pit_Control_Car(0);
    EXPECT_EQ(PIT_IN, 0);
    EXPECT_EQ(Collision_Counter, 0);
    h.barrier_hit = 0;

    const struct {
        const char* what;
        i32 stop, done, lane, fwd_speed;
        i32 throttle;
    } cases[] = {
        {"held for the stop", 1, 0, lane, 300, 0},
        {"driving out", 0, 1, lane, 300, 12288},
        {"fast in the lane", 0, 0, lane, 101, -8192},
        {"slow in the lane", 0, 0, lane, 100, 4096},
        {"fast beside the lane", 0, 0, lane - 1, 300, 4096},
        {"fast beyond the lane", 0, 0, lane + 1, 300, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PIT_IN = 1;
        PIT_STOP = c.stop;
        PIT_DONE = c.done;
        h.lane = c.lane;
        h.fwd_speed = c.fwd_speed;
        h.vel = {4096, -300, 4096, 0};
        Pit_Control_Car(0);
        EXPECT_EQ(h.throttle, c.throttle);
        if (c.stop) {
            EXPECT_EQ(h.fwd_speed, 0);
            EXPECT_EQ(h.vel.vx, 0);
            EXPECT_EQ(h.vel.vz, 0);
        }
    }
    // Pointing along the lane in it, the steering is left straight; beside it, it turns
    // toward it (higher columns lie to the left, at lower steering).
    PIT_STOP = PIT_DONE = 0;
    for (i32 off : {0, -1, 1}) {
        h.steering = 0;
        h.lane = lane + off;
        Pit_Control_Car(0);
        const i32 sign = h.steering > 0 ? 1 : h.steering < 0 ? -1 : 0;
        EXPECT_EQ(sign, off) << "lane " << h.lane;
    }
}

// The stop's clock: about fifty ticks a second from 5 to 0 while the repair screen is up, then
// the screen closes and the stop is made. Before the screen opens the seconds stand.
TEST_F(Pits, StopClockCountsFiveSecondsThenCloses) {
    PIT_IN = PIT_STOP = 1;
    Pit_Seconds = 5;
    PitCamSetup = PIT_CAMERA_SETUP;
    for (i32 t = 0; t < 120; t++)
        Update_Pit_Timer();
    EXPECT_EQ(Pit_Seconds, 5);
    PitCamSetup = PIT_CAMERA_REPAIR;
    Pit_Timer = 0;
    std::vector<i32> second_ticks;
    i32 ticks = 0, seconds = Pit_Seconds;
    while (PIT_STOP && ticks < 1000) {
        Update_Pit_Timer();
        ticks++;
        if (Pit_Seconds != seconds) second_ticks.push_back(ticks);
        seconds = Pit_Seconds;
    }
    EXPECT_EQ(second_ticks, (std::vector<i32>{51, 101, 151, 201, 251}));
    EXPECT_EQ(PIT_STOP, 0);
    EXPECT_EQ(PIT_DONE, 1);
    EXPECT_EQ(PitCamSetup, PIT_CAMERA_SETUP);
}

// The repair screen as the race steps it, one pad word a tick (a key is pressed on the tick
// it goes down). What each tick leaves: zone, orbit, damage of the zone's first word, stop.
struct Screen_Tick {
    i32 section, flag, yaw_offset, damage, stop;
    bool operator==(const Screen_Tick&) const = default;
};

std::vector<Screen_Tick> run_screen(const std::vector<u16>& keys) {
    std::vector<Screen_Tick> seen;
    PIT_IN = PIT_STOP = 1;
    Pit_Seconds = 5;
    for (size_t t = 0; PIT_STOP && t < 400; t++) {
        padinfo.mapped = t < keys.size() ? keys[t] : 0;
        padinfo.mapnew = 0;
        Pit_Camera_Tick(0);
        seen.push_back({camera_section, flag, camera_mode.yaw_offset,
                        car_handling[0].damage[pit_zones[camera_section].words[0]], PIT_STOP});
    }
    return seen;
}

// LEFT six times comes back to zone 0 a whole turn on, not the long way back.
TEST_F(Pits, RepairScreenZoneKeysWrapAndOrbit) {
    camera_mode.view_mode = VIEW_BONNET;
    std::vector<u16> keys = {0};
    for (i32 k = 0; k < 6; k++)
        keys.insert(keys.end(), {PAD_LEFT, PAD_LEFT, 0});
    keys.resize(200, 0);
    keys.push_back(PAD_START);
    const std::vector<Screen_Tick> seen = run_screen(keys);
    ASSERT_GE(seen.size(), 200u);
    EXPECT_EQ(seen[2].section, 1); // held for two ticks: one press
    EXPECT_EQ(seen[18].section, 0);
    EXPECT_EQ(seen[18].flag, 1);
    EXPECT_EQ(seen[199].yaw_offset, offset_table[0] + 4096);
    for (size_t t = 1; t < 199; t++)
        EXPECT_GE(seen[t].yaw_offset, seen[t - 1].yaw_offset) << "tick " << t;
    // START closes the screen and ends the stop; the view comes back.
    EXPECT_EQ(seen.back().stop, 0);
    EXPECT_EQ(PIT_DONE, 1);
    EXPECT_EQ(camera_mode.view_mode, VIEW_BONNET);
    EXPECT_EQ(camera_mode.yaw_offset, 0);
    camera_mode.view_mode = VIEW_CHASE;
}

// The screen's words go into the script between the control words and play back in step, in
// both word layouts: the same zones and repairs on the same ticks, the stop closed on the same
// tick, and the control ticks after it read their own words. A joystick control word that
// happens to share the low byte of the last pit word still starts a word of its own.
TEST_F(Pits, RepairScreenWordsPlayBackInStep) {
    for (i8 type : {(i8)PAD_KEYBOARD, (i8)PAD_JOYSTICK}) {
        SCOPED_TRACE((int)type);
        PadInfo pad = {};
        pad.type = type;
        padinfo.type = type;
        // Zone 1 repaired twice, zone 3 twice (CROSS held over two ticks is one press).
        const std::vector<u16> keys = {
            0, PAD_LEFT, 0,         PAD_CROSS, 0, PAD_CROSS, 0, PAD_LEFT, 0, PAD_LEFT, PAD_CROSS,
            0, 0,        PAD_CROSS, PAD_CROSS, 0, PAD_RIGHT, 0, PAD_START};
        struct Control {
            u16 keys;
            u8 steer;
        };
        // One straight tick with the throttle before the stop; after it a tick whose
        // joystick word is 0x01 (steering 4 right, no throttle), then a full left.
        const std::vector<Control> before = {{PAD_CROSS, 128}, {PAD_CROSS, 128}};
        const std::vector<Control> after = {{0, 132}, {PAD_LEFT, 0}, {PAD_LEFT, 0}};
        auto drive = [&](const std::vector<Control>& ticks, std::vector<i32>* steering) {
            for (const Control& c : ticks) {
                pad.mapped = c.keys;
                pad.steer = c.steer;
                Control_Car_Replay(0, &pad);
                steering->push_back(car_handling[0].steering * 65536 + car_handling[0].throttle);
            }
        };
        auto race = [&](i32 replay, std::vector<i32>* controls) {
            Init_Pits();
            Replay_Mode = replay;
            Init_Replay();
            car_handling[0] = Handling_Data{};
            car_handling[0].damage[2] = 1500;
            car_handling[0].damage[9] = 900;
            drive(before, controls);
            const std::vector<Screen_Tick> seen = run_screen(keys);
            drive(after, controls);
            if (!replay) Terminate_Replay(&pad);
            return seen;
        };
        std::vector<i32> rec_controls, play_controls;
        const std::vector<Screen_Tick> recorded = race(0, &rec_controls);
        ASSERT_EQ(recorded.size(), keys.size());
        EXPECT_EQ(recorded.back().stop, 0);
        EXPECT_EQ(car_handling[0].damage[9], 100);
        EXPECT_EQ(car_handling[0].damage[2], 700);
        const std::vector<Screen_Tick> played = race(1, &play_controls);
        EXPECT_EQ(played, recorded);
        EXPECT_EQ(play_controls, rec_controls);
        EXPECT_EQ(quit_flag, 0);
    }
    Replay_Mode = 0;
    padinfo.type = PAD_KEYBOARD;
}

} // namespace
