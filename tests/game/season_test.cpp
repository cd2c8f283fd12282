// Championship seasons: the league rules on hand-built tables, and whole seasons run through
// the season loops with a scripted race in place of Play_Game.
#include "engine/system/mem.h"
#include "game/card/misc.h"
#include "game/frontend/name.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "game/stats/stats.h"
#include "host/headless/headless.h"
#include "tests/support/game_up.h"
#include "tests/support/season_pad.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every car finished, car i in place i + 1, with the given race points; nobody wrecked.
void Finish_In_Order(const u16 (&points)[MAX_CARS]) {
    for (i32 i = 0; i < MAX_CARS; i++) {
        // Clears laps, strips and whatever else an earlier race left, so only the fields set below
        // are not zero.
        car_info[i] = {};
        // Places count from 1, while the index into the points array counts from 0.
        car_info[i].race_position = car_info[i].finish_place = (u16)(i + 1);
        car_info[i].finished = 1;
        car_info[i].points = points[i];
        // The handling record is not cleared as a whole; just these two fields are put right.
        car_handling[i].wrecked = 0;
        car_handling[i].motion_mode = MOTION_DRIVE;
    }
}

// Each test starts from a freshly built league with one human. No game is brought up, because
// these tests call the rules directly.
struct League : ::testing::Test {
    void SetUp() override {
        num_cars = 20;
        num_players = 1;
        current_player = 0;
        race_mode = RACE_MODE_WRECKING_RACING;
        current_level = LEVEL_PINE_HILLS;
        Init_League_Info();
    }
    // Race type and mode are globals, so they go back to zero for the tests that follow.
    void TearDown() override { race_type = race_mode = 0; }
};

TEST_F(League, TheHumanStartsLastOfDivisionFourAndDriverSevenFirstOfDivisionOne) {
    EXPECT_EQ(champ_info[0].division, 3);
    EXPECT_EQ(champ_info[0].place, 4);
    EXPECT_EQ(champ_info[7].division, 0);
    EXPECT_EQ(champ_info[7].place, 0);
    // One bit per place, numbered division * 5 + place, so the last place of Division 4 is bit 19.
    // Twenty drivers filling all twenty bits proves that no two share a place.
    u32 seen = 0;
    for (const League_Driver& d : champ_info)
        seen |= 1u << (d.division * 5 + d.place);
    EXPECT_EQ(seen, 0xFFFFFu);

    // The multiplayer league is one table of twenty in division 0, so the human starts at place 19
    // instead of 4.
    Init_MultiLeague_Info();
    EXPECT_EQ(champ_info[0].place, 19);
    EXPECT_EQ(champ_info[7].place, 0);
    for (const League_Driver& d : champ_info)
        EXPECT_EQ(d.division, 0);

    // The number of humans decides how many names come from player_names; the computer names begin
    // at the driver after them.
    num_players = 3;
    std::strcpy(player_names[0], "Ann");
    std::strcpy(player_names[1], "Bob");
    std::strcpy(player_names[2], "Cat");
    Setup_Driver_Names();
    EXPECT_STREQ(champ_info[2].name, "Cat");
    // The first computer names go unused with several humans.
    EXPECT_STREQ(champ_info[3].name, "The Skum");
    EXPECT_STREQ(champ_info[19].name, "Rivit");
}

TEST_F(League, WreckingPointsOfComputerCarsLieInTheRangeOfTheirDivision) {
    struct Case {
        u16 division;
        i32 lo, hi;
    } const cases[] = {{0, 75, 250}, {3, 0, 130}};
    // A fixed seed makes the 57,000 draws for each division the same on every run, so the exact
    // extremes can be checked.
    Srand(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.division);
        for (League_Driver& d : champ_info)
            d.division = c.division;
        // Both start outside the possible points, so the first car drawn replaces them.
        i32 lo = 1000, hi = -1;
        for (i32 race = 0; race < 3000; race++) {
            // Nobody in the first three places: no finishing bonus.
            u16 points[MAX_CARS] = {777};
            Finish_In_Order(points);
            for (i32 i = 0; i < MAX_CARS; i++)
                car_info[i].finish_place = car_info[i].race_position = 20;
            Calculate_Results();
            EXPECT_EQ(car_info[0].points, 777); // the human keeps its own points
            for (i32 i = 1; i < MAX_CARS; i++) {
                lo = std::min<i32>(lo, car_info[i].points);
                hi = std::max<i32>(hi, car_info[i].points);
            }
        }
        // Equality and not a bound: the draws must reach both ends of the range, 75 and 250 for
        // Division 1, as well as stay within it.
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
}

