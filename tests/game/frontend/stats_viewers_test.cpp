// The statistics viewers, the fastest laps, the information page and the credits, driven
// headless with paced keys; and the same pages reached from the title menu, with a few pixels
// of each page checked in the presented picture.
#include "game/frontend/credits.h"
#include "game/frontend/fastlaps.h"
#include "game/frontend/info.h"
#include "game/results/results.h"
#include "game/results/season.h"
#include "game/stats/champ.h"
#include "game/stats/driver.h"
#include "game/stats/track.h"
#include "engine/graphics/sprite.h"
#include "tests/game/frontend/menu_fixture.h"
#include "tools/mkdata/canvas.h"
#include "tools/mkdata/stats_art.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

using namespace menu_test;

struct Stats_Pages : Menu {
    void SetUp() override {
        Menu::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        Menu::TearDown();
    }
    static void Reset() {
        std::memset(season_statistics, 0, sizeof season_statistics);
        current_recording_season = actual_season_number = stats_recorded = 0;
        std::memcpy(fastest_laps, initial_fastest_laps, sizeof fastest_laps);
        champ_stats_season = driver_stats_driver = track_stats_track = best_laps_circuit = 0;
    }
};

// Two seasons recorded: the names of season 1 and season 2 differ for every index.
void Two_Seasons() {
    Start_New_Season_Stats();
    for (i32 season = 0; season < 2; season++) {
        if (season) Start_Next_Season_Stats();
        Season_Statistic& s = season_statistics[current_recording_season];
        for (i32 d = 0; d < STAT_DRIVERS; d++) {
            std::snprintf(s.drivers[d].name, STAT_NAME_BYTES, "S%u Driver %u",
                          (unsigned)(u8)(season + 1), (unsigned)(u8)d);
            s.drivers[d].wins = (i8)(d + season);
            s.drivers[d].kills = (i8)(10 * season + 1);
            s.drivers[d].wrecks = (i16)(season + 2);
            std::snprintf(s.final_table[d], STAT_NAME_BYTES, "S%u Place %u",
                          (unsigned)(u8)(season + 1), (unsigned)(u8)(d + 1));
        }
        for (i32 t = 0; t < STAT_TRACKS; t++) {
            std::snprintf(s.tracks[t].winner, STAT_NAME_BYTES, "S%u Win %u",
                          (unsigned)(u8)(season + 1), (unsigned)(u8)t);
            s.tracks[t].kills = (i16)(100 + t);
            s.tracks[t].wrecks = (i16)(season * 5);
        }
    }
}

// The underline's length names the page on the board: every page of these has its own.
constexpr i32 PAGE_SELECT = 122, PAGE_INFO = 144, PAGE_DRIVER = 152, PAGE_TRACK = 146,
              PAGE_CHAMP = 159, PAGE_LAPS = 162, PAGE_CREDITS = 91;
i32 page_on_board() {
    return screen_line_list && screen_line_list[0].slot >= 0 ? screen_line_list[0].length : -1;
}

