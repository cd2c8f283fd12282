// Whole races with car 0 driven through the pad by a controller that reads its pose and the
// road, on the sample data: grid, fly-in, countdown and every lap to the finish.
#include "engine/padstuff/p_remap.h"
#include "engine/system/mem.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/graphics/sparking.h"
#include "game/handling/barrclsn.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/pits/pit.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"
#include "tools/drive_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define DRIVEN_RACE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRIVEN_RACE_SANITIZED 1
#endif
#endif

namespace {

constexpr i32 TICKS_PER_LAP_LIMIT = 3 * 60 * 50;

// What one race did, as seen after every tick.
struct Watch {
    i32 go_tick = -1;   // the tick at which Race_On reached 0
    i32 lap = 0;        // car 0's last lap count
    i32 lap_start = -1; // tick at which the running lap began
    std::vector<i32> laps;
    i32 ticks_wrecked = 0, ticks_outside = 0, first_outside = -1;
    i32 flights = 0, longest_flight = 0, fly_start = -1;
    i32 tick_limit = 0;  // the race is stopped after so many ticks from the start
    i32 laps_wanted = 0; // stop once so many laps are done (0: run to the finish)
    i32 first_hit = -1, damage_at_hit = 0, most_sparks = 0, most_particles = 0;
    i64 widest = 0;         // largest distance from a bowl's centre
    i32 hash_after_go = -1; // when to take the hash of the race
    u64 hash = 0;
};

Drive_Pad pad;
Watch watch;
void (*extra_tick)() = nullptr;

i32 now() {
    return Race_Driver_Ticks();
}

// Car 0's middle lies between the outer side edges of its strip.
bool inside_strip() {
    const Track_Strip* s = Strip_At(car_fd[0].strip);
    const i32 r0 = s->first_vertex + strip_row0_offset[s->type];
    const i32 r1 = s->first_vertex + strip_row1_offset[s->type] + s->width + 1;
    const Track_Vertex* v = strip_vertex;
    return Mask_Point_In_Quad(&car[0].position, &v[r0], &v[r0 + s->width], &v[r1 + s->width],
                              &v[r1], 2 | 8) == 0;
}

void on_tick() {
    Watch& w = watch;
    const i32 t = now();
    if (w.go_tick < 0 && Race_On <= 0) w.go_tick = t;
    const Handling_Data& h = car_handling[0];
    if (h.wrecked) w.ticks_wrecked++;
    if (current_level < FIRST_BOWL_LEVEL && !inside_strip()) {
        if (w.first_outside < 0) w.first_outside = t;
        w.ticks_outside++;
    }
    if (h.motion_mode == MOTION_FLY && w.fly_start < 0) {
        w.fly_start = t;
        w.flights++;
    }
    if (w.fly_start >= 0 && h.motion_mode == MOTION_DRIVE) {
        w.longest_flight = std::max(w.longest_flight, t - w.fly_start);
        w.fly_start = -1;
    }
    const i32 lap = car_info[0].lap;
    if (lap != w.lap) {
        if (lap == w.lap + 1 && w.lap >= 1) w.laps.push_back(t - w.lap_start);
        if (lap == w.lap + 1) w.lap_start = t;
        w.lap = lap;
    }
    if (h.barrier_hit && w.first_hit < 0) {
        w.first_hit = t;
        w.damage_at_hit = h.damage[0] + h.damage[2] + h.damage[5] + h.damage[7];
    }
    i32 sparks = 0, live = 0;
    for (const Particle_Record& p : particle) {
        if (p.life > 0) live++;
        if (p.life > 0 && p.frames == nullptr) sparks++;
    }
    w.most_sparks = std::max(w.most_sparks, sparks);
    w.most_particles = std::max(w.most_particles, live);
    const i64 x = car[0].position.vx, z = car[0].position.vz;
    w.widest = std::max(w.widest, (i64)std::sqrt((double)(x * x + z * z)));
    if (w.laps_wanted > 0 && (i32)w.laps.size() >= w.laps_wanted) quit_flag = 1;
    if (extra_tick) extra_tick();
    if (w.go_tick >= 0 && t - w.go_tick == w.hash_after_go) w.hash = Race_Hash();
    if (w.go_tick >= 0 && t - w.go_tick >= w.tick_limit) quit_flag = 1;
}

void on_frame() {
    Drive_Pad_Frame(&pad);
}

struct DrivenRace : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override {
        extra_tick = nullptr;
        for (i32 i = 0; i < MAX_CARS; i++)
            car_order[i] = (u8)i;
        Race_Driver_Stop();
    }
    // A normal race with car 0 on the controller; the race ends by itself or tick_limit ticks
    // after the start.
    static Race_Log run(i32 level, bool steer, i32 tick_limit, i32 laps_wanted = 0, i32 work_ms = 0,
                        i32 hash_after_go = -1, i32 cars = MAX_CARS) {
        pad = Drive_Pad{};
        pad.steer = steer;
        watch = Watch{};
        watch.tick_limit = tick_limit;
        watch.laps_wanted = laps_wanted;
        watch.hash_after_go = hash_after_go;
        Race_Script s;
        s.work_ms = work_ms;
        s.on_tick = on_tick;
        s.on_frame = on_frame;
        s.cars = cars;
        // The same set-up: the random numbers start alike too (they choose the fire budgets).
        Srand(1);
        Race_Log log = Race_Driver_Run(level, 0, s);
        Drive_Pad_Release(&pad);
        return log;
    }
};

