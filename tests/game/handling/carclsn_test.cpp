// Car-to-car collisions: the broad phase, the corner test, the bisection, both impulse
// solvers, the damage zones, roll and flip starts, and what every contact leaves behind.
#include "engine/libs/libgte.h"
#include "game/debris/debris.h"
#include "game/game.h"
#include "game/handling/ai.h"
#include "game/handling/carclsn.h"
#include "game/handling/handling.h"
#include "game/pits/pit.h"
#include "game/racetype.h"
#include "game/sound/soundfx.h"
#include "tools/race_start.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <gtest/gtest.h>

namespace {

constexpr i32 A = 1, B = 2, C = 3;

struct CarCollisions : ::testing::Test {
    void SetUp() override {
        saved_num_cars_ = num_cars;
        saved_pit_in_ = PIT_IN;
        saved_frame_ = game_frame;
        num_cars = 4;
        PIT_IN = 0;
        game_frame = 1;
        total_collisions = 0;
        // No models to dent: those of an earlier race lie in its freed level data.
        Clear_Race_Models();
        for (i32 c = 0; c < MAX_CARS; c++) {
            car[c] = {};
            car_handling[c] = {};
            PointyBits[c] = {};
        }
        // Every car of the race far from the others unless a test places it.
        for (i32 c = 0; c < num_cars; c++)
            place(c, -12000 + 3000 * c, 0, 12000, 0);
    }
    void TearDown() override {
        for (i32 c = 0; c < MAX_CARS; c++) {
            car[c] = {};
            car_handling[c] = {};
            PointyBits[c] = {};
        }
        num_cars = saved_num_cars_;
        PIT_IN = saved_pit_in_;
        game_frame = saved_frame_;
        total_collisions = 0;
    }
    // A car on its wheels at (x, y, z) with a heading, its dynamics agreeing with its pose.
    static void place(i32 c, i32 x, i32 y, i32 z, i32 heading, i32 vx = 0, i32 vz = 0) {
        car[c].position = {x, y, z, 0};
        car[c].angles = {0, (i16)heading, 0, 0};
        Handling_Data& h = car_handling[c];
        h.pos = {x * 4096, y * 4096, z * 4096, 0};
        h.ang = {0, heading * 4096, 0, 0};
        h.vel = {vx, 0, vz, 0};
        h.motion_mode = MOTION_DRIVE;
    }
    static i32 damage_sum(i32 c) {
        i32 s = 0;
        for (i32 d : car_handling[c].damage)
            s += d;
        return s;
    }
    i32 saved_num_cars_ = 0, saved_pit_in_ = 0, saved_frame_ = 0;
};

// Boxes of 566 either side at 1/16 resolution, divisions truncating toward zero: a pair is
// tested only when the boxes overlap strictly on every axis.
TEST_F(CarCollisions, ThePairIsTestedOnlyWhenTheBoxesOverlapStrictly) {
    const struct {
        i32 x, y, z;
        bool tested;
    } cases[] = {
        {1125, 0, 0, true},   // min 559 / 16 = 34 below the other's max 35
        {1126, 0, 0, false},  // min 35 equals max 35: touching on an edge
        {-1125, 0, 0, true},  // max -559 / 16 = -34 above min -35 (a floor would give -35)
        {-1126, 0, 0, false}, // max -35 equals min -35
        {0, 1126, 0, false},  // the same on y
        {0, 0, 1126, false},  // and on z
        {0, 0, 1125, true},
    };
    for (const auto& c : cases) {
        place(A, 0, 0, 0, 0);
        place(B, c.x, c.y, c.z, 0);
        clsn_slot[1] = {-1, -1, -1};
        Do_Car_Collisions();
        const bool tested = clsn_slot[1].x == c.x && clsn_slot[1].z == c.z;
        EXPECT_EQ(tested, c.tested) << c.x << " " << c.y << " " << c.z;
    }
}

// While the player's car is in the pit lane a car driving into it passes through.
TEST_F(CarCollisions, ACarInThePitLaneTakesPartInNoCollision) {
    for (i32 pit : {1, 0}) {
        place(0, 0, 0, 0, 0);
        place(A, 0, 0, 850, 2048, 0, -327680);
        PIT_IN = pit;
        Do_Car_Collisions();
        EXPECT_EQ(car_handling[A].vel.vz == -327680, pit == 1) << pit;
        EXPECT_EQ(total_collisions, pit == 1 ? 0 : 1) << pit;
        total_collisions = 0;
    }
}

// The other car's corners inside a rectangle, as mirrored points in its car's frame.
TEST_F(CarCollisions, CornersInsideTheRectangleInTheMirroredFrame) {
    const struct {
        Clsn_Slot a, b;
        i32 slot, mask;
        Clsn_Point points[4];
    } cases[] = {
        // b ahead to a's left: b's rear-right corner in a, a's front-left corner in b.
        {{0, 0, 0}, {0, 250, 850}, 0, 4, {{}, {}, {-64, -400}, {}}},
        {{0, 0, 0}, {0, 250, 850}, 1, 1, {{64, 400}, {}, {}, {}}},
        // On top of each other: every corner, the bounds included.
        {{0, 0, 0}, {0, 0, 0}, 0, 15, {{-186, -450}, {186, -450}, {186, 450}, {-186, 450}}},
        {{0, 0, 0}, {2048, 0, 0}, 0, 15, {{186, 450}, {-186, 450}, {-186, -450}, {186, -450}}},
        // Nose to nose, just touching and just apart.
        {{0, 0, 0}, {2048, 0, 900}, 0, 3, {{186, -450}, {-186, -450}, {}, {}}},
        {{0, 0, 0}, {2048, 0, 901}, 0, 0, {}},
        // b across a's nose: none of b's corners in a, both of a's front corners in b.
        {{0, 0, 0}, {1024, 0, 600}, 0, 0, {}},
        {{0, 0, 0}, {1024, 0, 600}, 1, 3, {{-150, -186}, {-150, 186}, {}, {}}},
    };
    for (const auto& c : cases) {
        clsn_slot[0] = c.a;
        clsn_slot[1] = c.b;
        Clsn_Point out[4] = {};
        EXPECT_EQ(Check_2D_Car_Collision(7, 8, out, c.slot), c.mask)
            << c.b.heading << " " << c.b.z << " slot " << c.slot;
        for (i32 k = 0; k < 4; k++) {
            EXPECT_EQ(out[k].x, c.points[k].x) << c.b.z << " corner " << k;
            EXPECT_EQ(out[k].z, c.points[k].z) << c.b.z << " corner " << k;
        }
    }
}

// Nose to nose with b coming in at 40 units a half tick: the bisection finds how far back the
// cars touched (t), the multi-corner impulse pushes a back, and the poses are moved back and on
// over t. Both front ends take the damage.
TEST_F(CarCollisions, HeadOnTheBisectionFindsTheMomentOfContact) {
    const struct { i32 bz, t; } cases[] = {{890, 512}, {870, 1536}, {850, 2560}, {830, 3584}};
    for (const auto& c : cases) {
        SetUp();
        place(A, 0, 0, 0, 0);
        place(B, 0, 0, c.bz, 2048, 0, -327680);
        Check_Ground_Car_Collision(A, B);
        const Handling_Data& a = car_handling[A];
        const Handling_Data& b = car_handling[B];
        EXPECT_EQ(a.vel.vz, -259424) << c.bz;
        EXPECT_EQ(b.vel.vz, -68272) << c.bz;
        EXPECT_EQ(a.vel.vx, 0);
        EXPECT_EQ(b.vel.vx, 0);
        EXPECT_EQ(a.pos.vz, -63 * c.t) << c.bz;
        EXPECT_EQ(b.pos.vz, c.bz * 4096 + 80 * c.t - 16 * c.t) << c.bz;
        EXPECT_EQ(car[A].position.vz, -63 * c.t / 4096) << c.bz;
        EXPECT_EQ(car[B].position.vz, (c.bz * 4096 + 64 * c.t) / 4096) << c.bz;
        EXPECT_EQ(car[B].angles.vy, 2048);
        // |H| 327680: 80 into both front words of each car.
        for (const Handling_Data* h : {&a, &b})
            for (i32 w = 0; w < 4; w++)
                EXPECT_EQ(h->damage[w], 80) << c.bz << " word " << w;
        EXPECT_EQ(damage_sum(A), 320);
        EXPECT_EQ(damage_sum(B), 320);
        EXPECT_EQ(total_collisions, 1);
        EXPECT_EQ(PointyBits[A].timer, 75);
        EXPECT_EQ(PointyBits[A].attacker, B);
        EXPECT_EQ(PointyBits[B].attacker, A);
        EXPECT_EQ(PointyBits[B].last_heading, 2048);
    }
}

// Struck while turned against the first car, the second car takes the impact on its side that
// faces the first: its front nose to nose, its flank when hit side on.
TEST_F(CarCollisions, TheSecondCarIsDamagedOnTheSideThatFacesTheFirst) {
    const struct {
        const char* name;
        i32 b_heading, bz, a_vz;
        std::vector<i32> b_words;
        i32 b_amount;
    } cases[] = {
        {"nose to nose", 2048, 880, 327680, {0, 1, 2, 3}, 80},
        {"across a's nose, facing a's left", 1024, 600, 409600, {9}, 200},
        {"across a's nose, facing a's right", 3072, 600, 409600, {4}, 200},
        {"a's nose into b's tail", 0, 880, 327680, {5, 6, 7, 8}, 80},
    };
    for (const auto& c : cases) {
        SetUp();
        place(A, 0, 0, 0, 0, 0, c.a_vz);
        place(B, 0, 0, c.bz, c.b_heading);
        Check_Ground_Car_Collision(A, B);
        ASSERT_EQ(total_collisions, 1) << c.name;
        for (i32 w = 0; w < 11; w++) {
            const bool hit = std::find(c.b_words.begin(), c.b_words.end(), w) != c.b_words.end();
            EXPECT_EQ(car_handling[B].damage[w], hit ? c.b_amount : 0) << c.name << " " << w;
        }
        EXPECT_EQ(car_handling[A].damage[0], c.a_vz / 4096) << c.name;
    }
}

// The airborne pair of the reading aid: a at 409600 into b at rest, 300 apart. Velocities only,
// however fast.
TEST_F(CarCollisions, AnAirbornePairMeetsAsSpheresWithoutDamage) {
    const struct {
        i32 vx, ax, bx;
    } cases[] = {
        {409600, -24576, 434176},
        {16384000, -1024000, 17408000},
    };
    for (const auto& c : cases) {
        SetUp();
        place(A, 0, 0, 0, 0, c.vx, 0);
        place(B, 300, 0, 0, 0);
        car_handling[A].motion_mode = MOTION_FLY;
        car_handling[A].vel.vy = 1234;
        car[A].on_screen = car[B].on_screen = 1;
        const i32 debris_before = old_index;
        Do_Car_Collisions();
        EXPECT_EQ(car_handling[A].vel.vx, c.ax);
        EXPECT_EQ(car_handling[B].vel.vx, c.bx);
        EXPECT_EQ(car_handling[A].vel.vy, 1234);
        EXPECT_EQ(car_handling[B].vel.vz, 0);
        EXPECT_EQ(damage_sum(A) + damage_sum(B), 0);
        EXPECT_EQ(total_collisions, 0);
        EXPECT_EQ(old_index, debris_before);
        EXPECT_EQ(PointyBits[A].timer, 75);
        EXPECT_EQ(PointyBits[B].attacker, A);
    }
    // Moving apart, or 400 apart: nothing at all.
    for (i32 bx : {300, 400}) {
        SetUp();
        place(A, 0, 0, 0, 0, bx == 300 ? -409600 : 409600, 0);
        place(B, bx, 0, 0, 0);
        car_handling[B].motion_mode = MOTION_FLY;
        Do_Car_Collisions();
        EXPECT_EQ(car_handling[B].vel.vx, 0) << bx;
        EXPECT_EQ(PointyBits[A].timer, 0) << bx;
    }
}

// A corner of b in a's front, a spinning at 652: the lever adds px to the impulse, so the
// impact is 131072 or 131073. Only the second damages.
TEST_F(CarCollisions, DamageNeedsAnImpactAbove131072) {
    const struct {
        i16 px;
        i32 wa, wb, az, bz, damage_a, damage_b;
    } cases[] = {
        {0, 652, 0, -103776, -27312, 0, 0},
        {-1, 396, 256, -103776, -27312, 32, 64},
    };
    for (const auto& c : cases) {
        SetUp();
        place(A, 0, 0, 0, 0);
        place(B, 0, 0, 800, 0, 0, -131072);
        car_handling[A].ang_vel.vy = -652;
        clsn_slot[0] = {0, 0, 0};
        clsn_slot[1] = {0, 0, 800};
        Calc_Clsn_Dynamics(A, B, 0, 0, c.px, -400, 0, 2);
        const Handling_Data& a = car_handling[A];
        const Handling_Data& b = car_handling[B];
        EXPECT_EQ(a.vel.vz, c.az) << c.px;
        EXPECT_EQ(b.vel.vz, c.bz) << c.px;
        EXPECT_EQ(a.ang_vel.vy, -c.wa) << c.px;
        EXPECT_EQ(b.ang_vel.vy, -c.wb) << c.px;
        for (i32 w : {0, 1, 2, 3})
            EXPECT_EQ(a.damage[w], c.damage_a) << c.px << " word " << w;
        EXPECT_EQ(b.damage[5], c.damage_b) << c.px;
        EXPECT_EQ(b.damage[6], c.damage_b) << c.px;
        EXPECT_EQ(damage_sum(B), 2 * c.damage_b);
        EXPECT_EQ(total_collisions, 1);
    }
}

// Single-corner impacts of 204800 on each zone of a (the side from the nearest edge of the
// contact point), with b's corner damaged too. Flanks take impulse / 2048, the ends / 4096.
TEST_F(CarCollisions, EachZoneTakesItsWordsAndTheCornerItsOwn) {
    const struct {
        const char* name;
        i32 bx, bz, bvx, bvz;
        i16 px;
        i32 pz, corner;
        std::vector<i32> a_words, b_words;
        i32 a_amount;
    } cases[] = {
        {"left flank", 300, 0, -204800, 0, -180, 0, 1, {9}, {2, 3}, 100},
        {"right flank", -300, 0, 204800, 0, 180, 0, 0, {4}, {0, 1}, 100},
        {"rear", 0, -800, 0, 204800, 0, 440, 0, {5, 6, 7, 8}, {0, 1}, 50},
        {"front", 0, 800, 0, -204800, 0, -440, 2, {0, 1, 2, 3}, {5, 6}, 50},
        {"front, b's rear-left", 0, 800, 0, -204800, -100, -440, 3, {0, 1, 2, 3}, {7, 8}, 50},
        // Already moving apart: rejected with no change at all.
        {"separating", 300, 0, 204800, 0, -180, 0, 1, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        place(A, 0, 0, 0, 0);
        place(B, c.bx, 0, c.bz, 0, c.bvx, c.bvz);
        clsn_slot[0] = {0, 0, 0};
        clsn_slot[1] = {0, c.bx, c.bz};
        const Handling_Data before = car_handling[B];
        Calc_Clsn_Dynamics(A, B, 0, 0, c.px, c.pz, 0, c.corner);
        for (i32 w = 0; w < 11; w++) {
            const bool hit_a = std::find(c.a_words.begin(), c.a_words.end(), w) != c.a_words.end();
            const bool hit_b = std::find(c.b_words.begin(), c.b_words.end(), w) != c.b_words.end();
            EXPECT_EQ(car_handling[A].damage[w], hit_a ? c.a_amount : 0) << c.name << " " << w;
            EXPECT_EQ(car_handling[B].damage[w], hit_b ? 100 : 0) << c.name << " " << w;
        }
        if (c.a_words.empty()) {
            EXPECT_EQ(std::memcmp(&before, &car_handling[B], sizeof before), 0);
            EXPECT_EQ(total_collisions, 0);
        } else {
            EXPECT_NE(car_handling[B].vel.vx + car_handling[B].vel.vz, c.bvx + c.bvz) << c.name;
            EXPECT_EQ(total_collisions, 1);
        }
    }
}

// A rear zone stops at 4095 while its wheel is on; once that wheel is gone it reaches 4096.
TEST_F(CarCollisions, ARearWordWaitsForItsWheelBeforeReaching4096) {
    for (i32 gone : {0, 1}) {
        SetUp();
        place(A, 0, 0, 0, 0);
        place(B, 0, 0, -800, 0, 0, 409600);
        Handling_Data& a = car_handling[A];
        a.damage[5] = a.damage[7] = 4000;
        a.wheel_gone[DRAWN_REAR_RIGHT] = gone;
        clsn_slot[0] = {0, 0, 0};
        clsn_slot[1] = {0, 0, -800};
        Calc_Clsn_Dynamics(A, B, 0, 0, 0, 440, 0, 0);
        EXPECT_EQ(a.damage[5], gone ? 4096 : 4095);
        EXPECT_EQ(a.damage[6], a.damage[5]);
        EXPECT_EQ(a.damage[7], 4095); // its rear-left wheel is still on
        EXPECT_EQ(a.damage[8], 4095);
    }
}

// Rolls and flips by the face the car rests on, one tick in eight and above their thresholds.
TEST_F(CarCollisions, RollsAndFlipsStartFromTheirTable) {
    constexpr i32 ROLL = 1, FLIP = 0, NONE = -1;
    const struct {
        i32 mode, face, roll, direction, impulse, frame;
        i32 new_mode, edge, rate; // rate: ang_vel.z of a roll, ang_vel.x of a flip
    } cases[] = {
        {MOTION_DRIVE, 0, ROLL, 1, 409601, 8, MOTION_DRIVE_2PT, 0, -307200},
        {MOTION_DRIVE, 0, ROLL, 0, 409602, 16, MOTION_DRIVE_2PT, 1, 307201},
        {MOTION_DRIVE, 0, ROLL, 1, 409600, 8, NONE, 0, 0},
        {MOTION_DRIVE, 0, ROLL, 1, 900000, 9, NONE, 0, 0},
        {MOTION_DRIVE, 0, ROLL, 1, 900000, 15, NONE, 0, 0},
        {MOTION_DRIVE, 0, FLIP, 1, 1843216, 0, MOTION_2PT, 2, 217601},
        {MOTION_DRIVE, 0, FLIP, 0, 1843216, 0, MOTION_2PT, 3, -217601},
        {MOTION_DRIVE, 0, FLIP, 0, 1843200, 0, NONE, 0, 0},
        {MOTION_GROUNDED, 0, ROLL, 1, 409601, 0, MOTION_2PT, 4, -307200},
        {MOTION_GROUNDED, 0, ROLL, 0, 409601, 0, MOTION_DRIVE_2PT, 0, 307200},
        {MOTION_GROUNDED, 1, ROLL, 1, 409601, 0, MOTION_DRIVE_2PT, 1, -307200},
        {MOTION_GROUNDED, 1, ROLL, 0, 409601, 0, MOTION_2PT, 5, 307200},
        {MOTION_GROUNDED, 4, ROLL, 1, 409601, 0, MOTION_2PT, 5, -307200},
        {MOTION_GROUNDED, 4, ROLL, 0, 409601, 0, MOTION_2PT, 4, 307200},
        {MOTION_GROUNDED, 2, FLIP, 1, 2000000, 0, MOTION_2PT, 6, 227400},
        {MOTION_GROUNDED, 2, FLIP, 0, 2000000, 0, MOTION_2PT, 2, -227400},
        {MOTION_GROUNDED, 3, FLIP, 1, 2000000, 0, MOTION_2PT, 3, 227400},
        {MOTION_GROUNDED, 3, FLIP, 0, 2000000, 0, MOTION_2PT, 7, -227400},
        // On an end a car does not roll; on a side or the roof it does not flip.
        {MOTION_GROUNDED, 2, ROLL, 1, 2000000, 0, NONE, 0, 0},
        {MOTION_GROUNDED, 3, ROLL, 0, 2000000, 0, NONE, 0, 0},
        {MOTION_GROUNDED, 0, FLIP, 1, 2000000, 0, NONE, 0, 0},
        {MOTION_GROUNDED, 1, FLIP, 0, 2000000, 0, NONE, 0, 0},
        {MOTION_GROUNDED, 4, FLIP, 1, 2000000, 0, NONE, 0, 0},
        // Only a car on its wheels or resting on a face.
        {MOTION_FLY, 0, ROLL, 1, 2000000, 0, NONE, 0, 0},
        {MOTION_2PT, 0, FLIP, 1, 2000000, 0, NONE, 0, 0},
    };
    for (const auto& c : cases) {
        car_handling[A] = {};
        place(A, 0, 0, 0, 300);
        car[A].angles = {12, 300, -40, 0};
        Handling_Data& h = car_handling[A];
        h.motion_mode = c.mode;
        h.rest_face = c.face;
        h.edge_state = 9;
        h.ang = {12 * 4096 + 5, 300 * 4096 + 7, -40 * 4096 + 9, 0};
        game_frame = c.frame;
        if (c.roll)
            Start_Roll(A, c.impulse, c.direction);
        else
            Start_Flip(A, c.impulse, c.direction);
        const i32 mode = c.new_mode == NONE ? c.mode : c.new_mode;
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " face " << c.face << " roll " << c.roll << " dir "
                     << c.direction << " impulse " << c.impulse << " frame " << c.frame);
        EXPECT_EQ(h.motion_mode, mode);
        EXPECT_EQ(h.edge_state, c.new_mode == NONE ? 9 : c.edge);
        EXPECT_EQ(c.roll ? h.ang_vel.vz : h.ang_vel.vx, c.rate);
        // Once past the mode, threshold and tick checks the angles come from the pose, whether
        // the table starts anything or not.
        const bool checked = (c.mode == MOTION_DRIVE || c.mode == MOTION_GROUNDED) &&
                             c.impulse > (c.roll ? 409600 : 1843200) && (c.frame & 7) == 0;
        EXPECT_EQ(h.ang.vy, checked ? 300 * 4096 : 300 * 4096 + 7);
        EXPECT_EQ(h.ang.vz, checked ? -40 * 4096 : -40 * 4096 + 9);
    }
}

// A hard hit on a's right flank on a tick that may start a roll: a tips onto its left wheels
// (away from the hit), and the same hit a tick later only damages.
TEST_F(CarCollisions, AHardSideHitRollsTheCarOnlyOnEveryEighthTick) {
    for (i32 frame : {24, 25}) {
        SetUp();
        game_frame = frame;
        place(A, 0, 0, 0, 0);
        place(B, -300, 0, 0, 0, 819200, 0);
        clsn_slot[0] = {0, 0, 0};
        clsn_slot[1] = {0, -300, 0};
        Calc_Clsn_Dynamics(A, B, 0, 0, 180, 0, 0, 0);
        const Handling_Data& a = car_handling[A];
        EXPECT_EQ(a.damage[4], 819200 / 2048) << frame;
        EXPECT_EQ(a.motion_mode, frame == 24 ? MOTION_DRIVE_2PT : MOTION_DRIVE) << frame;
        if (frame == 24) {
            EXPECT_EQ(a.edge_state, 0);
            EXPECT_EQ(a.ang_vel.vz, -(102400 + 819200 / 2));
        }
        EXPECT_EQ(car_handling[B].motion_mode, MOTION_DRIVE);
    }
}

// Every contact restarts the drivers that run a list and opens the hit records of both cars,
// unless one is resting on a face; a running record keeps its first attacker, and a wrecked
// car opens none.
TEST_F(CarCollisions, AContactOpensHitRecordsOnceAndRestartsTheDrivers) {
    static const i32 some_list[2] = {12, 13};
    place(A, 0, 0, 0, 1000, 0, 0);
    place(B, 300, 0, 0, 0, -409600, 0);
    car_handling[A].motion_mode = MOTION_FLY;
    car_handling[A].ai_command = car_handling[A].ai_list = some_list + 1;
    Check_Space_Car_Collision(A, B);
    EXPECT_EQ(car_handling[A].ai_command, AI_CommandListDetermine);
    EXPECT_EQ(car_handling[A].ai_list, AI_CommandListDetermine);
    EXPECT_EQ(car_handling[B].ai_command, nullptr); // no list runs: none starts
    EXPECT_EQ(PointyBits[A].timer, 75);
    EXPECT_EQ(PointyBits[A].attacker, B);
    EXPECT_EQ(PointyBits[A].last_heading, 3096);
    EXPECT_EQ(PointyBits[B].attacker, A);
    EXPECT_EQ(PointyBits[B].last_heading, 0);

    // C hits A while A's record runs: A keeps B as its attacker and its clock.
    PointyBits[A].timer = 40;
    PointyBits[A].spin = 300;
    PointyBits[A].spin_flags = 0x20;
    place(C, -300, 0, 0, 0, 409600, 0);
    Check_Space_Car_Collision(A, C);
    EXPECT_EQ(PointyBits[A].attacker, B);
    EXPECT_EQ(PointyBits[A].timer, 40);
    EXPECT_EQ(PointyBits[A].spin, 300);
    EXPECT_EQ(PointyBits[A].spin_flags, 0x20);
    EXPECT_EQ(PointyBits[C].attacker, A);
    EXPECT_EQ(PointyBits[C].timer, 75);

    // A wrecked car opens none; a car resting on a face closes the door for both.
    for (const i32 grounded : {0, 1}) {
        SetUp();
        place(A, 0, 0, 0, 0, 409600, 0);
        place(B, 300, 0, 0, 0);
        car_handling[A].motion_mode = MOTION_FLY;
        car_handling[B].wrecked = !grounded;
        if (grounded) car_handling[B].motion_mode = MOTION_GROUNDED;
        car_handling[B].ai_command = car_handling[B].ai_list = some_list;
        Check_Space_Car_Collision(A, B);
        EXPECT_EQ(car_handling[B].ai_command, AI_CommandListDetermine) << grounded;
        EXPECT_EQ(PointyBits[A].timer, grounded ? 0 : 75) << grounded;
        EXPECT_EQ(PointyBits[B].timer, 0) << grounded;
    }

    // Cars already parting at a corner contact change nothing, yet their records open.
    SetUp();
    place(A, 0, 0, 0, 0);
    place(B, 250, 0, 850, 0, 0, 409600);
    Check_Ground_Car_Collision(A, B);
    EXPECT_EQ(car_handling[B].vel.vz, 409600);
    EXPECT_EQ(total_collisions, 0);
    EXPECT_EQ(PointyBits[A].timer, 75);
    EXPECT_EQ(PointyBits[B].timer, 75);
}

// Three cars in a heap: the pairs are resolved one after another, (1, 2), (1, 3), (2, 3), each
// seeing what the pairs before it did.
TEST_F(CarCollisions, ThreeCarsAreResolvedPairByPairInIndexOrder) {
    auto heap = [] {
        place(A, 0, 0, 0, 0, 0, 200000);
        place(B, 100, 0, 880, 2048, 0, -300000);
        place(C, -150, 0, 1760, 2048, 0, -250000);
        car_handling[B].ang_vel.vy = 30000;
    };
    Handling_Data in_order[3], swapped[3];
    heap();
    Check_Ground_Car_Collision(A, B);
    Check_Ground_Car_Collision(A, C);
    Check_Ground_Car_Collision(B, C);
    for (i32 k = 0; k < 3; k++)
        in_order[k] = car_handling[A + k];
    SetUp();
    heap();
    Check_Ground_Car_Collision(B, C);
    Check_Ground_Car_Collision(A, B);
    Check_Ground_Car_Collision(A, C);
    for (i32 k = 0; k < 3; k++)
        swapped[k] = car_handling[A + k];
    ASSERT_NE(std::memcmp(in_order, swapped, sizeof in_order), 0); // the order matters here

    SetUp();
    heap();
    Do_Car_Collisions();
    EXPECT_GE(total_collisions, 2);
    for (i32 k = 0; k < 3; k++)
        EXPECT_EQ(std::memcmp(&in_order[k], &car_handling[A + k], sizeof(Handling_Data)), 0)
            << "car " << A + k;
}

// Debris of a hard hit for each car on screen, at most 12 pieces; none below the threshold.
TEST_F(CarCollisions, AHardHitThrowsDebrisForTheCarsOnScreen) {
    Init_Debris();
    const struct {
        i32 bvz, on_a, on_b, pieces;
    } cases[] = {
        {-131072, 1, 1, 0},       // not a hard hit
        {-409600, 1, 0, 6},       // 6 pieces for a
        {-409600, 1, 1, 12},      // and 6 for b
        {-409600, 0, 0, 0},       // neither on screen
        {-4096000 * 2, 0, 1, 12}, // at most 12
    };
    for (const auto& c : cases) {
        SetUp();
        place(A, 0, 0, 0, 0);
        place(B, 0, 0, 800, 0, 0, c.bvz);
        car[A].on_screen = c.on_a;
        car[B].on_screen = c.on_b;
        clsn_slot[0] = {0, 0, 0};
        clsn_slot[1] = {0, 0, 800};
        const i32 before = old_index;
        Calc_Clsn_Dynamics(A, B, 0, 0, 0, -400, 0, 2);
        EXPECT_EQ((old_index - before + MAX_DEBRIS) % MAX_DEBRIS, c.pieces) << c.bvz;
    }
}

TEST(CarAngle, TheHeadingTurnedTheOtherWayAndTheDriverLists) {
    const struct {
        i32 in, out;
    } cases[] = {{0, 4096}, {2048, 2048}, {1, 4095}, {4095, 1}, {-5, 4101}, {5000, -904}};
    for (const auto& c : cases)
        EXPECT_EQ(Get_Car_Angle(c.in), c.out) << c.in;
    // The two General_Steer lists hold the same words, yet are two lists.
    EXPECT_NE(AI_CommandListGeneral_Steer_Left, AI_CommandListGeneral_Steer_Right);
    EXPECT_EQ(std::memcmp(AI_CommandListGeneral_Steer_Left, AI_CommandListGeneral_Steer_Right,
                          sizeof AI_CommandListGeneral_Steer_Left),
              0);
    EXPECT_EQ(AI_CommandListDetermine[3], 13);
}

} // namespace