TEST_F(League, PlacingPointsAddTheTableAndStopAt999) {
    // With 50, 25 and 10 for the first three places, 990 becomes 1040 and is cut to 999, 20
    // becomes 45 and 30 becomes 40.
    u16 points[MAX_CARS] = {990, 20, 30};
    Finish_In_Order(points);
    car_info[3].finish_place = NOT_FINISHED; // placed by its race position
    // Two cars are now first. Car 3 starts from 0 and gets the full 50 through its race position,
    // although it has no finishing place.
    car_info[3].race_position = 1;
    Calculate_Finish(wrecking_finish_bonus);
    EXPECT_EQ(car_info[0].points, 999);
    EXPECT_EQ(car_info[1].points, 45);
    EXPECT_EQ(car_info[2].points, 40);
    EXPECT_EQ(car_info[3].points, 50);

    race_mode = RACE_MODE_STOCK_CAR;
    Finish_In_Order(points);
    // In stock car mode the table replaces the points instead of adding to them, so the 990 given
    // to car 0 disappears.
    Calculate_Results();
    for (i32 i = 0; i < MAX_CARS; i++)
        EXPECT_EQ(car_info[i].points, stock_car_points[i]) << i;
}

TEST_F(League, WithNobodyFinishedAnOrderIsInventedTiesGoingToTheHigherCar) {
    current_level = LEVEL_CHALK_CANYON;
    // The expected order needs a lap lead to count for something, so the level must have strips in
    // a lap.
    ASSERT_GT(track_info[current_level].strips_per_lap, 0);
    u16 none[MAX_CARS] = {};
    Finish_In_Order(none);
    for (i32 i = 0; i < MAX_CARS; i++) {
        // Not finished and wrecked: no car has a place of its own and none gets the league bonus
        // given to cars still running.
        car_info[i].finished = 0;
        car_info[i].finish_place = NOT_FINISHED;
        car_handling[i].wrecked = 1;
        // Cars 0..9 a lap ahead of cars 10..19; within each half, two cars on each strip.
        car_info[i].lap = i < 10 ? 2 : 1;
        // Cars 0 and 1 share strip 0, and so on up to cars 8 and 9 on strip 4. Car 9 therefore
        // leads its half and car 8 follows.
        car_info[i].line_strip = (u16)(i % 10 / 2);
    }
    Calculate_Finish(stock_car_points);
    // Highest score first; of two cars level, the higher index first.
    const i32 want_rank[MAX_CARS] = {10, 9,  8,  7,  6,  5,  4,  3,  2,  1,
                                     20, 19, 18, 17, 16, 15, 14, 13, 12, 11};
    for (i32 i = 0; i < MAX_CARS; i++) {
        EXPECT_EQ(car_info[i].race_position, want_rank[i]) << i;
        EXPECT_EQ(car_info[i].finish_place, want_rank[i]) << i;
        EXPECT_EQ(car_info[i].points, stock_car_points[want_rank[i] - 1]) << i;
    }

    // A car still running gets the league bonus: driver 7, first of Division 1, gains at
    // least 190 and overtakes cars 100 strips ahead.
    Finish_In_Order(none);
    for (i32 i = 0; i < MAX_CARS; i++) {
        car_info[i].finished = 0;
        // Only driver 7 is still running, so it alone gets the bonus; at least 190 more than makes
        // up the 100 strips it lacks.
        car_handling[i].wrecked = i != 7;
        car_info[i].line_strip = i == 7 ? 0 : 100;
    }
    Calculate_Finish(stock_car_points);
    EXPECT_EQ(car_info[7].race_position, 1);
    // The wrecked cars are all level, so the higher index again goes first, which puts car 19
    // second and car 0 last.
    EXPECT_EQ(car_info[19].race_position, 2);
    EXPECT_EQ(car_info[0].race_position, 20);
}

