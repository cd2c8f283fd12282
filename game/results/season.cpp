/*
 * Runs the two season hub pages and the league tables reached from them. Both hubs go through
 * Season_Page, which picks the option and direction tables, sets the title and hands an
 * Option_Page to Option_Run; Season_Keys handles its keys and ends the page by storing a result
 * and returning KEY_LEAVE. The static end_page tells the shared helpers which hub is running, so
 * it has to be set before markers, verdict or music are chosen. The league viewers write into
 * fixed cell arrays that the text tables point at, so a table is refreshed by rewriting its cells.
 */
#include "game/results/season.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/libs/libgpu.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "engine/system/debug.h"
#include "game/card/misc.h"
#include "game/main.h"
#include "game/results/results.h"
#include "game/stats/selstats.h"

#include <cstdio>

i32 disable_save_game = 0;
i32 league_page = 0;
// Rows are indexed by a driver's place, counted from 0, and not by the driver's index in
// champ_info.
char league_name_cells[DIVISION_DRIVERS][NAME_CELL_SIZE];
char league_points_cells[DIVISION_DRIVERS][POINTS_CELL_SIZE];
char multi_name_cells[MAX_CARS][NAME_CELL_SIZE];
char multi_points_cells[MAX_CARS][POINTS_CELL_SIZE];

static constexpr CVector GREY = {128, 128, 128, 0};
static constexpr CVector BLACK = {0, 0, 0, 0};

// ---- The hub pages ----

Sprite season_sprites[SEASON_SPRITES] = {
    Page_Sprite(32, 96),    Page_Sprite(128, 96),         Page_Sprite(224, 96),
    Page_Sprite(88, 154),   Page_Sprite(184, 154),        Page_Sprite(262, 192),
    Page_Sprite(16, 24),    Page_Sprite(-1000, -1000),    Page_Sprite(-1000, -1000),
    Page_Sprite(33, 94, 1), Page_Sprite(-1000, -1000, 1),
};

static const char* const season_icons[SEASON_ICONS] = {"RESULTS", "CHAMP", "REPLAY",
                                                       "CARD",    "STATS", "GO"};
static const char* const season_pressed[SEASON_ICONS] = {"RESULTSP", "CHAMPP", "REPLAYP",
                                                         "CARDP",    "STATSP", "GOP"};

// Entry k draws season_sprites[k], so this list, the sprite array and the Season_Sprite values
// must keep the same order. The zero entry closes the list.
Screen_Poly season_polys[SEASON_SPRITES + 1] = {
    {2, "RESULTS", POLY_PLAIN, &season_sprites[0]},
    {2, "CHAMP", POLY_PLAIN, &season_sprites[1]},
    {2, "REPLAY", POLY_PLAIN, &season_sprites[2]},
    {2, "CARD", POLY_PLAIN, &season_sprites[3]},
    {2, "STATS", POLY_PLAIN, &season_sprites[4]},
    {2, "GO", POLY_PLAIN, &season_sprites[5]},
    {2, "IRESULTS", POLY_PLAIN, &season_sprites[SEASON_PAGE_ICON]},
    {1, "SCROSS", POLY_KEYED, &season_sprites[SEASON_CROSS_STATS]},
    {1, "SCROSS", POLY_KEYED, &season_sprites[SEASON_CROSS_FILE]},
    {1, "RING", POLY_HIGHLIGHT, &season_sprites[SEASON_RING]},
    {1, "RINGS", POLY_HIGHLIGHT, &season_sprites[SEASON_RINGS]},
    {0, nullptr, 0, nullptr},
};

// The empty strings are filled in at run time: slots 0 and 1 by Season_Page or Set_Season_Verdict,
// 2 and 3 by option_line. Each shadow sits 3 units right of and below its text, as -104, -96
// against -101, -93.
Screen_Text season_texts[6] = {
    {3, 0, GREY, -104, -96, PAGE_Z, 0, ""}, {4, 3, GREY, -101, -93, PAGE_Z, 0, ""},
    {3, 1, GREY, 0, 95, PAGE_Z, 0, ""},     {4, 4, GREY, 3, 98, PAGE_Z, 0, ""},
    {1, 2, BLACK, -23, -13, PAGE_Z, 0, ""}, {0, 0, GREY, 0, 0, 0, 0, nullptr},
};

// The title's underline and its shadow. The length 124 fits "Race Over"; Set_Season_Verdict
// replaces it with the length for its own title, and Season_Page puts 124 back for the status
// page.
Screen_Line season_lines[3] = {
    {3, 54, 52, 124, 255, 255, 255, 0},
    {4, 57, 55, 124, 0, 0, 0, 1},
    {-1, 0, 0, 0, 0, 0, 0, 0},
};

