/*
 * Checks how key messages and joystick positions become the button word, the new-button word and
 * the steering value in padinfo. Keys travel through the host's queue and the window procedure
 * into held bytes, which Read_Controller gathers; joystick state is set on the headless host and
 * joins the same word. Setup_Joystick has to run after a joystick is attached, and use_joystick
 * must be set before its position and buttons count. All of this state is global, so the fixture
 * puts it back before each test.
 */
#include "engine/padstuff/p_remap.h"
#include "engine/system/system.h"
#include "host/headless/headless.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

// The byte order is select, start, up, right, down, left, l2, r2, l1, r1, triangle, circle, cross,
// square. KeyMappedTwiceSetsTheFirstButtonOfTheSearchOrder refers to entries by these indices.
const u8 initial_keys[14] = {0x20, 0x0D, 0x26, 0x27, 0x28, 0x25, 0x70,
                             0x71, 0x72, 0x73, 0x57, 0x53, 0x5A, 0x41};

// These bytes outlive a test, so SetUp clears them; a key left down by one test would otherwise
// show up as a button in the next.
u8* const held_bytes[] = {&_pad_select, &_pad_start, &_pad_i,     &_pad_j,
                          &_pad_lup,    &_pad_ldown, &_pad_lleft, &_pad_lright,
                          &_pad_l1,     &_pad_l2,    &_pad_r1,    &_pad_r2,
                          &_pad_rup,    &_pad_rdown, &_pad_rleft, &_pad_rright};

// padmap as the program starts (constant-initialised, so already set here).
const PadMap startup_map = padmap;

// The fields are x minimum, x maximum, y minimum, y maximum.
const Host_Joy_Caps full_range = {0, 65535, 0, 65535};

struct Pad : ::testing::Test {
    void SetUp() override {
        Headless_Reset();
        // KeyMappedTwiceSetsTheFirstButtonOfTheSearchOrder overwrites entries, so the map is
        // restored here.
        std::memcpy(padmap.key, initial_keys, sizeof initial_keys);
        for (u8* held : held_bytes)
            *held = 0;
        _pad_steer = 0;
        padinfo = {};
        // With the previous word at 0, the first press in a test counts as new.
        old_padd = 0;
        use_joystick = 0;
        Init_Controller();
    }
    // A key message as the window procedure receives it.
    static void key(u32 vk, int down) {
        Headless_Push_Key(vk, down);
        Handle_Messages();
    }
    // Each call also moves the previous word on, so an extra read before a check of dirnew changes
    // what is new.
    static u16 read() {
        Read_Controller();
        return padinfo.direct;
    }
    // The y axis stays at 0, the low end of its range, and the tests expect no up or down button
    // from it.
    static void joystick(u32 x, u32 buttons) { Headless_Joystick_Move(0, x, 0, buttons); }
};

TEST_F(Pad, EachInitialKeyGivesItsButton) {
    struct Case {
        u32 vk;
        u16 bit;
    } cases[] = {{0x20, PAD_SELECT}, {0x0D, PAD_START}, {0x26, PAD_UP},       {0x27, PAD_RIGHT},
                 {0x28, PAD_DOWN},   {0x25, PAD_LEFT},  {0x70, PAD_L2},       {0x71, PAD_R2},
                 {0x72, PAD_L1},     {0x73, PAD_R1},    {0x57, PAD_TRIANGLE}, {0x53, PAD_CIRCLE},
                 {0x5A, PAD_CROSS},  {0x41, PAD_SQUARE}};
    EXPECT_EQ(std::memcmp(startup_map.key, initial_keys, sizeof initial_keys), 0);
    for (const Case& c : cases) {
        key(c.vk, 1);
        EXPECT_EQ(read(), c.bit) << std::hex << c.vk;
        EXPECT_EQ(padinfo.type, PAD_KEYBOARD);
        EXPECT_EQ(padinfo.steer, 0);
        key(c.vk, 0);
        EXPECT_EQ(read(), 0) << std::hex << c.vk;
    }
    key('Q', 1); // in no entry
    EXPECT_EQ(read(), 0);
}

