// The season-status and end-of-season pages and the league viewers, driven headless with
// scripted keys; a stand-in player leaves each hub page through its last option.
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "game/card/misc.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/results/results.h"
#include "game/results/season.h"
#include "host/headless/headless.h"
#include "tests/support/game_up.h"
#include "tests/support/season_pad.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr u32 VK_TRIANGLE = 0x1B, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;

// Keys tapped one after another (down on one flip, up on the next, a flip between taps); then
// the stand-in player takes over. After each tap `after` runs once the key has acted.
std::vector<u32> taps;
// Index into `taps` of the key being worked. It stays at `taps.size()` after the last key, so a
// test that refills `taps` must also set this and `phase` back to 0 or no key is sent.
size_t next_tap;
i32 phase;
bool turn_pending;
void (*after)(size_t tap);

// Spends three flips on each key: press, release, then the `after` callback and the step to the
// next key. Two waits can come before a press: the page must be settled, and a page turn started
// by an earlier cross must have been seen.
void Scripted_Flip() {
    if (next_tap >= taps.size()) {
        season_pad::Season_Pad_Flip();
        return;
    }
    u32 vk = taps[next_tap];
    bool settled = season_pad::Settled();
    // An unsettled page shows that the turn has begun, which ends the wait for it. Without that
    // wait, the flips between the cross and the first movement would still look settled, and the
    // next key would go to the old page.
    if (!settled) turn_pending = false;
    // Only a new press is held back. Once a key is down, its release and callback go ahead even
    // while the page moves, so no key stays pressed through a turn.
    if ((!settled || turn_pending) && phase == 0) return;
    switch (phase++) {
    case 0:
        Translate_Keypress(vk, 0);
        break;
    case 1:
        // The top bit marks a release, where the press above passes 0.
        Translate_Keypress(vk, (i32)0x80000000);
        break;
    default:
        // A chosen option turns the page away: the next key waits for the page it leads to.
        turn_pending = vk == season_pad::VK_CROSS;
        if (after) after(next_tap);
        next_tap++;
        phase = 0;
        break;
    }
}

// The option under the ring, from the ring points of the hub pages.
i32 Ring_Option() {
    const Sprite &ring = season_sprites[SEASON_RING], &rings = season_sprites[SEASON_RINGS];
    // Options 0 to 2 are the upper row, marked by one sprite at y 94, and 3 to 5 the lower row,
    // marked by the other. The last option sits lower than its neighbours: the second sprite at
    // (262, 190) gives 5, while (185, 152) gives 4.
    const i32 ring_x[3] = {33, 129, 225}, rings_x[3] = {89, 185, 262};
    for (i32 k = 0; k < 3; k++) {
        if (ring.x == ring_x[k] && ring.y == 94) return k;
        if (rings.x == rings_x[k] && rings.y == (k == 2 ? 190 : 152)) return 3 + k;
    }
    // Reached when neither sprite is exactly on a known point, so a ring caught between options
    // shows up as -1 in the recorded list.
    return -1;
}

std::vector<i32> options_seen;
void Record_Option(size_t) {
    options_seen.push_back(Ring_Option());
}

// A league of four full divisions; driver 0 at the given division and place.
void Build_League(i32 division, i32 place) {
    // Clearing first also leaves driver 0 with no league points, as only the others are given some
    // below.
    std::memset(champ_info, 0, sizeof champ_info);
    champ_info[0].division = (u16)division;
    champ_info[0].place = (u16)place;
    std::strcpy(champ_info[0].name, "Ann");
    i32 next = 1;
    for (i32 d = 0; d < DIVISIONS; d++)
        for (i32 p = 0; p < DIVISION_DRIVERS; p++) {
            // Driver 0 already holds this slot. Skipping it without advancing `next` keeps the
            // driver numbers unbroken and gives each slot one driver.
            if (d == division && p == place) continue;
            League_Driver& e = champ_info[next];
            e.division = (u16)d;
            e.place = (u16)p;
            std::snprintf(e.name, sizeof e.name, "Driver %d", next & 63);
            // Points rise with the driver number and not with the standing: driver 1 has 100 and
            // driver 2 has 200 though placed behind. A table sorted by points instead of by
            // `place` would therefore come out in a different order.
            e.league_points = (u16)(100 * next);
            next++;
        }
}