// Each row gives the option reached by left, up, right and down, in that order; an option's own
// number means the key does not move. From option 1, {0, 1, 2, 4}: left goes to 0, up stays, right
// goes to 2 and down to 4.
static const Screen_Directions champ_directions[SEASON_ICONS] = {
    {0, 0, 1, 3}, {0, 1, 2, 4}, {1, 2, 2, 4}, {3, 0, 4, 5}, {3, 1, 4, 5}, {5, 4, 5, 5},
};
// Option 4 is never reached.
static const Screen_Directions multi_status_directions[SEASON_ICONS] = {
    {0, 0, 1, 3}, {0, 1, 2, 3}, {1, 2, 2, 3}, {3, 0, 3, 5}, {4, 4, 4, 4}, {5, 3, 5, 5},
};
// Options 3 and 4 are never reached.
static const Screen_Directions multi_end_directions[SEASON_ICONS] = {
    {0, 0, 1, 5}, {0, 1, 2, 5}, {1, 2, 2, 5}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 2, 5, 5},
};

static bool multi_season() {
    return race_type == RACE_TYPE_MULTIPLAYER;
}

static bool end_page = false; // which hub page runs

// In a multiplayer season the league option opens the table of twenty and crosses mark the
// options that cannot be reached; a championship parks them.
static void Season_Markers() {
    // Both crosses are parked off the screen first, so one left from an earlier page or season
    // does not stay. A placed cross lies 14 right and 11 down from its icon's corner: the
    // statistics icon at 184, 154 gets its cross at 198, 165.
    Sprite& stats = season_sprites[SEASON_CROSS_STATS];
    Sprite& file = season_sprites[SEASON_CROSS_FILE];
    stats.x = stats.y = file.x = file.y = -1000;
    if (multi_season()) {
        stats.x = 198, stats.y = 165;
        // The file option is closed only on the end page, matching multi_end_directions, which has
        // no way to option 3, and verdict row 0, which refuses the save.
        if (end_page) file.x = 102, file.y = 165;
    }
}

// Puts one caption in the option line and its shadow and sets the page's texts up again. Only the
// pointer is stored, so the string has to outlive the page; the callers pass literals or verdict
// strings.
static void option_line(const char* text) {
    Season_Markers();
    season_texts[2].text = season_texts[3].text = text;
    Setup_Screen_Text(season_texts);
}

static void Show_Results_Option() {
    option_line("%R%JC%T/View Results");
}
static void Show_League_Option() {
    option_line("%R%JC%T/View League");
}
static void Show_Replay_Option() {
    option_line("%R%JC%T/View Replay");
}
static void Show_File_Option() {
    option_line("%R%JC%T/File Options");
}
static void Show_Stats_Option() {
    option_line("%R%JC%T/View Statistics");
}
static void Show_Next_Race_Option() {
    option_line("%R%JC%T/Next Race");
}

// The choice is made when the option is pressed, so one option table serves both kinds of season.
static i32 View_Any_League() {
    return multi_season() ? View_MultiLeague() : View_League();
}

// The nonzero return is what makes Season_Keys leave the page with result 1; the viewers return 0
// and so come back to it.
static i32 Leave_Page() {
    return 1;
}

// Row n belongs to the icon at season_sprites[n] and to row n of the direction tables. A nonzero
// return from Save_Game also leaves the hub with result 1, just as Leave_Page does.
static const Screen_Option status_options[SEASON_ICONS] = {
    {0, 33, 94, Show_Results_Option, View_Results, Null_Routine},
    {0, 129, 94, Show_League_Option, View_Any_League, Null_Routine},
    {0, 225, 94, Show_Replay_Option, View_Repl, Null_Routine},
    {1, 89, 152, Show_File_Option, Save_Game, Null_Routine},
    {1, 185, 152, Show_Stats_Option, View_Statistics, Null_Routine},
    {1, 262, 190, Show_Next_Race_Option, Leave_Page, Null_Routine},
};

// Differs from status_options in two rows: the file option saves through Save_Next_Season, which
// returns 0 and so keeps the page open, and the last caption follows the verdict.
static const Screen_Option end_options[SEASON_ICONS] = {
    {0, 33, 94, Show_Results_Option, View_Results, Null_Routine},
    {0, 129, 94, Show_League_Option, View_Any_League, Null_Routine},
    {0, 225, 94, Show_Replay_Option, View_Repl, Null_Routine},
    {1, 89, 152, Show_File_Option, Save_Next_Season, Null_Routine},
    {1, 185, 152, Show_Stats_Option, View_Statistics, Null_Routine},
    {1, 262, 190, Set_Last_Season_Option, Leave_Page, Null_Routine},
};

