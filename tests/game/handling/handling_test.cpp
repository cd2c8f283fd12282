#include "engine/system/mem.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/graphics/sparking.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "game/sound/soundfx.h"
#include "tests/game/follow/track_fixture.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

// One car on a single cell: flat ground of surface 0 unless a test changes it. The force
// models read nothing of the track but that cell.
struct Drive : ::testing::Test {
    void SetUp() override {
        saved_strip_data_ = strip_data;
        strip_data = (u8*)cells_;
        cells_[0] = {0, 0, {0, 4096, 0}, {0, 4096, 0}};
        car_fd[0] = {};
        car_fd[0].cell = 0;
        reset_car();
        saved_level_ = current_level;
        current_level = LEVEL_PINE_HILLS;
        game_frame = 1;
        Race_On = 0;
        fx_18 = 0;
        InitialiseParticleSystem();
    }
    void TearDown() override {
        strip_data = saved_strip_data_;
        current_level = saved_level_;
        car[0] = {};
        car_handling[0] = {};
        Race_On = 100;
    }
    // A car on four wheels at rest, as the grid leaves it.
    static void reset_car() {
        car[0] = {};
        car_handling[0] = {};
        Handling_Data& h = car_handling[0];
        h.motion_mode = MOTION_DRIVE;
        h.grip = 44000;
        h.drive_factor = 4096;
        h.drive_layout = 2;
        h.car_class = CAR_CLASS_PRO;
        h.ground_ny = 4096;
    }
    // The first normal and surface type of the car's cell.
    void ground(i32 surface, i16 nx, i16 ny, i16 nz) {
        cells_[0].surface = (u8)(surface << 1);
        cells_[0].normal_a = {nx, ny, nz};
    }
    Strip_Cell cells_[2];
    u8* saved_strip_data_ = nullptr;
    i32 saved_level_ = 0;
};

TEST_F(Drive, AStandingCarWithNoControlsStaysStill) {
    Handling_Data& h = car_handling[0];
    h.pos = {1000 * 4096, 0, 2000 * 4096, 0};
    for (i32 t = 0; t < 50; t++) {
        if (game_frame & 1) Car_Drive_Motion(0);
        Update_Car_Position(0);
        game_frame++;
    }
    EXPECT_EQ(h.vel.vx, 0);
    EXPECT_EQ(h.vel.vz, 0);
    EXPECT_EQ(h.ang_vel.vy, 0);
    EXPECT_EQ(h.pos.vx, 1000 * 4096);
    EXPECT_EQ(h.pos.vz, 2000 * 4096);
    EXPECT_EQ(car[0].position.vz, 2000);
}

// Full throttle from rest, flat, heading 0: vel.z, speed and fwd_speed after each force step
// (fwd_speed from the velocity before the step).
TEST_F(Drive, StandingStartFollowsTheDriveModelStepByStep) {
    Handling_Data& h = car_handling[0];
    h.throttle = 32768;
    const struct {
        i32 vel_z, speed, fwd_speed;
    } steps[] = {{32768, 1, 0}, {65136, 8, 8}, {97109, 15, 15}, {128692, 23, 23}};
    for (const auto& s : steps) {
        Car_Drive_Motion(0);
        EXPECT_EQ(h.vel.vz, s.vel_z);
        EXPECT_EQ(h.vel.vx, 0);
        EXPECT_EQ(h.speed, s.speed);
        EXPECT_EQ(h.fwd_speed, s.fwd_speed);
        EXPECT_EQ(h.dvel.vz, s.vel_z - (&s == steps ? 0 : (&s)[-1].vel_z));
    }
}

TEST_F(Drive, TheClassScalesTheDriveOfTheFirstStep) {
    const struct {
        i32 car_class, vel_z;
    } cases[] = {
        {CAR_CLASS_ROOKIE, 31200}, {CAR_CLASS_AMATEUR, 32000}, {CAR_CLASS_PRO, 32768}, {7, 32768}};
    for (const auto& c : cases) {
        Handling_Data& h = car_handling[0];
        h.vel = {};
        h.throttle = 32768;
        h.car_class = c.car_class;
        Car_Drive_Motion(0);
        EXPECT_EQ(h.vel.vz, c.vel_z) << c.car_class;
    }
}

