/*
 * Checks how laps, lap times, race places and the end of a race are worked out, and how track
 * strips get their lap positions. The fixture puts the cars just behind the line of a 40-strip
 * lap; a test then writes positions, laps or wreck flags into the shared car arrays and calls the
 * per-tick or per-pass routine. Fixture tests with a table of cases run SetUp before each row,
 * since laps, timers and call counts carry over. The last test numbers forked tracks built strip
 * by strip.
 */
#include "game/handling/info.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "tests/game/follow/track_fixture.h"
#include "tests/support/fatal.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Level 5: 40 strips a lap, the line at lap position 23, 8 laps.
struct Positions : ::testing::Test {
    void SetUp() override {
        current_level = LEVEL_CAPRIO_COUNTY;
        track_info[LEVEL_CAPRIO_COUNTY].strips_per_lap = 40;
        race_type = RACE_TYPE_PRACTICE;
        num_cars = 4;
        num_player_cars = 1;
        Race_On = 100;
        for (i32 i = 0; i < MAX_CARS; i++) {
            car_handling[i] = {};
            car_fd[i] = {};
            // Strips are also counted from the line: (22 - 23) modulo 40 is 39, the last of the
            // lap. Lap position 23 is strip 0 and makes the first crossing.
            car_fd[i].lap_position = 22;
        }
        Init_Race_Positions();
        Init_End_Race();
        passes = 0;
        for (Car_Race_Info& info : car_info)
            info.furthest_strip = info.line_strip = 39; // just behind the line
        Lap_Timer = Last_Lap_Timer = {0, 0, 0};
        Now_Timing_Lap = 1;
        Timing_Pulse = Timing_Delay = 0;
        saved_record = Track_Records[4];
    }
    void TearDown() override {
        Track_Records[4] = saved_record;
        current_level = 0;
        race_finished = 0;
    }
    Lap_Time saved_record;

    // Car 0 through the given lap positions, one tick each.
    static void drive(std::initializer_list<i32> lap_positions) {
        // One position per call, because the lap logic compares it with the state left by the tick
        // before; a jump would count as skipped strips.
        for (i32 p : lap_positions) {
            car_fd[0].lap_position = p;
            Calc_Track_Positions();
        }
    }
    static void lap() { // from the line once round to it again
        // p wraps at 40: 24 to 39, then 0 to 22, which is 39 strips. The line itself completes the
        // 40.
        for (i32 p = 24; p <= 62; p++)
            drive({p % 40});
        drive({23});
    }
    // The calls up to the next position pass: the second call of the race, then every 26th.
    void pass() {
        for (i32 i = 0; i < (passes++ == 0 ? 2 : 26); i++)
            Get_Race_Positions();
    }
    i32 passes = 0;
};

TEST_F(Positions, ReversingOverTheLineLosesALapUntilTheCarCrossesForwardAgain) {
    drive({23}); // from the grid just behind the line over it: lap 1
    EXPECT_EQ(car_info[0].crossings, 1);
    EXPECT_EQ(car_info[0].lap, 1);
    // Strips 1, 0 and 39 from the line: backing over it takes the lap away but leaves crossings at
    // 1, so the return below restores the lap without a new crossing.
    drive({24, 23, 22});
    EXPECT_EQ(car_info[0].lap, 0);
    EXPECT_EQ(car_info[0].crossings, 1);
    EXPECT_EQ(car_info[0].line_strip, 39);
    drive({21, 22, 23});
    EXPECT_EQ(car_info[0].lap, 1);
    EXPECT_EQ(car_info[0].crossings, 1);
    lap();
    EXPECT_EQ(car_info[0].crossings, 2);
    EXPECT_EQ(car_info[0].lap, 2);
}

TEST_F(Positions, SkippingAStripCountsNoLap) {
    drive({23});
    // furthest_strip moves on only to the strip directly after it. It stops at 16 (lap position
    // 39) because strip 17 never comes, and the line then finds the round incomplete.
    for (i32 p = 24; p <= 62; p++)
        if (p != 40) drive({p % 40}); // lap position 0 (strip 17 from the line) skipped
    drive({23});
    EXPECT_EQ(car_info[0].furthest_strip, 16);
    EXPECT_EQ(car_info[0].crossings, 1);
    EXPECT_EQ(car_info[0].lap, 1);
}