// What the end-of-season page shows and allows for one outcome: title, underline length, the value
// for disable_save_game and the caption of option 5.
struct Verdict {
    const char* title;
    i16 underline;
    i32 disable_save;
    const char* last_option;
};

// By League_Standing; row 0 a multiplayer season.
static const Verdict verdicts[6] = {
    {"%R%JL%T/Season Results", 200, 1, "%R%JC%T/Return To Title Screen"},
    {"%R%JL%T/Promoted", 120, 0, "%R%JC%T/Next Season"},
    {"%R%JL%T/Season Results", 200, 0, "%R%JC%T/Next Season"},
    {"%R%JL%T/Relegated", 122, 0, "%R%JC%T/Next Season"},
    {"%R%JL%T/Winner !", 103, 2, "%R%JC%T/End Sequence"},
    {"%R%JL%T/Relegated Out", 171, 1, "%R%JC%T/Return To Title Screen"},
};

// The multiplayer test comes first, so the league standing is not consulted for such a season. In
// a championship a standing outside PROMOTED..OUT falls back to the STAYS row instead of indexing
// the table with it.
static const Verdict& verdict() {
    if (multi_season()) return verdicts[0];
    i32 s = Check_League_Standing();
    return verdicts[s >= STANDING_PROMOTED && s <= STANDING_OUT ? s : STANDING_STAYS];
}

// Changes only the strings, lengths and save flag. The texts still have to be set up afterwards,
// which option_line does when an option is highlighted.
void Set_Season_Verdict() {
    const Verdict& v = verdict();
    season_texts[0].text = season_texts[1].text = v.title;
    season_lines[0].length = season_lines[1].length = v.underline;
    disable_save_game = v.disable_save;
}

void Set_Last_Season_Option() {
    option_line(verdict().last_option);
}

// The order matters: the results are put aside, the season is moved on, the file page then saves
// that state, and the restore brings back the finished season so that this hub still shows its
// tables and verdict. The result of Save_Game is dropped, so the hub stays open.
i32 Save_Next_Season() {
    Duplicate_Results();
    Do_End_Of_Season_Stuff();
    Save_Game();
    Restore_Results();
    return 0;
}

static i32 season_music() {
    return end_page ? MUSIC_END_OF_SEASON : MUSIC_RESULTS;
}

// Movement is tried first, so a direction that moves the ring wins over cross or triangle pressed
// in the same frame. KEY_LEAVE is returned only after p->result is set: 1 from an option, 0 from
// the quit dialog.
static i32 Season_Keys(Option_Page* p, u16 pressed) {
    if (Option_Move_Key(p, pressed) != KEY_NONE) return KEY_DONE;
    if (pressed & PAD_CROSS) {
        Option_Press_Icon(p, 7);
        Setup_Screen_Polys(p->polys);
        Button_Pressed(2, nullptr);
        // The won title goes to the outro from a blank screen.
        if (end_page && p->n == 5 && disable_save_game == 2)
            SetDispMask(0);
        else
            Rotate_Slab_Off(nullptr);
        // The option runs with the page already turned off or blanked. On 0 everything below
        // rebuilds the page; on nonzero it is left as it is, because the page is finished.
        if (p->options[p->n].on_select()) {
            p->result = 1;
            return KEY_LEAVE;
        }
        // The file options can clear disable_save_game by loading a league, so the verdict is
        // applied again. It comes before on_highlight, whose option_line sets up the texts with
        // the title among them.
        if (end_page) Set_Season_Verdict();
        p->options[p->n].on_highlight();
        Option_Setup_Page(p);
        // The flag is copied so that both halves of the restart take the same branch: the track is
        // chosen before the page turns in and started once it is there.
        i32 restart = restart_cd_audio;
        if (restart) CD_Play(season_music(), 1);
        Rotate_Slab_On(nullptr);
        if (restart) Start_CD_Audio();
        restart_cd_audio = 0;
        p->changed = 1;
        return KEY_NEXT_FRAME;
    }
    // Both rings are parked so that no highlight shows behind the question.
    if (pressed & PAD_TRIANGLE) {
        season_sprites[SEASON_RING].x = season_sprites[SEASON_RING].y = -1000;
        season_sprites[SEASON_RINGS].x = season_sprites[SEASON_RINGS].y = -1000;
        Setup_Screen_Polys(p->polys);
        if (Quit_Season_Dialog(season_texts)) {
            Rotate_Slab_Off(nullptr);
            current_level = 0;
            Loading_Screen_From_Slab(nullptr);
            p->result = 0;
            return KEY_LEAVE;
        }
        // The dialog was refused: p->n has not changed, so the ring parked above can be put back
        // on the same option.
        Option_Place_Ring(p);
        Setup_Screen_Polys(p->polys);
        return KEY_DONE;
    }
    return KEY_NONE;
}

