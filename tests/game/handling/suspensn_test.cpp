/*
 * Checks the spring of each wheel, the loss of wheels and the opening of boot and bonnet. A test
 * writes velocity change, spring state or damage into the shared handling array, calls one step or
 * removal check, and reads back the numbers, the drawn wheels and the model points. Cars 0 and 3
 * behave differently: wheel arches in car_vertices move for the computer car, while the commentary
 * remarks on the player's losses. Wheel losses add up on a car, so cases clear it first.
 */
#include "engine/graphics/object.h"
#include "game/debris/debris.h"
#include "game/game.h"
#include "game/graphics/drawcar.h"
#include "game/handling/handling.h"
#include "game/handling/suspensn.h"
#include "game/racetype.h"
#include "game/sound/soundfx.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Car 0 (the player's) and car 3 (a computer car), standing, their lever arms unrotated.
struct Suspension : ::testing::Test {
    void SetUp() override {
        for (i32 c : {0, 3}) {
            car[c] = {};
            car_handling[c] = {};
            Handling_Data& h = car_handling[c];
            // A whole car: drive_layout 2 goes with both front wheels on, and a drive_factor of
            // 4096 is full drive. Losing wheels lowers them from here.
            h.drive_layout = 2;
            h.drive_factor = 4096;
            for (i32 w = 0; w < 4; w++)
                wheel_positions[c][w] = suspension_arms[w];
            for (SVector& p : car_vertices[c])
                p = {0, 0, 0, 0};
        }
        commentating = 0;
        expire_parts();
    }
    // Every part launched so far no longer counts against the limit of live parts.
    static void expire_parts() { game_frame += FLYING_LIVE_TICKS; }
    void TearDown() override {
        for (i32 c : {0, 3}) {
            car[c] = {};
            car_handling[c] = {};
        }
        commentating = 0;
        car_object[0][0] = {};
        car_object[0][1] = {};
    }
};

TEST_F(Suspension, TheSpringFollowsTheChangeOfVelocityAlongEachLever) {
    Handling_Data& h = car_handling[0];
    h.dvel = {0, 0, 32768, 0};
    Calc_Suspension_4wheel(0);
    // The displacement moves by the velocity held before the step, so the first push changes only
    // the velocities. Front wheels (0 and 2) and rear wheels (1 and 3) load in opposite
    // directions.
    const i32 vel1[4] = {9312, -9312, 7424, -7424};
    for (i32 w = 0; w < 4; w++) {
        EXPECT_EQ(h.susp_vel[w], vel1[w]) << w;
        EXPECT_EQ(h.susp_disp[w], 0) << w;
    }
    h.dvel = {0, 0, 32368, 0};
    Calc_Suspension_4wheel(0);
    // The first step's velocities are now the displacements, and the spring already pulls against
    // the new push with 640/4096 of them, 1455 for wheel 0.
    const i32 disp2[4] = {9312, -9312, 7424, -7424};
    const i32 vel2[4] = {15889, -15889, 12668, -12668};
    for (i32 w = 0; w < 4; w++) {
        EXPECT_EQ(h.susp_disp[w], disp2[w]) << w;
        EXPECT_EQ(h.susp_vel[w], vel2[w]) << w;
    }
    // The drawn wheels (rear-right, rear-left, front-right, front-left) follow.
    Update_Car_Position(0);
    // A drawn wheel sits at -60 less the displacement in whole units, truncated toward zero.
    // Front-left has 9312 / 4096 = 2 and gives -62 in the last slot; rear-right has -7424 / 4096 =
    // -1 and gives -59 in the first.
    const i32 drawn[4] = {-59, -58, -61, -62};
    for (i32 d = 0; d < 4; d++)
        EXPECT_EQ(car[0].wheel[d].centre.vy, drawn[d]) << d;
}