TEST_F(Stats_Pages, WithTwoSeasonsTheViewersShowTwoSeasonsAndThreeBlankRows) {
    Two_Seasons();
    // A page kept from a run with more seasons is brought back to the last one in use.
    champ_stats_season = 4;
    std::vector<std::string> lines;
    Pacer pacer;
    pacer.keys = {VK_LEFT, VK_LEFT, VK_RIGHT, VK_RIGHT, VK_TRIANGLE};
    pacer.snap = [&] {
        if (lines.empty() || lines.back() != champ_season_line) lines.push_back(champ_season_line);
    };
    pacer.install();
    EXPECT_EQ(View_Champ_Stats(), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"%R%JL%T/Season 2", "%R%JL%T/Season 1",
                                               "%R%JL%T/Season 2"}));
    EXPECT_EQ(champ_stats_season, 1);
    EXPECT_STREQ(champ_name_cells[0], "%R%JL%T/S2 Place 1");
    EXPECT_STREQ(champ_name_cells[19], "%R%JL%T/S2 Place 20");

    driver_stats_driver = 3;
    Show_Driver_Stats();
    const char* driver_rows[2][4] = {{"%R%JL%T/1", "%R%JL%T/3", "%R%JL%T/1", "%R%JL%T/2"},
                                     {"%R%JL%T/2", "%R%JL%T/4", "%R%JL%T/11", "%R%JL%T/3"}};
    track_stats_track = 9;
    Show_Track_Stats();
    const char* track_rows[2][4] = {{"%R%JC%T/1", "%R%JL%T/S1 Win 9", "%R%JL%T/109", "%R%JL%T/0"},
                                    {"%R%JC%T/2", "%R%JL%T/S2 Win 9", "%R%JL%T/109", "%R%JL%T/5"}};
    for (i32 r = 0; r < STATS_ROWS; r++)
        for (i32 c = 0; c < 4; c++) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            EXPECT_STREQ(driver_row_cells[r][c], r < 2 ? driver_rows[r][c] : "");
            EXPECT_STREQ(track_row_cells[r][c], r < 2 ? track_rows[r][c] : "");
        }
}

TEST_F(Stats_Pages, TheDriverViewerKeepsItsDriverAndTheTrackViewerStartsOnTheFirstTrack) {
    Two_Seasons();
    Pacer pacer;
    for (i32 k = 0; k < 7; k++)
        pacer.keys.push_back(VK_RIGHT);
    pacer.keys.push_back(VK_TRIANGLE);
    pacer.install();
    EXPECT_EQ(View_Driver_Stats(), 0);
    EXPECT_EQ(driver_stats_driver, 7);

    // Opened again: driver 7 from the first frame, named as the oldest season holds it.
    std::string first_name, first_portrait, first_car;
    pacer = Pacer{};
    pacer.keys = {VK_TRIANGLE};
    pacer.snap = [&] {
        if (first_name.empty() && slab_angles.vx == 0) {
            first_name = driver_name_cell;
            first_portrait = driver_portrait_name;
            first_car = driver_car_cell;
        }
    };
    pacer.install();
    View_Driver_Stats();
    EXPECT_EQ(first_portrait, "DRIVER7");
    EXPECT_EQ(first_name, "%R%JL%T/S1 Driver 7");
    EXPECT_EQ(first_car, "%R%JC%T/Car 40");

    // Left from driver 0 goes round to driver 19.
    driver_stats_driver = 0;
    pacer = Pacer{};
    pacer.keys = {VK_LEFT, VK_TRIANGLE};
    pacer.install();
    View_Driver_Stats();
    EXPECT_EQ(driver_stats_driver, 19);
    EXPECT_STREQ(driver_car_cell, "%R%JC%T/Car 99");

    pacer = Pacer{};
    pacer.keys = {VK_LEFT, VK_LEFT, VK_TRIANGLE};
    pacer.install();
    View_Track_Stats();
    EXPECT_EQ(track_stats_track, 9);
    std::string opened;
    pacer = Pacer{};
    pacer.keys = {VK_TRIANGLE};
    pacer.snap = [&] {
        if (opened.empty() && slab_angles.vx == 0) opened = track_row_cells[0][1];
    };
    pacer.install();
    View_Track_Stats();
    EXPECT_EQ(track_stats_track, 0);
    EXPECT_EQ(opened, "%R%JL%T/S1 Win 0");
}