// A car sliding sideways at 100 units a step (heading 0, no throttle) is held by the tyres up
// to their limits: rear grip 2276/4096 and front 1820/4096 of the coasting split, plus drag.
// Surface 1 halves the drive and both limits; drive_layout 0 halves the front limit and stops
// the front wheels steering.
TEST_F(Drive, SurfaceAndDriveLayoutSetTractionAndGripLimits) {
    const struct {
        i32 surface, throttle, vel_x, layout, steering, dvel_x, dvel_z;
    } cases[] = {
        {0, 32768, 0, 2, 0, 0, 32768},
        {1, 32768, 0, 2, 0, 0, 16384},
        {0, 0, 409600, 2, 0, -24449 - 19550 - 5000, 0},
        {1, 0, 409600, 2, 0, -12224 - 9775 - 5000, 0},
        {0, 0, 409600, 0, 0, -24449 - 9775 - 5000, 0},
        {0, 0, 409600, 0, 256, -24449 - 9775 - 5000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "surface " << c.surface << " layout " << c.layout
                                        << " steering " << c.steering);
        ground(c.surface, 0, 4096, 0);
        Handling_Data& h = car_handling[0];
        h.vel = {c.vel_x, 0, 0, 0};
        h.ang_vel = {};
        h.throttle = c.throttle;
        h.drive_layout = c.layout;
        h.steering = c.steering;
        Car_Drive_Motion(0);
        EXPECT_EQ(h.dvel.vx, c.dvel_x);
        EXPECT_EQ(h.dvel.vz, c.dvel_z);
    }
}

// With the front wheels gone the steering no longer turns them, but still weights the front
// force's share of the yaw torque.
TEST_F(Drive, SteeringWithoutFrontDriveStillWeightsTheYawTorque) {
    Handling_Data& h = car_handling[0];
    i32 yaw[2];
    for (i32 k = 0; k < 2; k++) {
        h.vel = {409600, 0, 0, 0};
        h.ang_vel = {};
        h.drive_layout = 0;
        h.steering = k * 512;
        Car_Drive_Motion(0);
        yaw[k] = h.ang_vel.vy;
    }
    EXPECT_NE(yaw[0], yaw[1]);
}

// A wrecked car brakes against its forward speed, with a dead band of 4 around standing.
TEST_F(Drive, AWreckedCarBrakesOutsideTheDeadBand) {
    const struct {
        i32 vel_z, fwd_speed, dvel_z;
    } cases[] = {
        {409600, 10, -13192},  {12288, 3, -150},  {12288, 4, -150},
        {-409600, -10, 13192}, {-12288, -4, 150}, {40960, 5, -8192 - 500},
    };
    for (const auto& c : cases) {
        Handling_Data& h = car_handling[0];
        h.vel = {0, 0, c.vel_z, 0};
        h.fwd_speed = c.fwd_speed;
        h.throttle = 32768;
        h.wrecked = 1;
        Car_Drive_Motion(0);
        EXPECT_EQ(h.dvel.vz, c.dvel_z) << c.fwd_speed;
    }
}

// The slope force comes before the drag of the same step.
TEST_F(Drive, TheSlopePullsADrivenCarButNotAWreck) {
    ground(0, 0, 4075, 409);
    for (i32 wrecked : {0, 1}) {
        Handling_Data& h = car_handling[0];
        h.vel = {};
        h.wrecked = wrecked;
        Car_Drive_Motion(0);
        EXPECT_EQ(h.vel.vz, wrecked ? 0 : 409 * 52400 / 4096 - 50 * (5232 / 16) / 256);
        EXPECT_EQ(h.vel.vx, 0);
    }
}

// Driving from flat ground onto a steep face takes seven eighths of the speed and blocks
// take-off for the step.
TEST_F(Drive, AHardChangeOfSlopeCutsTheSpeed) {
    ground(0, 0, 3000, 0);
    Handling_Data& h = car_handling[0];
    h.vel = {0, 8000, 409600, 0};
    Car_Drive_Motion(0);
    EXPECT_EQ(h.vel.vy, 1000);
    EXPECT_EQ(h.ground_ny, 3000);
    for (i32 w = 0; w < 4; w++)
        EXPECT_EQ(h.wheel_drop[w], -16383);
    // Already on the slope: no cut.
    h.vel = {0, 8000, 409600, 0};
    Car_Drive_Motion(0);
    EXPECT_EQ(h.vel.vy, 8000);
}

