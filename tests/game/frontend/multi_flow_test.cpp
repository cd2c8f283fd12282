// The whole front end headless from the title menu with scripted keys and scripted race
// results: a stock car multiplayer season of two named humans, each named on the loading page
// before their turn and the race-over page between turns, quit from the second race-over page;
// then a championship whose file options page offers the league save.
#include "game/frontend/name.h"
#include "game/frontend/title.h"
#include "game/game.h"
#include "game/results/results.h"
#include "game/results/season.h"
#include "tests/game/frontend/menu_fixture.h"
#include "tests/support/season_pad.h"

#include <string>
#include <vector>

namespace {

using namespace menu_test;

// A key of the script, and whether a page turns after it (the next key waits for that).
struct Step {
    u32 vk;
    bool turns;
};
constexpr Step K(u32 vk) {
    return {vk, false};
}
constexpr Step T(u32 vk) {
    return {vk, true};
}
// The keys after it wait for a season's races and the title menu after them.
constexpr Step WAIT_SEASON = {0, false};

std::vector<Step> steps;
size_t next_step;
u32 down;
bool turn_pending;
i32 over_pages;    // race-over pages seen
i32 hubs_seen;     // season status pages seen
bool quit_asked;   // the quit question seen on the championship's page
bool file_checked; // the file options page looked at
bool file_offers_game;
std::vector<std::string> loading_lines;
std::vector<i32> turn_players;
size_t races_before_wait;

void Press(u32 vk) {
    Translate_Keypress(vk, 0);
    down = vk;
}

constexpr const char* QUESTION = "%R%JL%T/Quit Season?";
i32 dialog_step;
bool dialog_opened;
i32 dialogs_answered; // dialogs seen opening on "no" and answered "yes"

// Triangle opens the quit dialog on "no" (its ring at 163), left moves to "yes", cross.
void Quit_Season() {
    switch (dialog_step++) {
    case 0:
        quit_sprites[QUIT_RING].x = -1;
        Press(VK_TRIANGLE);
        break;
    case 1:
        dialog_opened = quit_sprites[QUIT_RING].x == 163;
        Press(VK_LEFT);
        break;
    default:
        dialogs_answered += dialog_opened && quit_sprites[QUIT_RING].x == 134;
        Press(VK_CROSS);
        turn_pending = true;
        dialog_step = 0;
        break;
    }
}

// On the race-over and season pages the player follows the page; elsewhere the script.
void Flow_Flip() {
    if (++flips > 40000) throw Pacer_Runaway{};
    bool settled = season_pad::Settled();
    if (!settled) turn_pending = false;
    if (down) {
        Translate_Keypress(down, (i32)0x80000000);
        down = 0;
        return;
    }
    if (!settled || turn_pending) return;
    if (screen_poly_list == race_over_polys) {
        const Sprite& rings = race_over_sprites[5];
        if (over_pages == 1) {
            Quit_Season();
            return;
        }
        if (rings.x == 262 && rings.y == 190) {
            over_pages++;
            Press(VK_CROSS);
            turn_pending = true;
        } else {
            Press(VK_DOWN);
        }
        return;
    }
    if (screen_poly_list == season_polys) {
        const Sprite& rings = season_sprites[SEASON_RINGS];
        if (race_type == RACE_TYPE_CHAMPIONSHIP) {
            // The file option, then back on the hub, quit the season.
            if (!file_checked) {
                if (rings.x == 89 && rings.y == 152) {
                    Press(VK_CROSS);
                    turn_pending = true;
                } else {
                    Press(VK_DOWN);
                }
            } else {
                if (dialog_step == 1) quit_asked = season_texts[4].text == std::string(QUESTION);
                Quit_Season();
            }
            return;
        }
        if (rings.x == 262 && rings.y == 190) {
            hubs_seen++;
            Press(VK_CROSS);
            turn_pending = true;
        } else {
            Press(VK_DOWN);
        }
        return;
    }
    if (race_type == RACE_TYPE_CHAMPIONSHIP && !file_checked && screen_poly_list &&
        screen_poly_list[0].name == std::string("SAVEGAME")) {
        // The file options: Save Game not crossed out, the ring on it.
        const Screen_Poly* p = screen_poly_list;
        file_offers_game = p[3].sprite->x == -1000 && p[4].sprite->x == 66 && p[4].sprite->y == 94;
        file_checked = true;
        Press(VK_TRIANGLE);
        turn_pending = true;
        return;
    }
    if (next_step < steps.size() && steps[next_step].vk == 0) {
        if (loading_lines.size() == races_before_wait || screen_poly_list != title_polys) return;
        next_step++;
        races_before_wait = loading_lines.size();
    }
    if (next_step < steps.size()) {
        Press(steps[next_step].vk);
        turn_pending = steps[next_step].turns;
        next_step++;
    }
}

// Each turn finishes in car order; the loading page's line is noted first.
i32 Scripted_Race() {
    loading_lines.push_back(race_next_text);
    turn_players.push_back(current_player);
    season_pad::Finish_In_Car_Order();
    return 0;
}

TEST_F(Menu, AMultiplayerSeasonOfTwoIsQuitBetweenTurnsAndAChampionshipThenOffersTheLeagueSave) {
    steps = {// Race type: Stock Car, Multiplayer.
             T(VK_CROSS), K(VK_RIGHT), T(VK_CROSS), K(VK_RIGHT), K(VK_RIGHT), K(VK_RIGHT),
             T(VK_CROSS),
             // Names "A" and "B", an empty third (the end cell is up and left of the first).
             K(VK_CROSS), K(VK_UP), K(VK_LEFT), K(VK_CROSS), K(VK_RIGHT), K(VK_CROSS), K(VK_UP),
             K(VK_LEFT), K(VK_LEFT), K(VK_CROSS), K(VK_UP), K(VK_LEFT), T(VK_CROSS),
             // Down to GO: the season, quit on the second race-over page.
             K(VK_DOWN), K(VK_DOWN), T(VK_CROSS), WAIT_SEASON,
             // Back on GO: up to the race type, Stock Car, Championship, an empty name, GO.
             K(VK_UP), K(VK_LEFT), K(VK_LEFT), K(VK_UP), T(VK_CROSS), K(VK_RIGHT), T(VK_CROSS),
             T(VK_CROSS), K(VK_UP), K(VK_LEFT), T(VK_CROSS), K(VK_DOWN), K(VK_DOWN), T(VK_CROSS),
             WAIT_SEASON,
             // Back on the title after the championship is quit: the quit dialog, yes.
             K(VK_TRIANGLE), K(VK_LEFT), K(VK_CROSS)};
    next_step = 0;
    down = 0;
    turn_pending = false;
    over_pages = hubs_seen = 0;
    quit_asked = file_checked = file_offers_game = dialog_opened = false;
    dialog_step = dialogs_answered = 0;
    loading_lines.clear();
    turn_players.clear();
    races_before_wait = 0;
    season_pad::Reset();
    // As an earlier multiplayer season's verdict leaves it.
    disable_save_game = 1;
    race_stand_in = Scripted_Race;
    Headless_Set_Flip_Hook(Flow_Flip);

    Front_End();

    race_stand_in = nullptr;
    quit_sprites[QUIT_RING].x = 163; // as the dialog opens, for the tests that follow
    if (down) Translate_Keypress(down, (i32)0x80000000);
    EXPECT_EQ(next_step, steps.size());
    // The championship's empty name is the first player's default; the second keeps "B".
    EXPECT_STREQ(player_names[0], "Player 1");
    EXPECT_STREQ(player_names[1], "B");
    // Race 1: A, then B; race 2: A, and the season quit before B's turn; then the
    // championship's first race.
    ASSERT_EQ(loading_lines.size(), 4u);
    EXPECT_EQ(loading_lines[0], "%R%JC%T/A to race next !");
    EXPECT_EQ(loading_lines[1], "%R%JC%T/B to race next !");
    EXPECT_EQ(loading_lines[2], "%R%JC%T/A to race next !");
    EXPECT_EQ(loading_lines[3], "");
    EXPECT_EQ(turn_players, (std::vector<i32>{0, 1, 0, 0}));
    EXPECT_EQ(over_pages, 1);
    EXPECT_EQ(hubs_seen, 1);
    EXPECT_TRUE(quit_asked);
    EXPECT_EQ(dialogs_answered, 2);
    EXPECT_TRUE(file_checked);
    EXPECT_TRUE(file_offers_game);
    EXPECT_EQ(disable_save_game, 0);
    EXPECT_EQ(race_type, RACE_TYPE_CHAMPIONSHIP);
    EXPECT_EQ(num_players, 1);
}

} // namespace
