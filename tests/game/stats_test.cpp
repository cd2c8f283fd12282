// Season statistics and lap records.
#include "game/frontend/name.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "game/stats/stats.h"
#include "tests/game/frontend/menu_fixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

// Runs seven seasons through a store of five entries. Seasons 1 to 5 fill entries 0 to 4; at
// season 6 the contents move down one, so entry 0 holds season 2 and the new season is written to
// entry 4 again.
TEST(Stats, TheWindowKeepsTheLatestFiveSeasons) {
    Start_New_Season_Stats();
    EXPECT_EQ(stats_recorded, 1);
    // Each season marks its entry with its own number.
    const i32 first_recorded[] = {1, 1, 1, 1, 1, 2, 3};
    for (i32 season = 1; season <= 7; season++) {
        if (season > 1) Start_Next_Season_Stats();
        // Read before the mark is written: a new season has to begin at zero even in entry 4,
        // where the season before it stood until the move.
        EXPECT_EQ(season_statistics[current_recording_season].tracks[0].kills, 0);
        season_statistics[current_recording_season].tracks[0].kills = (i16)season;
        EXPECT_EQ(Get_First_Recorded_Season(), first_recorded[season - 1]) << season;
        EXPECT_EQ(Get_Current_Recording_Season(), std::min(season, 5)) << season;
        // Entry 0 holds the first recorded season, entry 4 the running one.
        EXPECT_EQ(season_statistics[0].tracks[0].kills, first_recorded[season - 1]) << season;
    }
    EXPECT_EQ(season_statistics[4].tracks[0].kills, 7);
    // Seven seasons give 6: this number counts from 0 and, unlike the recording season, does not
    // stop at five.
    EXPECT_EQ(actual_season_number, 6);
}

// The same race is counted twice, so each total must be double the figure in the table of cars; a
// count overwritten instead of added would show.
TEST(Stats, ARaceCountsWinnersKillsAndCarsThatEndedWrecked) {
    Start_New_Season_Stats();
    Init_League_Info();
    num_players = 1;
    std::strcpy(player_names[0], "Ann");
    Setup_Driver_Names();
    struct Car {
        u16 position, finished, kills;
        i32 wrecked, motion;
    } const cars[] = {
        {3, 1, 2, 1, MOTION_DRIVE},    // finished, wrecked afterwards: no wreck
        {1, 1, 4, 0, MOTION_DRIVE},    // the winner
        {2, 0, 0, 1, MOTION_DRIVE},    // wrecked
        {4, 0, 1, 0, MOTION_GROUNDED}, // resting on a face: wrecked
        {5, 0, 0, 0, MOTION_FLY},
    };
    // Cars from 5 on reuse the last row but take their own position, i + 1, so no two cars share a
    // place.
    for (i32 i = 0; i < MAX_CARS; i++) {
        const Car& c = cars[i < 5 ? i : 4];
        car_info[i] = {};
        car_info[i].race_position = i < 5 ? c.position : (u16)(i + 1);
        car_info[i].finished = c.finished;
        car_info[i].kills = c.kills;
        car_handling[i].wrecked = c.wrecked;
        car_handling[i].motion_mode = c.motion;
    }
    for (i32 race = 0; race < 2; race++) {
        Update_Driver_Stats();
        // The call takes the level less one, while the tracks table is in menu order: level 7 goes
        // in as 6 and comes out in entry 2.
        Update_Track_Stats(LEVEL_SCA_MOTORPLEX - 1);
    }
    const Track_Statistic& t = season_statistics[0].tracks[2]; // menu track 2
    EXPECT_STREQ(t.winner, "The Master");
    // 2 + 4 + 0 + 1 = 7 kills a race, over two races.
    EXPECT_EQ(t.kills, 14);
    // Cars 2 and 3 count in each race; car 0 has its wrecked flag set too, but it had finished.
    EXPECT_EQ(t.wrecks, 4);
    const Driver_Statistic* d = season_statistics[0].drivers;
    EXPECT_EQ(d[0].wrecks, 0);
    EXPECT_EQ(d[1].wins, 2);
    EXPECT_EQ(d[1].kills, 8);
    EXPECT_EQ(d[2].wrecks, 2);
    EXPECT_EQ(d[3].wrecks, 2);
    EXPECT_EQ(d[4].wrecks, 0);
    EXPECT_STREQ(d[19].name, "Rivit");

    Update_Championship_Stats();
    EXPECT_STREQ(season_statistics[0].final_table[0], "Psycho"); // driver 7 leads Division 1
    EXPECT_STREQ(season_statistics[0].final_table[19], "Ann");
}

