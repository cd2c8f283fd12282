// CD audio from track files, on the headless music stand-in and its virtual clock.
#include "engine/sound/sound.h"
#include "engine/system/system.h"
#include "host/headless/headless.h"
#include "tests/support/child.h"
#include "tools/mkdata/media_files.h"
#include "tools/mkdata/sound_bank.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A working directory with music/track13.flac (2 s), track04.flac (1 s) and track05.wav (1 s).
struct CD : ::testing::Test {
    // The process id in the name keeps test processes that run side by side out of each other's
    // directory.
    fs::path old, dir;
    void SetUp() override {
        old = fs::current_path();
        dir = fs::temp_directory_path() / ("arena_cd_" + std::to_string(getpid()));
        fs::create_directories(dir / "music");
        ASSERT_EQ(Mkdata_Write_Track((dir / "music/track13.flac").string(), 13, 2.0), "");
        ASSERT_EQ(Mkdata_Write_Track((dir / "music/track04.flac").string(), 4, 1.0), "");
        // 44100 zero bytes of 16-bit mono are 22050 frames, one second of silence at 22050 Hz.
        std::vector<uint8_t> w = Mkdata_Wave(1, 16, 22050, std::vector<uint8_t>(44100, 0));
        std::ofstream((dir / "music/track05.wav").string(), std::ios::binary)
            .write((const char*)w.data(), (std::streamsize)w.size());
        // Tracks are looked up relative to the working directory, so this has to come before
        // CD_Open, which returns 0 when there is no music directory.
        fs::current_path(dir);
        Headless_Reset();
        // With no step of its own the clock moves by Headless_Advance alone, which makes the
        // millisecond counts in the tests exact.
        Headless_Set_Clock_Step(0);
        // CD_Open is to start from a closed device whatever ran before. The call log is emptied
        // afterwards so that a test counts its own calls alone.
        CD_Close();
        ASSERT_EQ(CD_Open(), 1);
        Headless_Clear_Music_Calls();
    }
    void TearDown() override {
        CD_Close();
        Headless_Reset();
        fs::current_path(old);
        fs::remove_all(dir);
    }
    const std::vector<std::string>& calls() { return Headless_Music_Calls(); }
};

TEST_F(CD, RepeatingTrackRestartsAfterItEnds) {
    // Tracks are counted from 0 here and from 1 in the file names: 12 cues track 13, and CD_PlayTo
    // is the one after it, 14.
    CD_Play(12, 1);
    EXPECT_EQ(CD_PlayFrom, 13u);
    EXPECT_EQ(CD_PlayTo, 14u);
    EXPECT_EQ(CD_Playing, 0);
    EXPECT_TRUE(calls().empty()); // cueing does not play
    Start_CD_Audio();
    EXPECT_EQ(CD_Playing, 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"play music/track13.flac 0"}));
    Headless_Advance(1000);
    Check_For_CD_Loop(); // still playing: nothing
    EXPECT_EQ(calls().size(), 1u);
    // 1000 + 1100 = 2100 ms is past the 2000 ms of the track, so the next check finds it ended and
    // plays it again from 0.
    Headless_Advance(1100);
    EXPECT_FALSE(Host_Music_Playing());
    Check_For_CD_Loop();
    EXPECT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls().back(), "play music/track13.flac 0");
    EXPECT_TRUE(Host_Music_Playing());
    EXPECT_EQ(CD_Playing, 1);
}

TEST_F(CD, TrackWithoutRepeatPlaysOnce) {
    CD_Play(3, 0);
    Start_CD_Audio();
    EXPECT_EQ(calls(), (std::vector<std::string>{"play music/track04.flac 0"}));
    Headless_Advance(3000);
    Check_For_CD_Loop();
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_FALSE(Host_Music_Playing());
}

