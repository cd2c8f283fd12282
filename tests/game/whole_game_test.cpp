// Whole-game scripts: the program from its entry to its own end, one process per run.
#include "tests/game/whole_game.h"
#include "game/frontend/title.h"
#include "game/game.h"
#include "game/racetype.h"
#include "game/results/results.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Nobody touches the keys until three demos have run out; then the quit dialog, "yes".
void Three_Demos() {
    static bool quitting = false;
    if (!quitting && Game_Races() == 3 && !Game_In_Race()) {
        quitting = true;
        Game_Menu_Keys(title_polys, {GK_ESCAPE, GK_LEFT, GK_RETURN});
    }
}
const Game_Script_Entry three_demos("three_demos", Three_Demos);

// A practice race on Caprio County (the track before the first, from the title's quick toggle),
// driven with the keyboard from the lights to the flag; the practice-over page's "Quit"; the
// quit dialog.
void Practice_Driven() {
    static i32 step = 0;
    if (Game_In_Race()) {
        Game_Drive();
        return;
    }
    if (step == 0) {
        // Right twice to TRACK, square (back one track), down twice to GO, cross.
        Game_Menu_Keys(title_polys, {GK_RIGHT, GK_RIGHT, GK_F1, GK_DOWN, GK_DOWN, GK_RETURN});
        step = 1;
    } else if (step == 1 && Game_Races() == 1 && screen_poly_list == race_over_polys) {
        Game_Event("page practice-over");
        Game_Menu_Keys(race_over_polys, {GK_DOWN, GK_RETURN});
        step = 2;
    } else if (step == 2 && screen_poly_list == title_polys) {
        Game_Event("page title");
        Game_Menu_Keys(title_polys, {GK_ESCAPE, GK_LEFT, GK_RETURN});
        step = 3;
    }
}
const Game_Script_Entry practice_driven("practice_driven", Practice_Driven);

// A practice race on the first track, driven for a while and then retired from the pause
// menu (START, down to RETIRE, SELECT, up to "yes", SELECT); on the practice-over page its
// replay is watched ("View Replay") to its end, then "Quit" and the quit dialog.
void Practice_Retired() {
    static i32 step = 0;
    static i32 race_flips = 0;
    if (Game_In_Race()) {
        if (Game_Races() != 1) return;
        if (step == 1 && Race_On <= 0 && ++race_flips < 300) {
            Game_Drive();
        } else if (step == 1 && race_flips >= 300) {
            Game_Drive_Release();
            Game_Race_Keys({GK_ESCAPE, GK_DOWN, GK_DOWN, GK_DOWN, GK_RETURN, GK_UP, GK_RETURN});
            step = 2;
        }
        return;
    }
    if (step == 0) {
        Game_Menu_Keys(title_polys, {GK_DOWN, GK_DOWN, GK_RETURN});
        step = 1;
    } else if (step == 2 && screen_poly_list == race_over_polys) {
        Game_Event("page practice-over");
        Game_Menu_Keys(race_over_polys, {GK_RETURN});
        step = 3;
    } else if (step == 3 && Game_Races() == 2 && screen_poly_list == race_over_polys) {
        Game_Event("page practice-over");
        Game_Menu_Keys(race_over_polys, {GK_DOWN, GK_RETURN});
        step = 4;
    } else if (step == 4 && screen_poly_list == title_polys) {
        Game_Event("page title");
        Game_Menu_Keys(title_polys, {GK_ESCAPE, GK_LEFT, GK_RETURN});
        step = 5;
    }
}
const Game_Script_Entry practice_retired("practice_retired", Practice_Retired);

struct Race_Line {
    i32 n, level, demo, type, mode, replay, cars;
};
struct Race_End {
    i32 n, ticks, quit, finished, place, lap, flag;
};

std::vector<Race_Line> races_of(const Game_Run& run) {
    std::vector<Race_Line> found;
    for (const std::string& e : run.Events("race ")) {
        Race_Line r{};
        if (std::sscanf(e.c_str(), "race %d level %d demo %d type %d mode %d replay %d cars %d",
                        &r.n, &r.level, &r.demo, &r.type, &r.mode, &r.replay, &r.cars) == 7)
            found.push_back(r);
    }
    return found;
}

