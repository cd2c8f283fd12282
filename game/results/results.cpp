/*
 * Runs the pages that follow a race: practice over, race over, save options and the twenty-row
 * results table, as well as the replays started from them. Each option page is a set of static
 * tables for pictures, texts, lines, options and moves, gathered into an Option_Page and handed to
 * the option loop, which calls back into the small functions here. Watching a race replay replaces
 * the results graphics, so Init_Results has to run again before a results page is shown. The table
 * takes its rows from champ_info and is shown until triangle is pressed.
 */
#include "game/results/results.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/graphics/misc.h"
#include "engine/graphics/sprite.h"
#include "engine/libs/gfx.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "engine/system/debug.h"
#include "engine/system/file.h"
#include "engine/system/mem.h"
#include "engine/system/system.h"
#include "game/card/misc.h"
#include "game/frontend/frontend.h"
#include "game/frontend/title.h"
#include "game/game.h"
#include "game/initcode/init.h"
#include "game/main.h"
#include "game/racetype.h"
#include "game/replay/replay.h"

#include <cstdio>
#include <cstring>

static constexpr CVector GREY = {128, 128, 128, 0};

// ---- The results graphics ----

void Init_Results() {
    // Sets up heap, drawing buffers, fonts and slab from scratch, so it can follow a race or a
    // replay whatever they left behind. It leaves current_level at LEVEL_RESULTS, and anything
    // that starts a race afterwards must set the level itself.
    restart_cd_audio = 1;

    SetDispMask(0);
    Misc_Loading_Screen();
    SetDispMask(1);

    TRX_InitHeap(heap_buffer, HEAP_BUFFER_SIZE);
    Allocate_OT(1024);
    Init_Primitive_Buffer(0x10000);
    Allocate_Font_Buffers(72, 512, 6);
    Print_Reset();

    // Must come before the loads, since a level's files are found by its number: LEVEL_RESULTS is
    // 15, hexadecimal F, hence the LEVF directory named below.
    current_level = LEVEL_RESULTS;
    Load_Graphics();
    Load_Level_Data();
    Set_Page_View();
    Load_Page_Level_Data("LEVF\\LEVEL.SPR");

    Setup_Font("FONT", 0, 0);
    Duplicate_Font(0, 3, "CFONT");
    Setup_Font("FONT2", 1, 0);
    Duplicate_Font(1, 4, "CFONT2");
    Duplicate_Font(1, 5, "CFONT2A");
    Setup_Font("FONT3", 2, 1);

    Create_Object(&slab_object, (Shape*)Level_Slot(21));
    Calc_Object_Matrix(&slab_matrix, &slab_angles);

    Init_Loading_Variables();

    Allocate_Title_Prims("Init_Results", "Out of primitive pool space for the season pages");
}

// ---- Replays ----

i32 View_Replay() {
    // Replay_Mode has to be set before the race starts and cleared after it. While it is nonzero
    // Init_Replay keeps the recorded script instead of wiping it, and the car follows the script.
    // Left set, the next race would ignore the pad and record nothing.
    Setup_Pad(1);
    Replay_Mode = 1;
    i32 r = Play_Game();
    Replay_Mode = 0;
    return r;
}

// Works like View_Replay, but first puts back the level of the recording, because the results
// pages run with LEVEL_RESULTS. The result of Play_Game is dropped, so quitting the replay does
// not count as quitting the season.
i32 View_Results_Replay() {
    current_level = Replay_Level;
    Setup_Pad(1);
    Replay_Mode = 1;
    Play_Game();
    Replay_Mode = 0;
    Init_Results();
    return 0;
}

// The level set here serves only the loading screen; View_Results_Replay replaces it with the
// recorded one before the race starts.
i32 View_Repl() {
    current_level = 0;
    Loading_Screen_From_Slab(nullptr);
    View_Results_Replay();
    Loading_Screen_To_Slab();
    return 0;
}

// ---- Practice-over and race-over pages ----

