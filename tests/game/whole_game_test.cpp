// Whole-game scripts: the program from its entry to its own end, one process per run.
#include "tests/game/whole_game.h"
#include "engine/cardsrc/card.h"
#include "engine/graphics/font.h"
#include "game/card/card.h"
#include "game/frontend/fastlaps.h"
#include "game/frontend/info.h"
#include "game/frontend/title.h"
#include "game/game.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "game/results/results.h"
#include "game/results/season.h"
#include "game/stats/stats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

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

// ---- Scripts as steps ----

// One step of a script: it fires on its page (a sprite table, or a table whose first sprite
// has that name; neither: a race once its lights are out) when the keys of the steps before
// it have all been pressed, and then acts: queues keys, writes events.
struct Step {
    const Screen_Poly* table;
    const char* first;
    void (*act)();
};

bool on_page(const Step& s) {
    if (Game_In_Race()) return !s.table && !s.first && Race_On <= 0;
    if (!screen_poly_list) return false;
    if (s.table) return screen_poly_list == s.table;
    return s.first && screen_poly_list[0].name && !std::strcmp(screen_poly_list[0].name, s.first);
}

// A step on the page of the step before fires only once that page has been left and come back.
void run_steps(const Step* steps, i32 count, i32* next) {
    static const Screen_Poly* fired_on = nullptr;
    static bool left = true;
    if (Game_In_Race() || screen_poly_list != fired_on) left = true;
    if (*next >= count || !left || Game_Menu_Keys_Pending() || !on_page(steps[*next])) return;
    fired_on = Game_In_Race() ? nullptr : screen_poly_list;
    left = false;
    steps[(*next)++].act();
}

void keys_here(std::initializer_list<u32> keys) {
    Game_Menu_Keys(screen_poly_list, keys);
}

// A text of a page without its format prefix.
const char* shown(const char* text) {
    const char* slash = std::strchr(text, '/');
    return slash ? slash + 1 : text;
}

// The league as division.place.points by driver.
std::string league_table() {
    std::string t;
    for (const League_Driver& d : champ_info) {
        char cell[24];
        std::snprintf(cell, sizeof cell, "%s%u.%u.%u", t.empty() ? "" : " ", d.division, d.place,
                      d.league_points);
        t += cell;
    }
    return t;
}

// START, down to RETIRE, SELECT, up to "yes", SELECT.
void retire() {
    Game_Race_Keys({GK_ESCAPE, GK_DOWN, GK_DOWN, GK_DOWN, GK_RETURN, GK_UP, GK_RETURN});
}

void season_page() {
    Game_Event("page season %s", shown(season_texts[0].text));
    keys_here({GK_RETURN}); // "View Results"
}
void results_page() {
    Game_Event("page results %s", shown(results_name_cells[0]));
    keys_here({GK_ESCAPE});
}
void to_league() {
    keys_here({GK_RIGHT, GK_RETURN});
}
void league_page_seen() {
    Game_Event("page league %s", league_table().c_str());
    keys_here({GK_ESCAPE});
}
void next_race() {
    keys_here({GK_DOWN, GK_DOWN, GK_RETURN});
}
void quit_dialog_yes() {
    keys_here({GK_ESCAPE, GK_LEFT, GK_RETURN});
}
void title_quit() {
    Game_Event("page title");
    quit_dialog_yes();
}

void season_race() {
    Game_Event("season-race %d of %d", current_race, num_races);
    retire();
}

// The results and the league of the last race, seen from a season page.
#define RESULTS_AND_LEAGUE                                                                         \
    {season_polys, nullptr, season_page}, {nullptr, "IRESULTS", results_page},                     \
        {season_polys, nullptr, to_league}, {                                                      \
        nullptr, "IRESULTS", league_page_seen                                                      \
    }