#ifdef DRIVEN_RACE_SANITIZED
const std::vector<i32> circuits = {LEVEL_CAPRIO_COUNTY};
#else
const std::vector<i32> circuits = {
    LEVEL_PINE_HILLS,    LEVEL_CHALK_CANYON, LEVEL_BLACK_SAIL_VALLEY, LEVEL_ULTIMATE_VUVOVIVADOZ,
    LEVEL_CAPRIO_COUNTY, LEVEL_LIBERTY_CITY, LEVEL_SCA_MOTORPLEX};
#endif

// Every lap of every circuit, each within three minutes, never wrecked and never off the
// road; the same script gives the same race twice. Car 0 races alone: computer cars without
// their drivers would stand on the grid in its way every lap.
TEST_F(DrivenRace, EveryCircuitFromTheGridToTheFinish) {
    for (i32 level : circuits) {
        SCOPED_TRACE(testing::Message() << "LEV" << level);
        u64 hash[2] = {};
        for (i32 run_no = 0; run_no < 2; run_no++) {
            const i32 laps = track_info[level].laps;
            Race_Log log = run(level, true, laps * TICKS_PER_LAP_LIMIT, 0, 0, -1, 1);
            EXPECT_EQ(log.result, 0);
            hash[run_no] = Race_Hash();
            if (run_no == 1) break;
            ASSERT_GE(watch.go_tick, 0);
            EXPECT_EQ((i32)watch.laps.size(), laps);
            for (size_t k = 0; k < watch.laps.size(); k++) {
                std::printf("lap LEV%d %d %d\n", level, (int)k + 1, watch.laps[k]);
                EXPECT_LE(watch.laps[k], TICKS_PER_LAP_LIMIT) << "lap " << k + 1;
            }
            EXPECT_EQ(car_info[0].finished, 1);
            EXPECT_EQ(watch.ticks_wrecked, 0);
            EXPECT_EQ(watch.ticks_outside, 0)
                << "first off the road at tick " << watch.first_outside;
            if (level == LEVEL_CAPRIO_COUNTY) {
                // The crest: the car leaves the ground and is back on four wheels within 3 s.
                EXPECT_GE(watch.flights, 1);
                EXPECT_LE(watch.longest_flight, 150);
            }
        }
        std::printf("race hash LEV%d %016" PRIx64 "\n", level, hash[0]);
        EXPECT_EQ(hash[0], hash[1]);
    }
}

#ifndef DRIVEN_RACE_SANITIZED
// Cars starting on the grid lanes drive into the road and round the first lap.
TEST_F(DrivenRace, FromTheGridLanes) {
    const struct {
        i32 level, slot;
    } starts[] = {{LEVEL_CHALK_CANYON, 19},
                  {LEVEL_BLACK_SAIL_VALLEY, 19},
                  {LEVEL_ULTIMATE_VUVOVIVADOZ, 19},
                  {LEVEL_SCA_MOTORPLEX, 16},
                  {LEVEL_SCA_MOTORPLEX, 19}};
    for (const auto& start : starts) {
        SCOPED_TRACE(testing::Message() << "LEV" << start.level << " slot " << start.slot);
        for (i32 i = 0; i < MAX_CARS; i++)
            car_order[i] = (u8)i;
        std::swap(car_order[0], car_order[start.slot]);
        run(start.level, true, 2 * TICKS_PER_LAP_LIMIT, 1);
        ASSERT_EQ(watch.laps.size(), 1u);
        std::printf("lap LEV%d 1 %d (from grid slot %d)\n", start.level, watch.laps[0], start.slot);
        EXPECT_LE(watch.laps[0], TICKS_PER_LAP_LIMIT);
        EXPECT_EQ(watch.ticks_wrecked, 0);
        EXPECT_EQ(watch.ticks_outside, 0) << "first off the road at tick " << watch.first_outside;
    }
}
#endif

void keep_on_screen() {
    car[0].on_screen = 1;
}

// Driven straight on past the barrier the car would turn into level 5's pit lane: the pit
// driver never takes it here, so the run stays about the barrier.
void keep_on_screen_out_of_pits() {
    keep_on_screen();
    PIT_IN = 0;
}