// Shared body of both hubs. end_page is stored first because Season_Markers, Season_Keys and
// season_music read it.
static i32 Season_Page(bool end) {
    end_page = end;
    // A championship reaches all six options on either hub, so one table does for both; a
    // multiplayer season needs one for each, as the end page also closes the file option.
    const Screen_Directions* directions = !multi_season() ? champ_directions
                                          : end           ? multi_end_directions
                                                          : multi_status_directions;
    Option_Page page =
        Option_Page_Of(season_polys, season_texts, season_lines, end ? end_options : status_options,
                       directions, season_icons, season_pressed, &season_sprites[SEASON_RING],
                       PAD_LEFT | PAD_UP | PAD_RIGHT | PAD_DOWN);
    // Option_Page_Of is given only the first ring, so the second is added by hand.
    page.rings[1] = &season_sprites[SEASON_RINGS];
    page.keys = Season_Keys;
    Season_Markers();
    if (end) {
        Set_Season_Verdict();
    } else {
        season_texts[0].text = season_texts[1].text = "%R%JL%T/Race Over";
        season_lines[0].length = season_lines[1].length = 124;
    }
    Loading_Screen_To_Slab();
    page.n = 0;
    Option_Enter_Music(&page, season_music());
    return Option_Run(&page);
}

i32 Display_Season_Status() {
    return Season_Page(false);
}

i32 End_Of_Season() {
    return Season_Page(true);
}

// ---- The league viewers ----

// "%R%JL%T/" and the name, at most its 16 bytes whether or not they end in a zero.
static void name_cell(char* cell, const League_Driver& d) {
    // The prefix is passed through %s because its own percent signs would be read as conversions
    // in a format string. The precision stops the read at the end of d.name.
    std::snprintf(cell, NAME_CELL_SIZE, "%s%.*s", "%R%JL%T/", (i32)sizeof d.name, d.name);
}

// The largest u16, 65535, has five digits: with the 8 characters of the prefix and the closing
// zero it fills the 14 bytes exactly.
static void points_cell(char* cell, u16 points) {
    std::snprintf(cell, POINTS_CELL_SIZE, "%s%d", "%R%JL%T/", (i32)points);
}

static const char* const division_names[DIVISIONS] = {"%R%JL%T/Division 1", "%R%JL%T/Division 2",
                                                      "%R%JL%T/Division 3", "%R%JL%T/Division 4"};

static Sprite league_sprites[1] = {Page_Sprite(16, 24)};
static Screen_Poly league_polys[2] = {
    {2, "IRESULTS", POLY_PLAIN, &league_sprites[0]},
    {0, nullptr, 0, nullptr},
};

// One table row as three texts at the same height: place, driver and points. k is the place
// counted from 0, so "1st" uses cell 0. The entries point at the cells and need no change when the
// division does.
#define ROW(label, y, k)                                                                           \
    {2, 5, GREY, -114, y, PAGE_Z, 0, label},                                                       \
        {2, 5, GREY, -64, y, PAGE_Z, 0, league_name_cells[k]}, {                                   \
        2, 5, GREY, 64, y, PAGE_Z, 0, league_points_cells[k]                                       \
    }

// Slot 2 is the division name, which Show_Division_Table replaces by index; inserting an entry
// before it would break that.
Screen_Text league_texts[] = {
    {3, 0, GREY, -104, -96, PAGE_Z, 0, "%R%JL%T/Championship"},
    {4, 3, GREY, -101, -93, PAGE_Z, 0, "%R%JL%T/Championship"},
    {2, 5, GREY, -114, -54, PAGE_Z, 0, division_names[0]},
    {2, 5, GREY, -114, -34, PAGE_Z, 0, "%R%JL%T/Pos."},
    {2, 5, GREY, -64, -34, PAGE_Z, 0, "%R%JL%T/Driver"},
    {2, 5, GREY, 64, -34, PAGE_Z, 0, "%R%JL%T/Points"},
    ROW("%R%JL%T/1st", -16, 0),
    ROW("%R%JL%T/2nd", -2, 1),
    ROW("%R%JL%T/3rd", 12, 2),
    ROW("%R%JL%T/4th", 26, 3),
    ROW("%R%JL%T/5th", 40, 4),
    {0, 0, GREY, 0, 0, 0, 0, nullptr},
};
#undef ROW