TEST_F(Suspension, TheSpringStopsAtItsLimits) {
    Handling_Data& h = car_handling[3];
    // The limit 126976 is 31 * 4096. 120000 + 10000 would pass it, so the displacement is held
    // there and the velocity dropped; the last row does not pass it and gets the plain spring pull
    // of -19840.
    const struct {
        i32 disp, vel, disp_after, vel_after;
    } cases[] = {
        {120000, 10000, 126976, 0},
        {-120000, -10000, -126976, 0},
        {126976, 0, 126976, -126976 * 640 / 4096}, // at the limit: only the spring pulls
    };
    for (const auto& c : cases) {
        h.susp_disp[0] = c.disp;
        h.susp_vel[0] = c.vel;
        Calc_Suspension_4wheel(3);
        EXPECT_EQ(h.susp_disp[0], c.disp_after) << c.disp;
        EXPECT_EQ(h.susp_vel[0], c.vel_after) << c.disp;
        // A computer car's wheel arch follows its wheel.
        EXPECT_EQ(car_vertices[3][99].vy, -128 - c.disp_after / 4096);
        EXPECT_EQ(car_vertices[3][88].vy, -128 - c.disp_after / 4096);
    }
}

TEST_F(Suspension, EachRoutineSpringsDropsOrRelaxesItsWheels) {
    const i32 start[4] = {40000, -40000, 20000, -20000};
    auto run = [&](void (*routine)(i32), i32 car_index) {
        Handling_Data& h = car_handling[car_index];
        for (i32 w = 0; w < 4; w++) {
            h.susp_disp[w] = start[w];
            h.susp_vel[w] = 0;
        }
        h.dvel = {};
        // The 1 marks a point as untouched: a moved arch lies between -159 and -97 and can never
        // land on it.
        for (SVector& p : car_vertices[car_index])
            p.vy = 1;
        routine(car_index);
        return h;
    };
    auto spring = [&](i32 w) { return start[w] - start[w] * 640 / 4096; };
    // A hanging wheel goes a quarter of the way to the limit in each step: 40000 becomes 61744 and
    // -40000 becomes 1744.
    auto drop = [&](i32 w) { return start[w] + (126976 - start[w]) / 4; };
    auto relax = [&](i32 w) { return start[w] - start[w] / 4; };
    // The one-sided routines spring their own side and drop the other, whose arches they leave
    // alone; Drop_Suspension moves the arches of the wheels it drops.
    const struct {
        void (*routine)(i32);
        i32 disp[4];
        bool arch[4]; // whose arch points moved
    } cases[] = {
        {Calc_Suspension_4wheel, {start[0], start[1], start[2], start[3]}, {1, 1, 1, 1}},
        {Calc_Suspension_Left_Wheels, {start[0], start[1], drop(2), drop(3)}, {1, 1, 0, 0}},
        {Calc_Suspension_Right_Wheels, {drop(0), drop(1), start[2], start[3]}, {0, 0, 1, 1}},
        {Calc_Null_Suspension, {relax(0), relax(1), relax(2), relax(3)}, {1, 1, 1, 1}},
        {Drop_Suspension, {drop(0), drop(1), drop(2), drop(3)}, {1, 1, 1, 1}},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        const Handling_Data h = run(cases[i].routine, 3);
        for (i32 w = 0; w < 4; w++) {
            EXPECT_EQ(h.susp_disp[w], cases[i].disp[w]) << i << " " << w;
            if (i < 3 && cases[i].arch[w]) {
                // A spring step of a standing car only loads the spring.
                EXPECT_EQ(h.susp_vel[w], spring(w) - start[w]) << i << " " << w;
            }
            const i32 y = car_vertices[3][wheel_arch_points[w][0]].vy;
            EXPECT_EQ(y, cases[i].arch[w] ? -128 - h.susp_disp[w] / 4096 : 1) << i << " " << w;
        }
        // The player's car keeps its own model's points.
        run(cases[i].routine, 0);
        for (i32 w = 0; w < 4; w++)
            EXPECT_EQ(car_vertices[0][wheel_arch_points[w][0]].vy, 1) << i;
    }
}

