/*
 * Drives the application shell (start-up, close-down, window messages, timer, video modes,
 * presenting and fatal errors) against a headless host. Tests arrange the host through the
 * Headless_ calls, run the shell's functions, then compare its globals with what the host
 * recorded. Shell state is global and outlives a test, so the fixture resets the host and closes
 * the application around each one. Messages go in either directly through FrameProc or queued and
 * pumped by Handle_Messages.
 */
#include "engine/system/debug.h"
#include "engine/system/system.h"
#include "engine/libs/plot.h"
#include "host/headless/headless.h"
#include "tests/support/fatal.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

struct Shell : ::testing::Test {
    void SetUp() override {
        Headless_Reset();
        ResetCallback();
        frame_count = 0;
    }
    // Also runs after tests that have closed the application themselves or whose start-up failed,
    // so Close_Application must tolerate a repeated call.
    void TearDown() override { Close_Application(nullptr, nullptr); }
};

int callbacks = 0;
void count_callback() {
    callbacks++;
}

TEST_F(Shell, StartsAndClosesInOrder) {
    ASSERT_EQ(Init_Application(nullptr), 1);
    EXPECT_EQ(app_active, 1);
    EXPECT_EQ(Headless_Cursor_Shown(), 0);
    EXPECT_TRUE(Headless_Timer_Running());
    Close_Application(nullptr, nullptr);
    EXPECT_EQ(app_active, 0);
    EXPECT_EQ(Headless_Cursor_Shown(), 1);
    EXPECT_FALSE(Headless_Timer_Running());
    EXPECT_FALSE(Host_Window_Exists());
}

TEST_F(Shell, StartUpFailuresReturnZero) {
    // The reset at the top of each round clears the failure set in the round before, so one step
    // is tested at a time. Closing after a failed start must leave no window, whichever step
    // failed.
    for (const char* step : {"window", "video", "timer"}) {
        Headless_Reset();
        Headless_Fail(step);
        EXPECT_EQ(Init_Application(nullptr), 0) << step;
        Close_Application(nullptr, nullptr);
        EXPECT_FALSE(Host_Window_Exists()) << step;
    }
}

TEST_F(Shell, TimerRunsEvery400msWhileActive) {
    ASSERT_EQ(Init_Application(nullptr), 1);
    // With a step of 0 the clock moves only through Headless_Advance, which the exact edge between
    // 399 and 400 ms depends on.
    Headless_Set_Clock_Step(0);
    callbacks = 0;
    VSyncCallback(count_callback);
    Headless_Advance(399);
    EXPECT_EQ(callbacks, 0);
    Headless_Advance(1);
    EXPECT_EQ(callbacks, 1);
    // 4000 ms hold ten periods of 400, so the count goes from 1 to 11.
    Headless_Advance(4000);
    EXPECT_EQ(callbacks, 11);
    EXPECT_EQ(frame_count, 11);

    // A first argument of 0 deactivates the window and stops the timer; a timer_id of 0 means none
    // is running. The 4000 ms spent inactive are not made up later: the first 400 ms after
    // reactivation add one call, giving 12.
    FrameProc(FrameWindow, HOST_EVENT_ACTIVATE, 0, 0);
    EXPECT_EQ(dd_active, 0);
    EXPECT_EQ(timer_id, 0u);
    Headless_Advance(4000);
    EXPECT_EQ(callbacks, 11);

    FrameProc(FrameWindow, HOST_EVENT_ACTIVATE, 1, 0);
    EXPECT_NE(timer_id, 0u);
    Headless_Advance(400);
    EXPECT_EQ(callbacks, 12);
    // Removing the callback leaves the timer running: frame_count still advances to 13 while
    // callbacks stays at 12.
    ResetCallback();
    Headless_Advance(400);
    EXPECT_EQ(callbacks, 12);
    EXPECT_EQ(frame_count, 13);
}

TEST_F(Shell, CloseMessageIsIgnored) {
    ASSERT_EQ(Init_Application(nullptr), 1);
    EXPECT_EQ(FrameProc(FrameWindow, HOST_EVENT_CLOSE, 0, 0), 0);
    EXPECT_EQ(FrameProc(FrameWindow, HOST_EVENT_QUERY_END, 0, 0), 1);
    // The same close message again, this time by way of the queue.
    Headless_Push_Event({HOST_EVENT_CLOSE, 0, 0});
    Handle_Messages();
    EXPECT_EQ(app_active, 1);
    EXPECT_TRUE(Host_Window_Exists());
}