Sprite race_over_sprites[6] = {Page_Sprite(64, 96),    Page_Sprite(192, 96),
                               Page_Sprite(262, 192),  Page_Sprite(16, 24),
                               Page_Sprite(66, 94, 1), Page_Sprite(-1000, -1000, 1)};
// Both name lists run in option order, matching the first three entries of race_over_polys and the
// rows of the option tables.
static const char* const over_names[3] = {"VIEWREP", "SAVREP", "GO"};
static const char* const over_pressed[3] = {"VIEWREPP", "SAVREPP", "GOP"};
Screen_Poly race_over_polys[7] = {
    {4, "VIEWREP", POLY_PLAIN, &race_over_sprites[0]},
    {4, "SAVREP", POLY_PLAIN, &race_over_sprites[1]},
    {4, "GO", POLY_PLAIN, &race_over_sprites[2]},
    {4, "IMEMCARD", POLY_PLAIN, &race_over_sprites[3]},
    {3, "RING", POLY_HIGHLIGHT, &race_over_sprites[4]},
    {3, "RINGS", POLY_HIGHLIGHT, &race_over_sprites[5]},
    {0, nullptr, 0, nullptr},
};
// 0, 1 the title and its shadow; 2, 3 the option line; 4 the dialog question.
static Screen_Text over_texts[6] = {
    {3, 0, GREY, -104, -96, PAGE_Z, 0, "%R%JL%T/Race Over"},
    {4, 3, GREY, -101, -93, PAGE_Z, 0, "%R%JL%T/Race Over"},
    {3, 1, GREY, 0, 95, PAGE_Z, 0, ""},
    {4, 4, GREY, 3, 98, PAGE_Z, 0, ""},
    {1, 2, {0, 0, 0, 0}, -23, -13, PAGE_Z, 0, ""},
    {0, 0, GREY, 0, 0, 0, 0, nullptr},
};
static Screen_Line over_lines[3] = {
    {1, 54, 52, 122, 255, 255, 255, 0},
    {2, 57, 55, 122, 0, 0, 0, 1},
    {-1, 0, 0, 0, 0, 0, 0, 0},
};
// One row for each option, holding the option each direction key leads to; an option's own number
// means the key does not move. From the third option (2) the only way back is to option 1.
static const Screen_Directions over_directions[3] = {{0, 0, 1, 2}, {0, 1, 1, 2}, {2, 1, 2, 2}};

// The line and its shadow are separate entries, so both must get the same text before the texts
// are set up again.
static void over_line(const char* text) {
    over_texts[2].text = over_texts[3].text = text;
    Setup_Screen_Text(over_texts);
}
static void Line_View() {
    over_line("%R%JC%T/View Replay");
}
static void Line_Save() {
    over_line("%R%JC%T/Save Replay");
}
static void Line_Quit() {
    over_line("%R%JC%T/Quit");
}
static void Line_Next() {
    over_line("%R%JC%T/Next Race");
}

// Practice counterpart of View_Repl: it goes through View_Frontend_Replay and does not reload the
// results graphics.
static i32 View_Practice_Replay() {
    Loading_Screen_From_Slab(nullptr);
    View_Frontend_Replay();
    Loading_Screen_To_Slab();
    return 0;
}
// Option actions return 0 to stay on the page; Leave_Page returns 1 to end it.
static i32 Save_The_Replay() {
    Save_Replay();
    return 0;
}
static i32 Leave_Page() {
    return 1;
}

static const Screen_Option practice_over_options[3] = {
    {0, 66, 94, Line_View, View_Practice_Replay, Null_Routine},
    {0, 192, 94, Line_Save, Save_The_Replay, Null_Routine},
    {1, 262, 190, Line_Quit, Leave_Page, Null_Routine},
};
static const Screen_Option race_over_options[3] = {
    {0, 66, 94, Line_View, View_Repl, Null_Routine},
    {0, 192, 94, Line_Save, Save_The_Replay, Null_Routine},
    {1, 262, 190, Line_Next, Leave_Page, Null_Routine},
};

// The page's music, for the turn-in after an option that stays.
static i32 over_music;

