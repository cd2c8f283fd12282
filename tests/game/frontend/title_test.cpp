// The title menu: its moves with the season types' skip, the quick toggles, the quit dialog,
// the silent buttons and its music, on the headless host with scripted keys.
#include "engine/libs/plot.h"
#include "game/frontend/name.h"
#include "game/frontend/title.h"
#include "host/common/media.h"
#include "host/common/mixer.h"
#include "tests/game/frontend/menu_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

using namespace menu_test;

TEST_F(Menu, TitleMovesFollowTheTableAndPassOverTheTrackInSeasons) {
    struct Case {
        i32 type, from;
        u16 buttons;
        i32 to;
    };
    const Case cases[] = {
        // The table.
        {RACE_TYPE_PRACTICE, 1, PAD_RIGHT, 2},
        {RACE_TYPE_PRACTICE, 3, PAD_LEFT, 2},
        {RACE_TYPE_PRACTICE, 6, PAD_UP, 2},
        {RACE_TYPE_PRACTICE, 2, PAD_DOWN, 6},
        {RACE_TYPE_PRACTICE, 7, PAD_UP, 6},
        {RACE_TYPE_PRACTICE, 0, PAD_LEFT, 0},
        // Championship and multiplayer pass over the track option.
        {RACE_TYPE_CHAMPIONSHIP, 1, PAD_RIGHT, 3},
        {RACE_TYPE_CHAMPIONSHIP, 3, PAD_LEFT, 1},
        {RACE_TYPE_MULTIPLAYER, 6, PAD_UP, 3},
        {RACE_TYPE_MULTIPLAYER, 5, PAD_UP, 1},
        // Several directions in one frame: left, then up, then right, then down.
        {RACE_TYPE_PRACTICE, 5, PAD_LEFT | PAD_RIGHT, 4},
        {RACE_TYPE_PRACTICE, 5, PAD_UP | PAD_DOWN | PAD_RIGHT, 1},
        {RACE_TYPE_PRACTICE, 5, PAD_DOWN | PAD_RIGHT, 6},
    };
    Option_Page page;
    Title_Page(&page);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " from " << c.from << " buttons " << c.buttons);
        race_type = c.type;
        page.n = c.from;
        page.changed = 0;
        EXPECT_EQ(Option_Move_Key(&page, c.buttons), KEY_DONE);
        EXPECT_EQ(page.n, c.to);
        EXPECT_EQ(page.changed, 1);
    }
    // Buttons that are not directions do not move.
    page.n = 1;
    EXPECT_EQ(Option_Move_Key(&page, PAD_CROSS | PAD_SQUARE), KEY_NONE);
    EXPECT_EQ(page.n, 1);
}

TEST(TitleToggles, TheRaceTypeStepsThroughTheEightPairsAndSetsTheRaceUp) {
    struct Case {
        i32 offset, forward, track;
        i32 offset_after, mode, type, cars, track_after;
    };
    const Case cases[] = {
        {0, 1, 3, 1, 0, RACE_TYPE_CHAMPIONSHIP, 20, 0},
        {1, 1, 8, 2, 0, RACE_TYPE_TIME_TRIALS, 1, 0},
        {2, 1, 5, 3, 1, RACE_TYPE_PRACTICE, 20, 5},
        {5, 1, 2, 6, 2, RACE_TYPE_PRACTICE, 20, 7},
        {6, 1, 9, 7, 2, RACE_TYPE_TOTAL_VUVOVIVADOZ, 20, 9},
        {7, 1, 9, 0, 0, RACE_TYPE_PRACTICE, 20, 0},
        {0, 0, 1, 7, 2, RACE_TYPE_TOTAL_VUVOVIVADOZ, 20, 7},
        {4, 0, 10, 3, 1, RACE_TYPE_PRACTICE, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " forward " << c.forward);
        quick_racetype_offset = c.offset;
        race_track = c.track;
        num_players = 3;
        num_cars = 7;
        Toggle_RaceType(c.forward);
        EXPECT_EQ(quick_racetype_offset, c.offset_after);
        EXPECT_EQ(race_mode, c.mode);
        EXPECT_EQ(race_type, c.type);
        EXPECT_EQ(num_cars, c.cars);
        EXPECT_EQ(race_track, c.track_after);
        EXPECT_EQ(num_players, 1);
    }
    // A championship by quick toggle has one player called "Player 1".
    std::strcpy(player_names[0], "Ann");
    quick_racetype_offset = 3;
    Toggle_RaceType(1);
    EXPECT_EQ(race_type, RACE_TYPE_CHAMPIONSHIP);
    EXPECT_STREQ(player_names[0], "Player 1");
    EXPECT_STREQ(player_names[1], "Player 2");
    race_type = race_mode = race_track = quick_racetype_offset = 0;
    num_cars = 20;
}