TEST(FastestLaps, HundredthsAreTheFractionTimes100Truncated) {
    const struct {
        u16 fraction;
        i32 hundredths;
    } cases[] = {{0, 0}, {655, 0}, {656, 1}, {32768, 50}, {65535, 99}};
    for (const auto& c : cases)
        EXPECT_EQ(Lap_Hundredths(c.fraction), c.hundredths) << c.fraction;

    Lap_Record kept[LAP_CIRCUITS][LAP_RECORDS];
    std::memcpy(kept, fastest_laps, sizeof kept);
    fastest_laps[2][0] = {"ZED", 0, 25, 65535};
    fastest_laps[2][4] = {"ANONYMOUS", 1, 2, 32768};
    best_laps_circuit = 2;
    Show_Best_Laps();
    EXPECT_STREQ(best_lap_time_cells[0], "%R%JL%T/0:25:99");
    EXPECT_STREQ(best_lap_name_cells[0], "%R%JL%T/ZED");
    EXPECT_STREQ(best_lap_time_cells[1], "%R%JL%T/0:51:00");
    EXPECT_STREQ(best_lap_time_cells[4], "%R%JL%T/1:02:50");
    std::memcpy(fastest_laps, kept, sizeof kept);
    best_laps_circuit = 0;
}

TEST_F(Stats_Pages, TheStatisticsAreLockedBeforeAChampionship) {
    struct Frame {
        i32 n;
        std::string caption;
        i32 cross_x, cross_y;
    };
    for (i32 recorded = 0; recorded < 2; recorded++) {
        SCOPED_TRACE(recorded);
        stats_recorded = recorded;
        std::vector<Frame> frames;
        Pacer pacer;
        pacer.keys = {VK_LEFT, VK_LEFT, VK_RIGHT, VK_TRIANGLE};
        pacer.snap = [&] {
            if (slab_angles.vx == 0 && page_on_board() == PAGE_INFO)
                frames.push_back({info_page.page.n, info_page.texts[2].text,
                                  info_page.sprites[ROW_MARKER].x,
                                  info_page.sprites[ROW_MARKER].y});
        };
        pacer.install();
        EXPECT_EQ(Show_Information(), 0);
        ASSERT_FALSE(frames.empty());
        const Frame& first = frames.front();
        EXPECT_EQ(first.n, recorded ? 0 : 1);
        EXPECT_EQ(first.caption, recorded ? "%R%JC%T/View Statistics" : "%R%JC%T/View Lap Times");
        EXPECT_EQ(first.cross_x, recorded ? -1000 : 51);
        EXPECT_EQ(first.cross_y, recorded ? -1000 : 112);
        // Left never reaches the statistics while they are locked.
        i32 lowest = 2;
        for (const Frame& f : frames)
            lowest = std::min(lowest, f.n);
        EXPECT_EQ(lowest, recorded ? 0 : 1);
        EXPECT_EQ(frames.back().n, recorded ? 1 : 2);
    }
}

TEST_F(Stats_Pages, TheCreditsLeftAloneShowEachPageFor300FramesAndEnd) {
    // (page, countdown) of every frame of the roll; the turns show no countdown.
    credits_page = credits_countdown = 0;
    std::vector<std::pair<i32, i32>> frames;
    on_flip = [&] {
        if (credits_countdown > 0) frames.push_back({credits_page, credits_countdown});
        if (flips > 3000) throw Pacer_Runaway{};
    };
    EXPECT_EQ(View_Credits(), 0);
    ASSERT_EQ(frames.size(), (size_t)CREDITS_PAGES * CREDITS_FRAMES);
    for (size_t i = 0; i < frames.size(); i++) {
        EXPECT_EQ(frames[i].first, (i32)i / CREDITS_FRAMES) << i;
        EXPECT_EQ(frames[i].second, CREDITS_FRAMES - (i32)i % CREDITS_FRAMES) << i;
    }
    EXPECT_EQ(slab_angles.vx, 1024);
}