// Triangle does nothing here: only "Quit" leaves.
static i32 practice_over_keys(Option_Page* p, u16 pressed) {
    if (Option_Move_Key(p, pressed) != KEY_NONE) return KEY_DONE;
    if (pressed & PAD_CROSS) return Option_Select_Key(p, -1);
    return KEY_NONE;
}

// Moves are tried first, so a press that moves the ring does not also select. Triangle asks
// whether to quit the season. A yes ends the page with result 0, which tells it apart from the 1
// of "Next Race".
static i32 race_over_keys(Option_Page* p, u16 pressed) {
    if (Option_Move_Key(p, pressed) != KEY_NONE) return KEY_DONE;
    if (pressed & PAD_CROSS) return Option_Select_Key(p, over_music);
    if (pressed & PAD_TRIANGLE) {
        // Both ring sprites go far off screen so that they do not show around an option while the
        // question is up.
        p->rings[0]->x = p->rings[0]->y = -1000;
        p->rings[1]->x = p->rings[1]->y = -1000;
        if (Quit_Season_Dialog(over_texts)) {
            Rotate_Slab_Off(nullptr);
            current_level = 0;
            Loading_Screen_From_Slab(nullptr);
            p->result = 0;
            return KEY_LEAVE;
        }
        // On a no the rings are still off screen, so the page is marked as changed before it
        // carries on.
        p->changed = 1;
        return KEY_NEXT_FRAME;
    }
    return KEY_NONE;
}

// Shared by both race-end pages, which differ only in options, key handler and music. The music is
// also kept in over_music because a key handler receives just the page and the pressed keys.
static i32 over_page(const Screen_Option* options, i32 (*keys)(Option_Page*, u16), i32 music) {
    Loading_Screen_To_Slab();
    Option_Page page = Option_Page_Of(
        race_over_polys, over_texts, over_lines, options, over_directions, over_names, over_pressed,
        &race_over_sprites[4], PAD_LEFT | PAD_UP | PAD_RIGHT | PAD_DOWN);
    page.rings[1] = &race_over_sprites[5];
    page.keys = keys;
    over_music = music;
    Option_Enter_Music(&page, music);
    return Option_Run(&page);
}

// Gives 1 whatever the page returned, as there is no season to quit after practice.
i32 Practice_Over() {
    over_page(practice_over_options, practice_over_keys, MUSIC_TITLE);
    return 1;
}

i32 Race_Over() {
    return over_page(race_over_options, race_over_keys, MUSIC_RESULTS);
}

i32 Quit_Season_Dialog(Screen_Text* texts) {
    return Quit_Dialog(texts, "%R%JL%T/Quit Season?");
}

// ---- File options ----

static Sprite file_sprites[6] = {Page_Sprite(64, 96),    Page_Sprite(192, 96),
                                 Page_Sprite(16, 24),    Page_Sprite(-1000, -1000),
                                 Page_Sprite(66, 94, 1), Page_Sprite(-1000, -1000, 1)};
static const char* const file_names[2] = {"SAVEGAME", "SAVREPLY"};
static const char* const file_pressed[2] = {"SAVGAMEP", "SAVRPLYP"};
static Screen_Poly file_polys[7] = {
    {2, "SAVEGAME", POLY_PLAIN, &file_sprites[0]},
    {2, "SAVREPLY", POLY_PLAIN, &file_sprites[1]},
    {2, "IMEMCARD", POLY_PLAIN, &file_sprites[2]},
    {1, "REDCROSS", POLY_KEYED, &file_sprites[3]},
    {1, "RING", POLY_HIGHLIGHT, &file_sprites[4]},
    {1, "RINGS", POLY_HIGHLIGHT, &file_sprites[5]},
    {0, nullptr, 0, nullptr},
};
static Screen_Text file_texts[5] = {
    {1, 0, GREY, -104, -96, PAGE_Z, 0, "%R%JL%T/Save Options"},
    {2, 3, GREY, -101, -93, PAGE_Z, 0, "%R%JL%T/Save Options"},
    {1, 1, GREY, 0, 95, PAGE_Z, 0, ""},
    {2, 4, GREY, 3, 98, PAGE_Z, 0, ""},
    {0, 0, GREY, 0, 0, 0, 0, nullptr},
};
static Screen_Line file_lines[3] = {
    {1, 54, 52, 165, 255, 255, 255, 0},
    {2, 57, 55, 165, 0, 0, 0, 1},
    {-1, 0, 0, 0, 0, 0, 0, 0},
};
// Not const: Save_Game rewrites the second row's left entry each time the page opens.
static Screen_Directions file_directions[2] = {{0, 0, 1, 0}, {0, 1, 1, 1}};