TEST(TitleToggles, CarAndTrackWrapOverWhatIsUnlocked) {
    const i32 car_forward[3] = {1, 2, 0}, car_back[3] = {2, 0, 1};
    for (i32 c = 0; c < 3; c++) {
        race_car = c;
        Toggle_Car(1);
        EXPECT_EQ(race_car, car_forward[c]);
        race_car = c;
        Toggle_Car(0);
        EXPECT_EQ(race_car, car_back[c]);
    }
    race_car = 0;

    struct Case {
        i32 mode, type, tracks, bowls, track, forward, after;
    };
    const Case cases[] = {
        {0, RACE_TYPE_PRACTICE, 4, 1, 2, 1, 3},
        {0, RACE_TYPE_PRACTICE, 4, 1, 3, 1, 0},
        {1, RACE_TYPE_TIME_TRIALS, 4, 1, 0, 0, 3},
        {0, RACE_TYPE_PRACTICE, 7, 1, 6, 1, 0},
        {2, RACE_TYPE_PRACTICE, 4, 1, 7, 1, 7},
        {2, RACE_TYPE_PRACTICE, 4, 1, 7, 0, 7},
        {2, RACE_TYPE_TOTAL_VUVOVIVADOZ, 4, 3, 9, 1, 7},
        {2, RACE_TYPE_TOTAL_VUVOVIVADOZ, 4, 3, 7, 0, 9},
        {2, RACE_TYPE_TOTAL_VUVOVIVADOZ, 4, 4, 9, 1, 10},
        {0, RACE_TYPE_CHAMPIONSHIP, 7, 4, 2, 1, 2},
        {1, RACE_TYPE_MULTIPLAYER, 7, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.type << " track "
                                        << c.track << " forward " << c.forward);
        race_mode = c.mode;
        race_type = c.type;
        playable_tracks = c.tracks;
        playable_bowls = c.bowls;
        race_track = c.track;
        Toggle_Track(c.forward);
        EXPECT_EQ(race_track, c.after);
    }
    race_mode = race_type = race_track = 0;
    playable_tracks = 4;
    playable_bowls = 1;
}

// What the title page shows once a frame, as the flip hook sees it.
struct Title_Frame {
    i32 flip;
    std::string line1, line2, question;
    i32 ring_x, rings_x, quit_ring_x, cross_x;
    i32 beeps, clicks, buzzes;
};

// Records every presented frame into frames; each frame's sounds are counted afresh.
void watch_title(std::vector<Title_Frame>& frames) {
    on_flip = [&frames] {
        frames.push_back({flips, title_texts[0].text, title_texts[2].text, title_texts[4].text,
                          title_sprites[TITLE_RING].x, title_sprites[TITLE_RINGS].x,
                          quit_sprites[QUIT_RING].x, title_sprites[TITLE_REDCROSS].x,
                          channels_playing(SFX_BEEP), channels_playing(SFX_CLICK),
                          channels_playing(SFX_BUZZ)});
        Sound_Reset();
    };
}

// The flips of the title menu before its first frame of its own: the loading page turning
// away (8) and the title turning in (8 + 15).
constexpr i32 TITLE_SHOWN = 8 + 23;