TEST_F(Positions, ALapAsFastAsTheRecordOrFasterReplacesIt) {
    // Minutes are compared first, then seconds, then 65536ths: 1:00 loses to 0:30 although its
    // seconds are lower, and a time equal to the record replaces it.
    const struct {
        Lap_Time lap;
        bool record;
    } cases[] = {
        {{0, 29, 65535}, true}, {{0, 30, 0}, true}, {{0, 30, 1}, false}, {{1, 0, 0}, false}};
    for (const auto& c : cases) {
        SetUp();
        Track_Records[4] = {0, 30, 0};
        drive({23});
        for (i32 p = 24; p <= 62; p++)
            drive({p % 40});
        EXPECT_EQ(Now_Timing_Lap, 1);
        // Race_On is still 100, so the timer stands still and exactly this value is compared. One
        // tick of 1310 would already push the first case past 0:30.
        Lap_Timer = c.lap;
        drive({23}); // the second crossing ends the first timed lap
        EXPECT_EQ(Timing_Pulse, c.record ? 128 : 0) << c.lap.seconds;
        EXPECT_EQ(Track_Records[4].fraction, c.record ? c.lap.fraction : 0) << c.lap.seconds;
        EXPECT_EQ(Track_Records[4].seconds, c.record ? c.lap.seconds : 30) << c.lap.seconds;
        EXPECT_EQ(Lap_Timer.seconds, 0);
        EXPECT_EQ(Timing_Delay, 64);
        EXPECT_EQ(Now_Timing_Lap, 2);
    }
}

TEST_F(Positions, TheLapTimerRunsAfterTheStartAndStopsAt99Minutes) {
    drive({22});
    EXPECT_EQ(Lap_Timer.fraction, 0); // the start countdown is still running
    Race_On = -1;
    // A tick adds 1310, which is 65536 / 50 rounded down, so 50 ticks make 65500, 36 short of a
    // second.
    for (i32 t = 0; t < 50; t++)
        drive({22});
    EXPECT_EQ(Lap_Timer.seconds, 0); // 50 ticks are a little less than a second
    EXPECT_EQ(Lap_Timer.fraction, 50 * 1310);
    EXPECT_EQ(Last_Lap_Timer.fraction, 50 * 1310);
    // 64226 + 1310 is exactly 65536, so a single tick has to carry through the seconds into the
    // minutes.
    Lap_Timer = {0, 59, 65536 - 1310};
    drive({22});
    EXPECT_EQ(Lap_Timer.minutes, 1);
    EXPECT_EQ(Lap_Timer.seconds, 0);
    EXPECT_EQ(Lap_Timer.fraction, 0);
    // The first tick carries to 99 minutes with a fraction of 774 left over; the timer is cut to a
    // flat 99:00 and stays there.
    Lap_Timer = {98, 59, 65000};
    for (i32 t = 0; t < 100; t++)
        drive({22});
    EXPECT_EQ(Lap_Timer.minutes, 99);
    EXPECT_EQ(Lap_Timer.seconds, 0);
    EXPECT_EQ(Lap_Timer.fraction, 0);
    // A lap time is held while the delay runs.
    Timing_Delay = 2;
    // The first tick takes the delay to 1 and keeps the 12 seconds; the second takes it to 0 and
    // copies the running timer again.
    Last_Lap_Timer = {0, 12, 0};
    drive({22});
    EXPECT_EQ(Last_Lap_Timer.seconds, 12);
    drive({22});
    EXPECT_EQ(Last_Lap_Timer.minutes, 99);
}

