#include "game/follow/follow.h"
#include "game/graphics/sparking.h"
#include "game/handling/barrclsn.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "game/sound/soundfx.h"
#include "tests/game/follow/track_fixture.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Car 2 (a computer car) or car 0 at a wall or strip edge: its wheel or corner record at Q and
// its centre at C, standing off screen unless a test says otherwise.
struct Barrier : ::testing::Test {
    void SetUp() override {
        saved_level_ = current_level;
        current_level = LEVEL_COLOSSEUM; // wall radius 14990
        for (i32 c : {0, 2}) {
            car[c] = {};
            car_handling[c] = {};
        }
        fx_7 = commentating = 0;
        InitialiseParticleSystem();
    }
    void TearDown() override {
        current_level = saved_level_;
        for (i32 c : {0, 2}) {
            car[c] = {};
            car_handling[c] = {};
        }
        fx_7 = commentating = 0;
    }
    // Wheel record `wheel` (if a wheel) and corner record `wheel` at Q.
    static void place(i32 c, i32 wheel, i32 qx, i32 qz, i32 cx, i32 cz) {
        for (Follow_Data& fd : car_wheel_fd[c])
            fd = {};
        corner_fd[wheel] = {};
        corner_fd[wheel].position = {qx, 0, qz, 0};
        if (wheel < 4) car_wheel_fd[c][wheel] = corner_fd[wheel];
        car_fd[c] = {};
        car_fd[c].position = {cx, 0, cz, 0};
    }
    i32 saved_level_ = 0;
};

TEST_F(Barrier, ABowlWallHitReflectsPushesOutAndDamages) {
    const struct {
        i32 wheel, cx, cz, vx, vz, w;
        i32 new_vx, new_vz, new_w, push_x, push_z, word, dmg;
    } cases[] = {
        // Straight into the wall: no turn; 409600 is not above the wheel-loss threshold.
        {0, 14814, 0, 409600, 0, 0, -100352, 0, 0, -40960, 0, 0, 200},
        // At an angle with a yaw rate: the lever turns the car the other way.
        {2, 14800, -150, 300000, 100000, 20000, -68240, 93760, -25448, -40960, 0, 2, 148},
    };
    for (const auto& c : cases) {
        place(2, c.wheel, 15000, 0, c.cx, c.cz);
        Handling_Data& h = car_handling[2];
        h.vel = {c.vx, 77, c.vz, 0};
        h.ang_vel.vy = c.w;
        h.pos = {15000 * 4096, 0, 0, 0};
        h.ang.vy = -1;
        EXPECT_EQ(Barrier_Collision(c.wheel, 2), 1) << c.wheel;
        EXPECT_EQ(h.vel.vx, c.new_vx) << c.wheel;
        EXPECT_EQ(h.vel.vy, 77);
        EXPECT_EQ(h.vel.vz, c.new_vz) << c.wheel;
        EXPECT_EQ(h.ang_vel.vy, c.new_w) << c.wheel;
        EXPECT_EQ(h.pos.vx, 15000 * 4096 + c.push_x) << c.wheel;
        EXPECT_EQ(h.pos.vz, c.push_z) << c.wheel;
        EXPECT_EQ(car[2].position.vx, (15000 * 4096 + c.push_x) >> 12);
        EXPECT_EQ(car[2].angles.vy, -1); // ang.y >> 12
        EXPECT_EQ(h.damage[c.word], c.dmg) << c.wheel;
        EXPECT_EQ(h.damage[c.word + 1], c.dmg) << c.wheel;
        // The wheel records move with the car; take-off is blocked for a step.
        EXPECT_EQ(car_wheel_fd[2][c.wheel].position.vx, 15000 + c.push_x / 4096);
        EXPECT_EQ(car_wheel_fd[2][3 - c.wheel].position.vx, c.push_x / 4096);
        for (i32 w = 0; w < 4; w++)
            EXPECT_EQ(h.wheel_drop[w], -16383);
    }
    // The same hit by a corner of a car off its wheels: the response alone, the pose heading
    // from ang.y / 4096.
    place(2, 5, 15000, 0, 14814, 0);
    Handling_Data& h = car_handling[2];
    h = {};
    h.vel = {409600, 0, 0, 0};
    h.ang.vy = -1;
    h.pos = {15000 * 4096, 0, 0, 0};
    const i32 free_particles = particle_stack_top;
    EXPECT_EQ(Barrier_Corner_Collision(5, 2), 1);
    EXPECT_EQ(h.vel.vx, -100352);
    EXPECT_EQ(h.pos.vx, 15000 * 4096 - 40960);
    EXPECT_EQ(car[2].angles.vy, 0);
    EXPECT_EQ(h.damage[0], 0);
    EXPECT_EQ(h.wheel_drop[0], 0);
    EXPECT_EQ(particle_stack_top, free_particles - 1); // one spark, on screen or not
}