TEST_F(Pad, HeldButtonIsNewOnlyOnTheFirstRead) {
    key(0x5A, 1);
    Read_Controller();
    EXPECT_EQ(padinfo.direct, 0x4000);
    EXPECT_EQ(padinfo.dirnew, 0x4000);
    EXPECT_EQ(padinfo.mapped, 0x4000);
    EXPECT_EQ(padinfo.mapnew, 0x4000);
    // Auto-repeat (bit 30, previous state down) is still a key held.
    Translate_Keypress(0x5A, 0x40000001);
    key(0x25, 1);
    Read_Controller();
    EXPECT_EQ(padinfo.direct, 0x4000 | PAD_LEFT);
    // The last word was 0x4000 and this one adds PAD_LEFT, so only PAD_LEFT is new.
    EXPECT_EQ(padinfo.dirnew, PAD_LEFT);
    EXPECT_EQ(padinfo.mapnew, PAD_LEFT);
    // A key released while the window is inactive stays held until its key-up arrives.
    FrameProc(FrameWindow, HOST_EVENT_ACTIVATE, 0, 0);
    Read_Controller();
    EXPECT_EQ(padinfo.direct, 0x4000 | PAD_LEFT);
    EXPECT_EQ(padinfo.dirnew, 0);
    key(0x5A, 0);
    key(0x25, 0);
    Read_Controller();
    EXPECT_EQ(padinfo.direct, 0);
    EXPECT_EQ(padinfo.dirnew, 0);
    EXPECT_EQ(old_padd, 0);
}

TEST_F(Pad, KeyMappedTwiceSetsTheFirstButtonOfTheSearchOrder) {
    // Bytes are l2 (6), r2 (7), l1 (8), r1 (9), but l1 is looked up before l2 and r1 before r2.
    struct Case {
        int first_byte, second_byte;
        u16 bit;
    } cases[] = {{6, 8, PAD_L1},      {7, 9, PAD_R1},   {8, 9, PAD_L1},      {6, 7, PAD_L2},
                 {0, 12, PAD_SELECT}, {5, 6, PAD_LEFT}, {11, 13, PAD_CIRCLE}};
    for (const Case& c : cases) {
        std::memcpy(padmap.key, initial_keys, sizeof initial_keys);
        padmap.key[c.first_byte] = padmap.key[c.second_byte] = 'K';
        key('K', 1);
        EXPECT_EQ(read(), c.bit) << c.first_byte << " " << c.second_byte;
        // The release is looked up in the same order as the press and so clears the same held
        // byte. If it found the other entry, the button would stay held.
        key('K', 0);
        EXPECT_EQ(read(), 0);
    }
}

TEST_F(Pad, PadTypeTwoReadsAsNoneWithAllZero) {
    key(0x5A, 1);
    Read_Controller();
    // A value other than 0 shows that the read reports 0 steering instead of passing the old value
    // on.
    _pad_steer = 77;
    _pad_type = 2;
    Read_Controller();
    EXPECT_EQ(padinfo.type, PAD_NONE);
    EXPECT_EQ(padinfo.direct, 0);
    EXPECT_EQ(padinfo.dirnew, 0);
    EXPECT_EQ(padinfo.mapped, 0);
    EXPECT_EQ(padinfo.mapnew, 0);
    EXPECT_EQ(padinfo.steer, 0);
    EXPECT_EQ(old_padd, 0x4000); // kept: the cross is not new when the keyboard comes back
    _pad_type = 0;
    Read_Controller();
    EXPECT_EQ(padinfo.direct, 0x4000);
    EXPECT_EQ(padinfo.dirnew, 0);
}

TEST_F(Pad, JoystickThresholdsAndSteering) {
    Headless_Joystick_Attach(0, full_range);
    Setup_Joystick();
    ASSERT_EQ(joystickID, 0);
    EXPECT_EQ(_pad_type, 1);
    EXPECT_EQ(joyxmid, 32767u);
    use_joystick = 1;
    struct Case {
        u32 x;
        u16 word;
        u8 steer;
    } cases[] = {{0, PAD_LEFT, 0}, {16383, PAD_LEFT, 63},   {16384, 0, 63},         {32767, 0, 127},
                 {49150, 0, 191},  {49151, PAD_RIGHT, 191}, {65535, PAD_RIGHT, 255}};
    // The direction limits lie 65535 / 4 = 16383 either side of the middle 32767: below 16384 is
    // left, above 49150 is right. Steering fits x * 255 / 65535 rounded down, so 16384 gives 63,
    // not 64.
    for (const Case& c : cases) {
        joystick(c.x, 0);
        EXPECT_EQ(read(), c.word) << c.x;
        EXPECT_EQ(padinfo.steer, c.steer) << c.x;
        EXPECT_EQ(padinfo.type, PAD_JOYSTICK);
    }
    joystick(32767, 1);
    EXPECT_EQ(read(), PAD_CROSS);
    joystick(32767, 2);
    EXPECT_EQ(read(), PAD_SQUARE);
    key(0x26, 1);
    joystick(0, 3);
    EXPECT_EQ(read(), PAD_UP | PAD_LEFT | PAD_CROSS | PAD_SQUARE);
    // The square was already down in the read before, so it is missing from the new buttons
    // although it is still held.
    EXPECT_EQ(padinfo.dirnew, PAD_UP | PAD_LEFT | PAD_CROSS);
}