TEST_F(League, EqualValuesRankTheLowerDriverFirst) {
    for (League_Driver& d : champ_info) {
        d.league_points = 100;
        d.last_points = 50;
    }
    champ_info[12].last_points = 60;
    // Ranks by the points of the last race and counts from 1. Driver 12 leads with 60, and the
    // rest, level on 50, follow in index order.
    Sort_RacePos();
    EXPECT_EQ(champ_info[12].last_rank, 1);
    EXPECT_EQ(champ_info[0].last_rank, 2);
    EXPECT_EQ(champ_info[19].last_rank, 20);

    champ_info[15].league_points = 101; // Division 4 with drivers 0, 6, 9, 12, 15
    // Ranks by league points within each division and counts places from 0. The tie rule is the
    // reverse of the invented race order: here the lower index goes first.
    Sort_Leagues();
    const i32 division_four[] = {15, 0, 6, 9, 12};
    for (i32 p = 0; p < 5; p++) {
        EXPECT_EQ(champ_info[division_four[p]].division, 3);
        EXPECT_EQ(champ_info[division_four[p]].place, p);
    }
}

TEST_F(League, TheMultiplayerMeanIsRoundedToFive) {
    // The sums are divided by three. 33 gives 11 and drops to 10, but 36 gives 12 and rises to 15,
    // so a mean two above a multiple of five goes up and not to the nearest.
    struct Case {
        u16 sum;
        i32 points;
    } const cases[] = {{33, 10}, {36, 15}, {30, 10}, {0, 0}, {749, 250}};
    Init_MultiLeague_Info();
    for (i32 k = 0; k < 5; k++)
        champ_info[3 + k].pending_points = cases[k].sum;
    champ_info[1].pending_points = 33; // a human adds its own
    // Drivers 3 to 7 are computer drivers, who were drawn once per human and so take a mean;
    // driver 1 is a human and keeps its 33 unrounded.
    Update_Multi_League_Info(3, 3);
    for (i32 k = 0; k < 5; k++) {
        EXPECT_EQ(champ_info[3 + k].league_points, cases[k].points) << cases[k].sum;
        EXPECT_EQ(champ_info[3 + k].last_points, cases[k].points) << cases[k].sum;
        // The sum is emptied once used, or the next race would count it again.
        EXPECT_EQ(champ_info[3 + k].pending_points, 0);
    }
    EXPECT_EQ(champ_info[1].league_points, 33);
}

TEST_F(League, TheSeasonVerdictMovesTheHumanAndUnlocksWithoutLowering) {
    // A promotion raises the season and makes the unlocked tracks at least 4 plus the season, and
    // the bowls at least 1 plus it: season 3 gives 7 and 4. Relegation lowers the season but
    // leaves both counts alone.
    struct Case {
        u16 division, place;
        i32 season, tracks, bowls;
        i32 result, want_season, want_tracks, want_bowls;
    } const cases[] = {
        {3, 0, 0, 4, 1, 0, 1, 5, 2},  // promoted from Division 4
        {1, 0, 2, 4, 1, 0, 3, 7, 4},  // to Division 1
        {3, 0, 0, 7, 4, 0, 1, 7, 4},  // everything unlocked by the name code stays
        {0, 4, 3, 5, 2, 0, 2, 5, 2},  // relegated from Division 1
        {2, 2, 1, 5, 2, 0, 1, 5, 2},  // stays
        {0, 0, 3, 7, 4, 1, 3, 7, 4},  // champion
        {3, 4, 0, 4, 1, -1, 0, 4, 1}, // out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.division << "," << c.place);
        Init_League_Info();
        // The human trades places with whoever holds the verdict's place.
        for (League_Driver& d : champ_info)
            if (d.division == c.division && d.place == c.place) {
                // The human starts at division 3, place 4, so whoever held the wanted place moves
                // there. In the last row the human matches itself and stays put.
                d.division = 3;
                d.place = 4;
            }
        champ_info[0].division = c.division;
        champ_info[0].place = c.place;
        for (i32 i = 0; i < MAX_CARS; i++)
            champ_info[i].league_points = (u16)(i * 3);
        League_Driver before[MAX_CARS];
        // Taken after the swap and the points, as it serves both the unchanged check and the
        // search for who moved.
        std::memcpy(before, champ_info, sizeof before);
        current_season = c.season;
        playable_tracks = c.tracks;
        playable_bowls = c.bowls;
        current_race = 5;
        // 0 means another season follows, 1 that the human is champion and -1 that it is out of
        // the league.
        EXPECT_EQ(Do_End_Of_Season_Stuff(), c.result);
        EXPECT_EQ(current_season, c.want_season);
        EXPECT_EQ(playable_tracks, c.want_tracks);
        EXPECT_EQ(playable_bowls, c.want_bowls);
        // With no season to follow, neither the table nor the race number may change, so the pages
        // can still show the season that ended.
        if (c.result != 0) {
            EXPECT_EQ(std::memcmp(before, champ_info, sizeof before), 0);
            EXPECT_EQ(current_race, 5);
            continue;
        }
        EXPECT_EQ(current_race, 0);
        // One driver each way at each boundary, then every division in driver order.
        for (i32 k = 0; k < 3; k++) {
            // Read from the table as it was: at the boundary between division k and k + 1, the
            // last driver above goes down and the first below comes up.
            i32 down = -1, up = -1;
            for (i32 i = 0; i < MAX_CARS; i++) {
                if (before[i].division == k && before[i].place == 4) down = i;
                if (before[i].division == k + 1 && before[i].place == 0) up = i;
            }
            EXPECT_EQ(champ_info[down].division, k + 1);
            EXPECT_EQ(champ_info[up].division, k);
        }
        for (i32 div = 0; div < 4; div++) {
            i32 last = -1, place = 0;
            for (i32 i = 0; i < MAX_CARS; i++) {
                if (champ_info[i].division != div) continue;
                EXPECT_GT(i, last);
                // Places are handed out again in driver order. The counter moves on with each
                // driver found, so a gap or a shared place fails here.
                EXPECT_EQ(champ_info[i].place, place++);
                EXPECT_EQ(champ_info[i].league_points, 0);
                last = i;
            }
            EXPECT_EQ(place, 5);
        }
        // Season and division move together: season 0 is played in division 3 and season 3 in
        // division 0.
        EXPECT_EQ(champ_info[0].division, 3 - current_season);
    }
    playable_tracks = 4;
    playable_bowls = 1;
}

