#include "engine/graphics/3ddraw.h"
#include "engine/libs/libgte.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/handling/collsn3d.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "tests/game/follow/track_fixture.h"
#include "tools/mkdata/writers.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Car 2 over a flat bowl floor at height 0.
struct Body : ::testing::Test {
    void SetUp() override {
        Bytes s1(BOWL_CELLS * sizeof(Strip_Cell), 0), s2;
        for (int i = 0; i < BOWL_CELLS; i++) {
            Put_I32(s2, 1000 * (i % 32) - 16000);
            Put_I32(s2, 0);
            Put_I32(s2, 1000 * (i / 32) - 16000);
        }
        Load_Track_Dat(LEVEL_COLOSSEUM, Track_Dat(s1, s2));
        game_frame = 1;
    }
    void TearDown() override {
        car[2] = {};
        car_handling[2] = {};
        current_level = 0;
    }
    // The car standing with its bottom corners on the floor, or at height y, in this pose.
    static Handling_Data& put(i32 mode, i32 pitch, i32 roll, i32 y = 130) {
        car[2] = {};
        car_handling[2] = {};
        Car_Pose& pose = car[2];
        Handling_Data& h = car_handling[2];
        pose.position = {1000, y, 2000, 0};
        pose.angles = {(i16)pitch, 0, (i16)roll, 0};
        Calc_Object_Matrix(&pose.rotation, &pose.angles);
        h.pos = {1000 * 4096, y * 4096, 2000 * 4096, 0};
        h.ang = {pitch * 4096, 0, roll * 4096, 0};
        h.motion_mode = mode;
        h.drive_layout = 2;
        h.drive_factor = 4096;
        Set_Identity_Rotation(&h.fly_matrix);
        car_fd[2] = {};
        car_fd[2].position = pose.position;
        Map_Height(&car_fd[2]);
        return h;
    }
};

bool identity(const Matrix& m) {
    for (i32 i = 0; i < 3; i++)
        for (i32 j = 0; j < 3; j++)
            if (m.m[i][j] != (i == j ? 4096 : 0)) return false;
    return true;
}

TEST_F(Body, OneWheelOrADiagonalPairDroppingStaysDownASideOrAnAxleFlies) {
    for (i32 code = 0; code < 16; code++) {
        Handling_Data& h = put(MOTION_DRIVE, 0, 0);
        h.ang_vel.vy = 409600; // a yaw rate of 100 a step
        for (i32 w = 0; w < 4; w++) {
            h.wheel_ground[w] = 0;
            h.wheel_drop[w] = (code >> w & 1) ? 20 : 0; // the ground falls 20 more than before
        }
        Car_Drive_Motion_3D(2);
        const bool down =
            code == 0 || code == 1 || code == 2 || code == 4 || code == 8 || code == 6 || code == 9;
        EXPECT_EQ(h.motion_mode, down ? MOTION_DRIVE : MOTION_FLY) << code;
        if (down) {
            for (i32 w = 0; w < 4; w++) {
                EXPECT_EQ(h.wheel_ground[w], (code >> w & 1) ? 8 : 0) << code; // raised by 20 - 12
                EXPECT_EQ(h.wheel_drop[w], 0) << code;
            }
            EXPECT_EQ(h.vel.vy, 0) << code;
            EXPECT_EQ(car[2].position.vy, 130) << code;
        } else {
            EXPECT_EQ(h.vel.vy, 24576) << code;
            EXPECT_EQ(h.pos.vy, 130 * 4096 + 24576) << code;
            EXPECT_EQ(car[2].position.vy, 136) << code;
            EXPECT_EQ(h.landing_window, -500) << code;
            EXPECT_EQ(h.fly_angles.vy, 50) << code; // the spin in flight: half the rate
        }
    }
}

TEST_F(Body, NoTakeOffWhileNoFlyTicksRun) {
    const struct { i32 no_fly, flies_on; } cases[] = {{16, 17}, {1, 2}, {0, 1}};
    for (const auto& c : cases) {
        Handling_Data& h = put(MOTION_DRIVE, 0, 0);
        h.no_fly_ticks = c.no_fly;
        i32 tick = 0;
        while (h.motion_mode == MOTION_DRIVE && tick < 40) {
            h.wheel_drop[WHEEL_FRONT_LEFT] = h.wheel_drop[WHEEL_REAR_LEFT] = 20; // the left side
            Car_Drive_Motion_3D(2);
            tick++;
        }
        EXPECT_EQ(tick, c.flies_on) << c.no_fly;
        EXPECT_EQ(h.no_fly_ticks, 0);
    }
}