TEST_F(Barrier, APointLeavingTheWallOrInsideItIsLeftAlone) {
    const struct {
        i32 x, z, vx;
    } cases[] = {
        {15000, 0, -409600},     // outside but moving back in: u > 0
        {14990, 0, 409600},      // exactly on the circle: R squared is not beyond it
        {-10599, 10600, 409600}, // inside, just
    };
    for (const auto& c : cases) {
        place(2, 1, c.x, c.z, c.x - 186, c.z);
        Handling_Data& h = car_handling[2];
        h.vel = {c.vx, 0, 0, 0};
        h.damage[7] = 4000;
        const Handling_Data before = h;
        EXPECT_EQ(Barrier_Collision(1, 2), 0) << c.x;
        EXPECT_EQ(Barrier_Corner_Collision(1, 2), 0) << c.x;
        EXPECT_EQ(std::memcmp(&before, &h, sizeof h), 0) << c.x;
    }
    // Squares that leave 32 bits still put a point far outside beyond the wall.
    place(2, 1, 40000, 40000, 39800, 39800);
    car_handling[2].vel = {409600, 0, 409600, 0};
    EXPECT_EQ(Barrier_Corner_Collision(1, 2), 1);
    place(2, 1, 14991, 0, 14805, 0);
    car_handling[2].vel = {409600, 0, 0, 0};
    EXPECT_EQ(Barrier_Corner_Collision(1, 2), 1);
}

TEST_F(Barrier, AGlancingHitIsPushedOutWithoutDamageButCanBeRemarked) {
    place(0, 0, 15000, 0, 14814, 0);
    Handling_Data& h = car_handling[0];
    h.vel = {131072, 0, 0, 0};
    h.speed = 51;
    car[0].on_screen = 1;
    const i32 free_particles = particle_stack_top;
    EXPECT_EQ(Barrier_Collision(0, 0), 1);
    EXPECT_LT(h.pos.vx, 0);
    EXPECT_EQ(h.damage[0], 0);
    EXPECT_EQ(fx_7, 300);
    EXPECT_EQ(commentating, 55);
    EXPECT_EQ(particle_stack_top, free_particles); // no slide along the wall: no sparks
    // Not again while the remark rests.
    fx_7 = 1;
    commentating = 0;
    place(0, 0, 15000, 0, 14814, 0);
    h.vel = {131072, 0, 0, 0};
    EXPECT_EQ(Barrier_Collision(0, 0), 1);
    EXPECT_EQ(commentating, 0);
}

TEST_F(Barrier, SlidingAlongTheWallOnScreenThrowsSparks) {
    const struct {
        i32 vx, vz, sparks;
    } cases[] = {
        {200000, 200000, 1}, // along the wall above 40960
        {409600, 200000, 3}, // and into it above 204800
        {409600, 40000, 0},  // too slow along it
    };
    for (const auto& c : cases) {
        place(2, 2, 15000, 0, 14814, 0);
        car_handling[2].vel = {c.vx, 0, c.vz, 0};
        car_handling[2].ang_vel.vy = 0;
        car[2].on_screen = 1;
        const i32 free_particles = particle_stack_top;
        EXPECT_EQ(Barrier_Collision(2, 2), 1);
        EXPECT_EQ(free_particles - particle_stack_top, c.sparks) << c.vx << " " << c.vz;
    }
}