// Full throttle without steering on level 5 meets the outer barrier within 10 s: the hit
// damages the wheels' words and throws live sparks, and the car stays on the road. Car 0 races
// alone, so no computer car's knock raises the other words.
TEST_F(DrivenRace, FullThrottleStraightOnMeetsTheBarrier) {
    extra_tick = keep_on_screen_out_of_pits;
    car[0].on_screen = 1;
    run(LEVEL_CAPRIO_COUNTY, false, 1500, 0, 0, -1, 1);
    ASSERT_GE(watch.first_hit, 0);
    EXPECT_LE(watch.first_hit - watch.go_tick, 500);
    EXPECT_GT(watch.damage_at_hit, 0);
    EXPECT_GT(watch.most_sparks, 0);
    EXPECT_EQ(watch.ticks_outside, 0) << "first off the road at tick " << watch.first_outside;
    for (i32 word : {4, 9, 10})
        EXPECT_EQ(car_handling[0].damage[word], 0) << word;
}

#ifdef DRIVEN_RACE_SANITIZED
const std::vector<i32> bowls = {LEVEL_COLOSSEUM};
#else
const std::vector<i32> bowls = {LEVEL_COLOSSEUM, LEVEL_THE_PIT, LEVEL_RED_PIKE_ARENA,
                                LEVEL_DEATH_BOWL};
#endif

// 30 s of driving round each bowl: the same script twice gives the same race.
TEST_F(DrivenRace, EveryBowlTwiceGivesOneRace) {
    for (i32 level : bowls) {
        SCOPED_TRACE(testing::Message() << "LEV" << level);
        u64 hash[2];
        for (u64& h : hash) {
            run(level, true, 1500);
            h = Race_Hash();
        }
        std::printf("race hash LEV%d %016" PRIx64 "\n", level, hash[0]);
        EXPECT_EQ(hash[0], hash[1]);
        EXPECT_EQ(watch.ticks_wrecked, 0);
    }
}

// The same controls tick by tick give the same race however many ticks each drawn frame runs.
TEST_F(DrivenRace, FramePacingLeavesTheRaceAlone) {
    for (i32 level : {LEVEL_CAPRIO_COUNTY, LEVEL_COLOSSEUM}) {
        SCOPED_TRACE(testing::Message() << "LEV" << level);
        u64 hash[3];
        i32 most_skip[3];
        const i32 work[3] = {0, 30, 75};
        for (i32 k = 0; k < 3; k++) {
            // Full throttle straight on: the pad is the same at every tick.
            Race_Log log = run(level, false, 1100, 0, work[k], 1000);
            hash[k] = watch.hash;
            most_skip[k] = *std::max_element(log.frame_skip.begin(), log.frame_skip.end());
        }
        EXPECT_LE(most_skip[0], 2); // two ticks in the first frame, then one
        EXPECT_GE(most_skip[2], 4);
        EXPECT_EQ(hash[0], hash[1]);
        EXPECT_EQ(hash[0], hash[2]);
    }
}

// Smoke, dust and sparks of cars on screen draw random numbers; the race stays the same.
TEST_F(DrivenRace, CarsOnScreenDriveTheSameRace) {
    for (i32 level : {LEVEL_CAPRIO_COUNTY, LEVEL_COLOSSEUM}) {
        SCOPED_TRACE(testing::Message() << "LEV" << level);
        u64 hash[2];
        for (i32 shown = 0; shown < 2; shown++) {
            extra_tick = shown ? keep_on_screen : nullptr;
            car[0].on_screen = shown;
            run(level, true, 1500);
            hash[shown] = Race_Hash();
            if (shown && level == LEVEL_CAPRIO_COUNTY) {
                EXPECT_GT(watch.most_particles, 0);
            }
        }
        EXPECT_EQ(hash[0], hash[1]);
    }
}

// Across bowl 8 at full throttle the car is held by the wall.
TEST_F(DrivenRace, TheBowlWallHoldsTheCar) {
    run(LEVEL_COLOSSEUM, false, 1500);
    const i64 radius = bowl_barrier_radius[LEVEL_COLOSSEUM - FIRST_BOWL_LEVEL];
    EXPECT_GE(watch.widest, radius - 600); // it reached the wall
    EXPECT_LE(watch.widest, radius + 200);
}

i32 roofed_at = -1, righted_at = -1;
void roll_onto_roof() {
    const i32 t = now();
    Handling_Data& h = car_handling[0];
    if (watch.go_tick >= 0 && roofed_at < 0 && t == watch.go_tick + 150) {
        roofed_at = t;
        h.motion_mode = MOTION_GROUNDED;
        h.rest_face = 4;
        h.ang.vz = 2048 * 4096;
        car[0].angles.vz = 2048;
    }
    if (roofed_at >= 0 && righted_at < 0 && h.motion_mode == MOTION_DRIVE) righted_at = t;
}

// A car on its roof is put back on its wheels 100 ticks later and drives on.
TEST_F(DrivenRace, ACarOnItsRoofIsRightedAfterOneHundredTicks) {
    roofed_at = righted_at = -1;
    extra_tick = roll_onto_roof;
    run(LEVEL_CAPRIO_COUNTY, true, 8 * TICKS_PER_LAP_LIMIT, 2);
    ASSERT_GE(roofed_at, 0);
    EXPECT_EQ(righted_at - roofed_at, 100);
    EXPECT_EQ(watch.laps.size(), 2u);
    EXPECT_EQ(watch.ticks_wrecked, 0);
}

} // namespace