static Screen_Line league_lines[6] = {
    {3, 54, 52, 177, 255, 255, 255, 0},  {4, 57, 55, 177, 0, 0, 0, 1},
    {2, 44, 106, 223, 157, 212, 255, 2}, {2, 90, 93, 88, 157, 210, 255, 3},
    {2, 218, 93, 88, 157, 210, 255, 3},  {-1, 0, 0, 0, 0, 0, 0, 0},
};

static i16 league_quad[4] = {-120, -38, 232, 95};

// Fills the five rows for the division in league_page; a page number out of range shows Division
// 1.
void Show_Division_Table() {
    i32 page = league_page >= 0 && league_page < DIVISIONS ? league_page : 0;
    league_texts[2].text = division_names[page];
    // Every row is emptied first, so a place without a driver stays blank instead of keeping a
    // name from the division shown before.
    for (i32 r = 0; r < DIVISION_DRIVERS; r++)
        league_name_cells[r][0] = league_points_cells[r][0] = 0;
    for (i32 d = 0; d < num_cars && d < MAX_CARS; d++) {
        const League_Driver& e = champ_info[d];
        // Drivers of other divisions are passed over, and a place beyond the last row would write
        // outside the cells. Should two drivers hold the same place, the later one in champ_info
        // is shown.
        if (e.division != page || e.place >= DIVISION_DRIVERS) continue;
        name_cell(league_name_cells[e.place], e);
        points_cell(league_points_cells[e.place], e.league_points);
    }
}

// The division shown steps round the four divisions.
i32 View_League() {
    // The viewer gets the address of league_page and not its value, since Show_Division_Table
    // reads the global to learn which division to fill in.
    Stats_Viewer v{league_polys, league_texts,        league_lines,
                   league_quad,  &league_page,        DIVISIONS,
                   true,         Show_Division_Table, 0};
    return Run_Stats_Viewer(v);
}

static Sprite multi_sprites[1] = {Page_Sprite(16, 24)};
static Screen_Poly multi_polys[2] = {
    {2, "IRESULTS", POLY_PLAIN, &multi_sprites[0]},
    {0, nullptr, 0, nullptr},
};

// Title and shadow, two sets of three headings, three texts per driver and the closing entry: 2 +
// 6 + 60 + 1 = 69 for twenty cars. It is empty until View_MultiLeague has it filled.
Screen_Text multi_league_texts[2 + 6 + 3 * MAX_CARS + 1];

static Screen_Line multi_lines[9] = {
    {3, 54, 52, 177, 255, 255, 255, 0},  {4, 57, 55, 177, 0, 0, 0, 1},
    {2, 21, 100, 131, 157, 210, 255, 2}, {2, 163, 100, 132, 157, 210, 255, 2},
    {2, 41, 89, 113, 157, 210, 255, 3},  {2, 127, 89, 113, 157, 210, 255, 3},
    {2, 183, 89, 113, 157, 210, 255, 3}, {2, 271, 89, 113, 157, 210, 255, 3},
    {-1, 0, 0, 0, 0, 0, 0, 0},
};

static i16 multi_quad[4] = {-142, -42, 282, 120};

// Like Show_Division_Table without the division test: all MAX_CARS entries are ranked in one
// table, whatever num_cars says.
void Show_MultiLeague_Table() {
    for (i32 r = 0; r < MAX_CARS; r++)
        multi_name_cells[r][0] = multi_points_cells[r][0] = 0;
    for (i32 d = 0; d < MAX_CARS; d++) {
        const League_Driver& e = champ_info[d];
        if (e.place >= MAX_CARS) continue;
        name_cell(multi_name_cells[e.place], e);
        points_cell(multi_points_cells[e.place], e.league_points);
    }
}

// There is nothing to page through, so the cells are filled once before the table opens. Title
// slot 3 puts the shadow in slot 4, the same pair league_texts uses.
i32 View_MultiLeague() {
    Show_MultiLeague_Table();
    Twenty_Table_Texts(multi_league_texts, "%R%JL%T/Championship", 3, multi_name_cells,
                       multi_points_cells);
    return View_Table(multi_polys, multi_league_texts, multi_lines, multi_quad);
}