TEST_F(Pad, JoystickRangeNotFromZero) {
    // The middle is half the range, not its centre; the steering value wraps in 8 bits.
    Headless_Joystick_Attach(0, {1000, 9000, 0, 100});
    Setup_Joystick();
    use_joystick = 1;
    EXPECT_EQ(joyxmid, 4000u);
    EXPECT_EQ(joyymid, 50u);
    struct Case {
        u32 x;
        u16 word;
        u8 steer;
    } cases[] = {{1749, PAD_LEFT, 55},
                 {1750, 0, 55},
                 {6250, 0, 199},
                 {6251, PAD_RIGHT, 199},
                 {9000, PAD_RIGHT, 30}};
    for (const Case& c : cases) {
        joystick(c.x, 0);
        EXPECT_EQ(read(), c.word) << c.x;
        EXPECT_EQ(padinfo.steer, c.steer) << c.x;
    }
}

// The type comes from Setup_Joystick and stays PAD_JOYSTICK, but the stick at far left and the
// pressed button add nothing to the word, and steering keeps the 0 from SetUp.
TEST_F(Pad, JoystickNotReadWithoutUseJoystick) {
    Headless_Joystick_Attach(0, full_range);
    Setup_Joystick();
    joystick(0, 1);
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(padinfo.type, PAD_JOYSTICK);
    EXPECT_EQ(padinfo.steer, 0);
}

TEST_F(Pad, SetupJoystickTakesTheFirstThatAnswers) {
    Setup_Joystick();
    EXPECT_EQ(joystickID, -1);
    EXPECT_EQ(_pad_type, 0);

    Headless_Joystick_Attach(1, full_range);
    Setup_Joystick();
    EXPECT_EQ(joystickID, 1);
    EXPECT_EQ(_pad_type, 1);

    // Joystick 1 is still attached, so this shows that the lower id wins.
    Headless_Joystick_Attach(0, {0, 255, 0, 255});
    Setup_Joystick();
    EXPECT_EQ(joystickID, 0);
    EXPECT_EQ(joyxmax, 255u);

    // Both joysticks are still attached here, yet Setup_Controller goes back to the keyboard; only
    // another Setup_Joystick finds them again.
    Setup_Controller();
    EXPECT_EQ(joystickID, -1);
    EXPECT_EQ(_pad_type, 0);

    // Capabilities that do not answer, or an empty x range, leave no joystick.
    Headless_Joystick_Detach(1);
    Headless_Joystick_Attach(0, full_range, 0);
    Setup_Joystick();
    EXPECT_EQ(joystickID, -1);
    EXPECT_EQ(_pad_type, 0);
    // Minimum and maximum are equal, so the range that steering is divided by would be 0.
    Headless_Joystick_Attach(0, {500, 500, 0, 10});
    Setup_Joystick();
    EXPECT_EQ(joystickID, -1);
    EXPECT_EQ(_pad_type, 0);
}

TEST_F(Pad, JoystickThatStopsAnsweringLeavesTheKeyboardWorking) {
    Headless_Joystick_Attach(0, full_range);
    Setup_Joystick();
    use_joystick = 1;
    joystick(65535, 0);
    EXPECT_EQ(read(), PAD_RIGHT);
    // Once the joystick is gone its direction drops out of the word at the next read, while the
    // type and the steering value stay as they were.
    Headless_Joystick_Detach(0);
    key(0x41, 1);
    EXPECT_EQ(read(), PAD_SQUARE);
    EXPECT_EQ(padinfo.type, PAD_JOYSTICK);
    EXPECT_EQ(padinfo.steer, 255); // the last value read
}

} // namespace
