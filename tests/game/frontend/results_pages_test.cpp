// The post-race pages: the results start-up, practice-over, race-over with its quit dialog, the
// file options and the results table, on the headless host with paced keys.
#include "engine/graphics/sprite.h"
#include "game/frontend/title.h"
#include "game/results/results.h"
#include "tests/game/frontend/menu_fixture.h"

#include <cstring>
#include <string>

namespace {

using namespace menu_test;

TEST_F(Menu, TheResultsStartUpRunsOnLevelFifteenWithItsSpritesAndTheSlab) {
    restart_cd_audio = 0;
    Init_Results();
    EXPECT_EQ(current_level, LEVEL_RESULTS);
    EXPECT_EQ(restart_cd_audio, 1);
    EXPECT_NE(Search_For_Sprite("SAVEGAME"), nullptr);
    EXPECT_NE(Search_For_Sprite("IRESULTS"), nullptr);
    EXPECT_NE(title_prims[0], nullptr);
    // The season pages draw on it.
    Setup_Screen_Polys(race_over_polys);
    Option_Draw_Frame();
    EXPECT_FALSE(linked_packets().empty());
}

TEST_F(Menu, PracticeOverIgnoresTriangleAndOnlyQuitLeaves) {
    Pacer pace;
    pace.keys = {VK_TRIANGLE, VK_RIGHT, VK_TRIANGLE, VK_DOWN, VK_TRIANGLE, VK_CROSS};
    std::vector<i32> rings_x; // RINGS is on the page at the third option only
    pace.snap = [&] { rings_x.push_back(race_over_sprites[5].x); };
    pace.install();
    EXPECT_EQ(Practice_Over(), 1);
    EXPECT_EQ(pace.next, pace.keys.size()) << "every key was used";
    ASSERT_FALSE(rings_x.empty());
    EXPECT_EQ(rings_x.back(), 262) << "left from Quit";
}

TEST_F(Menu, QuitSeasonBetweenTurnsAsksAndYesEndsTheLoopOnTheLoadingPage) {
    struct Case {
        std::vector<u32> keys;
        i32 result;
    };
    const Case cases[] = {
        // No (preselected), then on to the next race.
        {{VK_TRIANGLE, VK_CROSS, VK_DOWN, VK_CROSS}, 1},
        // Yes.
        {{VK_TRIANGLE, VK_LEFT, VK_CROSS}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        current_level = 7;
        Pacer pace;
        pace.keys = c.keys;
        i32 dialog_frames = 0;
        pace.snap = [&] { dialog_frames += quit_sprites[QUIT_RING].x == 134; };
        pace.install();
        EXPECT_EQ(Race_Over(), c.result);
        EXPECT_EQ(pace.next, c.keys.size());
        EXPECT_EQ(dialog_frames > 0, c.result == 0) << "yes chosen in the dialog";
        if (c.result == 0) {
            EXPECT_EQ(current_level, 0);
            EXPECT_EQ(slab_angles.vx, 0) << "the loading page turned in";
        }
    }
}

TEST_F(Menu, TheFileOptionsRefuseTheGameSaveWhileTheFlagIsSet) {
    struct Case {
        i32 flag;
        std::vector<u32> keys;
        std::vector<i32> rings; // the ring's x after each key but the last
        i32 cross_x;
    };
    const Case cases[] = {
        {1, {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_TRIANGLE}, {192, 192, 192, 192}, 83},
        {0, {VK_RIGHT, VK_LEFT, VK_UP, VK_DOWN, VK_TRIANGLE}, {192, 66, 66, 66}, -1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        disable_save_game = c.flag;
        Pacer pace;
        pace.keys = c.keys;
        std::vector<i32> after;
        size_t used = 0;
        i32 first_ring = 0, cross_x = 0;
        pace.snap = [&] {
            if (!screen_poly_list || slab_angles.vx != 0) return;
            i32 ring = screen_poly_list[4].sprite->x;
            if (!first_ring) first_ring = ring;
            cross_x = screen_poly_list[3].sprite->x;
            if (pace.next != used) after.push_back(ring), used = pace.next;
        };
        pace.install();
        EXPECT_EQ(Save_Game(), 0);
        EXPECT_EQ(first_ring, c.flag ? 192 : 66) << "the page opens on the first reachable option";
        EXPECT_EQ(cross_x, c.cross_x);
        ASSERT_GE(after.size(), c.rings.size());
        for (size_t i = 0; i < c.rings.size(); i++)
            EXPECT_EQ(after[i], c.rings[i]) << "after key " << i;
    }
    disable_save_game = 0;
}

TEST(ResultsTable, EveryDriverShowsAtTheRowOfItsRankInBoundedCells) {
    std::memset(champ_info, 0, sizeof champ_info);
    for (i32 d = 0; d < MAX_CARS; d++) {
        std::snprintf(champ_info[d].name, sizeof champ_info[d].name, "D%d", (int)d);
        champ_info[d].last_rank = (u16)(MAX_CARS - d);
        champ_info[d].last_points = (u16)(d < 10 ? 0 : d);
    }
    // The longest name (no end mark in its field) and the most points a record holds.
    std::memcpy(champ_info[19].name, "ABCDEFGHIJKLMNOP", 16);
    champ_info[19].last_points = 65535;
    // A rank from a bad save shows nowhere.
    champ_info[5].last_rank = 21;
    champ_info[4].last_rank = 0;
    Show_Results_Table();
    EXPECT_STREQ(results_name_cells[0], "%R%JL%T/ABCDEFGHIJKLMNOP");
    EXPECT_STREQ(results_points_cells[0], "%R%JL%T/65535");
    EXPECT_STREQ(results_name_cells[19], "%R%JL%T/D0") << "unscored, still listed";
    EXPECT_STREQ(results_points_cells[19], "%R%JL%T/0");
    EXPECT_STREQ(results_name_cells[MAX_CARS - 6 - 1], "%R%JL%T/D6");
    // Row 15 belonged to D5, whose rank is off the table: its cells are empty.
    EXPECT_STREQ(results_name_cells[MAX_CARS - 5 - 1], "");
    // The texts: title, shadow, six headers, then label, name and points by row.
    EXPECT_STREQ(results_texts[2 + 6].text, "%R%JL%T/1");
    EXPECT_EQ(results_texts[2 + 6 + 1].x, -114);
    EXPECT_EQ(results_texts[2 + 6 + 3 * 10].x, 4) << "row 11 opens the right column";
    EXPECT_EQ(results_texts[2 + 6 + 3 * 10].y, -22);
    EXPECT_EQ(results_texts[2 + 6 + 3 * 19 + 2].y, -22 + 90);
    EXPECT_EQ(results_texts[2 + 6 + 3 * 20].text, nullptr);
    std::memset(champ_info, 0, sizeof champ_info);
}

} // namespace