TEST_F(Drive, ThePositionStepTakesHalfTheRatesAndTurnsTheWheels) {
    Handling_Data& h = car_handling[0];
    h.pos = {4096 * 100, 0, -4096 * 100, 0};
    h.vel = {8192, 777, -20480, 0};
    h.ang = {0, 4096 * 4000, 0, 0};
    h.ang_vel = {0, 4096 * 300, 0, 0};
    h.fwd_speed = 10;
    h.susp_disp[WHEEL_REAR_RIGHT] = 4096 * 10;
    h.susp_disp[WHEEL_FRONT_LEFT] = -4096 * 4;
    Update_Car_Position(0);
    EXPECT_EQ(h.pos.vx, 4096 * 100 + 4096);
    EXPECT_EQ(h.pos.vz, -4096 * 100 - 10240);
    EXPECT_EQ(h.pos.vy, 0); // height is left to the 3D step
    EXPECT_EQ(car[0].position.vx, 101);
    EXPECT_EQ(car[0].position.vz, -102); // truncated toward zero
    EXPECT_EQ(h.ang.vy, 4096 * 4150);
    EXPECT_EQ(car[0].angles.vy, 4150);
    EXPECT_EQ(car[0].wheel[DRAWN_REAR_RIGHT].centre.vy, -70);
    EXPECT_EQ(car[0].wheel[DRAWN_FRONT_LEFT].centre.vy, -56);
    EXPECT_EQ(car[0].wheel[DRAWN_REAR_LEFT].centre.vy, -60);
    for (i32 w = 0; w < 4; w++)
        EXPECT_EQ(car[0].wheel[w].spin, 0x1FA) << w;
}

// The heading accumulates without limit: past the 32-bit range it wraps, never traps.
TEST_F(Drive, TheHeadingWrapsAsTwoSComplement) {
    Handling_Data& h = car_handling[0];
    h.ang.vy = 0x7FFFF000;
    h.ang_vel.vy = 0x4000;
    Update_Car_Position(0);
    EXPECT_EQ(h.ang.vy, (i32)0x80001000u);
    EXPECT_EQ(car[0].angles.vy, (i16)((i32)0x80001000u / 4096));
}

// Skid smoke and dust draw their random numbers only for a car on screen, and nothing the
// simulation keeps depends on them.
TEST_F(Drive, SkidAndDustDrawRandomNumbersOnlyOnScreen) {
    const struct {
        i32 surface, on_screen, draws, particles;
        bool sound;
    } cases[] = {
        {0, 1, 2, 1, true},  // skid: position, smoke, skid sound
        {1, 1, 4, 1, false}, // skid and dust positions; the dust's scatter has its own generator
        {0, 0, 0, 0, false},
        {1, 0, 0, 0, false},
    };
    Handling_Data on_screen[2] = {};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "surface " << c.surface << " on screen " << c.on_screen);
        ground(c.surface, 0, 4096, 0);
        InitialiseParticleSystem();
        fx_18 = 0;
        reset_car();
        car[0].on_screen = c.on_screen;
        car_wheel_fd[0][WHEEL_REAR_LEFT].position = {100, 0, -300, 0};
        car_wheel_fd[0][WHEEL_REAR_RIGHT].position = {-100, 0, -300, 0};
        Handling_Data& h = car_handling[0];
        h.vel = {4096 * 400, 0, 0, 0};
        game_frame = 1; // a rear-pair tick
        Srand(77);
        Car_Drive_Motion(0);
        const i32 next = Rand();
        Srand(77);
        for (i32 k = 0; k < c.draws; k++)
            Rand();
        EXPECT_EQ(next, Rand());
        EXPECT_EQ(MAX_PARTICLES - 1 - particle_stack_top, c.particles);
        EXPECT_EQ(fx_18, c.sound ? 50 : 0);
        if (c.on_screen)
            on_screen[c.surface] = h;
        else
            EXPECT_EQ(std::memcmp(&on_screen[c.surface], &h, sizeof h), 0);
    }
}

// The smoke of a skid stands within 64 of the middle of the rear wheels.
TEST_F(Drive, SkidSmokeStandsBetweenTheRearWheels) {
    car[0].on_screen = 1;
    car_wheel_fd[0][WHEEL_REAR_LEFT].position = {1100, 40, -300, 0};
    car_wheel_fd[0][WHEEL_REAR_RIGHT].position = {900, 60, -500, 0};
    car_handling[0].vel = {4096 * 400, 0, 0, 0};
    Srand(5);
    const i32 rx = (Rand() & 127) - 64, rz = (Rand() & 127) - 64;
    Srand(5);
    Car_Drive_Motion(0);
    const Particle_Record& p = particle[ParticleAvailabilityList[particle_stack_top + 1]];
    EXPECT_EQ(p.life, 32);
    EXPECT_EQ(p.position.vx, 1000 + rx);
    EXPECT_EQ(p.position.vy, 50);
    EXPECT_EQ(p.position.vz, -400 + rz);
}

