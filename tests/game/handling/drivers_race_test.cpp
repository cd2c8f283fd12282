// Whole races on the sample data with every car, car 0 too, in the hands of its computer
// driver: on the circuits every car runs the level's laps home, in the bowls the drivers hunt
// each other down until the race ends by itself.
#include "engine/system/mem.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/handling/ai.h"
#include "game/handling/carclsn.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define DRIVERS_RACE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRIVERS_RACE_SANITIZED 1
#endif
#endif

namespace {

constexpr i32 TICKS_PER_SECOND = 50;
// A lap position that stands still longer than this is a stalled car.
constexpr i32 STALL_LIMIT = 10 * TICKS_PER_SECOND;
// The bowls' hunt: so many drivers have hit another within so long.
constexpr i32 HUNT_TICKS = 3 * 60 * TICKS_PER_SECOND, HUNTERS = 15;

// What one race did, seen after every tick.
struct Watch {
    i32 go_tick = -1;   // the tick at which Race_On reached 0
    i32 tick_limit = 0; // the race is stopped so many ticks after the start
    i32 last_move[MAX_CARS] = {};
    i32 lap_position[MAX_CARS] = {};
    i32 longest_stall = 0, stalled_car = -1;
    i32 in_pit_lane = -1; // the first car seen on a branch of level 5
    bool attacked[MAX_CARS] = {};
    i32 hunters_at_limit = -1; // attackers seen when HUNT_TICKS had run
    bool fell[MAX_CARS] = {};  // level 11: below the height that wrecks a car, into the pit
    i32 end_tick = -1;
};

Watch watch;

bool on_branch(i32 c) {
    return Strip_Number(Strip_At(car_fd[c].strip)) >= num_strips;
}

void on_tick() {
    Watch& w = watch;
    const i32 t = Race_Driver_Ticks();
    if (w.go_tick < 0 && Race_On <= 0) {
        w.go_tick = t;
        for (i32 c = 0; c < num_cars; c++) {
            w.last_move[c] = t;
            w.lap_position[c] = car_fd[c].lap_position;
        }
    }
    if (w.go_tick < 0) return;
    for (i32 c = 0; c < num_cars; c++) {
        if (current_level < FIRST_BOWL_LEVEL) {
            if (car_fd[c].lap_position != w.lap_position[c]) {
                w.lap_position[c] = car_fd[c].lap_position;
                w.last_move[c] = t;
            }
            // Once home a car may stop where it likes.
            if (!car_info[c].finished && t - w.last_move[c] > w.longest_stall) {
                w.longest_stall = t - w.last_move[c];
                w.stalled_car = c;
            }
            if (current_level == LEVEL_CAPRIO_COUNTY && w.in_pit_lane < 0 && on_branch(c))
                w.in_pit_lane = c;
        } else {
            const Hit_Record& r = PointyBits[c];
            if (r.timer > 0 && r.attacker < MAX_CARS) w.attacked[r.attacker] = true;
            if (current_level == LEVEL_DEATH_BOWL && car[c].position.vy < -300) w.fell[c] = true;
        }
    }
    if (t - w.go_tick == HUNT_TICKS)
        w.hunters_at_limit = (i32)std::count(w.attacked, w.attacked + MAX_CARS, true);
    if (t - w.go_tick >= w.tick_limit) quit_flag = 1;
}

struct DriversRace : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override {
        ai_drives_all_cars = 0;
        Race_Driver_Stop();
    }
    // A race of 20 cars, all of them driven by their drivers, stopped tick_limit ticks after the
    // start if it has not ended before.
    static Race_Log run(i32 level, i32 tick_limit) {
        watch = Watch{};
        watch.tick_limit = tick_limit;
        Race_Script s;
        s.on_tick = on_tick;
        ai_drives_all_cars = 1;
        // The same set-up: the random numbers start alike too.
        Srand(1);
        Race_Log log = Race_Driver_Run(level, 0, s);
        ai_drives_all_cars = 0;
        watch.end_tick = Race_Driver_Ticks();
        return log;
    }
};