// ---- Whole seasons ----

// What each scripted race saw.
struct Race_Seen {
    // Copied as the race starts, because the season loop changes these globals before the test can
    // look at them.
    i32 level, season, race, player, tracks, bowls;
    std::string next_text;
};

// Runs the real season loops with Race in place of the driving. Its state is static because
// race_stand_in is a plain function pointer with no test object behind it.
struct Season : Game_Up {
    static inline std::vector<Race_Seen> seen;
    // Must be set before a season is started, as Race calls it without checking.
    static inline i32 (*result)(); // fills car_info; the race's result
    // Only ever cleared during a test, so one block refused at any race still shows at the end.
    static inline bool blocks_fit;

    // Every state a season passes through packs into blocks the checks take.
    static void Check_Blocks() {
        static u8 block[CARD_BLOCK_SIZE];
        for (u16 tag : {SAVE_TAG_CONFIG, SAVE_TAG_LEAGUE}) {
            Pack_Game_Data(block, tag);
            if (!Check_Card_Record(block)) blocks_fit = false;
        }
    }
    static i32 Race() {
        // Recorded and packed before result() runs, so both see the season as the loop handed it
        // to the race.
        seen.push_back({current_level, current_season, current_race, current_player,
                        playable_tracks, playable_bowls, race_next_text});
        Check_Blocks();
        return result();
    }
    void SetUp() override {
        Game_Up::SetUp();
        seen.clear();
        blocks_fit = true;
        race_stand_in = Race;
        // The computer drivers' points are drawn at random, so a fixed seed keeps each season the
        // same.
        Srand(1);
        playable_tracks = 4;
        playable_bowls = 1;
        std::strcpy(player_names[0], "Ann");
        season_pad::Reset();
        // The hub pages between races wait for keys; this player takes their last option, so the
        // loop moves on without a script.
        Headless_Set_Flip_Hook(season_pad::Season_Pad_Flip);
    }
    void TearDown() override {
        // Taken out first, so no flip during the base teardown is answered with a key.
        Headless_Set_Flip_Hook(nullptr);
        season_pad::Reset();
        Game_Up::TearDown();
        playable_tracks = 4;
        playable_bowls = 1;
    }
};

i32 Human_Wins() {
    // Only car 0 has points here; Calculate_Results works out those of the computer cars.
    u16 points[MAX_CARS] = {500};
    Finish_In_Order(points);
    return 0;
}