// Wheels left heavier by the suspension tilt the pose like ground raised under them.
TEST_F(Drive, SuspensionTermsTiltThePoseLikeTheGround) {
    Follow_Data* w = car_wheel_fd[0];
    const Vector flat[4] = {
        {186, 0, 450, 0}, {186, 0, -450, 0}, {-186, 0, 450, 0}, {-186, 0, -450, 0}};
    for (i32 k = 0; k < 4; k++)
        w[k].position = flat[k];
    Handling_Data& h = car_handling[0];
    h.susp_disp[WHEEL_FRONT_LEFT] = h.susp_disp[WHEEL_REAR_LEFT] = 4096 * 60;
    h.susp_disp[WHEEL_FRONT_RIGHT] = 4096 * 20;
    Calc_Car_Angles(0);
    const SVector by_springs = car[0].angles;
    h.susp_disp[WHEEL_FRONT_LEFT] = h.susp_disp[WHEEL_REAR_LEFT] = 0;
    h.susp_disp[WHEEL_FRONT_RIGHT] = 0;
    w[0].position.vy = w[1].position.vy = 60;
    w[2].position.vy = 20;
    Calc_Car_Angles(0);
    EXPECT_EQ(car[0].angles.vx, by_springs.vx);
    EXPECT_EQ(car[0].angles.vz, by_springs.vz);
    EXPECT_GT(car[0].angles.vz, 0);    // left side up: positive roll
    EXPECT_GT(car[0].angles.vx, 2048); // front up: the pitch turns negative
}

TEST_F(Drive, TheTiltOfTheBottomCornersAndTheRestingFaceAngles) {
    const Vector c[4] = {
        {186, 50, 450, 0}, {186, 50, -450, 0}, {-186, 0, 450, 0}, {-186, 0, -450, 0}};
    Follow_Data p[4] = {};
    for (i32 k = 0; k < 4; k++)
        corner_fd[k].position = p[k].position = c[k];
    const i32 across = Calc_Car_Tilt(0, 0);
    EXPECT_GT(across, 0);
    EXPECT_EQ(Calc_Car_Tilt(0, 1), 0);
    EXPECT_EQ(Calc_Car_Tilt(0, 2), -1);
    EXPECT_EQ(Calc_Car_Tilt(0, -1), -1);
    Calc_Car_Angles_Square(0, &p[0], &p[1], &p[2], &p[3], 1024, -1024);
    EXPECT_EQ(car[0].angles.vx, 1024);
    EXPECT_EQ(car[0].angles.vz, -1024 + across);
}

// The wreck rules after the motion of a tick (mode 99 runs no motion at all).
TEST_F(Drive, DamageWordsZeroAndTwoWreckTheCar) {
    const struct {
        i32 word0, word2, wrecked, nearly;
    } cases[] = {
        {4096, 0, 1, 0}, {0, 4096, 1, 0},    {3684, 0, 0, 1},
        {0, 3684, 0, 1}, {3683, 3683, 0, 0}, {4095, 100, 0, 1},
    };
    for (const auto& c : cases) {
        Handling_Data& h = car_handling[0];
        h.motion_mode = 99;
        h.wrecked = h.nearly_wrecked = 0;
        h.damage[0] = c.word0;
        h.damage[2] = c.word2;
        Car_Movement(0);
        EXPECT_EQ(h.wrecked, c.wrecked) << c.word0 << " " << c.word2;
        EXPECT_EQ(h.nearly_wrecked, c.nearly) << c.word0 << " " << c.word2;
    }
}

TEST_F(Drive, InTheDeathBowlEveryCarBelowTheRimIsWreckedInTheSameTick) {
    current_level = LEVEL_DEATH_BOWL;
    const i32 saved_cars = num_cars;
    num_cars = 6;
    for (i32 i = 0; i < MAX_CARS; i++) {
        car[i].position.vy = 0;
        car_handling[i].wrecked = 0;
    }
    car_handling[0].motion_mode = 99;
    car[4].position.vy = -301;
    car[5].position.vy = -300;
    car[7].position.vy = -5000; // not in the race
    Car_Movement(0);
    EXPECT_EQ(car_handling[4].wrecked, 1);
    EXPECT_EQ(car_handling[5].wrecked, 0);
    EXPECT_EQ(car_handling[7].wrecked, 0);
    current_level = LEVEL_COLOSSEUM;
    car[5].position.vy = -1000;
    Car_Movement(0);
    EXPECT_EQ(car_handling[5].wrecked, 0);
    num_cars = saved_cars;
    for (i32 i = 0; i < MAX_CARS; i++) {
        car[i] = {};
        car_handling[i].wrecked = 0;
    }
}

