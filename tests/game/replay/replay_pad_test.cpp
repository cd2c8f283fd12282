/*
 * Checks how Control_Car_Replay turns pad input into car 0's steering and throttle, for keyboard
 * and joystick types. The steer helper presets the steering, holds one pad state for a number of
 * ticks and returns the steering after each. Results land in the global car_handling[0], so the
 * fixture clears it around each test.
 */
#include "game/handling/handling.h"
#include "game/replay/replay.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct ReplayPad : ::testing::Test {
    void SetUp() override { car_handling[0] = {}; }
    void TearDown() override { car_handling[0] = {}; }
    // The steering after each tick of holding these buttons.
    static std::vector<i32> steer(i8 type, u16 keys, i32 ticks, i32 from = 0, u8 stick = 0) {
        car_handling[0].steering = from;
        PadInfo pad = {};
        pad.direct = pad.mapped = keys;
        pad.type = type;
        pad.steer = stick;
        std::vector<i32> out;
        for (i32 t = 0; t < ticks; t++) {
            Control_Car_Replay(0, &pad);
            out.push_back(car_handling[0].steering);
        }
        return out;
    }
};

TEST_F(ReplayPad, KeyboardSteeringRampsAndReturnsToCentre) {
    // A tick moves the steering by 32 up to 256, or by 64 up to 511 with L1 or R1. Release steps
    // back by 32 and stops at 0: -33, -1, 0.
    const struct {
        u16 keys;
        i32 from;
        std::vector<i32> steering;
    } cases[] = {
        {PAD_LEFT, 0, {-32, -64, -96, -128, -160, -192, -224, -256, -256}},
        {PAD_RIGHT, 200, {232, 256, 256}},
        {PAD_LEFT | PAD_L1, 0, {-64, -128, -192, -256, -320, -384, -448, -511, -511}},
        {PAD_RIGHT | PAD_R1, 400, {464, 511, 511}},
        {PAD_LEFT | PAD_RIGHT, 100, {100, 100}},
        {0, -100, {-68, -36, -4, 0}},
        {0, 32, {0}},
        {0, -33, {-1, 0}},
        // Normal steering held after fast steering is brought back to its limit.
        {PAD_LEFT, -400, {-256}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(steer(PAD_KEYBOARD, c.keys, (i32)c.steering.size(), c.from), c.steering)
            << "keys " << c.keys << " from " << c.from;
        EXPECT_EQ(Replay_Padd, PAD_KEYBOARD);
    }
}

TEST_F(ReplayPad, JoystickSteeringFollowsTheStick) {
    // The offset from 128 is rounded down to a multiple of 4, then multiplied by 4: 255 gives 127,
    // 124, 496, while 127 gives -1, -4, -16.
    const struct {
        u8 stick;
        i32 steering;
    } cases[] = {{128, 0}, {255, 496}, {0, -512}, {129, 0}, {132, 16}, {127, -16}, {100, -112}};
    for (const auto& c : cases) {
        EXPECT_EQ(steer(PAD_JOYSTICK, 0, 1, 77, c.stick).back(), c.steering) << (int)c.stick;
        EXPECT_EQ(Replay_Padd, PAD_JOYSTICK);
    }
    // No controller: the steering is left alone.
    EXPECT_EQ(steer(PAD_NONE, PAD_LEFT, 1, 77).back(), 77);
}

TEST_F(ReplayPad, SquareBeatsCrossForTheThrottle) {
    const struct {
        u16 keys;
        i32 throttle;
    } cases[] = {{PAD_CROSS, 32768},
                 {PAD_SQUARE, -32768},
                 {PAD_CROSS | PAD_SQUARE, -32768},
                 {0, 0},
                 {PAD_CIRCLE, 0}};
    for (i8 type : {(i8)PAD_KEYBOARD, (i8)PAD_JOYSTICK})
        for (const auto& c : cases) {
            // A nonzero start shows that the cases expecting 0 really write the throttle.
            car_handling[0].throttle = 5;
            steer(type, c.keys, 1);
            EXPECT_EQ(car_handling[0].throttle, c.throttle) << (int)type << " " << c.keys;
        }
}

} // namespace