// Puts the shared globals into a known state around each test. The base class is set up first and
// torn down last, and the flip hook is removed before anything else is reset, so it can't run
// against half-reset state.
struct Season_Pages : Game_Up {
    void SetUp() override {
        Game_Up::SetUp();
        taps.clear();
        next_tap = 0;
        phase = 0;
        turn_pending = false;
        after = nullptr;
        options_seen.clear();
        season_pad::Reset();
        Setup_Pad(0);
        Read_Controller();
        Headless_Set_Flip_Hook(Scripted_Flip);
        race_type = RACE_TYPE_CHAMPIONSHIP;
        num_cars = 20;
        disable_save_game = 0;
        league_page = 0;
    }
    void TearDown() override {
        Headless_Set_Flip_Hook(nullptr);
        season_pad::Reset();
        screen_poly_list = nullptr;
        screen_line_list = nullptr;
        slab_angles = {1024, 0, 0, 0};
        disable_save_game = 0;
        league_page = 0;
        Game_Up::TearDown();
    }
};

TEST_F(Season_Pages, TheVerdictSetsTitleUnderlineSaveRefusalAndLastOption) {
    // `refused` is the expected `disable_save_game`. In these cases 0 goes with "Next Season", 1
    // with the return to the title screen, and 2 with the end sequence.
    struct Case {
        i32 type, division, place;
        const char *title, *last;
        i16 underline;
        i32 refused;
    } cases[] = {
        {RACE_TYPE_MULTIPLAYER, 0, 2, "%R%JL%T/Season Results", "%R%JC%T/Return To Title Screen",
         200, 1},
        {RACE_TYPE_CHAMPIONSHIP, 2, 0, "%R%JL%T/Promoted", "%R%JC%T/Next Season", 120, 0},
        {RACE_TYPE_CHAMPIONSHIP, 3, 2, "%R%JL%T/Season Results", "%R%JC%T/Next Season", 200, 0},
        {RACE_TYPE_CHAMPIONSHIP, 1, 4, "%R%JL%T/Relegated", "%R%JC%T/Next Season", 122, 0},
        {RACE_TYPE_CHAMPIONSHIP, 0, 0, "%R%JL%T/Winner !", "%R%JC%T/End Sequence", 103, 2},
        {RACE_TYPE_CHAMPIONSHIP, 3, 4, "%R%JL%T/Relegated Out", "%R%JC%T/Return To Title Screen",
         171, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        race_type = c.type;
        Build_League(c.division, c.place);
        // 7 is none of the expected results, so even a verdict that allows saving has to write its
        // 0.
        disable_save_game = 7;
        Set_Season_Verdict();
        Set_Last_Season_Option();
        EXPECT_STREQ(season_texts[0].text, c.title);
        EXPECT_STREQ(season_texts[1].text, c.title);
        EXPECT_EQ(season_lines[0].length, c.underline);
        EXPECT_EQ(season_lines[1].length, c.underline);
        EXPECT_EQ(disable_save_game, c.refused);
        EXPECT_STREQ(season_texts[2].text, c.last);
    }
}

TEST_F(Season_Pages, MovesFollowTheSeasonKindAndTheMultiplayerCrossesMarkWhatIsUnreachable) {
    // Nine moves that visit all six options in a championship. Down from option 2 lands on 4, and
    // 5 is reached by a further down.
    const std::vector<u32> walk = {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP,
                                   VK_DOWN,  VK_RIGHT, VK_DOWN, VK_UP};
    // `seen` lists the option under the ring after each move. In multiplayer option 4 is out of
    // reach, so down from 2 goes to 3 and right from 3 stays there; at the season's end 3 is
    // closed too, and down from 2 goes straight to 5. A cross sits 13 pixels right of and below
    // the ring point of the closed option, (185, 152) giving (198, 165), and a cross not in use is
    // parked at -1000.
    struct Case {
        i32 type;
        bool end;
        std::vector<i32> seen;
        std::pair<i32, i32> stats_cross, file_cross;
    } cases[] = {
        {RACE_TYPE_CHAMPIONSHIP,
         false,
         {1, 2, 4, 3, 0, 3, 4, 5, 4},
         {-1000, -1000},
         {-1000, -1000}},
        {RACE_TYPE_CHAMPIONSHIP, true, {1, 2, 4, 3, 0, 3, 4, 5, 4}, {-1000, -1000}, {-1000, -1000}},
        {RACE_TYPE_MULTIPLAYER, false, {1, 2, 3, 3, 0, 3, 3, 5, 3}, {198, 165}, {-1000, -1000}},
        {RACE_TYPE_MULTIPLAYER, true, {1, 2, 5, 5, 2, 5, 5, 5, 2}, {198, 165}, {102, 165}},
    };
    // The music files where the player looks for them.
    ASSERT_EQ(Race_Music(place, ARENA_DATA_DIR "/music"), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << (c.end ? " end" : " status"));
        race_type = c.type;
        Build_League(2, 2);
        taps = walk;
        next_tap = 0, phase = 0;
        after = Record_Option;
        options_seen.clear();
        season_pad::Reset();
        EXPECT_EQ(c.end ? End_Of_Season() : Display_Season_Status(), 1);
        EXPECT_EQ(options_seen, c.seen);
        const Sprite &stats = season_sprites[SEASON_CROSS_STATS],
                     &file = season_sprites[SEASON_CROSS_FILE];
        EXPECT_EQ(std::make_pair((i32)stats.x, (i32)stats.y), c.stats_cross);
        EXPECT_EQ(std::make_pair((i32)file.x, (i32)file.y), c.file_cross);
        EXPECT_EQ(slab_angles.vx, 1024); // turned away
        EXPECT_EQ(CD_PlayFrom, (u32)(c.end ? MUSIC_END_OF_SEASON : MUSIC_RESULTS) + 1);
        EXPECT_EQ(CD_Playing, 1);
    }
    // Each case leaves music playing, so it is closed before the next test runs.
    CD_Close();
}