TEST_F(Stats_Pages, UpOnTheFirstCreditsPageAndDownOnTheLastStayAndRestartTheCount) {
    // The page and the countdown of the frame drawn after each tap was read.
    std::vector<std::pair<i32, i32>> after_taps;
    Pacer pacer;
    pacer.keys = {VK_UP, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_TRIANGLE};
    size_t taps_read = 0;
    pacer.snap = [&] {
        if (pacer.next != taps_read) after_taps.push_back({credits_page, credits_countdown});
        taps_read = pacer.next;
    };
    pacer.install();
    EXPECT_EQ(View_Credits(), 0);
    ASSERT_EQ(after_taps.size(), 7u);
    after_taps.pop_back(); // triangle
    const i32 pages[6] = {0, 1, 2, 3, 4, 4};
    for (size_t k = 0; k < 6; k++) {
        EXPECT_EQ(after_taps[k].first, pages[k]) << k;
        EXPECT_EQ(after_taps[k].second, CREDITS_FRAMES) << k;
    }
}

// ---- The pages from the title menu, and their pixels ----

// The statistics set, in the season screens' sprites as in the front end's.
void Expect_Statistics_Sprites() {
    std::vector<std::string> names = {"VIEWDRIV", "VIEWDRIP", "VIEWTRAK", "VIEWTRAP", "VIEWCHAM",
                                      "VIEWCHAP", "IVIEWSTA", "STATS",    "STATSP"};
    for (i32 d = 0; d < STAT_DRIVERS; d++)
        names.push_back("DRIVER" + std::to_string(d));
    for (const std::string& n : names)
        EXPECT_NE(Search_For_Sprite(n.c_str()), nullptr) << n;
}

// The presented picture, and the pixel at a page point of the flat slab.
struct Picture {
    std::vector<u8> pixels;
    i32 width = 0;
    u8 at(i32 page_x, i32 page_y) const {
        return pixels[(size_t)(S * (page_y - 8) + S / 2) * width + S * page_x + S / 2];
    }
    // Pixels of either index inside a page rectangle.
    i32 count(i32 x, i32 y, i32 w, i32 h, u8 index, u8 other) const {
        i32 n = 0;
        for (i32 v = S * (y - 8); v < S * (y - 8 + h); v++)
            for (i32 u = S * x; u < S * (x + w); u++) {
                u8 p = pixels[(size_t)v * width + u];
                n += p == index || p == other;
            }
        return n;
    }
};

