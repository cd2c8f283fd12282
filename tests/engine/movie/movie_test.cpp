// Movies played modally on the headless host.
#include "engine/movie/movie.h"
#include "engine/padstuff/p_remap.h"
#include "engine/libs/plot.h"
#include "engine/system/system.h"
#include "host/headless/headless.h"
#include "tools/mkdata/media_files.h"
#include "tools/race_start.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Movie : ::testing::Test {
    static fs::path file;
    static void SetUpTestSuite() {
        file = fs::temp_directory_path() / ("arena_movie_" + std::to_string(getpid()) + ".AVI");
        ASSERT_EQ(Mkdata_Write_Movie(file.string(), MKDATA_INTRO_FRAMES, 0), "");
    }
    static void TearDownTestSuite() { fs::remove(file); }
    void SetUp() override {
        Headless_Reset();
        padmap = race_start_padmap; // the key map as the program starts
        ASSERT_EQ(Init_Application(nullptr), 1);
    }
    void TearDown() override {
        Close_Application(nullptr, nullptr);
        Headless_Reset();
    }
};
fs::path Movie::file;

TEST_F(Movie, PlaysToItsEndInTheMovieBand) {
    SetVideoMode(640, 480, 16);
    ASSERT_EQ(in_640, 1);
    EXPECT_EQ(Play_Movie(file.c_str(), 0), 0);
    EXPECT_EQ(Movie_Playing, 0);
    EXPECT_EQ(Headless_Movie_Frames(), MKDATA_INTRO_FRAMES);
    EXPECT_FALSE(Headless_Movie_Open());
    int x, y, w, h;
    ASSERT_TRUE(Headless_Movie_Placed(&x, &y, &w, &h));
    EXPECT_EQ(x, 0);
    // The band is centred: 48 rows above, 384 of picture and 48 below make 480.
    EXPECT_EQ(y, 48);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 384);
}

// Switched from the game's mode, where presentation is on, the pump would never wait: the
// player must hand the time between pictures back to the host.
TEST_F(Movie, WaitsForEachPicture) {
    SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 8);
    SetVideoMode(640, 480, 16);
    ASSERT_EQ(dd_active, 1);
    // The waits are compared as a difference, so those made before playback do not count.
    int waits = Headless_Waits();
    EXPECT_EQ(Play_Movie(file.c_str(), 0), 0);
    EXPECT_EQ(Headless_Movie_Frames(), MKDATA_INTRO_FRAMES);
    EXPECT_GE(Headless_Waits() - waits, MKDATA_INTRO_FRAMES);
}

// The movies of the generated data set play whole.
TEST_F(Movie, GeneratedMoviesPlayAllTheirFrames) {
    struct {
        const char* name;
        int frames;
    } movies[] = {{"INTRO.AVI", MKDATA_INTRO_FRAMES}, {"OUTRO.AVI", MKDATA_OUTRO_FRAMES}};
    SetVideoMode(640, 480, 16);
    // The expected counts are per movie, so the host's frame counter has to start afresh with each
    // one.
    for (auto& m : movies) {
        fs::path p = fs::path(ARENA_DATA_DIR) / m.name;
        EXPECT_EQ(Play_Movie(p.c_str(), 0), 0) << m.name;
        EXPECT_EQ(Headless_Movie_Frames(), m.frames) << m.name;
    }
}

TEST_F(Movie, WithoutTheMovieModeTheDefaultPlacementHolds) {
    // The failure must be armed before SetVideoMode, which then leaves in_640 at 0. Playback still
    // succeeds, only without a placement.
    Headless_Fail("mode");
    SetVideoMode(640, 480, 16);
    ASSERT_EQ(in_640, 0);
    EXPECT_EQ(Play_Movie(file.c_str(), 0), 0);
    int x, y, w, h;
    EXPECT_FALSE(Headless_Movie_Placed(&x, &y, &w, &h));
    EXPECT_EQ(Headless_Movie_Frames(), MKDATA_INTRO_FRAMES);
}

TEST_F(Movie, AKeyEndsItAndIsHandledLikeAnyKey) {
    SetVideoMode(640, 480, 16);
    // The key is queued before playback starts, so it cuts the movie short. The result is still 0,
    // as at a normal end, and only the frame count tells the two apart.
    Headless_Push_Key(0x20, 1);
    EXPECT_EQ(Play_Movie(file.c_str(), 0), 0);
    EXPECT_EQ(Movie_Playing, 0);
    EXPECT_LT(Headless_Movie_Frames(), MKDATA_INTRO_FRAMES);
    EXPECT_EQ(Headless_Pending_Events(), 0); // the key went through the window procedure
    // ...and reached the pad: Space is the first key of the initial map (select).
    Init_Controller();
    Read_Controller();
    EXPECT_EQ(padinfo.direct & PAD_SELECT, PAD_SELECT);
    // Bits 31 and 30 mark a key going up that was down before, with a repeat count of 1. Without
    // this release Space would stay held in global state after the test.
    Translate_Keypress(0x20, (i32)0xC0000001u);
}

TEST_F(Movie, UnreadableFileReturnsAtOnce) {
    EXPECT_EQ(Play_Movie("NO_SUCH.AVI", 0), MOVIE_OPEN_FAILED);
    fs::path junk = fs::temp_directory_path() / ("arena_junk_" + std::to_string(getpid()));
    {
        FILE* f = fopen(junk.c_str(), "wb");
        // These 16 bytes have the RIFF and AVI tags in place but end right after LIST, so checking
        // the tags alone would not reject the file.
        fputs("RIFF....AVI LIST", f);
        fclose(f);
    }
    EXPECT_EQ(Play_Movie(junk.c_str(), 0), MOVIE_OPEN_FAILED);
    fs::remove(junk);
    EXPECT_EQ(Movie_Playing, 0);
    EXPECT_EQ(app_active, 1);
}

} // namespace