// A stock-car championship from the title's quick toggle (four steps on from Wrecking Racing
// Practice), its first two races retired, results and league after each; after the second the
// league is saved from the file options as "AB" in the card's first block, then "Quit Season?"
// and the quit dialog.
const Step league_first_steps[] = {
    {title_polys, nullptr,
     [] {
         keys_here({GK_F2, GK_F2, GK_F2, GK_F2, GK_DOWN, GK_DOWN, GK_RETURN});
     }},
    {nullptr, nullptr, season_race},
    RESULTS_AND_LEAGUE,
    {season_polys, nullptr, next_race},
    {nullptr, nullptr, season_race},
    RESULTS_AND_LEAGUE,
    {season_polys, nullptr,
     [] {
         keys_here({GK_LEFT, GK_DOWN, GK_RETURN});
     }},
    {nullptr, "SAVEGAME",
     [] {
         Game_Event("league-saved race %d %s", current_race, league_table().c_str());
         keys_here({GK_RETURN});
     }},
    // The file column, the first block, "A", "B", down to the icons, the tick; then back.
    {card_polys, nullptr,
     [] {
         keys_here({GK_RETURN, GK_RETURN, GK_RETURN, GK_RIGHT, GK_RETURN, GK_DOWN, GK_DOWN,
                    GK_RIGHT, GK_RETURN, GK_ESCAPE});
     }},
    {nullptr, "SAVEGAME",
     [] {
         Game_Event("saved %.*s", (int)CARD_NAME_SIZE, card_data.slots[0].gamename);
         keys_here({GK_ESCAPE});
     }},
    {season_polys, nullptr,
     [] {
         Game_Event("quit-season");
         quit_dialog_yes();
     }},
    {title_polys, nullptr, title_quit},
};

void League_First() {
    static i32 next = 0;
    run_steps(league_first_steps, (i32)std::size(league_first_steps), &next);
}
const Game_Script_Entry league_first("league_first", League_First);

// The end-of-season page's last option by its verdict: one that ends the championship is
// taken; one that would start the next season is not, the season is quit instead.
void season_end() {
    if (disable_save_game == 1) {
        Game_Event("leave");
        keys_here({GK_DOWN, GK_DOWN, GK_RETURN});
    } else {
        Game_Event("quit-season");
        quit_dialog_yes();
    }
}

// After a restart: the title's file manager loads the league from the first block, the
// season goes on with its last two races, results and league after each, to the
// end-of-season page.
const Step league_second_steps[] = {
    {title_polys, nullptr,
     [] {
         keys_here({GK_RIGHT, GK_RIGHT, GK_RIGHT, GK_RETURN});
     }},
    {card_polys, nullptr,
     [] {
         keys_here({GK_RETURN, GK_RETURN});
     }},
    {nullptr, nullptr,
     [] {
         Game_Event("league-loaded race %d %s", current_race, league_table().c_str());
         season_race();
     }},
    RESULTS_AND_LEAGUE,
    {season_polys, nullptr, next_race},
    {nullptr, nullptr, season_race},
    RESULTS_AND_LEAGUE,
    {season_polys, nullptr, season_end},
    {title_polys, nullptr, title_quit},
};
#undef RESULTS_AND_LEAGUE

void League_Second() {
    static i32 next = 0;
    run_steps(league_second_steps, (i32)std::size(league_second_steps), &next);
}
const Game_Script_Entry league_second("league_second", League_Second);

// The time trial's track, its record and the best lap of the race.
constexpr i32 TRIAL_TRACK = 3;
// The name taken for the new record.
const std::string TRIAL_NAME = "BOB";
const Lap_Record& record() {
    return fastest_laps[TRIAL_TRACK][0];
}
const Lap_Time& best_lap() {
    return Track_Records[track_lookup[TRIAL_TRACK] - 1];
}
void record_event() {
    Game_Event("record %.*s %d:%02d", (int)sizeof record().name, record().name, record().minutes,
               record().seconds);
}

// Car 0 is driven for drive_flips presented frames, or until it is on lap drive_laps, then
// retired.
i32 drive_flips = 0, drive_laps = 0;
void drive_then_retire() {
    if (!Game_In_Race() || (drive_flips <= 0 && drive_laps <= 0)) return;
    if (drive_laps > 0 ? car_info[0].lap < drive_laps : --drive_flips > 0) {
        Game_Drive();
        return;
    }
    if (drive_laps > 0)
        Game_Event("laps %d best %d:%02d", car_info[0].lap, best_lap().minutes, best_lap().seconds);
    drive_flips = drive_laps = 0;
    Game_Drive_Release();
    retire();
}

void practice_over_page() {
    Game_Event("page practice-over");
}

