// The whole front end headless from the title menu with scripted keys and scripted race
// results: a stock car championship chosen, named and started, won through its first season,
// and the circuit it unlocks chosen for a practice.
#include "game/frontend/select.h"
#include "game/frontend/title.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/results/season.h"
#include "tests/game/frontend/menu_fixture.h"
#include "tests/support/season_pad.h"

#include <string>

namespace {

using namespace menu_test;

// Keys tapped one after another on the menu pages, each once the slab has settled and, after a
// cross, once the page it leads to has turned in. On a hub page of the season the player goes
// down to the last option and chooses it, noting the page's title and last option.
std::vector<u32> keys;
constexpr u32 WAIT_SEASON = 0; // the keys after it wait for the season's end and the title
bool season_over;
size_t next_key;
bool key_down, turn_pending;
void (*after_key)(size_t k);

struct Hub_Seen {
    std::string title, last_option;
    i32 season, race;
};
std::vector<Hub_Seen> hubs;

void Press(u32 vk) {
    Translate_Keypress(vk, 0);
}
void Release(u32 vk) {
    Translate_Keypress(vk, (i32)0x80000000);
}

void Flow_Flip() {
    bool settled = season_pad::Settled();
    if (!settled) turn_pending = false;
    if (season_pad::held) {
        Release(season_pad::held);
        season_pad::held = 0;
        return;
    }
    if (key_down) {
        u32 vk = keys[next_key];
        Release(vk);
        key_down = false;
        turn_pending = vk == VK_CROSS;
        if (after_key) after_key(next_key);
        next_key++;
        return;
    }
    if (!settled || turn_pending) return;
    if (screen_poly_list == season_polys) {
        const Sprite& rings = season_sprites[SEASON_RINGS];
        bool on_last = rings.x == 262 && rings.y == 190;
        if (on_last) {
            hubs.push_back(
                {season_texts[0].text, season_texts[2].text, current_season, current_race});
            turn_pending = true;
        }
        season_pad::held = on_last ? VK_CROSS : VK_DOWN;
        Press(season_pad::held);
        return;
    }
    if (next_key < keys.size() && keys[next_key] == WAIT_SEASON) {
        if (!season_over || screen_poly_list != title_polys) return;
        next_key++;
    }
    if (next_key < keys.size()) {
        Press(keys[next_key]);
        key_down = true;
    }
}

i32 races_run;
std::vector<i32> race_levels;

// The human wins every race of the first season; the first race of the next is abandoned.
i32 Human_Wins_Season_One() {
    race_levels.push_back(current_level);
    if (current_season == 1) {
        season_over = true;
        return 1;
    }
    races_run++;
    season_pad::Finish_In_Car_Order();
    return 0;
}

// What the track page showed after the key at this index of the script.
i32 track_key = -1, track_shown = -1, lock_shown = -1;
void Note_Track(size_t k) {
    if ((i32)k != track_key) return;
    track_shown = race_track;
    lock_shown = track_locked;
}

TEST_F(Menu, AStockCarChampionshipFromTheTitleMenuUnlocksBlackSailValleyForAPractice) {
    keys = {// Race type: Stock Car, Championship, an empty name (up and left to the end cell),
            // back on the title menu.
            VK_CROSS, VK_RIGHT, VK_CROSS, VK_CROSS, VK_UP, VK_LEFT, VK_CROSS,
            // Down to GO: the season.
            VK_DOWN, VK_DOWN, VK_CROSS, WAIT_SEASON,
            // Back on GO after the season: up to the race type, Stock Car, Practice.
            VK_UP, VK_LEFT, VK_LEFT, VK_UP, VK_CROSS, VK_RIGHT, VK_CROSS, VK_RIGHT, VK_CROSS,
            // The track page: four steps right to Black Sail Valley, accepted.
            VK_RIGHT, VK_RIGHT, VK_CROSS, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_CROSS,
            // Quit: the dialog, yes.
            VK_TRIANGLE, VK_LEFT, VK_CROSS};
    track_key = 26; // the fourth step right
    next_key = 0;
    key_down = turn_pending = season_over = false;
    after_key = Note_Track;
    hubs.clear();
    race_levels.clear();
    races_run = 0;
    season_pad::Reset();
    playable_tracks = 4;
    playable_bowls = 1;
    race_stand_in = Human_Wins_Season_One;
    Headless_Set_Flip_Hook(Flow_Flip);

    Front_End();

    race_stand_in = nullptr;
    // Every key reached its page; the last, "yes", ends the menus before it is let go.
    EXPECT_EQ(next_key, keys.size() - 1);
    EXPECT_TRUE(key_down);
    Release(VK_CROSS);
    EXPECT_EQ(races_run, 4);
    ASSERT_EQ(race_levels.size(), 5u);
    for (i32 r = 0; r < 4; r++)
        EXPECT_EQ(race_levels[r], seasons[0][r]);
    EXPECT_EQ(race_levels[4], seasons[1][0]); // season 2 opens on the fifth circuit
    ASSERT_EQ(hubs.size(), 4u);
    for (i32 k = 0; k < 3; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(hubs[k].title, "%R%JL%T/Race Over");
        EXPECT_EQ(hubs[k].last_option, "%R%JC%T/Next Race");
        EXPECT_EQ(hubs[k].race, k + 1);
    }
    EXPECT_EQ(hubs[3].title, "%R%JL%T/Promoted");
    EXPECT_EQ(hubs[3].last_option, "%R%JC%T/Next Season");
    EXPECT_EQ(playable_tracks, 5);
    EXPECT_EQ(playable_bowls, 2);
    EXPECT_EQ(track_shown, 4);
    EXPECT_EQ(lock_shown, 0);
    EXPECT_EQ(race_type, RACE_TYPE_PRACTICE);
    EXPECT_EQ(race_mode, RACE_MODE_STOCK_CAR);
    EXPECT_EQ(race_track, 4);
    EXPECT_STREQ(track_names[race_track], "Black Sail Valley");
    playable_tracks = 4;
    playable_bowls = 1;
}

} // namespace