i32 Human_Last() {
    u16 none[MAX_CARS] = {};
    Finish_In_Order(none);
    // Car 0 goes from first to twentieth and the others each move up one, so car 1 wins and the
    // places stay distinct.
    car_info[0].finish_place = car_info[0].race_position = 20;
    for (i32 i = 1; i < MAX_CARS; i++)
        car_info[i].finish_place = car_info[i].race_position = (u16)i;
    return 0;
}

TEST_F(Season, AWinningHumanIsPromotedEverySeasonAndTheTitlePlaysTheOutro) {
    result = Human_Wins;
    race_mode = RACE_MODE_WRECKING_RACING;
    race_type = RACE_TYPE_CHAMPIONSHIP;
    num_players = 1;
    // Lets the program's exit after the outro arrive as a Fatal_Exit that the test can catch.
    Fatal_Guard guard;
    // Stays at -1 if the championship returns in the ordinary way, which would mean the title did
    // not end the game.
    i32 status = -1;
    try {
        Init_Wrecking_Championship();
    } catch (const Fatal_Exit& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 0);
    // Four seasons of five races. Race r of season s is entry s * 5 + r, so entry 7 is the third
    // race of the second season.
    ASSERT_EQ(seen.size(), 20u);
    for (i32 s = 0; s < 4; s++)
        for (i32 r = 0; r < 5; r++) {
            const Race_Seen& race = seen[s * 5 + r];
            EXPECT_EQ(race.season, s);
            EXPECT_EQ(race.race, r);
            EXPECT_EQ(race.level, seasons[s][r]);
            // Each promotion opens one more track and one more bowl, from 4 and 1 in the first
            // season to 7 and 4 in the last.
            EXPECT_EQ(race.tracks, 4 + s);
            EXPECT_EQ(race.bowls, 1 + s);
        }
    EXPECT_EQ(seen[4].level, LEVEL_RED_PIKE_ARENA); // the fifth race is in a bowl
    EXPECT_EQ(playable_tracks, 7);
    EXPECT_EQ(playable_bowls, 4);
    EXPECT_EQ(champ_info[0].division, 0);
    EXPECT_EQ(champ_info[0].place, 0);
    // Counted from 0, so 3 is the fourth season.
    EXPECT_EQ(actual_season_number, 3);
    EXPECT_STREQ(season_statistics[current_recording_season].final_table[0], "Ann");
    EXPECT_STREQ(season_statistics[0].drivers[0].name, "Ann");
    EXPECT_EQ(season_statistics[0].drivers[0].wins, 5);
    EXPECT_TRUE(blocks_fit);
}

TEST_F(Season, LastPlaceEveryRaceEndsTheChampionship) {
    result = Human_Last;
    race_mode = RACE_MODE_STOCK_CAR;
    race_type = RACE_TYPE_CHAMPIONSHIP;
    Init_StockCar_Championship();
    ASSERT_EQ(seen.size(), 4u); // four races, none in a bowl
    for (const Race_Seen& race : seen)
        EXPECT_LT(race.level, FIRST_BOWL_LEVEL);
    EXPECT_EQ(Check_League_Standing(), STANDING_OUT);
    EXPECT_EQ(current_season, 0);
    // Going out leaves the race number at the end of the season instead of setting it back to 0.
    EXPECT_EQ(current_race, 4);
    EXPECT_EQ(playable_tracks, 4);
    // Race packs only at the start of a race, so the state after the last one is checked here.
    Check_Blocks();
    EXPECT_TRUE(blocks_fit);
}

i32 Humans_By_Turn() {
    // The human whose turn it is drives car 0, so the points go in the first entry: 200, 400 or
    // 600 by turn.
    u16 points[MAX_CARS] = {(u16)(200 * (current_player + 1))};
    Finish_In_Order(points);
    return 0;
}