TEST_F(Shell, ModeChangesPrintTheirDiagnostics) {
    ASSERT_EQ(Init_Application(nullptr), 1);
    testing::internal::CaptureStdout();
    SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Created Primary Surface\n");
    EXPECT_EQ(ddscrw, SCREEN_WIDTH);
    // The depth is held in bytes, so 8 bits give 1 and 16 bits give 2.
    EXPECT_EQ(ddpixdepth, 1);
    EXPECT_EQ(dd_active, 1);

    lpDDPalette = 1; // as after the first palette upload
    testing::internal::CaptureStdout();
    SetVideoMode(640, 480, 16);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DirectDraw Palette Count = 0\nDirectDraw Back Count = 0\n"
              "DirectDraw Primary Count = 0\n");
    EXPECT_EQ(in_640, 1);
    EXPECT_EQ(ddpixdepth, 2);

    SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 8);
    testing::internal::CaptureStdout();
    // No palette line is expected this time: the change to 640x480 released the palette set by
    // hand, and none has been uploaded since.
    DDRelease();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DirectDraw Back Count = 0\nDirectDraw Primary Count = 0\n");
    EXPECT_EQ(dd_active, 0);
}

TEST_F(Shell, FailedMovieModeFallsBackTo320x240x8) {
    ASSERT_EQ(Init_Application(nullptr), 1);
    SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 8);
    Headless_Fail("mode");
    SetVideoMode(640, 480, 16);
    EXPECT_EQ(in_640, 0);
    EXPECT_EQ(ddscrw, 320);
    EXPECT_EQ(ddscrh, 240);
    EXPECT_EQ(ddpixdepth, 1);
}

TEST_F(Shell, PresentCopiesTheScreenBufferRowByRow) {
    ASSERT_EQ(Init_Application(nullptr), 1);
    testing::internal::CaptureStdout();
    SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 8);
    testing::internal::GetCapturedStdout();
    // Adding the row number shifts the pattern from row to row, so a row copied to the wrong place
    // shows up even if the width alone would make the rows repeat.
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; i++)
        _screenbuffer[i] = (u8)(i * 7 + i / SCREEN_WIDTH);
    PutDrawEnv();
    PutDispEnv();
    const Headless_Frame& f = Headless_Presented();
    ASSERT_EQ(f.width, SCREEN_WIDTH);
    ASSERT_EQ(f.height, SCREEN_HEIGHT);
    // The back buffer's rows are longer than the screen's, so one straight copy of the whole
    // buffer would skew the picture.
    EXPECT_GT(Headless_Back_Pitch(), SCREEN_WIDTH);
    EXPECT_EQ(0, memcmp(f.pixels.data(), _screenbuffer, sizeof _screenbuffer));
    EXPECT_EQ(f.flips, 1);
}

TEST_F(Shell, SystemErrorShowsCaptionAndMessageAndExitsWithStatusOne) {
    ASSERT_EQ(Init_Application(nullptr), 1);
    EXPECT_FATAL(System_Error("Buffer_Load:", "OUT OF MEMORY", "system/file", 1),
                 "Buffer_Load:", "OUT OF MEMORY");
    EXPECT_EQ(app_active, 0);
    // With no window at all the message still reaches the user.
    EXPECT_FATAL(System_Error("Text functions:", "TOO MUCH TEXT!", "graphics/font", 2),
                 "Text functions:", "TOO MUCH TEXT!");
}

// A termination signal reaches the game as the end of the session: it closes down and exits
// with status 0. During a fatal error's close-down it changes neither status nor message.
TEST_F(Shell, SessionEndClosesAndExitsWithStatusZero) {
    ASSERT_EQ(Init_Application(nullptr), 1);
    // While the guard is in place an exit arrives as a Fatal_Exit exception, so the test can read
    // its status. Starting from -1 tells a missing exit from status 0.
    Fatal_Guard guard;
    int status = -1;
    Headless_Push_Event({HOST_EVENT_END_SESSION, 0, 0});
    try {
        Handle_Messages();
    } catch (const Fatal_Exit& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(app_active, 0);
    EXPECT_FALSE(Host_Window_Exists());
    EXPECT_FALSE(Headless_Timer_Running());
    EXPECT_EQ(Headless_Cursor_Shown(), 1);

    // The shell must start again after a full close. The session end is still queued when
    // System_Error begins closing down.
    ASSERT_EQ(Init_Application(nullptr), 1);
    Headless_Push_Event({HOST_EVENT_END_SESSION, 0, 0});
    EXPECT_FATAL(System_Error("Buffer_Load:", "OUT OF MEMORY", "system/file", 1),
                 "Buffer_Load:", "OUT OF MEMORY");
}

// EXPECT_EXIT runs the block in a child process and matches the text against its stderr, so the
// real exit is tested here without a guard, and the set-up happens inside the child.
TEST(ShellDeath, SystemErrorExitsTheProcessWithStatusOne) {
    EXPECT_EXIT(
        {
            Headless_Reset();
            Init_Application(nullptr);
            System_Error("Caption", "Message", "file", 3);
        },
        ::testing::ExitedWithCode(1), "Caption\nMessage");
}

} // namespace
