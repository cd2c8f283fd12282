#include "engine/graphics/draw.h"
#include "engine/padstuff/p_remap.h"
#include "engine/system/system.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/initcode/init.h"
#include "game/racetype.h"
#include "host/headless/headless.h"
#include "tests/game/race_driver.h"

#include <gtest/gtest.h>

namespace {

struct Race : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override { Race_Driver_Stop(); }
};

// A race left by the test after a number of drawn frames.
i32 quit_after_frames = 0;
void quit_at_frame() {
    if (Race_Driver_Frames() == quit_after_frames) quit_flag = 1;
}

TEST_F(Race, FrameSkipIsMeasuredAfter1_2_4_8_16AndThenEvery32Frames) {
    Race_Script s;
    s.work_ms = 25;
    quit_after_frames = 130;
    s.on_tick = quit_at_frame;
    Race_Log log = Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    EXPECT_EQ(log.result, 0);
    ASSERT_GE(log.frame_skip.size(), 2u);
    EXPECT_EQ(log.ticks[0], 2); // the first frame runs 2 ticks
    EXPECT_EQ(log.measured, (std::vector<i32>{1, 3, 7, 15, 31, 63, 95, 127}));
    for (size_t f = 1; f < log.frame_skip.size(); f++)
        EXPECT_EQ(log.frame_skip[f], 2) << f; // 25 ms of work: 2 ticks a frame
}

TEST_F(Race, TicksPerFrameFollowTheWork) {
    const struct {
        i32 work, ticks;
    } cases[] = {{1, 1}, {19, 1}, {20, 2}, {39, 2}, {40, 3}, {139, 7}, {140, 8}, {400, 8}};
    for (const auto& c : cases) {
        Race_Script s;
        s.work_ms = c.work;
        quit_after_frames = 4;
        s.on_tick = quit_at_frame;
        Race_Log log = Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
        ASSERT_EQ(log.frame_skip.size(), 4u) << c.work;
        EXPECT_EQ(log.frame_skip[0], 2) << c.work;
        EXPECT_EQ(log.frame_skip[3], c.ticks) << c.work;
    }
}

TEST_F(Race, QuitDuringATickRunsTheFramesOtherTicksAndDrawsNothing) {
    Race_Script s;
    s.on_tick = [] {
        if (game_frame == 1) quit_flag = 1; // the first tick of the first frame
    };
    Race_Log log = Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    EXPECT_EQ(log.frames, 0);
    EXPECT_EQ(game_frame, 2);
}

TEST_F(Race, EndCountAfterDrawingRunsOneMoreFrameOfTicksUndrawn) {
    Race_Script s;
    s.work_ms = 5;
    s.on_frame = [] {
        if (Race_Driver_Frames() == 4) race_finished = 15;
    };
    Race_Log log = Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    race_finished = 0;
    EXPECT_EQ(log.result, 0);
    EXPECT_EQ(log.frames, 4);
    EXPECT_EQ(log.ticks, (std::vector<i32>{2, 1, 1, 1, 1}));
}

TEST_F(Race, DemoRaceEndsAfter1501TicksWithResult0) {
    Race_Log log = Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 1, Race_Script{});
    EXPECT_EQ(log.result, 0);
    EXPECT_EQ(Race_Driver_Ticks(), 1501);
    // A demo race has no fly-in: the countdown says go at its 99th tick and the tick count
    // starts again there.
    EXPECT_EQ(game_frame, 1501 - 98);
    EXPECT_EQ(camera_car, 4);
    EXPECT_EQ(camera_fd_pt, &car_fd[4]);
}

TEST_F(Race, DemoRaceEndsAtTheFirstButtonOfAnyKindWithResult1) {
    for (i32 button : {1, 13}) { // START, and the square button
        Race_Script s;
        s.presses = {{10, padmap.key[button]}};
        Race_Log log = Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 1, s);
        EXPECT_EQ(log.result, 1) << button;
        EXPECT_EQ(log.frames, 11) << button; // the frame after the press is not drawn
    }
}

// The pause menu left at once: a presented frame with no race frame since the last one is the
// menu's; there the set-up controller comes back and SELECT is pressed on CONTINUE.
i32 flips_since_frame = 0;
i32 own_pad_type = 0;
bool select_down = false;
void continue_from_menu() {
    if (++flips_since_frame < 2) return;
    recorded_pad_type = own_pad_type;
    select_down = !select_down;
    Headless_Push_Key(padmap.key[0], select_down);
    Handle_Messages();
}
void race_frame_seen() {
    flips_since_frame = 0;
    if (select_down) {
        select_down = false;
        Headless_Push_Key(padmap.key[0], 0);
        Handle_Messages();
    }
}
struct Menu_Left_At_Once {
    Menu_Left_At_Once() {
        own_pad_type = PAD_KEYBOARD;
        flips_since_frame = 0;
        select_down = false;
        current_mode = -1; // the video mode is set again, so frames are presented
        Set_Draw_Mode(DRAW_MODE_GAME);
        Headless_Set_Flip_Hook(continue_from_menu);
    }
    ~Menu_Left_At_Once() { Headless_Set_Flip_Hook(nullptr); }
};