TEST(Stats, TheLapTableStartsWithTheSetTimes) {
    const i32 times[LAP_CIRCUITS][2] = {{0, 25}, {1, 0},  {0, 50}, {0, 26},
                                        {0, 40}, {0, 30}, {0, 45}};
    for (i32 t = 0; t < LAP_CIRCUITS; t++)
        for (i32 k = 0; k < LAP_RECORDS; k++) {
            const Lap_Record& r = initial_fastest_laps[t][k];
            EXPECT_STREQ(r.name, "Anon");
            EXPECT_EQ(r.minutes, times[t][0]);
            // Each lower place is one second slower: circuit 1 runs 1:00, 1:01, 1:02 and so on.
            EXPECT_EQ(r.seconds, times[t][1] + k);
            EXPECT_EQ(r.fraction, 0);
        }
    // Holds only while no other test has left a time in the live table; the lap record test copies
    // the initial times back before it ends.
    EXPECT_EQ(std::memcmp(fastest_laps, initial_fastest_laps, sizeof fastest_laps), 0);
    Setup_Vorlak_Times();
    // Menu track 2 is level 7.
    EXPECT_EQ(Track_Records[LEVEL_SCA_MOTORPLEX - 1].seconds, 50);
    EXPECT_EQ(Track_Records[LEVEL_CHALK_CANYON - 1].minutes, 1);
}

// A new lap record opens the name page: the player takes an empty name (up and left to the end
// cell, cross).
struct Lap_Records : menu_test::Menu {
    void SetUp() override {
        Menu::SetUp();
        static const u32 keys[3] = {menu_test::VK_UP, menu_test::VK_LEFT, menu_test::VK_CROSS};
        // Counts flips in a row with the slab at angle 0 and presses a key from the fifth on. A
        // press and its release fall on separate flips; a tilt sets the count back to 0.
        menu_test::on_flip = [this] {
            flat = slab_angles.vx == 0 ? flat + 1 : 0;
            if (held) {
                menu_test::key(held, 0);
                held = 0;
            } else if (flat >= 5) {
                held = keys[pressed++ % 3];
                menu_test::key(held, 1);
            }
        };
    }
    i32 flat = 0, pressed = 0;
    u32 held = 0;
};

TEST_F(Lap_Records, OnlyALapFasterThanTheBestEntersTheTableAtTheTop) {
    struct Case {
        i32 track;
        Lap_Time best, lap;
        bool record;
    } const cases[] = {
        {0, {0, 25, 0}, {0, 25, 0}, false},    // equal
        {0, {0, 25, 0}, {0, 24, 65535}, true}, // a 65536th faster
        {1, {1, 0, 0}, {0, 59, 64880}, true},  // 0:59.99 against 1:00.00
        {1, {0, 59, 64880}, {1, 0, 0}, false}, {4, {0, 40, 100}, {0, 40, 101}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.track << " " << c.lap.minutes << ":" << c.lap.seconds);
        std::memcpy(fastest_laps, initial_fastest_laps, sizeof fastest_laps);
        Lap_Record& best = fastest_laps[c.track][0];
        best.minutes = (u16)c.best.minutes;
        best.seconds = (u16)c.best.seconds;
        best.fraction = (u16)c.best.fraction;
        Lap_Record was[LAP_RECORDS];
        std::memcpy(was, fastest_laps[c.track], sizeof was);
        i32 level = track_lookup[c.track];
        // Track_Records goes by level less one, fastest_laps by menu track; track_lookup turns the
        // track into its level.
        Track_Records[level - 1] = c.lap;
        Update_Vorlak_Times(c.track, level - 1);
        const Lap_Record* now = fastest_laps[c.track];
        if (!c.record) {
            EXPECT_EQ(std::memcmp(now, was, sizeof was), 0);
            continue;
        }
        // The name entry takes an empty name: "Anonymous" fills the field.
        EXPECT_EQ(std::string(now[0].name, sizeof now[0].name), std::string("Anonymous", 10));
        EXPECT_EQ(now[0].minutes, c.lap.minutes);
        EXPECT_EQ(now[0].seconds, c.lap.seconds);
        EXPECT_EQ(now[0].fraction, c.lap.fraction);
        // The former first four each move down a place, so the old best is now second.
        EXPECT_EQ(std::memcmp(now + 1, was, 4 * sizeof(Lap_Record)), 0);
    }
    std::memcpy(fastest_laps, initial_fastest_laps, sizeof fastest_laps);
    // Two of the five cases are records, at three keys each; the others must press nothing.
    EXPECT_EQ(pressed, 3 * 2) << "two names taken";
}

} // namespace