// Every byte of the presented frame is zero.
bool Blank_Screen() {
    for (u8 p : Headless_Presented().pixels)
        if (p) return false;
    return true;
}

TEST_F(Season_Pages, TheWonTitleLeavesForTheOutroOnABlankScreenAndOtherVerdictsTurnTheSlab) {
    for (i32 won : {1, 0}) {
        SCOPED_TRACE(won);
        // Driver 0 is first in both rounds and only the division differs: first in division 0 wins
        // the title, first in division 1 is merely promoted.
        Build_League(won ? 0 : 1, 0);
        season_pad::Reset();
        after = nullptr;
        taps = {VK_DOWN}; // one frame of the page drawn before the walk
        next_tap = 0, phase = 0;
        EXPECT_EQ(End_Of_Season(), 1);
        if (won) {
            EXPECT_EQ(disable_save_game, 2);
            EXPECT_EQ(slab_angles.vx, 0); // not turned away
            EXPECT_TRUE(Blank_Screen());
        } else {
            EXPECT_EQ(disable_save_game, 0);
            EXPECT_EQ(slab_angles.vx, 1024);
        }
    }
}

TEST_F(Season_Pages, TheDivisionViewerWrapsBothWaysAndOpensOnTheDivisionShownLast) {
    Build_League(3, 1);
    champ_info[7].league_points = 4995;
    std::memcpy(champ_info[7].name, "SixteenCharsLong", 16); // no terminator in the field
    const League_Driver& seven = champ_info[7];
    // The cases depend on their order, since each viewer opens on the page the one before it left.
    // From 0 the page goes to 3, stays at 3, wraps to 0, and then goes 1, 2, 1.
    struct Case {
        std::vector<u32> keys;
        i32 page;
    } cases[] = {
        {{VK_LEFT}, 3},  // left from Division 1 shows Division 4
        {{}, 3},         // the viewer opens where it was left
        {{VK_RIGHT}, 0}, // right from Division 4 wraps to Division 1
        {{VK_RIGHT, VK_RIGHT, VK_LEFT}, 1},
    };
    const char* const names[4] = {"%R%JL%T/Division 1", "%R%JL%T/Division 2", "%R%JL%T/Division 3",
                                  "%R%JL%T/Division 4"};
    for (const Case& c : cases) {
        taps = c.keys;
        taps.push_back(VK_TRIANGLE);
        next_tap = 0, phase = 0;
        EXPECT_EQ(View_League(), 0);
        EXPECT_EQ(league_page, c.page);
        EXPECT_STREQ(league_texts[2].text, names[c.page]);
    }
    // The cells of the division shown hold its drivers by place.
    for (i32 page = 0; page < DIVISIONS; page++) {
        league_page = page;
        Show_Division_Table();
        for (i32 d = 0; d < MAX_CARS; d++) {
            if (champ_info[d].division != page) continue;
            i32 row = champ_info[d].place;
            // The length is capped at the field size because driver 7's name has no terminator; a
            // plain string conversion would read on into the fields after it.
            std::string name(champ_info[d].name, strnlen(champ_info[d].name, 16));
            EXPECT_EQ(std::string(league_name_cells[row]), "%R%JL%T/" + name);
            EXPECT_EQ(std::string(league_points_cells[row]),
                      "%R%JL%T/" + std::to_string(champ_info[d].league_points));
        }
    }
    // The loop above ended with the last division in the cells, so driver 7's own division has to
    // be filled in again before its row is read.
    league_page = seven.division;
    Show_Division_Table();
    EXPECT_STREQ(league_name_cells[seven.place], "%R%JL%T/SixteenCharsLong");
    EXPECT_STREQ(league_points_cells[seven.place], "%R%JL%T/4995");
}