TEST_F(Positions, PassesSortByFinishLapAndStripAndTheLowerIndexWinsATie) {
    // Car 2 leads by its lap and car 3 follows by its strip 39. Cars 0 and 1 are level on lap 1,
    // strip 5, so car 0 goes ahead.
    const u16 laps[4] = {1, 1, 2, 1}, lines[4] = {5, 5, 0, 39};
    for (i32 i = 0; i < 4; i++) {
        car_info[i].lap = laps[i];
        car_info[i].line_strip = lines[i];
    }
    Get_Race_Positions(); // the first call of the race only counts down
    EXPECT_EQ(car_info[0].race_position, 0);
    Get_Race_Positions();
    const u16 expected[4] = {3, 4, 1, 2};
    for (i32 i = 0; i < 4; i++)
        EXPECT_EQ(car_info[i].race_position, expected[i]) << i;
    // Car 1 finishes: it takes the place of the previous pass and ranks above the rest.
    car_info[1].lap = 9;
    car_info[2].lap = 5;
    for (i32 c = 0; c < 25; c++)
        Get_Race_Positions();
    EXPECT_EQ(car_info[1].finished, 0); // every 26th call
    Get_Race_Positions();
    // finish_place keeps the 4 that car 1 held before this pass, while the sort already ranks it
    // as finished and gives it race_position 1.
    EXPECT_EQ(car_info[1].finished, 1);
    EXPECT_EQ(car_info[1].finish_place, 4);
    EXPECT_EQ(car_info[1].race_position, 1);
    EXPECT_EQ(car_info[2].race_position, 2);
    EXPECT_EQ(car_info[3].race_position, 3);
    EXPECT_EQ(car_info[0].race_position, 4);
    // A car still lapping after 31 laps does not pass for a finished one, even the last.
    car_info[1].finish_place = 20;
    car_info[0].lap = 60;
    for (i32 c = 0; c < 26; c++)
        Get_Race_Positions();
    EXPECT_EQ(car_info[1].race_position, 1);
    EXPECT_EQ(car_info[0].race_position, 2);
}