TEST_F(Stats_Pages, TheViewersAreReachedFromTheTitlesInformationPageAndDraw) {
    Two_Seasons();
    Pacer pacer;
    pacer.keys = {
        VK_DOWN,     VK_RIGHT,    VK_CROSS,    // title: to Information
        VK_CROSS,    VK_CROSS,                 // information: statistics; selection: driver
        VK_RIGHT,    VK_TRIANGLE,              // driver 1, back
        VK_RIGHT,    VK_CROSS,    VK_TRIANGLE, // track viewer
        VK_RIGHT,    VK_CROSS,    VK_LEFT,     VK_TRIANGLE, // championship viewer, season 1
        VK_TRIANGLE,                                        // back to the information page
        VK_RIGHT,    VK_CROSS,    VK_TRIANGLE,              // fastest laps
        VK_RIGHT,    VK_CROSS,    VK_TRIANGLE,              // credits
        VK_TRIANGLE,                                        // back to the title
        VK_TRIANGLE, VK_LEFT,     VK_CROSS,                 // quit: yes
    };
    std::map<i32, Picture> seen; // by page, once it has stood flat for a while
    i32 flat = 0;
    pacer.snap = [&] {
        flat = slab_angles.vx == 0 ? flat + 1 : 0;
        i32 page = page_on_board();
        if (flat == 20 && !seen.count(page)) {
            const Headless_Frame& f = Headless_Presented();
            seen[page] = {f.pixels, f.width};
        }
    };
    pacer.install();
    Front_End();
    EXPECT_EQ(pacer.next, pacer.keys.size());
    Expect_Statistics_Sprites();
    for (const char* n : {"FASTLAP", "FASTLAPP", "CREDITS", "CREDITSP", "IFASTLAP", "REDCROSS"})
        EXPECT_NE(Search_For_Sprite(n), nullptr) << n;
    EXPECT_EQ(driver_stats_driver, 1);
    EXPECT_EQ(champ_stats_season, 0);
    for (i32 page :
         {PAGE_INFO, PAGE_SELECT, PAGE_DRIVER, PAGE_TRACK, PAGE_CHAMP, PAGE_LAPS, PAGE_CREDITS})
        ASSERT_TRUE(seen.count(page)) << "page " << page << " never stood on the board";

    const Palette pal = Palette_Standard();
    Canvas ink(pal, "", 1, 1);
    // The inks of the fonts: white, and the light blue of the table headings.
    const u8 white = (u8)Palette_Nearest(pal, 248, 248, 248);
    const u8 blue = (u8)Palette_Nearest(pal, 152, 216, 248);
    // Icons off the ring: their face colour a few texels inside.
    EXPECT_EQ(seen[PAGE_SELECT].at(224 + 6, 96 + 20), ink.ink(200, 168, 40)); // VIEWCHAM
    EXPECT_EQ(seen[PAGE_INFO].at(128 + 6, 96 + 20), ink.ink(40, 152, 168));   // FASTLAP
    EXPECT_EQ(seen[PAGE_LAPS].at(16 + 5, 24 + 5), ink.ink(40, 56, 104));      // IFASTLAP
    // The portrait of driver 0 where its texels are alike all around.
    Texture_Image face = Face_Picture(pal, "DRIVER0", 128, 112, 0, true);
    i32 checked = 0;
    for (i32 v = 4; v < face.h - 4; v += 9)
        for (i32 u = 4; u < face.w - 4; u += 9) {
            u8 t = face.pixels[(size_t)v * face.w + u];
            bool alike = t != 0;
            for (i32 dv = -2; dv <= 2; dv++)
                for (i32 du = -2; du <= 2; du++)
                    alike = alike && face.pixels[(size_t)(v + dv) * face.w + u + du] == t;
            if (!alike) continue;
            EXPECT_EQ(seen[PAGE_DRIVER].at(16 + u, 72 + v), t) << u << ", " << v;
            checked++;
        }
    EXPECT_GT(checked, 20);
    // Every viewer prints its table inside its panel, the credits their names.
    const struct {
        i32 page, x, y, w, h;
    } panels[] = {{PAGE_DRIVER, 150, 100, 132, 81},
                  {PAGE_TRACK, 50, 90, 218, 81},
                  {PAGE_CHAMP, 18, 86, 282, 120},
                  {PAGE_LAPS, 40, 90, 232, 95},
                  {PAGE_CREDITS, 40, 70, 240, 140}};
    for (const auto& p : panels)
        EXPECT_GT(seen[p.page].count(p.x, p.y, p.w, p.h, white, blue), 100 * S * S) << p.page;
}

TEST_F(Stats_Pages, TheSeasonPagesStatisticsOptionOpensTheSelectionPage) {
    Init_Results();
    Expect_Statistics_Sprites();
    race_type = RACE_TYPE_CHAMPIONSHIP;
    Two_Seasons();
    Pacer pacer;
    // Down to the file options, right to the statistics, in and out; then down to the next
    // race.
    pacer.keys = {VK_DOWN, VK_RIGHT, VK_CROSS, VK_TRIANGLE, VK_DOWN, VK_CROSS};
    std::vector<i32> pages;
    pacer.snap = [&] {
        i32 page = page_on_board();
        if (slab_angles.vx == 0 && (pages.empty() || pages.back() != page)) pages.push_back(page);
    };
    pacer.install();
    EXPECT_EQ(Display_Season_Status(), 1);
    EXPECT_NE(std::find(pages.begin(), pages.end(), PAGE_SELECT), pages.end());
    Init_Front_End();
}

} // namespace