TEST_F(Season_Pages, TheMultiplayerTableListsTwentyByPlaceAndAPlaceOffTheTableIsSkipped) {
    race_type = RACE_TYPE_MULTIPLAYER;
    Init_MultiLeague_Info();
    for (i32 i = 0; i < MAX_CARS; i++) {
        std::snprintf(champ_info[i].name, sizeof champ_info[i].name, "M%d", i);
        // Gives each place its own total, from 1000 at place 0 down by 5 a place, so a row's
        // points identify the place it was filled from.
        champ_info[i].league_points = (u16)(1000 - 5 * champ_info[i].place);
    }
    // The viewer's texts need the results graphics' text banks; the cells are checked here.
    Show_MultiLeague_Table();
    for (i32 i = 0; i < MAX_CARS; i++) {
        i32 row = champ_info[i].place;
        EXPECT_EQ(std::string(multi_name_cells[row]), "%R%JL%T/M" + std::to_string(i));
        EXPECT_EQ(std::string(multi_points_cells[row]),
                  "%R%JL%T/" + std::to_string(1000 - 5 * row));
    }
    // A place read from a save beyond the table writes no cell.
    champ_info[0].place = 65535;
    // No other driver has more than 1000 points, so this value in any cell would show that the
    // out-of-range row had been written.
    champ_info[0].league_points = 65535;
    Show_MultiLeague_Table();
    for (i32 r = 0; r < MAX_CARS; r++)
        EXPECT_STRNE(multi_points_cells[r], "%R%JL%T/65535");
}

TEST_F(Season_Pages, TheEndOfSeasonSaveHoldsTheNextSeasonWhileThePageShowsTheOneEnded) {
    Build_League(2, 0); // promoted out of Division 3
    current_season = 1;
    current_race = 5;
    num_races = 5;
    League_Driver before[MAX_CARS];
    // A byte copy of the whole league, compared after the save to show that the promotion and the
    // cleared points reached only the saved record.
    std::memcpy(before, champ_info, sizeof before);
    playable_tracks = 5, playable_bowls = 2;
    i32 tracks = playable_tracks, bowls = playable_bowls;
    // Clears what an earlier save may have left, so the nonzero fields checked below must come
    // from this one.
    std::memset(card_buffer, 0, sizeof card_buffer);
    // "Save Game", back from the card page, then back from the file options.
    taps = {season_pad::VK_CROSS, VK_TRIANGLE, VK_TRIANGLE};
    EXPECT_EQ(Save_Next_Season(), 0);
    EXPECT_EQ(std::memcmp(before, champ_info, sizeof before), 0);
    EXPECT_EQ(current_season, 1);
    EXPECT_EQ(current_race, 5);
    EXPECT_EQ(playable_tracks, tracks);
    EXPECT_EQ(playable_bowls, bowls);
    // The record saved starts the next season: promoted, the races to run, no points.
    auto field = [](i32 offset) { return card_buffer[offset] | card_buffer[offset + 1] << 8; };
    EXPECT_EQ(field(GR_CURRENT_SEASON), 2);
    EXPECT_EQ(field(GR_CURRENT_RACE), 0);
    EXPECT_EQ(field(GR_PLAYABLE_TRACKS), 6);
    EXPECT_EQ(field(GR_PLAYABLE_BOWLS), 3);
    League_Driver saved[MAX_CARS];
    std::memcpy(saved, card_buffer + GR_CHAMP_INFO, sizeof saved);
    EXPECT_EQ(saved[0].division, 1);
    for (const League_Driver& d : saved)
        EXPECT_EQ(d.league_points, 0);
    // Puts the unlock counts back to the values the championship test also starts from, as the
    // fixture doesn't reset them.
    playable_tracks = 4, playable_bowls = 1;
}

} // namespace

