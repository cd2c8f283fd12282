// The front end's pages as the player sees them: the whole front end run headless from the
// title with a scripted pad and scripted race results, each page's screen compared with a
// stored picture a fixed number of frames after it has turned in and settled.
//
// A test is one run through the game; its table's rows follow each other, each row's keys
// leading from the page of the row before to the page it pictures.
#include "game/card/card.h"
#include "game/frontend/name.h"
#include "game/frontend/pad.h"
#include "game/frontend/title.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/results/results.h"
#include "game/results/season.h"
#include "game/secret/secret.h"
#include "tests/game/card/card_pad.h"
#include "tests/game/frontend/menu_fixture.h"
#include "tests/support/golden_screen.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace menu_test;

// Script tokens besides the virtual keys: on a season hub page, the practice-over or the
// race-over page, down to the last option and cross ("Next Race", "Next Season", ...).
constexpr u32 LAST = 0x1000;
// A key sent as the window's key message, so that the host's key state follows it too (the key
// page reads that state).
constexpr u32 HOST = 0x2000;
// A row's frame: the picture is taken as the next race starts, over the loading page.
constexpr i32 AT_RACE = -1;
// Flat frames after a key before the next key is pressed or the picture is taken.
constexpr i32 SETTLE = 30;

struct Shot {
    std::vector<u32> keys; // from the page of the row before
    i32 frame;             // flat frames after the last key; AT_RACE
    const char* golden;
};

struct Done {};
struct Runaway {};

const std::vector<Shot>* rows;
size_t row, next_key;
i32 quiet, races;
u32 release;
// The human's finishing place in each season's races, by current_season.
std::vector<i32> human_place;

const std::string here = std::filesystem::path(__FILE__).parent_path().string();

void take(const Shot& s) {
    SCOPED_TRACE(s.golden);
    Expect_Screen_Matches_Golden(here, s.golden);
    next_key = 0;
    if (++row == rows->size()) throw Done{};
}

bool on_last_option() {
    const Sprite* ring = screen_poly_list == race_over_polys ? &race_over_sprites[5]
                         : screen_poly_list == season_polys  ? &season_sprites[SEASON_RINGS]
                                                             : nullptr;
    return ring && ring->x == 262 && ring->y == 190;
}

void press(u32 vk, i32 down) {
    if (vk & HOST)
        Headless_Push_Key(vk & 0xFF, down);
    else
        key(vk, down);
}

// Keys for the name page, from its first cell: characters typed, each reached the short way
// round the grid, and the name accepted on the end cell.
struct Typist {
    std::vector<u32> keys;
    i32 row = 0, column = 0;
    void walk(i32 to_row, i32 to_column) {
        constexpr i32 C = NAME_GRID_COLUMNS, R = NAME_GRID_ROWS;
        i32 right = (to_column - column + C) % C, down = (to_row - row + R) % R;
        card_pad::repeat(keys, right <= C / 2 ? VK_RIGHT : VK_LEFT,
                         right <= C / 2 ? right : C - right);
        card_pad::repeat(keys, down <= R / 2 ? VK_DOWN : VK_UP, down <= R / 2 ? down : R - down);
        row = to_row, column = to_column;
        keys.push_back(VK_CROSS);
    }
    Typist& type(const char* name) {
        for (const char* c = name; *c; c++)
            for (i32 r = 0; r < NAME_GRID_ROWS; r++)
                for (i32 k = 0; k < NAME_GRID_COLUMNS; k++)
                    if (name_grid[r][k] == *c) walk(r, k);
        return *this;
    }
    // The next name starts again on the first cell.
    Typist& accept() {
        walk(NAME_GRID_ROWS - 1, NAME_GRID_COLUMNS - 1);
        row = column = 0;
        return *this;
    }
};