TEST_F(CD, PauseIsNotUndoneByTheLoopCheckAndRestartResumes) {
    CD_Play(12, 1);
    Start_CD_Audio();
    Headless_Advance(700);
    CD_Pause();
    EXPECT_EQ(CD_Playing, 0);
    // The host is silent both after a pause and after a track has run out; CD_Playing at 0 marks
    // the pause, and the check must not restart the track then.
    Headless_Advance(5000);
    Check_For_CD_Loop();
    EXPECT_EQ(calls(), (std::vector<std::string>{"play music/track13.flac 0", "stop"}));
    CD_Restart();
    EXPECT_EQ(CD_Playing, 1);
    EXPECT_EQ(calls().back(), "play music/track13.flac 700");
    // Resumed at 700, the track stands at 1900 ms after this step and is still heard; 200 more
    // take it past its end at 2000.
    Headless_Advance(1200);
    EXPECT_TRUE(Host_Music_Playing());
    Headless_Advance(200);
    EXPECT_FALSE(Host_Music_Playing());
}

TEST_F(CD, TrackKindsAndMissingTracks) {
    CD_Play(4, 0);
    Start_CD_Audio();
    EXPECT_EQ(calls().back(), "play music/track05.wav 0");
    EXPECT_EQ(CD_Playing, 1);
    CD_Stop();
    CD_Play(7, 1); // no music/track08.*
    Start_CD_Audio();
    EXPECT_EQ(CD_Playing, 0);
    // The last call is still the one from CD_Stop: a track without a file never gets as far as a
    // play call.
    EXPECT_EQ(calls().back(), "stop");
    // Track numbers are kept in 8 bits.
    CD_Play(255, 0);
    // 255 + 1 = 256 wraps to 0, and 257 wraps to 1.
    EXPECT_EQ(CD_PlayFrom, 0u);
    EXPECT_EQ(CD_PlayTo, 1u);
}

// A track's file of the first kind that is a named pipe is passed over for the next kind.
TEST_F(CD, APipeInPlaceOfATrackIsPassedOverWithoutWaiting) {
    ASSERT_EQ(mkfifo("music/track08.ogg", 0600), 0);
    ASSERT_EQ(Mkdata_Write_Track("music/track08.flac", 8, 1.0), "");
    // Opening a pipe for reading blocks until something opens it for writing, so the track is
    // played in a child with a time limit: a wait then fails the test instead of hanging it.
    int result = Run_Child(
        [this] {
            CD_Play(7, 0);
            Start_CD_Audio();
            return calls().back() == "play music/track08.flac 0" && CD_Playing == 1 ? 0 : 1;
        },
        2000);
    EXPECT_NE(result, CHILD_STILL_RUNNING) << "the track's open waited on the pipe";
    EXPECT_EQ(result, 0);
}

TEST_F(CD, ClosedDeviceDoesNothing) {
    CD_Close();
    Headless_Clear_Music_Calls();
    CD_Play(12, 1);
    Start_CD_Audio();
    CD_Restart();
    EXPECT_EQ(CD_Playing, 0);
    EXPECT_TRUE(calls().empty());
    fs::remove_all(dir / "music");
    EXPECT_EQ(CD_Open(), 0);
    EXPECT_EQ(CD_DeviceOpen, 0);
}

// The shell's timer runs the loop check on every 32nd tick.
TEST_F(CD, ShellTimerRestartsTheTrackEvery32Ticks) {
    // Init_Application has to open the device itself here, so the one from SetUp is closed first.
    CD_Close();
    ASSERT_EQ(Init_Application(nullptr), 1);
    Headless_Set_Clock_Step(0);
    frame_count = 0;
    ASSERT_EQ(CD_DeviceOpen, 1);
    Headless_Clear_Music_Calls();
    CD_Play(12, 1);
    Start_CD_Audio();
    // A tick comes every 400 ms. The 2 s track is long over after 31 of them, at 12400 ms, yet it
    // is played again only by the 32nd, at 12800; frame_count was zeroed to make the count start
    // here.
    Headless_Advance(31 * 400);
    EXPECT_EQ(calls().size(), 1u);
    Headless_Advance(400);
    EXPECT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls().back(), "play music/track13.flac 0");
    Close_Application(nullptr, nullptr);
    EXPECT_EQ(CD_DeviceOpen, 0);
}

} // namespace