namespace {

// -1 means that no race was started, which keeps a start function that never reaches a race from
// passing as "saving allowed".
i32 refusal_at_race = -1;
// Stands in for a race: it notes the refusal flag as the race begins and returns 1, which quits,
// so the start function comes back after a single race.
i32 Record_Refusal_And_Quit() {
    refusal_at_race = disable_save_game;
    return 1;
}

TEST_F(Season_Pages, ANewLeagueMayBeSavedWhateverTheLastVerdictWas) {
    race_stand_in = Record_Refusal_And_Quit;
    for (void (*start)() : {Init_Wrecking_Championship, Init_StockCar_Championship,
                            Init_Wrecking_MultiChamp, Init_StockCar_MultiChamp}) {
        for (i32 refused : {1, 2}) {
            // Set again for every start function, since the one before has cleared it; both kinds
            // of refusal must be gone by the first race.
            disable_save_game = refused;
            refusal_at_race = -1;
            num_players = 2;
            start();
            EXPECT_EQ(refusal_at_race, 0);
        }
    }
}

} // namespace

namespace {

// A whole stock car championship won race after race, through the season loop and its pages:
// on every hub page the player looks at the league, then goes on.
struct Page_Seen {
    std::string title, last_option;
    bool league_matches;
};
std::vector<Page_Seen> pages;
// `armed` is set once the league visit of the current hub page is queued, and cleared when its
// last option is chosen. `wait_turn` then holds all input until that page is seen to move.
bool armed, wait_turn;
i32 races_run;

// `current_season` counts from 0, so 1 is the second season. Returning 1 there ends the otherwise
// open-ended season loop; 0 lets it go on to the results.
i32 Human_Wins_Until_Next_Season() {
    if (current_season == 1) return 1; // the first race of season 2 is quit
    races_run++;
    season_pad::Finish_In_Car_Order();
    return 0;
}

// The division viewer showed its division's drivers by place with their league points.
bool League_Cells_Match() {
    for (i32 d = 0; d < MAX_CARS; d++) {
        const League_Driver& e = champ_info[d];
        // The cells hold one division at a time, so drivers of the others are passed over.
        if (e.division != league_page) continue;
        std::string name(e.name, strnlen(e.name, sizeof e.name));
        if (league_name_cells[e.place] != "%R%JL%T/" + name) return false;
        if (league_points_cells[e.place] != "%R%JL%T/" + std::to_string(e.league_points))
            return false;
    }
    return true;
}

void Check_League(size_t tap) {
    // Tap 2 is the triangle that leaves the viewer. The cells keep their text after that, so they
    // are compared once the visit is over.
    if (tap == 2) pages.back().league_matches = League_Cells_Match();
}

// Plays every hub page the same way: queued taps come first, then the release of a held key, then
// one new action if a settled hub page is showing. On arrival the action is to queue the league
// visit; after that it is down, flip by flip, until the ring is on the last option, and then
// cross.
void Season_Flip() {
    if (next_tap < taps.size()) {
        Scripted_Flip();
        return;
    }
    bool settled = season_pad::Settled();
    // The release comes before the checks below, so a cross is let go even if the page has already
    // begun to turn.
    if (season_pad::held) {
        Translate_Keypress(season_pad::held, (i32)0x80000000);
        season_pad::held = 0;
        return;
    }
    if (!settled) wait_turn = false;
    // `season_polys` being on the draw list identifies a hub page; on other screens no key is
    // sent. `wait_turn` stops the page just left from being taken for a new one and recorded
    // twice.
    if (!settled || wait_turn || screen_poly_list != season_polys) return;
    if (!armed) { // a hub page newly turned in: the league viewer, then back
        armed = true;
        pages.push_back({season_texts[0].text, "", false});
        // Right moves the ring from option 0 to the league option, cross opens the viewer, and
        // triangle comes back.
        taps = {VK_RIGHT, season_pad::VK_CROSS, VK_TRIANGLE};
        next_tap = 0, phase = 0;
        after = Check_League;
        return;
    }
    const Sprite& rings = season_sprites[SEASON_RINGS];
    bool on_last = rings.x == 262 && rings.y == 190;
    if (on_last) {
        // Read only now, with the ring on the option, while the title was taken on arrival.
        pages.back().last_option = season_texts[2].text;
        armed = false;
        wait_turn = true;
    }
    season_pad::held = on_last ? season_pad::VK_CROSS : VK_DOWN;
    Translate_Keypress(season_pad::held, 0);
}

TEST_F(Season_Pages, AStockCarChampionshipWonShowsEachPageAndStartsSeasonTwoUnlocked) {
    pages.clear();
    armed = wait_turn = false;
    races_run = 0;
    // Empty taps make the hook start with its hub page logic instead of replaying old keys.
    taps.clear();
    Headless_Set_Flip_Hook(Season_Flip);
    race_stand_in = Human_Wins_Until_Next_Season;
    race_mode = RACE_MODE_STOCK_CAR;
    race_type = RACE_TYPE_CHAMPIONSHIP;
    num_players = 1;
    playable_tracks = 4;
    playable_bowls = 1;
    Init_StockCar_Championship();
    EXPECT_EQ(races_run, 4);
    // Stops the test here if a page is short or extra, because the checks below index `pages`
    // directly.
    ASSERT_EQ(pages.size(), 4u);
    for (i32 k = 0; k < 3; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pages[k].title, "%R%JL%T/Race Over");
        EXPECT_EQ(pages[k].last_option, "%R%JC%T/Next Race");
        EXPECT_TRUE(pages[k].league_matches);
    }
    EXPECT_EQ(pages[3].title, "%R%JL%T/Promoted");
    EXPECT_EQ(pages[3].last_option, "%R%JC%T/Next Season");
    EXPECT_TRUE(pages[3].league_matches);
    EXPECT_EQ(current_season, 1);
    EXPECT_EQ(current_race, 0);
    EXPECT_EQ(current_level, seasons[1][0]);
    EXPECT_EQ(playable_tracks, 5);
    EXPECT_EQ(playable_bowls, 2);
    EXPECT_EQ(champ_info[0].division, 2);
    playable_tracks = 4;
    playable_bowls = 1;
}

} // namespace