TEST_F(Barrier, TheRearLeftWheelsWordIsCappedUntilTheWheelIsGone) {
    // Into the wall at 409600 < |u| <= 1024000 and above: u = -vel.x here.
    const struct {
        i32 vx, word_before, gone_before;
        i32 word, copy, gone, boot;
    } cases[] = {
        {300000, 4000, 0, 4095, 4095, 0, 0}, // no wheel check at this impact
        {300000, 4000, 1, 4096, 4096, 1, 0}, // the wheel is gone: 4096 is allowed
        {500000, 3950, 0, 4096, 4095, 1, 0}, // the wheel comes off, but not the boot
        {500000, 0, 0, 244, 244, 0, 0},      // below 3890 it stays on
        {1100000, 0, 1, 537, 537, 1, 1},     // the boot comes off
    };
    for (const auto& c : cases) {
        place(2, 1, 15000, 0, 14814, 0);
        Handling_Data& h = car_handling[2];
        h = {};
        h.vel = {c.vx, 0, 0, 0};
        h.damage[7] = c.word_before;
        h.wheel_gone[DRAWN_REAR_LEFT] = c.gone_before;
        h.wheels_lost = c.gone_before;
        EXPECT_EQ(Barrier_Collision(1, 2), 1);
        EXPECT_EQ(h.damage[7], c.word) << c.vx << " " << c.word_before;
        EXPECT_EQ(h.damage[8], c.copy) << c.vx << " " << c.word_before;
        EXPECT_EQ(h.wheel_gone[DRAWN_REAR_LEFT], c.gone) << c.vx << " " << c.word_before;
        EXPECT_EQ(h.boot_gone, c.boot) << c.vx;
        EXPECT_EQ(h.bonnet_gone, 0);
    }
    // A front wheel's word may reach 4096 at once, and the bonnet comes off; never the wheel.
    place(2, 2, 15000, 0, 14814, 0);
    Handling_Data& h = car_handling[2];
    h = {};
    h.vel = {1100000, 0, 0, 0};
    h.damage[2] = 4000;
    h.damage[4] = 4096;
    EXPECT_EQ(Barrier_Collision(2, 2), 1);
    EXPECT_EQ(h.damage[2], 4096);
    EXPECT_EQ(h.bonnet_gone, 1);
    EXPECT_EQ(h.wheels_lost, 0);
}

// A straight circuit of strips one cell wide (x 0..1000) and three cells wide (x 0..3000).
TEST_F(Barrier, StripEdgesBothSidesOfAOneCellStripButNeverInnerColumns) {
    const struct {
        i32 width, column, x, vx, hit, push;
    } cases[] = {
        {1, 0, -50, -16000, 1, 50},  // beyond the right edge (column 0)
        {1, 0, 1050, 16000, 1, -50}, // beyond the left edge of the same cell
        {1, 0, 500, 16000, 0, 0},    // on the road
        {3, 0, -50, -16000, 1, 50},  {3, 2, 3050, 16000, 1, -50},
        {3, 1, -50, -16000, 0, 0},                              // an inner column has no barrier
        {3, 1, 3050, 16000, 0, 0},   {3, 0, 3050, 16000, 0, 0}, // the left edge is not column 0's
    };
    for (const auto& c : cases) {
        Load_Track(LEVEL_PINE_HILLS, Straight_Track(6, c.width, false));
        Follow_Data fd =
            Follow_At(Mk_Strip_Offsets(Straight_Track(6, c.width, false))[2], c.column);
        fd.position.vx = c.x;
        Map_Height(&fd);
        for (Follow_Data& w : car_wheel_fd[2])
            w = fd;
        car_fd[2] = fd;
        car_fd[2].position.vx = c.column * 1000 + 500;
        Handling_Data& h = car_handling[2];
        h = {};
        h.vel = {c.vx, 0, 0, 0};
        h.pos = {c.x * 4096, 0, 2500 * 4096, 0};
        EXPECT_EQ(Barrier_Collision(0, 2), c.hit) << c.width << " " << c.column << " " << c.x;
        EXPECT_EQ(h.pos.vx, (c.x + c.push) * 4096) << c.width << " " << c.column << " " << c.x;
    }
}

} // namespace