// A practice race on the first track, driven for a while and retired; on the practice-over
// page its replay is watched, then saved as "A" in the card's first block; "Quit" and the quit
// dialog.
const Step replay_first_steps[] = {
    {title_polys, nullptr,
     [] {
         keys_here({GK_DOWN, GK_DOWN, GK_RETURN});
     }},
    {nullptr, nullptr, [] { drive_flips = 300; }},
    {race_over_polys, nullptr,
     [] {
         practice_over_page();
         keys_here({GK_RETURN}); // "View Replay"
     }},
    {race_over_polys, nullptr,
     [] {
         practice_over_page();
         keys_here({GK_RIGHT, GK_RETURN}); // "Save Replay"
     }},
    {card_polys, nullptr,
     [] {
         keys_here(
             {GK_RETURN, GK_RETURN, GK_RETURN, GK_DOWN, GK_DOWN, GK_RIGHT, GK_RETURN, GK_ESCAPE});
     }},
    {race_over_polys, nullptr,
     [] {
         Game_Event("saved %.*s", (int)CARD_NAME_SIZE, card_data.slots[0].gamename);
         keys_here({GK_DOWN, GK_RETURN}); // "Quit"
     }},
    {title_polys, nullptr, title_quit},
};

void Replay_First() {
    static i32 next = 0;
    drive_then_retire();
    run_steps(replay_first_steps, (i32)std::size(replay_first_steps), &next);
}
const Game_Script_Entry replay_first("replay_first", Replay_First);

void setup_event(const char* what) {
    Game_Event("%s mode %d type %d car %d track %d cars %d", what, race_mode, race_type, race_car,
               race_track, num_cars);
}

// After a restart: a set-up of its own on the title (the Amateur car, the second track),
// then the file manager loads the replay from the first block; it is watched to its end and
// the title comes back; the quit dialog.
const Step replay_second_steps[] = {
    {title_polys, nullptr,
     [] {
         keys_here({GK_RIGHT, GK_F2, GK_RIGHT, GK_F2, GK_RIGHT, GK_RETURN});
     }},
    {card_polys, nullptr,
     [] {
         setup_event("setup-before");
         keys_here({GK_RETURN, GK_RETURN});
     }},
    {title_polys, nullptr,
     [] {
         setup_event("setup-after");
         title_quit();
     }},
};

void Replay_Second() {
    static i32 next = 0;
    run_steps(replay_second_steps, (i32)std::size(replay_second_steps), &next);
}
const Game_Script_Entry replay_second("replay_second", Replay_Second);

// A time trial on Caprio County (the track before the first, from the title's quick toggle:
// two steps on for the race type, one back for the track), driven for two timed laps and
// retired; the record beaten takes the name typed on the name page; the fastest-laps viewer from
// the information page, paged on to that track; the quit dialog.
const Step time_trial_steps[] = {
    {title_polys, nullptr,
     [] {
         record_event();
         keys_here({GK_F2, GK_F2, GK_RIGHT, GK_RIGHT, GK_F1, GK_DOWN, GK_DOWN, GK_RETURN});
     }},
    {nullptr, nullptr,
     [] {
         setup_event("trial");
         drive_laps = 3;
     }},
    // The name page's grid, A to N on the first row, O on the second: B, O, B, then up
    // (round to the last row) and left round to its end cell.
    {nullptr, "CURSOR",
     [] {
         Game_Event("page name");
         keys_here({GK_RIGHT, GK_RETURN, GK_DOWN, GK_LEFT, GK_RETURN, GK_UP, GK_RIGHT, GK_RETURN,
                    GK_UP, GK_LEFT, GK_LEFT, GK_RETURN});
     }},
    // Back on GO: up and left to the information, then "View Lap Times".
    {title_polys, nullptr,
     [] {
         record_event();
         keys_here({GK_UP, GK_LEFT, GK_RETURN});
     }},
    {info_page.polys, nullptr, [] { keys_here({GK_RETURN}); }},
    {nullptr, "IFASTLAP",
     [] {
         keys_here({GK_RIGHT, GK_RIGHT, GK_RIGHT, GK_ESCAPE});
     }},
    {info_page.polys, nullptr,
     [] {
         for (i32 k = 0; k < 2; k++)
             Game_Event("fastest %d %d %s %s", best_laps_circuit, k, shown(best_lap_name_cells[k]),
                        shown(best_lap_time_cells[k]));
         keys_here({GK_ESCAPE});
     }},
    {title_polys, nullptr, title_quit},
};