namespace {

TEST_F(Season_Pages, TriangleAsksQuitSeasonAndOnlyYesLeavesTheSeason) {
    struct Case {
        bool end;
        std::vector<u32> keys;
        i32 result;
    } cases[] = {
        // The dialog answered no (triangle), then the player goes on.
        {false, {VK_TRIANGLE, VK_TRIANGLE}, 1},
        {true, {VK_TRIANGLE, VK_TRIANGLE}, 1},
        // No, then yes.
        {false, {VK_TRIANGLE, VK_TRIANGLE, VK_TRIANGLE, VK_LEFT, season_pad::VK_CROSS}, 0},
        {true, {VK_TRIANGLE, VK_LEFT, season_pad::VK_CROSS}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.end << " " << c.keys.size());
        Build_League(3, 2);
        // A known starting level, so the last check can tell a season that goes on, which leaves
        // it alone, from a quit, which changes it to the front end.
        current_level = LEVEL_RESULTS;
        taps = c.keys;
        next_tap = 0, phase = 0;
        season_pad::Reset();
        EXPECT_EQ(c.end ? End_Of_Season() : Display_Season_Status(), c.result);
        // All keys must have been used: a page that closed early, or a dialog that took its answer
        // too soon, would leave some over.
        EXPECT_EQ(next_tap, c.keys.size());
        EXPECT_STREQ(season_texts[4].text, "");
        EXPECT_EQ(current_level, c.result ? LEVEL_RESULTS : LEVEL_FRONT_END);
    }
}

} // namespace