TEST_F(Menu, TheQuitDialogOpensOnNoAndOnlyYesEndsTheTitleMenu) {
    std::vector<Title_Frame> frames;
    watch_title(frames);
    const i32 t = TITLE_SHOWN + 2;
    tap(t, VK_TRIANGLE);      // opens the dialog
    tap(t + 4, VK_CROSS);     // "no": stays
    tap(t + 8, VK_TRIANGLE);  // opens it again
    tap(t + 10, VK_LEFT);     // to "yes"
    tap(t + 12, VK_TRIANGLE); // triangle is always "no"
    tap(t + 16, VK_TRIANGLE);
    tap(t + 18, VK_LEFT);
    tap(t + 20, VK_RIGHT); // back to "no"
    tap(t + 22, VK_LEFT);
    tap(t + 24, VK_CROSS); // yes
    Front_End();
    ASSERT_GE((i32)frames.size(), t + 24);
    auto at = [&](i32 flip) -> const Title_Frame& { return frames[flip - 1]; };
    // The title page: option 0's lines, the ring on it.
    EXPECT_EQ(at(t).line1, "%R%JC%T/Wrecking Racing");
    EXPECT_EQ(at(t).line2, "%R%JC%T/Practice");
    EXPECT_EQ(at(t).ring_x, 31);
    EXPECT_EQ(at(t).question, "");
    // Open: both title rings hidden, the dialog's ring on the cross, the buzz.
    EXPECT_EQ(at(t + 1).question, "%R%JL%T/Quit KX2?");
    EXPECT_EQ(at(t + 1).ring_x, -1000);
    EXPECT_EQ(at(t + 1).rings_x, -1000);
    EXPECT_EQ(at(t + 1).quit_ring_x, 163);
    EXPECT_EQ(at(t + 1).buzzes, 1);
    // "No" closes it: the question goes and the ring comes back.
    EXPECT_EQ(at(t + 6).question, "");
    EXPECT_EQ(at(t + 6).ring_x, 31);
    // Left moves the ring to the tick with a click; triangle then answers "no".
    EXPECT_EQ(at(t + 11).quit_ring_x, 134);
    EXPECT_EQ(at(t + 11).clicks, 1);
    EXPECT_EQ(at(t + 14).question, "");
    EXPECT_EQ(at(t + 21).quit_ring_x, 163);
    EXPECT_EQ(at(t + 23).quit_ring_x, 134);
    // Yes: no frame follows the answer.
    EXPECT_EQ((i32)frames.size(), t + 24);
    EXPECT_EQ(title_texts[4].text, std::string(""));
}

TEST_F(Menu, SquareAndCircleToggleOnlyTheFirstThreeOptions) {
    std::vector<Title_Frame> frames;
    watch_title(frames);
    const i32 t = TITLE_SHOWN + 2;
    tap(t, VK_RIGHT);
    tap(t + 2, VK_RIGHT);
    tap(t + 4, VK_RIGHT); // the file manager option
    tap(t + 6, VK_SQUARE);
    tap(t + 8, VK_CIRCLE);
    tap(t + 10, VK_DOWN); // the configuration option
    tap(t + 12, VK_CIRCLE);
    tap(t + 14, VK_UP); // back to the file manager
    tap(t + 16, VK_LEFT);
    tap(t + 18, VK_LEFT);
    tap(t + 20, VK_LEFT); // option 0
    // Circle: the pressed icon for 7 frames, then the toggle to a championship.
    tap(t + 22, VK_CIRCLE);
    tap(t + 40, VK_TRIANGLE);
    tap(t + 42, VK_LEFT);
    tap(t + 44, VK_CROSS);
    Front_End();
    auto at = [&](i32 flip) -> const Title_Frame& { return frames[flip - 1]; };
    EXPECT_EQ(at(t + 5).ring_x, 223);
    EXPECT_EQ(at(t + 5).line1, "%R%JC%T/File Manager");
    // On options 3 to 7 the two buttons do nothing, not even a sound.
    for (i32 f : {t + 7, t + 8, t + 9, t + 10, t + 12, t + 13, t + 14}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(at(f).beeps + at(f).clicks + at(f).buzzes, 0);
    }
    EXPECT_EQ(at(t + 11).clicks, 1); // the move between them
    EXPECT_EQ(at(t + 11).rings_x, 200);
    EXPECT_EQ(race_type, RACE_TYPE_CHAMPIONSHIP);
    EXPECT_EQ(race_mode, RACE_MODE_WRECKING_RACING);
    EXPECT_EQ(quick_racetype_offset, 1);
    EXPECT_EQ(at(t + 21).ring_x, 31);
    // The toggle frame: beeps, then the pressed icon's frames, and then the new lines and the
    // red cross over the track icon.
    EXPECT_GE(at(t + 23).beeps, 1);
    EXPECT_EQ(at(t + 23).line2, "%R%JC%T/Practice");
    EXPECT_EQ(at(t + 36).line2, "%R%JC%T/Championship");
    EXPECT_EQ(at(t + 36).cross_x, 177);
    EXPECT_EQ(at(t + 21).cross_x, -1000);
    EXPECT_STREQ(player_names[0], "Player 1");
}