TEST_F(Season, ThreeHumansTakeTurnsInOneTable) {
    result = Humans_By_Turn;
    race_mode = RACE_MODE_WRECKING_RACING;
    race_type = RACE_TYPE_MULTIPLAYER;
    num_players = 3;
    std::strcpy(player_names[1], "Bob");
    std::strcpy(player_names[2], "Cat");
    Init_Wrecking_MultiChamp();
    ASSERT_EQ(seen.size(), 15u);
    for (i32 k = 0; k < 15; k++) {
        // Every human drives a race before the next one comes up, so entry 7 is the third race
        // with the second human.
        EXPECT_EQ(seen[k].race, k / 3);
        EXPECT_EQ(seen[k].player, k % 3);
        EXPECT_EQ(seen[k].level, seasons[0][k / 3]);
    }
    EXPECT_EQ(seen[2].next_text, "%R%JC%T/Cat to race next !");
    // Each human's own points plus the winner's bonus, five times.
    for (i32 h = 0; h < 3; h++)
        EXPECT_EQ(champ_info[h].league_points, 5 * (200 * (h + 1) + 50)) << h;
    // Computer drivers get means rounded to five, so their totals stay multiples of five.
    for (i32 i = 3; i < MAX_CARS; i++)
        EXPECT_EQ(champ_info[i].league_points % 5, 0) << i;
    EXPECT_EQ(champ_info[2].place, 0);
    EXPECT_EQ(champ_info[1].place, 1);
    EXPECT_EQ(current_race, 5);
    // One past the last human: the turns of the final race are over.
    EXPECT_EQ(current_player, 3);
    Check_Blocks();
    EXPECT_TRUE(blocks_fit);
}

// The league saved before the third race of a season, then loaded over scrambled globals.
struct Saved_Race {
    i32 level;
    League_Driver league[MAX_CARS];
    u8 grid[MAX_CARS];
    // Shows that the loaded league really reached a race; without it the comparisons could be
    // passed over unnoticed.
    bool resumed;
};
// Outlives both runs, carrying what the first one saved to the one that loads it.
Saved_Race saved;

i32 Save_Then_Quit() {
    // Races 0 and 1 are won so that the table holds real results; the save is made as the third
    // race starts.
    if (current_race < 2) return Human_Wins();
    saved.level = current_level;
    std::memcpy(saved.league, champ_info, sizeof saved.league);
    std::memcpy(saved.grid, car_order, sizeof saved.grid);
    // The record that the league save hands the card page.
    Pack_Game_Data(card_buffer, SAVE_TAG_LEAGUE);
    char name[] = "LEAGUE";
    EXPECT_EQ(SaveCardFile(name, 0, card_buffer), 1);
    // Quits instead of racing, so nothing moves on after the save.
    return 1;
}

i32 Compare_Then_Quit() {
    saved.resumed = true;
    EXPECT_EQ(current_race, 2);
    EXPECT_EQ(current_level, saved.level);
    EXPECT_EQ(std::memcmp(champ_info, saved.league, sizeof saved.league), 0);
    EXPECT_EQ(std::memcmp(car_order, saved.grid, sizeof saved.grid), 0);
    // Quits once the state is compared, which lets Load_Card_File return to the test.
    return 1;
}

TEST_F(Season, ALeagueSavedBetweenRacesGoesOnWithTheSameRaceAndTable) {
    result = Save_Then_Quit;
    race_mode = RACE_MODE_WRECKING_RACING;
    race_type = RACE_TYPE_CHAMPIONSHIP;
    Init_Wrecking_Championship();
    ASSERT_EQ(seen.size(), 3u);

    // From here each value is set to something other than what was saved, so a field the load
    // forgets shows up in the comparison.
    race_type = RACE_TYPE_PRACTICE;
    race_mode = RACE_MODE_STOCK_CAR;
    current_race = 0;
    current_season = 3;
    num_races = 4;
    for (i32 i = 0; i < MAX_CARS; i++) {
        champ_info[i].division = (u16)(i % 4);
        champ_info[i].league_points = 7;
    }
    // Emptied so that the record can only come from the file and not from the buffer the save
    // used.
    std::memset(card_buffer, 0, sizeof card_buffer);

    char name[] = "LEAGUE";
    ASSERT_EQ(LoadCardFile(name, 0, card_buffer), 1);
    saved.resumed = false;
    // Set before the load, because Load_Card_File itself goes on with the season and runs the race
    // inside the call.
    result = Compare_Then_Quit;
    EXPECT_EQ(Load_Card_File(), 1);
    EXPECT_TRUE(saved.resumed);
    EXPECT_EQ(race_type, RACE_TYPE_CHAMPIONSHIP);
    EXPECT_EQ(current_level, LEVEL_FRONT_END); // back in the menus
}

} // namespace