TEST_F(Suspension, ALostWheelSinksInElevenStepsAndStaysDown) {
    Handling_Data& h = car_handling[3];
    // 1 marks a wheel that is sinking, 2 one that is down. The change comes on the eleventh step,
    // with the displacement at the lower limit.
    h.wheel_sink[3] = 1;
    for (i32 step = 1; step <= 11; step++) {
        Calc_Suspension_4wheel(3);
        EXPECT_EQ(h.wheel_sink[3], step < 11 ? 1 : 2) << step;
    }
    EXPECT_EQ(h.susp_disp[3], -126976);
    EXPECT_EQ(h.susp_vel[3], 0);
    // Its arch and wheel points sit at -97: the loss table's third point 79, the arch's 70.
    for (i32 p : {68, 92, 79, 70, 91})
        EXPECT_EQ(car_vertices[3][p].vy, -97) << p;
    // Wheel 1 shows that this push reaches the springs; the lost wheel no longer answers to it.
    h.dvel = {0, 0, 400000, 0};
    Calc_Suspension_4wheel(3);
    EXPECT_EQ(h.susp_disp[3], -126976);
    EXPECT_EQ(h.susp_vel[3], 0);
    EXPECT_NE(h.susp_vel[1], 0);
}

TEST_F(Suspension, AWheelBetween3890And4000ComesOffOnlyWhenXIsAMultipleOf4) {
    // From 3890 to 4000 the lowest two bits of the raw position decide: with 3890, x 4 loses the
    // wheel and x 2 keeps it. Below that range it stays on, above it x no longer matters.
    const struct {
        i32 word, x, off;
    } cases[] = {
        {3889, 0, 0}, {3890, 1, 0}, {3890, 2, 0}, {3890, 4, 1},
        {4000, 3, 0}, {4000, 8, 1}, {4001, 3, 1}, {4096, 1, 1},
    };
    for (const auto& c : cases) {
        car_handling[3] = {};
        Handling_Data& h = car_handling[3];
        // Each table numbers the same wheel differently, so removal index, damage word, drawn slot
        // and spring index must not be swapped.
        h.damage[5] = c.word; // rear-right, removal index 1
        h.pos.vx = c.x;
        Check_Wheel_Removal(3, 1);
        EXPECT_EQ(h.wheel_gone[DRAWN_REAR_RIGHT], c.off) << c.word << " " << c.x;
        EXPECT_EQ(h.wheel_sink[WHEEL_REAR_RIGHT], c.off) << c.word << " " << c.x;
        EXPECT_EQ(h.wheels_lost, c.off);
        EXPECT_EQ(h.damage[5], c.off ? 4096 : c.word);
    }
}

TEST_F(Suspension, LosingWheelsSetsTheDriveLayoutSteerPullAndTheCommentary) {
    // The first wheel, by removal index.
    const struct {
        // A rear wheel costs half the drive and a front wheel a quarter. The pull is positive for
        // a right wheel, negative for a left one, and twice as strong at the rear.
        i32 n, layout, factor, pull, busy;
    } first[] = {
        {1, 2, 2048, 128, 55}, // rear-right
        {3, 2, 2048, -128, 55},
        {0, 1, 3072, 64, 50}, // front-right
        {2, 1, 3072, -64, 50},
    };
    for (const auto& f : first) {
        expire_parts();
        car_handling[0] = {};
        Handling_Data& h = car_handling[0];
        h.damage[wheel_numbering[Wheel_Of_Removal(f.n)].damage_word] = 4096;
        commentating = 0;
        Check_Wheel_Removal(0, f.n);
        EXPECT_EQ(h.drive_layout, f.layout) << f.n;
        EXPECT_EQ(h.drive_factor, f.factor) << f.n;
        EXPECT_EQ(h.steer_pull, f.pull) << f.n;
        EXPECT_EQ(commentating, f.busy) << f.n;
    }
    // A second wheel after the rear-right one; the front-left is its diagonal and stays on.
    const struct {
        // Losses do not simply add up: two rear wheels leave 512 of the drive and no pull, while
        // two right wheels keep a pull of 128, not 128 + 64.
        i32 n, lost, layout, factor, pull, busy;
    } second[] = {
        {2, 1, 2, 2048, 128, 0}, // front-left: refused
        {3, 2, 2, 512, 0, 50},   // rear-left: both rear
        {0, 2, 1, 1024, 128, 0}, // front-right: both right, no line
    };
    for (const auto& s : second) {
        expire_parts();
        car_handling[0] = {};
        Handling_Data& h = car_handling[0];
        h.damage[5] = 4096;
        Check_Wheel_Removal(0, 1);
        h.damage[wheel_numbering[Wheel_Of_Removal(s.n)].damage_word] = 4096;
        // The first loss has set this to 55, which would hide what the second one does.
        commentating = 0;
        Check_Wheel_Removal(0, s.n);
        EXPECT_EQ(h.wheels_lost, s.lost) << s.n;
        // lost - 1 is 0 for the refused wheel and 1 for a wheel that came off.
        EXPECT_EQ(h.wheel_gone[wheel_numbering[Wheel_Of_Removal(s.n)].slot], s.lost - 1) << s.n;
        EXPECT_EQ(h.drive_layout, s.layout) << s.n;
        EXPECT_EQ(h.drive_factor, s.factor) << s.n;
        EXPECT_EQ(h.steer_pull, s.pull) << s.n;
        EXPECT_EQ(commentating, s.busy) << s.n;
    }
    // Both front wheels.
    expire_parts();
    car_handling[3] = {};
    Handling_Data& h = car_handling[3];
    h.damage[4] = h.damage[9] = 4096;
    Check_Wheel_Removal(3, 0);
    Check_Wheel_Removal(3, 2);
    EXPECT_EQ(h.drive_layout, 0);
    EXPECT_EQ(h.drive_factor, 2048);
    EXPECT_EQ(h.steer_pull, 0);
    EXPECT_EQ(commentating, 0); // a computer car's loss is not remarked
    // Never a third.
    h.damage[5] = 4096;
    Check_Wheel_Removal(3, 1);
    EXPECT_EQ(h.wheel_gone[DRAWN_REAR_RIGHT], 0);
}