std::vector<u32> operator+(std::vector<u32> a, const std::vector<u32>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void Golden_Flip() {
    if (release) press(release, 0), release = 0;
    quiet = slab_angles.vx != 0 ? 0 : quiet + 1;
    if (++flips > 80000) throw Runaway{};
    if (quiet < SETTLE) return;
    const Shot& s = (*rows)[row];
    if (next_key < s.keys.size()) {
        u32 vk = s.keys[next_key];
        if (vk != LAST)
            next_key++;
        else if (on_last_option())
            vk = VK_CROSS, next_key++;
        else
            vk = VK_DOWN;
        press(vk, 1);
        release = vk;
        quiet = 0;
        return;
    }
    if (s.frame != AT_RACE && quiet == s.frame) take(s);
}

// Every car finishes, in car order around the human's place; nobody wrecked.
i32 Scripted_Race() {
    races++;
    const Shot& s = (*rows)[row];
    if (s.frame == AT_RACE && next_key == s.keys.size()) take(s);
    i32 place = human_place[(size_t)current_season < human_place.size() ? current_season : 0];
    for (i32 i = 0, p = 1; i < MAX_CARS; i++) {
        car_info[i] = {};
        if (i == 0) {
            car_info[i].finish_place = (u16)place;
        } else {
            if (p == place) p++;
            car_info[i].finish_place = (u16)p++;
        }
        car_info[i].race_position = car_info[i].finish_place;
        car_info[i].finished = 1;
        car_handling[i].wrecked = 0;
        car_handling[i].motion_mode = MOTION_DRIVE;
    }
    return 0;
}

struct Golden_Pages : Menu {
    void SetUp() override {
        Menu::SetUp();
        human_place = {1};
        races = 0;
    }
    void TearDown() override {
        race_stand_in = nullptr;
        if (release) press(release, 0);
        release = 0;
        playable_tracks = 4;
        playable_bowls = 1;
        Menu::TearDown();
    }
    // Runs the front end from the title through the rows; every row's picture must be taken.
    void run(const std::vector<Shot>& table) {
        rows = &table;
        row = next_key = 0;
        quiet = 0;
        release = 0;
        race_stand_in = Scripted_Race;
        Headless_Set_Flip_Hook(Golden_Flip);
        try {
            Front_End();
        } catch (const Done&) {
        } catch (const Runaway&) {
        }
        race_stand_in = nullptr;
        ASSERT_EQ(row, table.size()) << "stuck before " << table[row].golden << ", key " << next_key
                                     << ", after " << flips << " frames";
    }
};

// Title, dialog and set-up pages; the information pages; a practice race to its end.
TEST_F(Golden_Pages, TheTitleAndThePagesItLeadsTo) {
    const std::vector<Shot> table = {
        {{}, SETTLE, "title"},
        {{VK_TRIANGLE}, SETTLE, "quit_dialog"},
        // "no" is preselected.
        {{VK_CROSS, VK_CROSS}, SETTLE, "race_mode"},
        {{VK_CROSS}, SETTLE, "race_type"},
        {{VK_TRIANGLE, VK_RIGHT, VK_RIGHT, VK_CROSS}, SETTLE, "race_type_crunchbowl"},
        {{VK_TRIANGLE, VK_TRIANGLE, VK_RIGHT, VK_CROSS}, SETTLE, "car"},
        {{VK_TRIANGLE, VK_RIGHT, VK_CROSS}, SETTLE, "track"},
        {{VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT}, SETTLE, "track_locked"},
        {{VK_TRIANGLE, VK_LEFT, VK_LEFT, VK_DOWN, VK_CROSS}, SETTLE, "cd_player"},
        {{VK_TRIANGLE, VK_RIGHT, VK_CROSS}, SETTLE, "information"},
        // Without statistics the lap times are preselected.
        {{VK_CROSS}, SETTLE, "lap_times"},
        {{VK_TRIANGLE, VK_RIGHT, VK_CROSS}, SETTLE, "credits_1"},
        {{VK_DOWN}, SETTLE, "credits_2"},
        {{VK_DOWN}, SETTLE, "credits_3"},
        {{VK_DOWN}, SETTLE, "credits_4"},
        {{VK_DOWN}, SETTLE, "credits_5"},
        {{VK_TRIANGLE, VK_TRIANGLE, VK_DOWN, VK_CROSS}, AT_RACE, "loading"},
        {{}, SETTLE, "practice_over"},
    };
    run(table);
}

// A stock car championship won season after season: the hub page and what it leads to after the
// first race, then the end of each season to the title.
TEST_F(Golden_Pages, AChampionshipsPagesToTheTitle) {
    // To the name page, where the player takes the default name.
    const std::vector<u32> to_names = {VK_CROSS, VK_RIGHT, VK_CROSS, VK_CROSS};
    const std::vector<u32> start =
        Typist().accept().keys + std::vector<u32>{VK_DOWN, VK_DOWN, VK_CROSS};
    // Three more seasons, each from the end page of the one before: "Next Season", then
    // "Next Race" on the hub after each of its first three races.
    const std::vector<u32> to_winner(12, LAST);
    const std::vector<Shot> table = {
        {to_names, SETTLE, "name_entry"},
        {start, SETTLE, "season_status"},
        {{VK_CROSS}, SETTLE, "results"},
        {{VK_TRIANGLE, VK_RIGHT, VK_CROSS}, SETTLE, "league"},
        {{VK_TRIANGLE, VK_DOWN, VK_CROSS}, SETTLE, "stats_select"},
        {{VK_CROSS}, SETTLE, "stats_driver"},
        {{VK_TRIANGLE, VK_RIGHT, VK_CROSS}, SETTLE, "stats_track"},
        {{VK_TRIANGLE, VK_RIGHT, VK_CROSS}, SETTLE, "stats_champ"},
        {{VK_TRIANGLE, VK_TRIANGLE, VK_LEFT, VK_CROSS}, SETTLE, "file_options"},
        {{VK_TRIANGLE, LAST, LAST, LAST}, SETTLE, "end_promoted"},
        {to_winner, SETTLE, "end_winner"},
    };
    run(table);
    EXPECT_EQ(races, 16);
}

// The other verdicts, each from a season of its own; the file options refusing a league save.
TEST_F(Golden_Pages, TheVerdictsOfASeason) {
    const std::vector<u32> start = std::vector<u32>{VK_CROSS, VK_RIGHT, VK_CROSS, VK_CROSS} +
                                   Typist().accept().keys +
                                   std::vector<u32>{VK_DOWN, VK_DOWN, VK_CROSS, LAST, LAST, LAST};
    std::vector<u32> two_seasons = start;
    two_seasons.insert(two_seasons.end(), {LAST, LAST, LAST, LAST});
    struct Season {
        std::vector<i32> places;
        std::vector<Shot> table;
    };
    const Season runs[] = {
        {{10}, {{start, SETTLE, "end_stays"}}},
        {{1, 20}, {{two_seasons, SETTLE, "end_relegated"}}},
        {{20},
         {{start, SETTLE, "end_relegated_out"},
          {{VK_DOWN, VK_CROSS}, SETTLE, "file_options_crossed"}}},
    };
    for (const Season& s : runs) {
        SCOPED_TRACE(s.table[0].golden);
        human_place = s.places;
        run(s.table);
    }
}

// A multiplayer season of two humans: their names, the page between their turns, the table of
// twenty and the season's end.
TEST_F(Golden_Pages, AMultiplayerSeason) {
    human_place = {5};
    Typist first;
    first.type("Kim");
    // The second name, then an empty one that ends the entry.
    Typist rest = first;
    rest.keys.clear();
    rest.accept().type("Bo").accept().accept();
    const std::vector<Shot> table = {
        {std::vector<u32>{VK_CROSS, VK_RIGHT, VK_CROSS, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_CROSS} +
             first.keys,
         SETTLE, "name_typed"},
        {rest.keys + std::vector<u32>{VK_DOWN, VK_DOWN, VK_CROSS}, SETTLE, "race_over"},
        {{LAST, VK_RIGHT, VK_CROSS}, SETTLE, "league_multi"},
        {{VK_TRIANGLE, LAST, LAST, LAST, LAST, LAST, LAST}, SETTLE, "end_multi"},
    };
    run(table);
    EXPECT_EQ(num_players, 2);
    EXPECT_STREQ(player_names[1], "Bo");
}

// The file manager in load and save mode with its dialogs, on a card of two files and empty
// blocks; the configuration, control method, key and volume pages. Every step is cancelled, so
// the card, the keys and the volume stay as they were.
TEST_F(Golden_Pages, TheFileManagerAndTheConfiguration) {
    card_pad::clear_card();
    card_pad::put_file(0, "SEASON", SAVE_TAG_LEAGUE, 1);
    card_pad::put_file(1, "B", SAVE_TAG_REPLAY, 2);
    const PadMap keys_before = game_padmap;
    const i32 volume_before = sound_volume;
    std::memset(key_was_down, 0, sizeof key_was_down);
    const std::vector<Shot> table = {
        {{VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_CROSS}, SETTLE, "card_load"},
        {{VK_CROSS}, SETTLE, "card_load_choose"},
        // An empty block cannot be loaded.
        {{VK_RIGHT, VK_RIGHT, VK_CROSS}, SETTLE, "card_not_a_file"},
        {{VK_CROSS, VK_RIGHT, VK_CROSS, VK_CROSS}, SETTLE, "card_delete_confirm"},
        // "no" is preselected.
        {{VK_CROSS, VK_TRIANGLE, VK_DOWN, VK_CROSS}, SETTLE, "configuration"},
        {{VK_CROSS}, SETTLE, "control_method"},
        {{VK_CROSS}, SETTLE, "key_prompts"},
        {{HOST | 'J', HOST | 'L', HOST | 'K', HOST | 'M', HOST | 'N'}, SETTLE, "key_prompts_all"},
        {{VK_TRIANGLE, VK_TRIANGLE, VK_RIGHT, VK_CROSS, VK_LEFT, VK_LEFT}, SETTLE, "volume"},
        {{VK_TRIANGLE, VK_RIGHT, VK_CROSS}, SETTLE, "card_save"},
        {{VK_CROSS, VK_CROSS}, SETTLE, "card_overwrite"},
        {{VK_LEFT, VK_CROSS}, SETTLE, "card_file_name"},
        // A new file on an empty block, named as the other file.
        {{VK_TRIANGLE, VK_CROSS, VK_RIGHT, VK_RIGHT, VK_CROSS, VK_RIGHT, VK_CROSS, VK_DOWN, VK_DOWN,
          VK_RIGHT, VK_CROSS},
         SETTLE,
         "card_name_taken"},
    };
    run(table);
    EXPECT_EQ(std::memcmp(&game_padmap, &keys_before, sizeof keys_before), 0);
    EXPECT_EQ(sound_volume, volume_before);
    EXPECT_STREQ(memory_card_file.dir[0].filename, "SEASON");
    EXPECT_FALSE(memory_card_file.dir[2].in_use);
    card_pad::clear_card();
}

// The hidden screen, entered as its test entry does.
TEST_F(Golden_Pages, TheHiddenScreen) {
    static i32 shown;
    shown = 0;
    on_flip = [] {
        if (++shown == 100) {
            Expect_Screen_Matches_Golden(here, "hidden_screen");
            key(VK_CROSS, 1);
        }
        if (shown == 101) key(VK_CROSS, 0);
    };
    Launch_Secret(nullptr);
    EXPECT_GE(shown, 101);
}

} // namespace
