// The CD player page: the track it starts on and keeps, its ends, play and stop, and the
// title music asked back on leaving.
#include "game/frontend/cdaudio.h"
#include "tests/game/frontend/menu_fixture.h"

#include <string>

namespace {

using namespace menu_test;

struct Cd_Frame {
    i32 index;
    std::string line, use, band, caption;
    i32 ring_x;
};

// Counts the music stand-in's "play" lines naming the file of game track n.
i32 plays_of(i32 n) {
    char file[16];
    std::snprintf(file, sizeof file, "track%02d.", (int)n + 1);
    i32 k = 0;
    for (const std::string& c : Headless_Music_Calls())
        k += c.rfind("play ", 0) == 0 && c.find(file) != std::string::npos;
    return k;
}

TEST_F(Menu, TheCdPlayerStartsOnTheTitleTrackKeepsTheChoiceAndStopsAtItsEnds) {
    std::vector<Cd_Frame> frames;
    on_flip = [&frames] {
        frames.push_back(
            {cd_track_index, track_line, cd_texts[7].text, cd_texts[9].text, cd_texts[2].text, 0});
    };
    const i32 t = 23 + 2; // after the turn-in
    // Play, then Next Track six times (one more than there is room for), then leave.
    tap(t, VK_RIGHT);
    tap(t + 2, VK_CROSS);
    tap(t + 14, VK_RIGHT);
    tap(t + 16, VK_RIGHT);
    for (i32 k = 0; k < 6; k++)
        tap(t + 18 + 12 * k, VK_CROSS);
    tap(t + 18 + 72, VK_TRIANGLE);
    // The music files where the player looks for them.
    ASSERT_EQ(Race_Music(place, ARENA_DATA_DIR "/music"), "");
    restart_cd_audio = 0;
    Headless_Clear_Music_Calls();
    EXPECT_EQ(CD_Audio_Player(), 0);
    ASSERT_GT((i32)frames.size(), t + 90);
    const Cd_Frame& first = frames[t - 1];
    EXPECT_EQ(first.index, 11);
    EXPECT_EQ(first.line, "%R%JL%T/Track 12 - ");
    EXPECT_EQ(first.use, "%R%JL%T/Title Screens");
    EXPECT_EQ(first.caption, "%R%JL%T/Prev. Track");
    EXPECT_EQ(plays_of(12), 1);
    EXPECT_EQ(frames[t + 16].caption, "%R%JL%T/Next Track");
    EXPECT_EQ(cd_track_index, 16);
    EXPECT_EQ(frames.back().line, "%R%JL%T/Track 17 - ");
    EXPECT_EQ(frames.back().use, "%R%JL%T/Bonus Track 3");
    // Track 16 is by the other band.
    std::string band16, band17 = frames.back().band;
    for (const Cd_Frame& f : frames)
        if (f.index == 15) band16 = f.band;
    EXPECT_NE(band16, "");
    EXPECT_NE(band16, band17);
    // Moving through the tracks played nothing more; leaving asks for the title music.
    for (i32 n = 13; n <= 17; n++)
        EXPECT_EQ(plays_of(n), 0) << n;
    EXPECT_EQ(restart_cd_audio, 1);
    EXPECT_EQ(slab_angles.vx, 1024);

    // The next visit shows the track last chosen; Prev. Track stops at track 1.
    frames.clear();
    script.clear();
    flips = 0;
    for (i32 k = 0; k < 17; k++)
        tap(t + 12 * k, VK_CROSS);
    const i32 u = t + 12 * 17;
    tap(u, VK_DOWN); // not a move on this page
    tap(u + 2, VK_RIGHT);
    tap(u + 4, VK_RIGHT);
    tap(u + 6, VK_CROSS); // Stop
    tap(u + 20, VK_TRIANGLE);
    Headless_Clear_Music_Calls();
    CD_Audio_Player();
    i32 stops = 0;
    for (const std::string& c : Headless_Music_Calls())
        stops += c == "stop";
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(frames[u].caption, "%R%JL%T/Prev. Track") << "down moved the ring";
    EXPECT_EQ(frames[t - 1].index, 16);
    EXPECT_EQ(frames[t - 1].line, "%R%JL%T/Track 17 - ");
    EXPECT_EQ(cd_track_index, 0);
    EXPECT_EQ(frames.back().line, "%R%JL%T/Track 1 - ");
    EXPECT_EQ(frames.back().use, "%R%JL%T/Pine Hills Raceway");
    EXPECT_EQ(frames.back().caption, "%R%JL%T/Stop");
}

} // namespace