// Before the start a car on four wheels gets no force at all.
TEST_F(Drive, NoDriveBeforeTheStart) {
    Load_Track(LEVEL_PINE_HILLS, Straight_Track(40, 4, false));
    car_fd[0] = Follow_At(0, 1);
    Handling_Data& h = car_handling[0];
    h.pos = {car_fd[0].position.vx * 4096, 0, car_fd[0].position.vz * 4096, 0};
    car[0].position = car_fd[0].position;
    h.throttle = 32768;
    h.no_fly_ticks = 16;
    Race_On = 50;
    game_frame = 1;
    Car_Movement(0);
    EXPECT_EQ(h.vel.vz, 0);
    Race_On = 0;
    game_frame = 3;
    Car_Movement(0);
    EXPECT_EQ(h.vel.vz, 32768);
    game_frame = 4; // even ticks apply no force
    Car_Movement(0);
    EXPECT_EQ(h.vel.vz, 32768);
}

// Cars resting on a face are put back on their wheels at 100 ticks; a computer car only far
// from car 0, tried again every tick until it is.
struct Flipover : Drive {
    void SetUp() override {
        Drive::SetUp();
        Load_Track(LEVEL_PINE_HILLS, Straight_Track(40, 4, false));
        saved_cars_ = num_cars;
        num_cars = 2;
        for (i32 i = 0; i < 2; i++) {
            car_handling[i] = {};
            car_handling[i].motion_mode = MOTION_GROUNDED;
            grounded_count[i] = 0;
            place(i, 0, 1 + i);
        }
    }
    void TearDown() override {
        num_cars = saved_cars_;
        for (i32 i = 0; i < 2; i++) {
            car[i] = {};
            car_handling[i] = {};
            grounded_count[i] = 0;
        }
        Drive::TearDown();
    }
    static void place(i32 i, u32 strip_offset, i32 column) {
        car_fd[i] = Follow_At(strip_offset, column);
        car[i].position = car_fd[i].position;
        car_handling[i].pos = {car[i].position.vx * 4096, car[i].position.vy * 4096,
                               car[i].position.vz * 4096, 0};
    }
    i32 saved_cars_ = 0;
};

TEST_F(Flipover, ARestingCarIsRightedAtOneHundredTicks) {
    for (i32 t = 1; t < 100; t++)
        Flipover_Player_Cars();
    EXPECT_EQ(car_handling[0].motion_mode, MOTION_GROUNDED);
    EXPECT_EQ(grounded_count[0], 99);
    Flipover_Player_Cars();
    EXPECT_EQ(car_handling[0].motion_mode, MOTION_DRIVE);
    // Car 1 stands next to car 0: it stays on its face.
    EXPECT_EQ(car_handling[1].motion_mode, MOTION_GROUNDED);
    Flipover_Player_Cars();
    EXPECT_EQ(grounded_count[0], 0);
    EXPECT_EQ(grounded_count[1], 101);
    // Once car 0 is far away, car 1 is righted at the next tick.
    car[0].position.vz += 9000;
    Flipover_Player_Cars();
    EXPECT_EQ(car_handling[1].motion_mode, MOTION_DRIVE);
}

TEST_F(Flipover, AWreckIsNeverRighted) {
    car_handling[0].wrecked = 1;
    for (i32 t = 0; t < 150; t++)
        Flipover_Player_Cars();
    EXPECT_EQ(car_handling[0].motion_mode, MOTION_GROUNDED);
}

TEST_F(Flipover, LeavingTheFaceStartsTheCountAgain) {
    for (i32 t = 0; t < 60; t++)
        Flipover_Player_Cars();
    car_handling[0].motion_mode = MOTION_2PT;
    Flipover_Player_Cars();
    car_handling[0].motion_mode = MOTION_GROUNDED;
    for (i32 t = 0; t < 99; t++)
        Flipover_Player_Cars();
    EXPECT_EQ(car_handling[0].motion_mode, MOTION_GROUNDED);
    Flipover_Player_Cars();
    EXPECT_EQ(car_handling[0].motion_mode, MOTION_DRIVE);
}

} // namespace