TEST_F(Suspension, TheBootLidOfThePlayersCarOpensOnItsOwnHighModel) {
    // Two small shapes of six points each: the high model (player) and the shared mid model.
    struct Model {
        // The points follow the header, and shape.points holds their byte offset from its start,
        // not an address, so shape has to be the first member.
        Shape shape;
        SVector points[6];
    };
    // Static, so the shapes still exist when TearDown clears the pointers to them.
    static Model high, mid;
    for (Model* m : {&high, &mid}) {
        std::memset(m, 0, sizeof *m);
        m->shape.num_points = 6;
        m->shape.points = (u32)offsetof(Model, points);
    }
    car_object[0][0].sub[0].shape = &high.shape;
    car_object[0][1].sub[0].shape = &mid.shape;
    Check_Boot_Removal(0);
    EXPECT_EQ(car_handling[0].boot_gone, 1);
    const SVector want[6] = {{0, 0, 0, 0},       {0, 0, 0, 0},       {-141, 26, -414, 0},
                             {141, 26, -414, 0}, {141, 26, -414, 0}, {-141, 26, -414, 0}};
    for (i32 i = 0; i < 6; i++) {
        EXPECT_EQ(high.points[i].vx, want[i].vx) << i;
        EXPECT_EQ(high.points[i].vy, want[i].vy) << i;
        EXPECT_EQ(high.points[i].vz, want[i].vz) << i;
        EXPECT_EQ(mid.points[i].vz, 0) << i; // the shared mid shape is left alone
    }
    // Wiped by hand: if the second call wrote the lid again, vx would be back at 141.
    high.points[3] = {};
    Check_Boot_Removal(0); // once only
    EXPECT_EQ(high.points[3].vx, 0);

    Check_Boot_Removal(3);
    EXPECT_EQ(car_vertices[3][50].vx, -130);
    EXPECT_EQ(car_vertices[3][51].vz, -407);
    EXPECT_EQ(car_vertices[3][44].vx, 152);
    EXPECT_EQ(car_vertices[3][49].vz, -414);
    EXPECT_EQ(car_vertices[0][50].vx, 0);

    Check_Bonnet_Removal(3);
    EXPECT_EQ(car_handling[3].bonnet_gone, 1);
    EXPECT_EQ(car_handling[3].bonnet_timer, 100);
    // 7 stands for a timer partly run down, which a second call must not set back to 100.
    car_handling[3].bonnet_timer = 7;
    Check_Bonnet_Removal(3);
    EXPECT_EQ(car_handling[3].bonnet_timer, 7);
}

} // namespace