struct Runaway {};

TEST_F(Menu, TheIdleDemoWaits1800CountedFramesAfterAToggleAndAgainAfterAStoppedDemo) {
    // The flips that begin and end each demo race (demo_mode set, then cleared), and those at
    // which the title page has turned in.
    std::vector<i32> demo_starts, demo_ends, title_turned_in;
    i32 was = 0;
    on_flip = [&] {
        if (demo_mode && !was) {
            demo_starts.push_back(flips);
            // A button stops the first demo a little into its race, the second at once.
            i32 after = demo_starts.size() == 1 ? 60 : 1;
            script.push_back({flips + after, VK_CROSS, 1});
            script.push_back({flips + after + 1, VK_CROSS, 0});
        }
        if (!demo_mode && was) {
            demo_ends.push_back(flips);
            // Once the title is back from the second: Escape, Left, Return.
            if (demo_ends.size() == 2) {
                tap(flips + 100, VK_TRIANGLE);
                tap(flips + 102, VK_LEFT);
                tap(flips + 104, VK_CROSS);
            }
        }
        was = demo_mode;
        // The title page at its full turn: 15 bounce frames follow.
        if (screen_poly_list == title_polys && slab_angles.vx == 4096)
            title_turned_in.push_back(flips + 15);
        if (flips > 20000) throw Runaway{};
    };
    const i32 t = TITLE_SHOWN + 2;
    // A quick toggle: its beep and the pressed icon's 7 frames are not idle frames.
    tap(t, VK_CIRCLE);
    bool ran = true;
    try {
        Front_End();
    } catch (const Runaway&) {
        ran = false;
    }
    ASSERT_TRUE(ran) << "the title menu did not end: " << demo_starts.size() << " demos began, "
                     << demo_ends.size() << " ended, first at "
                     << (demo_starts.empty() ? -1 : demo_starts[0]) << ", ended "
                     << (demo_ends.empty() ? -1 : demo_ends[0]);
    ASSERT_EQ(demo_starts.size(), 2u);
    ASSERT_EQ(demo_ends.size(), 2u);
    // Flips t + 1 .. t + 7 show the pressed icon; the 1800 counted frames then present 1799
    // flips (the last one starts the demo instead); the slab turns off (8) and the loading page
    // on (23); the demo's first flip follows.
    EXPECT_EQ(demo_starts[0], t + 7 + 1799 + 8 + 23 + 1);
    EXPECT_EQ(race_type, RACE_TYPE_CHAMPIONSHIP) << "the set-up is back after the demo";
    // A demo stopped by a button: once the title has turned back in, 1800 counted frames pass
    // again.
    i32 back = -1;
    for (i32 f : title_turned_in)
        if (f > demo_ends[0] && back < 0) back = f;
    EXPECT_EQ(demo_starts[1], back + 1799 + 8 + 23 + 1);
}

} // namespace

namespace {

using namespace menu_test;

// A resting title frame paints every pixel: after quick toggles and moves nothing of an earlier
// frame (an old title line, a ring left behind) survives into the next picture.
TEST_F(Menu, EachTitleFrameReplacesTheWholePicture) {
    const i32 t = TITLE_SHOWN + 2;
    tap(t, VK_CIRCLE);
    tap(t + 20, VK_CIRCLE);
    tap(t + 40, VK_SQUARE);
    tap(t + 60, VK_DOWN);
    tap(t + 62, VK_DOWN);
    tap(t + 64, VK_RIGHT);
    const i32 mark = t + 70;
    tap(mark + 10, VK_TRIANGLE);
    tap(mark + 12, VK_LEFT);
    tap(mark + 14, VK_CROSS);
    i32 marker = -1, left = -1;
    on_flip = [&] {
        if (flips == mark) {
            // An index this picture does not use, painted over the whole screen.
            i32 count[256] = {};
            for (u8 v : _screenbuffer)
                count[v]++;
            for (i32 v = 255; v >= 0 && marker < 0; v--)
                if (!count[v]) marker = v;
            ASSERT_GE(marker, 0);
            std::memset(_screenbuffer, marker, sizeof _screenbuffer);
        }
        if (flips == mark + 1) {
            left = 0;
            for (u8 v : _screenbuffer)
                left += v == marker;
        }
    };
    Front_End();
    EXPECT_EQ(race_type, RACE_TYPE_CHAMPIONSHIP);
    EXPECT_EQ(left, 0);
}

} // namespace