void Time_Trial() {
    static i32 next = 0;
    drive_then_retire();
    run_steps(time_trial_steps, (i32)std::size(time_trial_steps), &next);
}
const Game_Script_Entry time_trial("time_trial", Time_Trial);

// The card's start-up notice, read back from what the page on screen prints: on the title
// page, and on the file manager's while saving is off. Each page's printed text is written as
// an event whenever it changes: "printed title ..." or "printed card ...". Once the notice has
// gone by itself the script moves on: with saving off to the file manager and back, then the
// quit dialog.
bool notice_printed() {
    const std::string printed(i_text, (size_t)text_offset);
    return printed.find("Saving is off") != std::string::npos ||
           printed.find("bad save") != std::string::npos;
}

void Card_Notice_Script() {
    static i32 step = 0;
    static std::string last, seen_on;
    const char* page = screen_poly_list == title_polys  ? "title"
                       : screen_poly_list == card_polys ? "card"
                                                        : nullptr;
    if (!page || Game_In_Race()) return;
    std::string printed = std::string(page) + " " + std::string(i_text, (size_t)text_offset);
    if (printed != last) Game_Event("printed %s", printed.c_str());
    last = printed;
    if (notice_printed()) {
        seen_on = page;
        return;
    }
    // A title that never says it quits all the same, and the test sees what it printed.
    static i32 title_flips = 0;
    if (step == 0 && seen_on.empty() && ++title_flips > 600) seen_on = "title";
    if (Game_Menu_Keys_Pending() || seen_on != page) return;
    if (step == 0 && seen_on == "title") {
        if (Card_Saving_On()) {
            quit_dialog_yes();
            step = 3;
        } else {
            keys_here({GK_RIGHT, GK_RIGHT, GK_RIGHT, GK_RETURN});
            step = 1;
        }
    } else if (step == 1 && seen_on == "card") {
        keys_here({GK_ESCAPE});
        seen_on = "title"; // the title comes back without the notice
        step = 2;
    } else if (step == 2 && seen_on == "title") {
        quit_dialog_yes();
        step = 3;
    }
}
const Game_Script_Entry card_notice_script("card_notice", Card_Notice_Script);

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

// What follows the prefix in the first event that has it, or "missing".
std::string after(const Game_Run& run, const std::string& prefix) {
    std::vector<std::string> found = run.Events(prefix);
    return found.empty() ? "missing" : found[0].substr(prefix.size());
}

TEST(Whole_Game, AChampionshipSavedAfterTwoRacesGoesOnAfterARestartToItsEnd) {
    Game_Folder folder;
    ASSERT_EQ(folder.error, "");
    Game_Run first = Game_Run_Script(folder, "league_first");
    ASSERT_EQ(first.status, 0) << first.Log();
    EXPECT_EQ(first.events.back(), "winmain 1") << first.Log();
    Game_Run second = Game_Run_Script(folder, "league_second");
    ASSERT_EQ(second.status, 0) << first.Log() << second.Log();
    EXPECT_EQ(second.events.back(), "winmain 1") << second.Log();

    // Four races of the first season's circuits, two in each run, all stock car championship
    // races of twenty cars, each retired and counted.
    std::vector<Race_Line> races = races_of(first), later = races_of(second);
    races.insert(races.end(), later.begin(), later.end());
    std::vector<Race_End> ends = ends_of(first), later_ends = ends_of(second);
    ends.insert(ends.end(), later_ends.begin(), later_ends.end());
    ASSERT_EQ(races.size(), 4u) << first.Log() << second.Log();
    ASSERT_EQ(ends.size(), 4u);
    for (i32 k = 0; k < 4; k++) {
        EXPECT_EQ(races[k].level, seasons[0][k]) << k;
        EXPECT_EQ(races[k].type, RACE_TYPE_CHAMPIONSHIP);
        EXPECT_EQ(races[k].mode, RACE_MODE_STOCK_CAR);
        EXPECT_EQ(races[k].cars, 20);
        EXPECT_EQ(races[k].demo + races[k].replay, 0);
        EXPECT_EQ(ends[k].quit, 0);
    }
    for (const Game_Run* run : {&first, &second}) {
        EXPECT_EQ(run->Events("season-race ").size(), 2u);
        EXPECT_EQ(run->Events("page results ").size(), 2u) << run->Log();
        EXPECT_EQ(run->Events("page league ").size(), 2u) << run->Log();
        EXPECT_EQ(run->Events("page title").size(), 1u) << run->Log();
    }
    EXPECT_EQ(first.Events("season-race ")[1], "season-race 1 of 4");
    EXPECT_EQ(second.Events("season-race ")[0], "season-race 2 of 4");
    // The season pages: the status page after each race but the last, then the end.
    EXPECT_EQ(first.Events("page season "), std::vector<std::string>(2, "page season Race Over"));
    EXPECT_EQ(second.Events("page season "),
              (std::vector<std::string>{"page season Race Over", "page season Relegated Out"}));

    // The save: typed as "AB", after the second race, the table of the league page; the
    // season was quit, then the program.
    EXPECT_EQ(after(first, "saved "), "AB");
    std::string saved = after(first, "league-saved ");
    EXPECT_EQ(saved, "race 2 " + first.Events("page league ")[1].substr(12));
    EXPECT_EQ(first.Events("quit-season").size(), 1u);
    // The restart loads the same table and goes on at the third race.
    EXPECT_EQ(after(second, "league-loaded "), saved);
    // Retired four times the human is last of the last division: relegated out, and the
    // page's last option returns to the title.
    EXPECT_EQ(second.Events("page league ")[1].substr(12, 6), "3.4.0 ");
    EXPECT_EQ(second.Events("leave").size(), 1u) << second.Log();
    EXPECT_EQ(second.Events("quit-season").size(), 0u);
}