TEST_F(Positions, TheEndCountRisesForEachConditionOnEveryPass) {
    // A wreck adds one per pass and a finish another, so 7 passes with both give 14. In a time
    // trial the finish adds nothing and only the wreck counts.
    const struct {
        const char* name;
        i32 level, race_type, wrecked, finished, passes, count;
    } cases[] = {
        {"wrecked", 5, RACE_TYPE_PRACTICE, 1, 0, 14, 14},
        {"wrecked", 5, RACE_TYPE_PRACTICE, 1, 0, 15, 15},
        {"wrecked and finished", 5, RACE_TYPE_CHAMPIONSHIP, 1, 1, 7, 14},
        {"wrecked and finished", 5, RACE_TYPE_CHAMPIONSHIP, 1, 1, 8, 16},
        {"finished in a time trial", 5, RACE_TYPE_TIME_TRIALS, 0, 1, 20, 0},
        {"wrecked in a time trial", 5, RACE_TYPE_TIME_TRIALS, 1, 1, 3, 3},
        {"running", 5, RACE_TYPE_PRACTICE, 0, 0, 20, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        current_level = c.level;
        race_type = c.race_type;
        car_handling[0].wrecked = c.wrecked;
        if (c.finished) car_info[0].lap = 9;
        for (i32 p = 0; p < c.passes; p++)
            pass();
        EXPECT_EQ(race_finished, c.count) << c.name << " " << c.passes;
    }
}

TEST_F(Positions, InABowlTheCountRisesWhileAtMostOneCarRuns) {
    current_level = LEVEL_COLOSSEUM;
    num_cars = 3;
    car_handling[1].wrecked = 1;
    pass();
    EXPECT_EQ(racing_cars, 2);
    EXPECT_EQ(race_finished, 0);
    car_handling[2].motion_mode = MOTION_GROUNDED; // on its roof: not running
    pass();
    pass();
    EXPECT_EQ(racing_cars, 1);
    EXPECT_EQ(race_finished, 2);
    car_handling[2].motion_mode = MOTION_DRIVE; // righted again: the count stays
    pass();
    EXPECT_EQ(racing_cars, 2);
    EXPECT_EQ(race_finished, 2);
    car_handling[0].motion_mode = MOTION_GROUNDED; // the player's car always counts
    pass();
    EXPECT_EQ(racing_cars, 2);
}

TEST_F(Positions, ALevelOutsideTheLapTableIsFatal) {
    const struct {
        const char* caption;
        void (*run)();
    } calls[] = {
        {"Calc_Track_Positions:", Calc_Track_Positions},
        {"Get_Race_Positions:",
         [] { // the second call makes a position pass
             Get_Race_Positions();
             Get_Race_Positions();
         }},
        {"Init_Cars:", Init_Cars},
    };
    for (i32 level : {12, 15, -1, 0x7FFFFFFF})
        for (const auto& c : calls) {
            // Restarts the count of calls as well as the level; without that the second call of
            // Get_Race_Positions might make no pass and never look at the level.
            SetUp();
            current_level = level;
            EXPECT_FATAL(c.run(), c.caption,
                         "level " + std::to_string(level) + " has no entry in the lap table");
        }
}

// A straight track of 30 strips with a fork at strip 5 whose main path has m strips before the
// merge and whose branch has b.
Mk_Track fork_track(int m, int b) {
    Mk_Track t = Straight_Track(30, 4, false);
    auto row = [](int z, int first, int width) {
        std::vector<Mk_Vertex> r;
        for (int c = 0; c <= width; c++)
            r.push_back({1000 * (first + c), 0, z});
        return r;
    };
    const int fork = 5, merge = 6 + m;
    // The fork and merge strips are widened to 6 columns: the main path joins them at columns 0 to
    // 3, the branch at 4 and 5.
    for (int k : {fork, merge}) {
        t.strips[k].row0 = row(1000 * k, 0, 6);
        t.strips[k].row1 = row(1000 * (k + 1), 0, 6);
    }
    t.strips[fork].type = STRIP_FORK;
    t.strips[merge].type = STRIP_MERGE;
    // The branch strips divide the main path's length of 1000 * m, so both paths start and end at
    // the same z. With m 2 and b 5 the edges lie 400 apart, from 6000 to 8000.
    for (int j = 0; j < b; j++) {
        Mk_Strip s;
        s.row0 = row(6000 + 1000 * m * j / b, 4, 2);
        s.row1 = row(6000 + 1000 * m * (j + 1) / b, 4, 2);
        s.prev = j == 0 ? fork : 30 + j - 1;
        s.next = j == b - 1 ? merge : 30 + j + 1;
        t.strips.push_back(s);
    }
    t.strips[fork].branch = 30;
    t.strips[merge].branch = 30 + b - 1;
    return t;
}

TEST(LapPositions, TheShorterPathBetweenForkAndMergeCountsAndTheLongerIsSpread) {
    // The lap has 30 - m + min(m, b) positions: m 5 and b 2 give 27. Strip j of the longer path
    // gets 6 + j * shorter / longer, so five strips over two positions read 6, 6, 6, 7, 7.
    const struct {
        int m, b;
        std::vector<int> main, branch;
        int merge, per_lap;
    } cases[] = {
        {2, 5, {6, 7}, {6, 6, 6, 7, 7}, 8, 30},
        {5, 2, {6, 6, 6, 7, 7}, {6, 7}, 8, 27},
        {1, 3, {6}, {6, 6, 6}, 7, 30},
        {3, 3, {6, 7, 8}, {6, 7, 8}, 9, 30},
        {0, 2, {}, {6, 6}, 6, 30}, // the fork leads straight to the merge
    };
    for (const auto& c : cases) {
        const Mk_Track t = fork_track(c.m, c.b);
        Load_Track(LEVEL_CAPRIO_COUNTY, t);
        Init_Track_Strip_Numbers();
        const auto at = Mk_Strip_Offsets(t);
        for (int k = 0; k <= 5; k++)
            EXPECT_EQ(Strip_At(at[k])->lap_position, k);
        for (int j = 0; j < c.m; j++)
            EXPECT_EQ(Strip_At(at[6 + j])->lap_position, c.main[j]) << c.m << " " << c.b;
        for (int j = 0; j < c.b; j++)
            EXPECT_EQ(Strip_At(at[30 + j])->lap_position, c.branch[j]) << c.m << " " << c.b;
        EXPECT_EQ(Strip_At(at[6 + c.m])->lap_position, c.merge) << c.m << " " << c.b;
        EXPECT_EQ(Strip_At(at[29])->lap_position, c.per_lap - 1);
        EXPECT_EQ(track_info[LEVEL_CAPRIO_COUNTY].strips_per_lap, c.per_lap);
    }
    // 23 strips get lap positions 0 to 22, one too few to hold the line at 23.
    Load_Track(LEVEL_CAPRIO_COUNTY, Straight_Track(23, 4));
    EXPECT_FATAL(Init_Track_Strip_Numbers(), "Init_Track_Strip_Numbers:",
                 "LEV5\\LEVEL.DAT: lap positions too few for the start line at 23");
    track_info[LEVEL_CAPRIO_COUNTY].strips_per_lap = 234;
    current_level = 0;
}

} // namespace