namespace {

using namespace menu_test;

// Which 20 ms stretches of a music file are heard: those whose loudest sample reaches about
// -50 dB of full scale.
constexpr i32 STRETCH_MS = 20;
std::vector<bool> heard_stretches(const std::string& path) {
    std::vector<bool> heard;
    Media_Audio* a = Media_Audio_Open(path.c_str(), 0);
    if (!a) return heard;
    const i32 per = MIXER_RATE * STRETCH_MS / 1000;
    std::vector<int16_t> chunk(2 * (size_t)per);
    i32 filled = 0, peak = 0;
    for (;;) {
        const int n = Media_Audio_Read(a, chunk.data(), per - filled);
        for (int i = 0; i < 2 * n; i++)
            peak = std::max(peak, std::abs((int)chunk[(size_t)i]));
        filled += n;
        if (n == 0 || filled == per) {
            if (filled > 0) heard.push_back(peak >= 100);
            if (n == 0) break;
            filled = peak = 0;
        }
    }
    Media_Audio_Close(a);
    return heard;
}

// Three minutes on the title page, 20 ms a frame, with the music files of the sample data:
// the title track plays, ends and is started again by the loop check; nowhere is there a
// silence of 13 s or more, and all the silences together are under a tenth of the time. A
// move now and then keeps the demo races away.
TEST_F(Menu, TheTitleMusicPlaysOnWithNoSilenceOf13Seconds) {
    ASSERT_EQ(Race_Music(place, ARENA_DATA_DIR "/music"), "");
    Headless_Clear_Music_Calls();
    constexpr i32 FRAMES = 180 * 1000 / STRETCH_MS;
    for (i32 k = 600; k < FRAMES; k += 600) {
        tap(k, VK_DOWN);
        tap(k + 4, VK_UP);
    }
    tap(FRAMES, VK_TRIANGLE);
    tap(FRAMES + 4, VK_LEFT);
    tap(FRAMES + 8, VK_CROSS);
    std::map<std::string, std::vector<bool>> files;
    i64 silent_from = -1, longest = 0, silent = 0, demos = 0;
    std::string playing;
    on_flip = [&] {
        Headless_Advance(STRETCH_MS);
        const i64 now = Headless_Clock();
        for (const std::string& c : Headless_Music_Calls())
            if (c.rfind("play ", 0) == 0) playing = c.substr(5, c.rfind(' ') - 5);
        bool heard = false;
        if (Host_Music_Playing()) {
            auto f = files.find(playing);
            if (f == files.end()) f = files.emplace(playing, heard_stretches(playing)).first;
            const size_t at = Host_Music_Position() / STRETCH_MS;
            heard = at < f->second.size() && f->second[at];
        }
        if (heard) {
            silent_from = -1;
        } else {
            if (silent_from < 0) silent_from = now - STRETCH_MS;
            longest = std::max(longest, now - silent_from);
            silent += STRETCH_MS;
        }
        demos += demo_mode != 0;
    };
    Front_End();
    EXPECT_EQ(demos, 0);
    EXPECT_GE(flips, FRAMES);
    i32 plays = 0;
    for (const std::string& c : Headless_Music_Calls())
        plays += c == "play music/track13.ogg 0";
    EXPECT_EQ(plays, 2) << "the title track once and its restart";
    EXPECT_LT(longest, 13000);
    EXPECT_LT(silent, FRAMES * STRETCH_MS / 10);
    std::printf("title page: the longest silence %lld ms, %lld ms in all\n", (long long)longest,
                (long long)silent);
}

} // namespace