static void Line_Save_Game() {
    file_texts[2].text = file_texts[3].text = "%R%JC%T/Save Game";
    Setup_Screen_Text(file_texts);
}
static void Line_Save_Replay() {
    file_texts[2].text = file_texts[3].text = "%R%JC%T/Save Replay";
    Setup_Screen_Text(file_texts);
}
static i32 Save_The_League() {
    Save_League();
    return 0;
}
static const Screen_Option file_options[2] = {
    {0, 66, 94, Line_Save_Game, Save_The_League, Null_Routine},
    {0, 192, 94, Line_Save_Replay, Save_The_Replay, Null_Routine},
};

// While the last verdict refuses a league save the game option is crossed out and unreachable.
i32 Save_Game() {
    bool refused = disable_save_game != 0;
    // The tables are static and keep their values between visits, so both cases are written each
    // time. Refused puts the cross over the game option; otherwise it is parked off screen.
    file_sprites[3].x = refused ? 83 : -1000;
    file_sprites[3].y = refused ? 113 : -1000;
    // When refused, left from option 1 leads back to 1, and the page also starts on option 1. No
    // entry of that row then leads to option 0.
    file_directions[1].left = refused ? 1 : 0;
    Option_Page page = Option_Page_Of(file_polys, file_texts, file_lines, file_options,
                                      file_directions, file_names, file_pressed, &file_sprites[4],
                                      PAD_LEFT | PAD_UP | PAD_RIGHT | PAD_DOWN);
    page.rings[1] = &file_sprites[5];
    page.n = refused ? 1 : 0;
    return Option_Loop(&page);
}

// ---- The results table ----

char results_name_cells[RESULTS_ROWS][8 + 16 + 1];
// Sized for the 8 characters of "%R%JL%T/", the 5 digits of the largest u16 (65535) and the
// closing null.
char results_points_cells[RESULTS_ROWS][8 + 5 + 1];
static char results_rank_labels[RESULTS_ROWS][8 + 3 + 1];

// Two titles, six headers, three texts for each of the 20 rows and the end entry: 69 in all.
Screen_Text results_texts[2 + 6 + 3 * RESULTS_ROWS + 1];

static Sprite results_sprites[1] = {Page_Sprite(16, 24)};
static Screen_Poly results_polys[2] = {{2, "IRESULTS", POLY_PLAIN, &results_sprites[0]},
                                       {0, nullptr, 0, nullptr}};
static Screen_Line results_lines[8] = {
    {1, 54, 52, 96, 255, 255, 255, 0},   {2, 57, 55, 96, 0, 0, 0, 1},
    {1, 21, 100, 131, 157, 210, 255, 2}, {1, 163, 100, 132, 157, 210, 255, 2},
    {1, 41, 89, 113, 157, 210, 255, 3},  {1, 127, 89, 113, 157, 210, 255, 3},
    {1, 183, 89, 113, 157, 210, 255, 3}, {1, 271, 89, 113, 157, 210, 255, 3},
};
static i16 results_quad[4] = {-142, -42, 282, 120};

static_assert(RESULTS_ROWS == MAX_CARS && sizeof results_name_cells[0] == NAME_CELL_SIZE &&
              sizeof results_points_cells[0] == POINTS_CELL_SIZE);