#ifdef DRIVERS_RACE_SANITIZED
const std::vector<i32> circuits = {LEVEL_CAPRIO_COUNTY};
const std::vector<i32> bowls = {LEVEL_COLOSSEUM};
#else
const std::vector<i32> circuits = {
    LEVEL_PINE_HILLS,    LEVEL_CHALK_CANYON, LEVEL_BLACK_SAIL_VALLEY, LEVEL_ULTIMATE_VUVOVIVADOZ,
    LEVEL_CAPRIO_COUNTY, LEVEL_LIBERTY_CITY, LEVEL_SCA_MOTORPLEX};
const std::vector<i32> bowls = {LEVEL_COLOSSEUM, LEVEL_THE_PIT, LEVEL_RED_PIKE_ARENA,
                                LEVEL_DEATH_BOWL};
#endif

// Every car of every circuit runs the level's laps home, none stalls for more than 10 s and
// none takes level 5's pit lane.
TEST_F(DriversRace, EveryCarOfEveryCircuitRunsItsLapsHome) {
    for (i32 level : circuits) {
        SCOPED_TRACE(testing::Message() << "LEV" << level);
        const i32 laps = track_info[level].laps;
        Race_Log log = run(level, laps * 2 * 60 * TICKS_PER_SECOND);
        EXPECT_EQ(log.result, 0);
        ASSERT_GE(watch.go_tick, 0);
        i32 finished = 0;
        for (i32 c = 0; c < num_cars; c++) {
            if (car_info[c].finished) finished++;
            EXPECT_EQ(car_info[c].finished, 1) << "car " << c << " on lap " << car_info[c].lap;
        }
        std::printf("LEV%d finished %d/20 longest stall %d\n", level, finished,
                    watch.longest_stall);
        std::printf("LEV%d race ticks %d\n", level, watch.end_tick - watch.go_tick);
        EXPECT_LE(watch.longest_stall, STALL_LIMIT) << "car " << watch.stalled_car;
        EXPECT_EQ(watch.in_pit_lane, -1) << "a car took the pit lane";
    }
}

// In every bowl the drivers attack: within 3 minutes at least 15 of them have hit another
// car, cars are wrecked and the race ends by its end count; on level 11 cars fall into the
// pit.
TEST_F(DriversRace, EveryBowlIsAHuntThatEndsByItself) {
    for (i32 level : bowls) {
        SCOPED_TRACE(testing::Message() << "LEV" << level);
        Race_Log log = run(level, 10 * 60 * TICKS_PER_SECOND);
        EXPECT_EQ(log.result, 0);
        ASSERT_GE(watch.go_tick, 0);
        const i32 hunters = watch.hunters_at_limit >= 0
                                ? watch.hunters_at_limit
                                : (i32)std::count(watch.attacked, watch.attacked + MAX_CARS, true);
        i32 wrecked = 0, fell = 0;
        for (i32 c = 0; c < num_cars; c++) {
            wrecked += car_handling[c].wrecked;
            fell += watch.fell[c];
        }
        std::printf("LEV%d attackers %d wrecked %d fell %d race ticks %d\n", level, hunters,
                    wrecked, fell, watch.end_tick - watch.go_tick);
        EXPECT_GE(hunters, HUNTERS);
        EXPECT_GT(wrecked, 0);
        EXPECT_GE(race_finished, 15) << "the race did not end by itself";
        if (level == LEVEL_DEATH_BOWL) {
            EXPECT_GT(fell, 0);
        }
    }
}

// The same race twice is the same race, bit for bit.
TEST_F(DriversRace, TheSameRaceTwiceGivesTheSameHash) {
    for (i32 level : {LEVEL_CAPRIO_COUNTY, LEVEL_COLOSSEUM}) {
        SCOPED_TRACE(testing::Message() << "LEV" << level);
        u64 hash[2];
        for (u64& h : hash) {
            run(level, 60 * TICKS_PER_SECOND);
            h = Race_Hash();
        }
        std::printf("race hash LEV%d %016" PRIx64 "\n", level, hash[0]);
        EXPECT_EQ(hash[0], hash[1]);
    }
}

} // namespace