TEST(Whole_Game, APracticeReplaySavedThenLoadedAfterARestartPlaysTheSameRace) {
    Game_Folder folder;
    ASSERT_EQ(folder.error, "");
    Game_Run first = Game_Run_Script(folder, "replay_first");
    ASSERT_EQ(first.status, 0) << first.Log();
    EXPECT_EQ(first.events.back(), "winmain 1") << first.Log();
    Game_Run second = Game_Run_Script(folder, "replay_second");
    ASSERT_EQ(second.status, 0) << first.Log() << second.Log();
    EXPECT_EQ(second.events.back(), "winmain 1") << second.Log();

    // The race retired after a while, its replay watched from the practice-over page, saved.
    std::vector<Race_Line> races = races_of(first);
    std::vector<Race_End> ends = ends_of(first);
    ASSERT_EQ(races.size(), 2u) << first.Log();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(races[0].type, RACE_TYPE_PRACTICE);
    EXPECT_EQ(races[0].level, track_lookup[0]);
    EXPECT_EQ(races[0].replay, 0);
    EXPECT_EQ(races[1].replay, 1);
    EXPECT_EQ(ends[0].quit, 0);
    EXPECT_EQ(first.Events("page practice-over").size(), 2u) << first.Log();
    EXPECT_EQ(after(first, "saved "), "A");
    // After the restart the loaded replay is the same race as the one watched before, to the
    // same end, bit for bit.
    std::vector<Race_Line> replays = races_of(second);
    ASSERT_EQ(replays.size(), 1u) << second.Log();
    EXPECT_EQ(replays[0].replay, 1);
    EXPECT_EQ(replays[0].level, races[0].level);
    EXPECT_EQ(replays[0].cars, 20);
    std::vector<std::string> watched = first.Events("race-end 2 "),
                             loaded = second.Events("race-end 1 ");
    ASSERT_EQ(watched.size(), 1u);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].substr(11), watched[0].substr(11));
    EXPECT_GT(ends_of(second)[0].ticks, 300);
    // The title comes back with the set-up made before the load, not the replay's.
    EXPECT_EQ(after(second, "setup-before "), "mode 0 type 0 car 1 track 1 cars 20");
    EXPECT_EQ(after(second, "setup-after "), after(second, "setup-before "));
    EXPECT_EQ(second.Events("page title").size(), 1u);
}