// Fills t with 69 entries, end entry included, so the caller's array must hold that many. Title,
// names and points are stored as pointers, not copied, and must stay valid while the texts are in
// use. The title's shadow takes the slot after title_slot.
void Twenty_Table_Texts(Screen_Text* t, const char* title, i16 title_slot,
                        char (*names)[NAME_CELL_SIZE], char (*points)[POINTS_CELL_SIZE]) {
    *t++ = {title_slot, 0, GREY, -104, -96, PAGE_Z, 0, title};
    *t++ = {(i16)(title_slot + 1), 3, GREY, -101, -93, PAGE_Z, 0, title};
    static const char* const headers[3] = {"%R%JL%T/Ps.", "%R%JL%T/Driver", "%R%JL%T/Pts."};
    static const i16 columns[2][3] = {{-138, -114, -28}, {4, 28, 116}};
    for (i32 c = 0; c < 2; c++)
        for (i32 h = 0; h < 3; h++)
            *t++ = {2, 2, GREY, columns[c][h], -38, PAGE_Z, 0, headers[h]};
    for (i32 k = 1; k <= RESULTS_ROWS; k++) {
        // Places 1 to 10 fill the left half and 11 to 20 the right. Place 13 gives 12 / 10 = 1,
        // the right-hand columns, and y = -22 + 10 * 2 = -2.
        const i16* x = columns[(k - 1) / 10];
        i16 y = (i16)(-22 + 10 * ((k - 1) % 10));
        // The cast to u8 keeps the number within three digits, which is what a rank label has room
        // for.
        std::snprintf(results_rank_labels[k - 1], sizeof results_rank_labels[k - 1], "%s%u",
                      "%R%JL%T/", (unsigned)(u8)k);
        *t++ = {2, 2, GREY, x[0], y, PAGE_Z, 0, results_rank_labels[k - 1]};
        *t++ = {2, 2, GREY, x[1], y, PAGE_Z, 0, names[k - 1]};
        *t++ = {2, 2, GREY, x[2], y, PAGE_Z, 0, points[k - 1]};
    }
    *t = {0, 0, GREY, 0, 0, 0, 0, nullptr};
}

void Show_Results_Table() {
    // Emptied first, so a place that no driver holds shows blank instead of the previous race's
    // entry.
    for (i32 row = 0; row < RESULTS_ROWS; row++)
        results_name_cells[row][0] = results_points_cells[row][0] = 0;
    for (const League_Driver& d : champ_info) {
        // Ranks come from a save as well: one outside the table shows nowhere.
        i32 row = d.last_rank - 1;
        if (row < 0 || row >= RESULTS_ROWS) continue;
        // The precision stops the copy at 16 characters, so a name that fills its field without a
        // closing null is not read past its end.
        std::snprintf(results_name_cells[row], sizeof results_name_cells[row], "%s%.*s", "%R%JL%T/",
                      (int)sizeof d.name, d.name);
        std::snprintf(results_points_cells[row], sizeof results_points_cells[row], "%s%d",
                      "%R%JL%T/", (int)d.last_points);
    }
    Twenty_Table_Texts(results_texts, "%R%JL%T/Results", 1, results_name_cells,
                       results_points_cells);
}

i32 View_Results() {
    Show_Results_Table();
    return View_Table(results_polys, results_texts, results_lines, results_quad);
}

// Shows a finished table until triangle is newly pressed. The press is tested before drawing, so
// the loop ends without another viewer frame, and the slab is turned away with the same quad it
// was turned in with.
i32 View_Table(Screen_Poly* polys, Screen_Text* texts, Screen_Line* lines, i16* quad) {
    Setup_Screen_Polys(polys);
    Setup_Screen_Text(texts);
    Setup_Screen_Lines(lines);
    Rotate_Slab_On(quad);
    for (;;) {
        Debug_Stub();
        Double_Buffer();
        Read_Controller();
        if (padinfo.dirnew & PAD_TRIANGLE) break;
        Draw_Viewer_Frame(quad);
    }
    Rotate_Slab_Off(quad);
    return 0;
}
