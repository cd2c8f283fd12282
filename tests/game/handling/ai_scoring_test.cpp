// Checkpoint scoring: the hit car's turn measured over the 75-tick window and the attacker paid
// for quarter, half and full turns and for wrecks.
#include "game/handling/ai.h"
#include "game/handling/carclsn.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "tests/game/follow/track_fixture.h"
#include "tools/mkdata/writers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr i32 VICTIM = 2, ATTACKER = 1;

struct Scoring : ::testing::Test {
    void SetUp() override {
        saved_num_cars_ = num_cars;
        num_cars = 4;
        clear();
    }
    void TearDown() override {
        clear();
        num_cars = saved_num_cars_;
    }
    static void clear() {
        for (i32 c = 0; c < MAX_CARS; c++) {
            car[c] = {};
            car_handling[c] = {};
            car_info[c] = {};
            PointyBits[c] = {};
        }
    }
    // The record as a contact opens it, with the car at a heading.
    static void open(i32 v, i32 attacker, i32 heading) {
        car[v].angles.vy = (i16)heading;
        PointyBits[v] = {Get_Car_Angle(heading) & 0xFFF, 0, 0, 0, 75, (u8)attacker};
    }
    // One scoring pass per tick, the victim turning by turns[tick] before it; the attacker's
    // points after each pass.
    static std::vector<i32> run(const std::vector<i32>& turns, i32 wreck_tick = -1) {
        std::vector<i32> points;
        for (i32 tick = 0; tick < (i32)turns.size(); tick++) {
            car[VICTIM].angles.vy = (i16)(car[VICTIM].angles.vy + turns[tick]);
            if (tick == wreck_tick) car_handling[VICTIM].wrecked = 1;
            CheckPointScoring();
            points.push_back(car_info[ATTACKER].points);
        }
        return points;
    }
    // n ticks of a steady turn, then still until the window and a few ticks past it are over.
    static std::vector<i32> turn(i32 rate, i32 n, i32 ticks = 80) {
        std::vector<i32> t(ticks, 0);
        for (i32 k = 0; k < n && k < ticks; k++)
            t[k] = rate;
        return t;
    }
    i32 saved_num_cars_ = 0;
};

// Spins paid when the window closes (the 75th pass), and a full turn paid at once.
TEST_F(Scoring, SpinsArePaidByHowFarTheCarTurned) {
    const struct {
        const char* name;
        std::vector<i32> turns;
        i32 paid_at, points;
    } cases[] = {
        {"100 degrees", turn(20, 57), 74, 10}, // 1140 units, one way
        {"100 degrees, the other way", turn(-20, 57), 74, 10},
        {"200 degrees", turn(40, 57), 74, 25},                  // 2280
        {"a full turn", turn(128, 40), 31, 50},                 // 4096 on the 32nd pass, at once
        {"a full turn, the other way", turn(-200, 25), 20, 50}, // over 4096 on the 21st
        {"under a quarter", turn(17, 60), -1, 0},               // 1020
        {"60 degrees and back",
         [] {
             std::vector<i32> t = turn(34, 20);
             for (i32 k = 20; k < 40; k++)
                 t[k] = -34;
             return t;
         }(),
         -1, 0},
        {"a quarter and back",
         [] {
             std::vector<i32> t = turn(52, 20); // 1040
             for (i32 k = 20; k < 40; k++)
                 t[k] = -52;
             return t;
         }(),
         74, 10}, // the flag stays once set
    };
    for (const auto& c : cases) {
        clear();
        open(VICTIM, ATTACKER, 100);
        const std::vector<i32> points = run(c.turns);
        for (i32 k = 0; k < (i32)points.size(); k++)
            EXPECT_EQ(points[k], k >= c.paid_at && c.paid_at >= 0 ? c.points : 0)
                << c.name << ", pass " << k + 1;
        EXPECT_EQ(PointyBits[VICTIM].timer, 0) << c.name;
        EXPECT_EQ(car_info[ATTACKER].kills, 0) << c.name;
    }
}

// A wreck inside the window pays a kill and 25, on its last tick too; after it, nothing.
TEST_F(Scoring, AWreckInsideTheWindowPaysAKill) {
    const struct { i32 wreck_tick, points, kills; } cases[] = {{0, 25, 1}, {74, 25, 1}, {75, 0, 0}};
    for (const auto& c : cases) {
        clear();
        open(VICTIM, ATTACKER, 0);
        run(turn(0, 0), c.wreck_tick);
        EXPECT_EQ(car_info[ATTACKER].points, c.points) << c.wreck_tick;
        EXPECT_EQ(car_info[ATTACKER].kills, c.kills) << c.wreck_tick;
        EXPECT_EQ(PointyBits[VICTIM].timer, 0);
    }
}

// Points stop at 999; an attacker that is wrecked itself earns nothing while the record runs
// down, even for a victim wrecked or spun round.
TEST_F(Scoring, TheCapAndAWreckedAttacker) {
    open(VICTIM, ATTACKER, 0);
    car_info[ATTACKER].points = 990;
    run(turn(0, 0), 3);
    EXPECT_EQ(car_info[ATTACKER].points, 999);

    clear();
    open(VICTIM, ATTACKER, 0);
    car_handling[ATTACKER].wrecked = 1;
    const std::vector<i32> points = run(turn(300, 20), 10);
    EXPECT_EQ(points.back(), 0);
    EXPECT_EQ(car_info[ATTACKER].kills, 0);
    EXPECT_EQ(PointyBits[VICTIM].timer, 0); // ran out
    EXPECT_EQ(PointyBits[VICTIM].spin, -6000);
}

// Records of cars outside the race are not followed.
TEST_F(Scoring, OnlyTheCarsOfTheRaceAreScored) {
    num_cars = 2;
    open(VICTIM, ATTACKER, 0);
    car_handling[VICTIM].wrecked = 1;
    CheckPointScoring();
    EXPECT_EQ(car_info[ATTACKER].points, 0);
    EXPECT_EQ(PointyBits[VICTIM].timer, 75);
}

// A race of four cars after one of twenty: the records left open by the earlier race are all
// closed, so a car outside this race pays nobody.
TEST_F(Scoring, TheRaceSetUpClosesEveryRecord) {
    for (i32 v : {3, 19}) {
        open(v, 0, 0);
        PointyBits[v].spin = 3000;
        car_handling[v].wrecked = 1;
    }
    Load_Track_Dat(LEVEL_COLOSSEUM, Generated_Dat(LEVEL_COLOSSEUM));
    Init_Track_Strip_Numbers();
    num_cars = 4;
    Init_Race_Positions();
    Init_Cars();
    for (i32 v = 0; v < MAX_CARS; v++) {
        EXPECT_EQ(PointyBits[v].timer, 0) << v;
        EXPECT_EQ(PointyBits[v].spin, 0) << v;
    }
    num_cars = 20;
    CheckPointScoring();
    EXPECT_EQ(car_info[0].points, 0);
    EXPECT_EQ(car_info[0].kills, 0);
    current_level = 0;
}

} // namespace
