// The name page on the headless host: names typed by a scripted player who walks the cursor
// to each cell, the defaults of empty names, the result count, the held-direction repeat, the
// wraps, cancelling, the two hidden codes, and a cancel inside the race set-up pages.
#include "engine/graphics/font.h"
#include "game/frontend/name.h"
#include "game/frontend/select.h"
#include "tests/game/frontend/menu_fixture.h"
#include "tests/support/fatal.h"

#include <string>
#include <vector>

namespace {

using namespace menu_test;

constexpr char DEL = '\x7F';

// Types each name in turn and ends it on the end cell; a name "^" presses triangle instead.
// Every key is down for one controller read, once the slab has lain flat for five flips.
struct Typist {
    std::vector<std::string> names;
    size_t name = 0, pos = 0;
    u32 down = 0;
    i32 flat = 0;

    static void cell_of(char ch, i32* row, i32* col) {
        i16 want = ch == DEL ? NAME_CELL_DELETE : ch == 0 ? NAME_CELL_END : (i16)(u8)ch;
        for (i32 r = 0; r < NAME_GRID_ROWS; r++)
            for (i32 c = 0; c < NAME_GRID_COLUMNS; c++)
                if (name_grid[r][c] == want) *row = r, *col = c;
    }
    void flip() {
        if (flips > 20000) throw Pacer_Runaway{};
        flat = slab_angles.vx == 0 ? flat + 1 : 0;
        if (down) {
            key(down, 0);
            down = 0;
            return;
        }
        if (flat < 5 || name >= names.size()) return;
        const std::string& n = names[name];
        if (n == "^") {
            down = VK_TRIANGLE;
            name++;
        } else {
            char ch = pos < n.size() ? n[pos] : 0;
            i32 row = -1, col = -1;
            cell_of(ch, &row, &col);
            if (name_row != row) {
                down = VK_DOWN;
            } else if (name_column != col) {
                down = VK_RIGHT;
            } else {
                down = VK_CROSS;
                if (++pos > n.size()) name++, pos = 0;
            }
        }
        key(down, 1);
    }
    void install() {
        on_flip = [this] { flip(); };
    }
};

struct Names : Menu {
    void SetUp() override {
        Menu::SetUp();
        Old_Names();
    }
    static void Old_Names() {
        for (i32 k = 0; k < MAX_PLAYERS; k++)
            std::snprintf(player_names[k], sizeof player_names[k], "Old %d", (int)k);
        std::snprintf(lap_name_entry, sizeof lap_name_entry, "Old lap");
        playable_tracks = 4;
        playable_bowls = 1;
    }
    void TearDown() override {
        playable_tracks = 4;
        playable_bowls = 1;
        Menu::TearDown();
    }
};

TEST_F(Names, NamesAreTakenUntilAnEmptyOneOrTheLastAndEmptyNamesGetTheirDefaults) {
    struct Case {
        const char* what;
        i32 minimum, count;
        std::vector<std::string> typed;
        i32 result;
        std::vector<std::string> stored; // player_names from slot 0, or the lap-record name
    };
    const std::string ninth = "ABCDEFGHI";
    const Case cases[] = {
        {"ten names",
         1,
         10,
         {"Al", "b", "c", "d", "e", "f", "g", "h", "i", "Jo"},
         10,
         {"Al", "b", "c", "d", "e", "f", "g", "h", "i", "Jo"}},
        {"an empty fourth",
         1,
         10,
         {"Ann", "Bo", "Cy", ""},
         3,
         {"Ann", "Bo", "Cy", "Player 4", "Old 4"}},
        {"an empty first", 1, 1, {""}, 1, {"Player 1", "Old 1"}},
        {"empty before the minimum", 3, 3, {"", "", "x"}, 3, {"Player 1", "Player 2", "x"}},
        // A ninth letter is ignored; delete on an empty name does nothing, else takes one off.
        {"ninth letter and delete",
         1,
         1,
         {std::string(1, DEL) + ninth + DEL + "Z"},
         1,
         {"ABCDEFGZ"}},
        {"symbols", 1, 1, {"a 5!?-.,"}, 1, {"a 5!?-.,"}},
        {"lap record", 0, 1, {"Zed"}, 1, {"Zed"}},
        {"empty lap record", 0, 1, {""}, 1, {"Anonymous"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Old_Names();
        Typist typist;
        typist.names = c.typed;
        typist.install();
        EXPECT_EQ(Enter_Driver_Names(c.minimum, c.count), c.result);
        EXPECT_EQ(typist.name, c.typed.size()) << "every name was typed";
        if (c.minimum == 0) {
            EXPECT_EQ(std::string(lap_name_entry), c.stored[0]);
            EXPECT_EQ(std::string(player_names[0]), "Old 0");
        } else {
            for (size_t k = 0; k < c.stored.size(); k++)
                EXPECT_EQ(std::string(player_names[k]), c.stored[k]) << "slot " << k;
        }
        EXPECT_EQ(slab_angles.vx, 1024) << "the page has turned away";
        // The page's text as last printed: the heading of a lap record only.
        const std::string printed(i_text, (size_t)text_offset);
        EXPECT_NE(printed.find("Enter your name"), std::string::npos);
        EXPECT_EQ(printed.find("Fastest Lap") != std::string::npos, c.minimum == 0);
    }
}

TEST_F(Names, TriangleCancelsAndKeepsTheNamesAlreadyStored) {
    Typist typist;
    typist.names = {"Una", "^"};
    typist.install();
    EXPECT_EQ(Enter_Driver_Names(1, 10), 0);
    EXPECT_STREQ(player_names[0], "Una");
    EXPECT_STREQ(player_names[1], "Old 1");
    EXPECT_EQ(slab_angles.vx, 1024);
}

TEST_F(Names, AHeldDirectionMovesAtOnceThenAfter19FramesThenEvery4AndTheGridWraps) {
    struct Move {
        i32 flip, row, column;
    };
    struct Case {
        u32 vk;
        std::vector<Move> expected; // relative to the first move
    };
    const Case cases[] = {
        {VK_LEFT, {{0, 0, 13}, {19, 0, 12}, {23, 0, 11}, {27, 0, 10}}},
        {VK_UP, {{0, 4, 0}, {19, 3, 0}, {23, 2, 0}, {27, 1, 0}}},
        {VK_DOWN, {{0, 1, 0}, {19, 2, 0}, {23, 3, 0}, {27, 4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        std::vector<Move> moves;
        i32 flat = 0, held_at = -1;
        on_flip = [&] {
            if (flips > 20000) throw Pacer_Runaway{};
            flat = slab_angles.vx == 0 ? flat + 1 : 0;
            if (held_at < 0 && flat == 5) {
                key(c.vk, 1);
                held_at = flips;
            }
            if (held_at < 0) return;
            if (moves.empty() || moves.back().row != name_row || moves.back().column != name_column)
                moves.push_back({flips, name_row, name_column});
            if (flips == held_at + 30) key(c.vk, 0), key(VK_TRIANGLE, 1);
        };
        EXPECT_EQ(Enter_Driver_Names(1, 1), 0);
        key(VK_TRIANGLE, 0);
        ASSERT_EQ(moves.size(), c.expected.size() + 1);
        // The first entry is where the cursor stood as the key went down.
        EXPECT_EQ(moves[0].row, 0);
        EXPECT_EQ(moves[0].column, 0);
        for (size_t i = 0; i < c.expected.size(); i++) {
            EXPECT_EQ(moves[i + 1].flip - moves[1].flip, c.expected[i].flip) << i;
            EXPECT_EQ(moves[i + 1].row, c.expected[i].row) << i;
            EXPECT_EQ(moves[i + 1].column, c.expected[i].column) << i;
        }
    }
    // The typist only steps right and down: right from the last column and down from the last
    // row come back to the first; the cursor sprite ends on the end cell.
    Typist typist;
    typist.names = {"NA5A"};
    typist.install();
    EXPECT_EQ(Enter_Driver_Names(1, 1), 1);
    EXPECT_STREQ(player_names[0], "NA5A");
    EXPECT_EQ(name_cursor.x, 48 + 16 * 13);
    EXPECT_EQ(name_cursor.y, 123 + 17 * 4);
}

TEST_F(Names, TheUnlockCodeOpensEveryTrackOnlyAsAPlayerName) {
    // As a lap-record name, and with a first player already holding the code, nothing opens.
    std::snprintf(player_names[0], sizeof player_names[0], "%s", unlock_code);
    Typist typist;
    typist.names = {unlock_code};
    typist.install();
    EXPECT_EQ(Enter_Driver_Names(0, 1), 1);
    EXPECT_STREQ(lap_name_entry, unlock_code);
    EXPECT_EQ(playable_tracks, 4);
    EXPECT_EQ(playable_bowls, 1);

    typist = Typist();
    typist.names = {unlock_code};
    EXPECT_EQ(Enter_Driver_Names(1, 1), 1);
    EXPECT_STREQ(player_names[0], "TEWKbUNJ");
    EXPECT_EQ(playable_tracks, 7);
    EXPECT_EQ(playable_bowls, 4);
    // Every circuit and bowl can now be chosen on the track page.
    race_mode = RACE_MODE_STOCK_CAR;
    race_type = RACE_TYPE_PRACTICE;
    race_track = 5;
    Change_Track(1);
    EXPECT_EQ(race_track, 6);
    EXPECT_EQ(track_locked, 0);
    race_mode = RACE_MODE_CRUNCHBOWL;
    race_track = 9;
    Change_Track(1);
    EXPECT_EQ(race_track, 10);
    EXPECT_EQ(track_locked, 0);
}

TEST_F(Names, TheEndingCodePlaysTheOutroAndEndsTheProgram) {
    Typist typist;
    typist.names = {ending_code};
    typist.install();
    Fatal_Guard guard;
    i32 status = -1;
    try {
        Enter_Driver_Names(1, 2);
    } catch (const Fatal_Exit& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Host_Window_Exists(), 0);
}

TEST_F(Names, ABackedOutNameEntryKeepsTheTypePageOpenAndChangesNothing) {
    race_mode = RACE_MODE_WRECKING_RACING;
    race_type = RACE_TYPE_TIME_TRIALS;
    race_track = 3;
    num_players = 1;
    num_cars = 1;
    // Stock car, championship, the name page cancelled; the type page takes the next
    // triangle, the mode page the last.
    for (const std::vector<u32>& keys :
         {std::vector<u32>{VK_RIGHT, VK_CROSS, VK_CROSS, VK_TRIANGLE, VK_TRIANGLE, VK_TRIANGLE},
          // Multiplayer: a first name taken (",", on row 4), the second cancelled.
          std::vector<u32>{VK_RIGHT, VK_CROSS, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_CROSS, VK_UP,
                           VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT, VK_CROSS, VK_RIGHT, VK_RIGHT,
                           VK_RIGHT, VK_CROSS, VK_TRIANGLE, VK_TRIANGLE, VK_TRIANGLE}}) {
        Pacer pace;
        pace.keys = keys;
        pace.install();
        EXPECT_EQ(Select_RaceMode(), 0);
        EXPECT_EQ(pace.next, keys.size()) << "every key was used";
        EXPECT_EQ(race_mode, RACE_MODE_WRECKING_RACING);
        EXPECT_EQ(race_type, RACE_TYPE_TIME_TRIALS);
        EXPECT_EQ(race_track, 3);
        EXPECT_EQ(num_players, 1);
        EXPECT_EQ(num_cars, 1);
    }
    // The cancelled multiplayer entry had stored the first name.
    EXPECT_STREQ(player_names[0], ",");
    EXPECT_STREQ(player_names[1], "Old 1");
}

} // namespace