// Draw_frame at the tick of frame 45, 14 frames after the measurement at frame 31, unless
// the pause menu restarted the timing.
i32 draw_frame_at_45 = -1;
void watch_frame_45() {
    if (Race_Driver_Frames() == 45 && draw_frame_at_45 < 0) draw_frame_at_45 = draw_frame;
    if (Race_Driver_Frames() == 46) quit_flag = 1;
}

TEST_F(Race, StartPausesUnlessSelectIsHeld) {
    Menu_Left_At_Once menu;
    const struct {
        std::vector<Key_Press> presses;
        i32 draw_frame;
    } cases[] = {
        {{}, 14},
        {{{44, padmap.key[1]}}, 0},                          // START: the pause restarts the timing
        {{{43, padmap.key[0], 3}, {44, padmap.key[1]}}, 14}, // SELECT held, then START
    };
    for (const auto& c : cases) {
        Race_Script s;
        s.work_ms = 5;
        s.presses = c.presses;
        s.on_tick = watch_frame_45;
        s.on_frame = race_frame_seen;
        draw_frame_at_45 = -1;
        Race_Log log = Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
        EXPECT_EQ(draw_frame_at_45, c.draw_frame);
        EXPECT_EQ(frame_wait, 32); // the pause leaves the measurement period alone
        EXPECT_EQ(log.result, 0);
    }
}

TEST_F(Race, AChangedControllerOpensThePauseMenu) {
    Menu_Left_At_Once menu;
    Race_Script s;
    s.work_ms = 5;
    s.on_frame = [] {
        race_frame_seen();
        if (Race_Driver_Frames() == 44) recorded_pad_type = PAD_JOYSTICK;
    };
    s.on_tick = watch_frame_45;
    draw_frame_at_45 = -1;
    Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    // The menu opened in the first tick after the change and restarted the timing there; the
    // controller came back inside it, so that frame was drawn and counted once.
    EXPECT_EQ(draw_frame_at_45, 1);
}

} // namespace

namespace {

TEST_F(Race, DemoRaceRunsTo1501TicksOnEveryLevel) {
    for (i32 level = LEVEL_PINE_HILLS; level <= LEVEL_DEATH_BOWL; level++) {
        Race_Log log = Race_Driver_Run(level, 1, Race_Script{});
        EXPECT_EQ(log.result, 0) << level;
        // In a bowl the drivers' fights may end the race earlier, by its end count.
        if (level >= FIRST_BOWL_LEVEL && race_finished >= 15) {
            EXPECT_LT(Race_Driver_Ticks(), 1501) << level;
            continue;
        }
        EXPECT_EQ(Race_Driver_Ticks(), 1501) << level;
        // Two ticks in the first frame, then one a frame; the frame of the 1501st is not drawn.
        EXPECT_EQ(log.frames, 1499) << level;
    }
}

} // namespace

namespace {

TEST_F(Race, StartUpRunsTwiceAndARaceFollows) {
    Init_Main(); // the program entry runs it a second time after the intro
    EXPECT_EQ(padmap.centre, 1);
    EXPECT_EQ(padmap.limits, 2);
    Race_Script s;
    quit_after_frames = 3;
    s.on_tick = quit_at_frame;
    Race_Log log = Race_Driver_Run(LEVEL_COLOSSEUM, 0, s);
    EXPECT_EQ(log.result, 0);
    EXPECT_EQ(log.frames, 3);
    EXPECT_EQ(camera_car, 0);
    // Five ticks of the fly-in (95 a tick in a bowl); the countdown waits for its end.
    EXPECT_EQ(Race_On, 100);
    EXPECT_EQ(Running_Race_Start_Sequence, 0xA000 - 5 * 95);
}

} // namespace

namespace {

TEST_F(Race, AWatchedReplayEndsAtStart) {
    Race_Script s;
    s.presses = {{5, padmap.key[1]}};
    Race_Log log = Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s, 1);
    EXPECT_EQ(log.result, 0);
    EXPECT_EQ(log.frames, 6);
    EXPECT_EQ(Running_Race_Start_Sequence, 0);
    EXPECT_EQ(camera_car, 0);
}

} // namespace