TEST(Whole_Game, ATimeTrialBeatingTheRecordNamesItInTheFastestLaps) {
    Game_Folder folder;
    ASSERT_EQ(folder.error, "");
    Game_Run run = Game_Run_Script(folder, "time_trial");
    ASSERT_EQ(run.status, 0) << run.Log();
    EXPECT_EQ(run.events.back(), "winmain 1") << run.Log();
    std::vector<Race_Line> races = races_of(run);
    ASSERT_EQ(races.size(), 1u) << run.Log();
    EXPECT_EQ(races[0].type, RACE_TYPE_TIME_TRIALS);
    EXPECT_EQ(races[0].level, track_lookup[TRIAL_TRACK]);
    EXPECT_EQ(races[0].cars, 1);
    // The stock record of the track, beaten on the way round.
    std::vector<std::string> records = run.Events("record ");
    ASSERT_EQ(records.size(), 2u) << run.Log();
    EXPECT_EQ(records[0], "record Anon 0:26");
    std::string best = after(run, "laps 3 best ");
    EXPECT_LT(best, "0:26") << run.Log();
    // The new record leads the track's table under the name typed, the old one second.
    EXPECT_EQ(records[1], "record " + TRIAL_NAME + " " + best);
    std::vector<std::string> table = run.Events("fastest 3 ");
    ASSERT_EQ(table.size(), 2u) << run.Log();
    EXPECT_EQ(table[0].rfind("fastest 3 0 " + TRIAL_NAME + " " + best + ":", 0), 0u) << table[0];
    EXPECT_EQ(table[1], "fastest 3 1 Anon 0:26:00");
    EXPECT_EQ(run.Events("page name").size(), 1u);
    EXPECT_EQ(run.Events("page title").size(), 1u);
}

// The card's trouble at start-up on the title page, from a card with a damaged entry among
// three saves (saving stays on) and from a named pipe in the card's place (saving is off, and
// the file manager says so too).
TEST(Whole_Game, TheCardsStartUpTroubleIsSaidOnceOnTheTitlePage) {
    struct Case {
        const char* what;
        bool pipe;
        const char* lines[2];
    };
    const Case cases[] = {
        {"damaged entry", false, {"Freed 1 bad save", "Old: SaveGames.bak"}},
        {"pipe", true, {"Saving is off", "Card is not a file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game_Folder folder;
        ASSERT_EQ(folder.error, "");
        const std::string card = folder.path + "/SaveGames";
        std::vector<char> old(CARD_IMAGE_SIZE, 0);
        MemoryCardImage* image = (MemoryCardImage*)old.data();
        if (c.pipe) {
            ASSERT_EQ(mkfifo(card.c_str(), 0600), 0);
        } else {
            for (i32 i : {0, 6, 9}) {
                image->dir[i].in_use = 1;
                std::snprintf(image->dir[i].filename, sizeof image->dir[i].filename, "S%d", i);
            }
            image->dir[3].in_use = 7;
            std::ofstream(card, std::ios::binary).write(old.data(), (std::streamsize)old.size());
        }
        Game_Run run = Game_Run_Script(folder, "card_notice");
        ASSERT_EQ(run.status, 0) << run.Log();
        EXPECT_EQ(run.events.back(), "winmain 1") << run.Log();
        // Said once on each page where it belongs, both lines in the one box.
        for (const char* page : {"printed title ", "printed card "}) {
            std::vector<std::string> with;
            for (const std::string& e : run.Events(page))
                if (e.find(c.lines[0]) != std::string::npos) with.push_back(e);
            bool expected = page[8] == 't' || c.pipe;
            ASSERT_EQ(with.size(), expected ? 1u : 0u) << page << run.Log();
            if (expected) {
                EXPECT_NE(with[0].find(c.lines[1]), std::string::npos) << with[0];
            }
        }
        if (c.pipe) continue;
        // The card as it was is the backup; the three saves stay in their blocks.
        std::ifstream in(folder.path + "/SaveGames.bak", std::ios::binary);
        EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(in), {}), old);
        std::ifstream now_in(card, std::ios::binary);
        std::vector<char> now(std::istreambuf_iterator<char>(now_in), {});
        ASSERT_EQ(now.size(), old.size());
        const MemoryCardImage* mended = (const MemoryCardImage*)now.data();
        for (i32 i = 0; i < CARD_BLOCKS; i++) {
            bool save = i == 0 || i == 6 || i == 9;
            EXPECT_EQ(mended->dir[i].in_use, save ? 1 : 0) << i;
        }
        EXPECT_STREQ(mended->dir[9].filename, "S9");
    }
}

} // namespace