TEST_F(Body, AFlyingCarLandsOnlyMovingTowardTheGroundWithACornerBelowTheWindow) {
    const struct {
        i32 vel_y, y, window, mode;
    } cases[] = {
        {81920, -200, 0, MOTION_FLY}, // rising: never lands, however deep its corners
        {0, -200, 0, MOTION_FLY},      {-4096, -200, 0, MOTION_1PT},
        {-4096, 30, -500, MOTION_FLY}, // the first ticks need a corner 500 below
        {-4096, 30, 0, MOTION_1PT},    {-4096, 140, 0, MOTION_FLY}, // all corners above the ground
    };
    for (const auto& c : cases) {
        Handling_Data& h = put(MOTION_FLY, 0, 0, c.y);
        h.vel.vy = c.vel_y;
        h.landing_window = c.window;
        Car_Fly_Motion_3D(2);
        EXPECT_EQ(h.motion_mode, c.mode) << c.vel_y << " " << c.y;
        if (c.mode == MOTION_FLY) {
            EXPECT_EQ(h.vel.vy, c.vel_y - 8192);
            EXPECT_EQ(h.pos.vy, c.y * 4096 + (c.vel_y - 8192) / 2);
            EXPECT_EQ(h.landing_window, c.window < 0 ? c.window + 125 : 0);
        } else {
            EXPECT_EQ(h.pivot_corner, 0);       // level: the first of the four lowest
            EXPECT_EQ(car[2].position.vy, 130); // the corner put on the ground
            EXPECT_EQ(h.vel.vy, 0);             // the velocity into the ground removed
        }
    }
}

TEST_F(Body, TheSecondCornerDown) {
    // Pivot 0 (front-left bottom) highest; the pose makes another corner the lowest.
    const struct {
        i32 pitch, roll, lowest, mode, value;
    } cases[] = {
        {-100, 100, 3, MOTION_DRIVE, -1},          // upright, nose up, right side down: wheels
        {-100, -1024 - 50, 5, MOTION_GROUNDED, 0}, // on its left side: rests on it
        {0, -1024 - 50, 4, MOTION_1PT, 4},         // the vertical edge: pivots onto corner 4
        {-100, 1948, 7, MOTION_1PT, 7},            // upside down: the body diagonal
    };
    for (const auto& c : cases) {
        Handling_Data& h = put(MOTION_1PT, c.pitch, c.roll, 400);
        h.pivot_corner = 0;
        h.vel.vy = -200000;
        Car_1pt_Motion_3D(2);
        EXPECT_EQ(h.motion_mode, c.mode) << c.lowest;
        if (c.mode == MOTION_1PT) {
            EXPECT_EQ(h.pivot_corner, c.value) << c.lowest;
        }
        if (c.mode == MOTION_GROUNDED) {
            EXPECT_EQ(h.rest_face, c.value);
        }
        if (c.mode == MOTION_DRIVE) {
            for (i32 w = 0; w < 4; w++) {
                EXPECT_EQ(h.susp_vel[w], -200000) << w; // min(vel.y, -131072)
                EXPECT_EQ(h.wheel_drop[w], -16383) << w;
            }
            EXPECT_EQ(h.no_fly_ticks, 1);
        }
    }
    // Landing on the wheels slowly still loads the springs by 131072.
    Handling_Data& h = put(MOTION_1PT, -100, 100, 400);
    Car_1pt_Motion_3D(2);
    EXPECT_EQ(h.susp_vel[2], -131072);
}

TEST_F(Body, PivotingOntoTheNextCornerHalvesTheSpin) {
    const struct { i32 spin, roll; } cases[] = {{0, 1948}, {80, 1948}};
    i32 pitch_rate[2];
    for (i32 i = 0; i < 2; i++) {
        // Upside down, pivot 0 highest: corner 7 comes down next when the spin is 80; at 0 the
        // same pose standing on corner 7 shows the spin kept.
        Handling_Data& h = put(MOTION_1PT, -100, cases[i].roll, 400);
        h.fly_angles = {80, 0, 0, 0};
        Calc_Object_Matrix(&h.fly_matrix, &h.fly_angles);
        h.pivot_corner = i == 0 ? 7 : 0;
        Car_1pt_Motion_3D(2);
        EXPECT_EQ(h.pivot_corner, 7);
        SVector a;
        Calc_Object_Angles(&h.fly_matrix, &a);
        pitch_rate[i] = (a.vx + 2048) % 4096 - 2048;
    }
    EXPECT_GT(std::abs(pitch_rate[0]), 60);
    EXPECT_LT(std::abs(pitch_rate[1]), 50);
    EXPECT_GT(std::abs(pitch_rate[1]), 20);
}