std::vector<Race_End> ends_of(const Game_Run& run) {
    std::vector<Race_End> found;
    for (const std::string& e : run.Events("race-end ")) {
        Race_End r{};
        if (std::sscanf(e.c_str(),
                        "race-end %d ticks %d quit %d finished %d place %d lap %d flag %d", &r.n,
                        &r.ticks, &r.quit, &r.finished, &r.place, &r.lap, &r.flag) == 7)
            found.push_back(r);
    }
    return found;
}

TEST(Whole_Game, AnUntouchedProgramRunsThreeDemosThenQuits) {
    Game_Folder folder;
    ASSERT_EQ(folder.error, "");
    Game_Run run = Game_Run_Script(folder, "three_demos");
    ASSERT_EQ(run.status, 0) << run.Log();
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back(), "winmain 1") << run.Log();
    std::vector<Race_Line> races = races_of(run);
    std::vector<Race_End> ends = ends_of(run);
    ASSERT_EQ(races.size(), 3u) << run.Log();
    ASSERT_EQ(ends.size(), 3u) << run.Log();
    for (i32 i = 0; i < 3; i++) {
        EXPECT_EQ(races[i].demo, 1);
        EXPECT_GE(races[i].level, 1);
        EXPECT_LE(races[i].level, 10);
        EXPECT_EQ(races[i].cars, 20);
        // Each ran its full length: nothing pressed a button.
        EXPECT_EQ(ends[i].ticks, 1501) << run.Log();
    }
    // The generator is never seeded: its first number picks level 2.
    EXPECT_EQ(races[0].level, 2);

    // A restart meets the same demos, bit for bit.
    Game_Run again = Game_Run_Script(folder, "three_demos");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.events, run.events) << run.Log() << again.Log();
}

TEST(Whole_Game, APracticeRaceDrivenToTheFlagThenThePracticeOverPageAndQuit) {
    Game_Folder folder;
    ASSERT_EQ(folder.error, "");
    Game_Run run = Game_Run_Script(folder, "practice_driven");
    ASSERT_EQ(run.status, 0) << run.Log();
    EXPECT_EQ(run.events.back(), "winmain 1") << run.Log();
    std::vector<Race_Line> races = races_of(run);
    std::vector<Race_End> ends = ends_of(run);
    ASSERT_EQ(races.size(), 1u) << run.Log();
    ASSERT_EQ(ends.size(), 1u) << run.Log();
    EXPECT_EQ(races[0].demo, 0);
    EXPECT_EQ(races[0].replay, 0);
    EXPECT_EQ(races[0].type, RACE_TYPE_PRACTICE);
    EXPECT_EQ(races[0].level, track_lookup[3]);
    // Ended by the flag with car 0 home, not quit.
    EXPECT_EQ(ends[0].quit, 0);
    EXPECT_EQ(ends[0].finished, 1);
    EXPECT_EQ(ends[0].flag, 1);
    EXPECT_EQ(run.Events("page practice-over").size(), 1u) << run.Log();
    EXPECT_EQ(run.Events("page title").size(), 1u) << run.Log();
}

TEST(Whole_Game, APracticeRaceRetiredFromThePauseMenuThenItsReplayWatched) {
    Game_Folder folder;
    ASSERT_EQ(folder.error, "");
    Game_Run run = Game_Run_Script(folder, "practice_retired");
    ASSERT_EQ(run.status, 0) << run.Log();
    EXPECT_EQ(run.events.back(), "winmain 1") << run.Log();
    std::vector<Race_Line> races = races_of(run);
    std::vector<Race_End> ends = ends_of(run);
    ASSERT_EQ(races.size(), 2u) << run.Log();
    ASSERT_EQ(ends.size(), 2u) << run.Log();
    EXPECT_EQ(races[0].replay, 0);
    EXPECT_EQ(races[0].level, track_lookup[0]);
    // A retirement is not a quit: the race ends as run, to the practice-over page.
    EXPECT_EQ(ends[0].quit, 0);
    EXPECT_EQ(ends[0].finished, 0);
    // The replay of that race on its level, with twenty cars, to the end of its script.
    EXPECT_EQ(races[1].replay, 1);
    EXPECT_EQ(races[1].level, races[0].level);
    EXPECT_EQ(races[1].cars, 20);
    EXPECT_GT(ends[1].ticks, 300);
    EXPECT_EQ(run.Events("page practice-over").size(), 2u) << run.Log();
    EXPECT_EQ(run.Events("page title").size(), 1u) << run.Log();
}

} // namespace