TEST_F(Body, TheRollRateDecidesBetweenTheWheelsAndTheOtherSide) {
    const struct {
        i32 state, roll, rate, mode, state_after;
    } cases[] = {
        // On the right wheels falling back: above -122880 after the 3000 drop it lands.
        {1, -10, -400000, MOTION_DRIVE, 1},
        {1, -10, -500000, MOTION_DRIVE_2PT, 0},
        // On the left wheels falling back the other way.
        {0, 10, 400000, MOTION_DRIVE, 0},
        {0, 10, 500000, MOTION_DRIVE_2PT, 1},
        // Neither test: it keeps rolling on its wheels.
        {1, 10, -100000, MOTION_DRIVE_2PT, 1},
    };
    for (const auto& c : cases) {
        Handling_Data& h = put(MOTION_DRIVE_2PT, 0, c.roll);
        h.edge_state = c.state;
        h.ang_vel.vz = c.rate;
        Car_Drive_2pt_Motion_3D(2);
        EXPECT_EQ(h.motion_mode, c.mode) << c.state << " " << c.rate;
        EXPECT_EQ(h.edge_state, c.state_after) << c.state << " " << c.rate;
        if (c.mode == MOTION_DRIVE) {
            const i32 w = h.ang_vel.vz;
            EXPECT_EQ(h.susp_vel[0], w);
            EXPECT_EQ(h.susp_vel[3], -w);
            EXPECT_LT(std::abs(w), 122880);
        }
    }
}

TEST_F(Body, PitchingOnAnEdgeFallsBackOnTheWheelsOrOverOntoTheRoof) {
    const struct {
        i32 state, pitch, rate, mode, state_after, face;
    } cases[] = {
        {2, -10, -50000, MOTION_DRIVE, 2, 0},    // the nose comes down on the front wheels
        {3, 10, 50000, MOTION_DRIVE, 3, 0},      // the tail on the rear wheels
        {2, 10, -50000, MOTION_2PT, 2, 0},       // still on the front edge
        {6, 2100, 200000, MOTION_2PT, 7, 0},     // fast enough to reach the rear top edge
        {6, 2100, 50000, MOTION_GROUNDED, 6, 4}, // onto the roof
    };
    for (const auto& c : cases) {
        Handling_Data& h = put(MOTION_2PT, c.pitch, 0);
        h.edge_state = c.state;
        h.ang_vel.vx = c.rate;
        h.ang.vy = INT_MAX - 4095; // the heading wraps as 32 bits
        Car_2pt_Motion_3D(2);
        EXPECT_EQ(h.motion_mode, c.mode) << c.state << " " << c.rate;
        EXPECT_EQ(h.edge_state, c.state_after) << c.state << " " << c.rate;
        EXPECT_EQ(h.rest_face, c.face) << c.state << " " << c.rate;
        if (c.mode == MOTION_DRIVE) {
            // The pitch rate goes into the springs: front wheels down, rear up.
            const i32 w = h.ang_vel.vx;
            const i32 want[4] = {-w, w, -w, w};
            for (i32 k = 0; k < 4; k++)
                EXPECT_EQ(h.susp_vel[k], want[k]) << c.state;
            EXPECT_EQ(h.wheel_drop[0], -16383);
        }
        if (c.mode == MOTION_GROUNDED) {
            EXPECT_EQ(h.ang.vx, (2100 + 2048) * 4096);
            EXPECT_EQ(h.ang.vy, (i32)((u32)(INT_MAX - 4095) + 2048u * 4096u));
            EXPECT_EQ(car[2].angles.vy, (i16)(h.ang.vy / 4096));
        }
    }
}

TEST_F(Body, ACarRestsOnEachFaceAtItsHalfSize) {
    const struct { i32 face, height; } cases[] = {{0, 186}, {1, 186}, {2, 450}, {3, 450}, {4, 130}};
    for (const auto& c : cases) {
        Handling_Data& h = put(MOTION_GROUNDED, face_angle[c.face][0], face_angle[c.face][1], 700);
        h.rest_face = c.face;
        Car_Grounded_Motion_3D(2);
        EXPECT_EQ(car[2].position.vy, c.height) << c.face;
        EXPECT_EQ(h.pos.vy, c.height * 4096) << c.face;
        EXPECT_EQ(car[2].angles.vx, face_angle[c.face][0]) << c.face;
        EXPECT_EQ(car[2].angles.vz, face_angle[c.face][1]) << c.face;
        EXPECT_EQ(h.motion_mode, MOTION_GROUNDED);
    }
}

TEST_F(Body, AGroundContactStraightBelowTheCentreTakesNoSpin) {
    const struct {
        i32 dx, dz;
        bool spins;
    } cases[] = {{0, 0, false}, {1, 1, false}, {1, -1, false}, {2, 0, true}, {300, -200, true}};
    for (const auto& c : cases) {
        Handling_Data& h = put(MOTION_FLY, 0, 0);
        h.vel = {40960, -256 * 4096, 0, 0}; // 256 into the ground: a turn of 1 at 2 away
        corner_fd[3] = car_fd[2];
        corner_fd[3].position.vx += c.dx;
        corner_fd[3].position.vz += c.dz;
        Map_Height(&corner_fd[3]);
        Ground_Collision(2, 3);
        EXPECT_EQ(h.vel.vy, 0) << c.dx; // no bounce
        EXPECT_EQ(h.vel.vx, 40960) << c.dx;
        EXPECT_EQ(identity(h.fly_matrix), !c.spins) << c.dx << " " << c.dz;
    }
}

} // namespace
