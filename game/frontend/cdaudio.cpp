/*
 * Runs the CD player page, where browsing and playing are separate: the previous and next options
 * only move cd_track_index and rewrite the texts, while play starts whichever track is then shown.
 * cd_keys runs the chosen option's function on cross and submits the text table again afterwards,
 * which is how a new track's lines reach the screen. The usage, song and band tables are all read
 * with the same index, so their entries must stay in step.
 */
#include "game/frontend/cdaudio.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "game/frontend/frontend.h"

#include <cstdio>

// Starts at index 11, which is track 12, the title screens' music.
i32 cd_track_index = 11;

static const char* const usage[18] = {
    "%R%JL%T/Pine Hills Raceway",
    "%R%JL%T/Chalk Canyon",
    "%R%JL%T/Black Sail Valley",
    "%R%JL%T/Ultimate Vuvovivadoz",
    "%R%JL%T/Caprio County Raceway",
    "%R%JL%T/Liberty City",
    "%R%JL%T/SCA Motorplex",
    "%R%JL%T/The Colosseum",
    "%R%JL%T/The Pit",
    "%R%JL%T/Red Pike Arena",
    "%R%JL%T/Death Bowl",
    "%R%JL%T/Title Screens",
    "%R%JL%T/Results Screens",
    "%R%JL%T/End Of Season",
    "%R%JL%T/Bonus Track 1",
    "%R%JL%T/Bonus Track 2",
    "%R%JL%T/Bonus Track 3",
    "%R%JL%T/Bonus Track 4",
};

static const char* const songs[18] = {
    "%R%JL%T/Pine Needle Drift", "%R%JL%T/White Dust",     "%R%JL%T/Jolly Roger Rally",
    "%R%JL%T/Last Car Standing", "%R%JL%T/County Line",    "%R%JL%T/Neon Gridlock",
    "%R%JL%T/Oval Fever",        "%R%JL%T/Thumbs Down",    "%R%JL%T/Bottom Of The Pit",
    "%R%JL%T/Red Mist",          "%R%JL%T/Bowled Over",    "%R%JL%T/Start Your Engines",
    "%R%JL%T/Chequered Past",    "%R%JL%T/Another Season", "%R%JL%T/Scrap Metal Waltz",
    "%R%JL%T/Crumple Zone",      "%R%JL%T/Full Lock",      "%R%JL%T/Tow Truck Blues",
};

// Tracks 8, 9 and 16 are by the second band.
static const u8 second_band[18] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0};
static const char* const bands[2] = {"%R%JL%T/The Rust Buckets", "%R%JL%T/Panel Beaters"};

// cd_texts[4] points at this buffer, so rewriting it changes the label without touching the table.
char track_line[40];

static constexpr CVector GREY = {128, 128, 128, 0};

// 0, 1 the title and its shadow; 2, 3 the option's caption and its shadow; 4..6 the labels;
// 7..9 their values.
Screen_Text cd_texts[11] = {
    {1, 0, GREY, -104, -96, PAGE_Z, 0, "%R%JL%T/CD Player"},
    {2, 3, GREY, -101, -93, PAGE_Z, 0, "%R%JL%T/CD Player"},
    {1, 1, GREY, -140, 91, PAGE_Z, 0, ""},
    {2, 4, GREY, -137, 95, PAGE_Z, 0, ""},
    {1, 1, GREY, -90, -30, PAGE_Z, 0, track_line},
    {1, 1, GREY, -90, -10, PAGE_Z, 0, "%R%JL%T/Title -"},
    {1, 1, GREY, -90, 10, PAGE_Z, 0, "%R%JL%T/Group -"},
    {1, 5, GREY, -20, -30, PAGE_Z, 0, ""},
    {1, 5, GREY, -20, -10, PAGE_Z, 0, ""},
    {1, 5, GREY, -20, 10, PAGE_Z, 0, ""},
    {0, 0, GREY, 0, 0, 0, 0, nullptr},
};

static Screen_Line cd_lines[3] = {
    {1, 54, 52, 123, 255, 255, 255, 0},
    {2, 57, 55, 123, 0, 0, 0, 1},
    {-1, 0, 0, 0, 0, 0, 0, 0},
};

// The four icons stand 48 apart at y 192. The ring comes last and starts at (118, 190), the
// position of the first entry in cd_options.
static Sprite cd_sprites[6] = {Page_Sprite(118, 192), Page_Sprite(166, 192),
                               Page_Sprite(214, 192), Page_Sprite(262, 192),
                               Page_Sprite(16, 24),   Page_Sprite(118, 190, 1)};

static Screen_Poly cd_polys[7] = {
    {2, "LASTTRCK", POLY_PLAIN, &cd_sprites[0]},
    {2, "PLAY", POLY_PLAIN, &cd_sprites[1]},
    {2, "STOP", POLY_PLAIN, &cd_sprites[2]},
    {2, "NEXTTRCK", POLY_PLAIN, &cd_sprites[3]},
    {3, "ILOAD", POLY_PLAIN, &cd_sprites[4]},
    {1, "RINGS", POLY_HIGHLIGHT, &cd_sprites[5]},
    {0, nullptr, 0, nullptr},
};

// Both lists follow the order of cd_options: entry n is the normal or pressed picture of option n.
static const char* const names[4] = {"LASTTRCK", "PLAY", "STOP", "NEXTTRCK"};
static const char* const pressed[4] = {"LASTTRKP", "PLAYP", "STOPP", "NEXTTRKP"};

void Show_CD_Track() {
    // The doubled percent signs leave the layout codes in the text: index 11 gives "%R%JL%T/Track
    // 12 - ". The longest result, with a two-digit number, takes 20 bytes with its terminator.
    std::snprintf(track_line, sizeof track_line, "%%R%%JL%%T/Track %d - ", (int)cd_track_index + 1);
    cd_texts[7].text = usage[cd_track_index];
    cd_texts[8].text = songs[cd_track_index];
    // The flag picks the band: index 7 has 1 and gets bands[1], index 11 has 0 and gets bands[0].
    cd_texts[9].text = bands[second_band[cd_track_index]];
}

// The caption and its shadow are separate entries, so both must get the string before the table is
// submitted.
static void caption(const char* text) {
    cd_texts[2].text = cd_texts[3].text = text;
    Setup_Screen_Text(cd_texts);
}
static void Show_Prev_Caption() {
    caption("%R%JL%T/Prev. Track");
}
static void Show_Play_Caption() {
    caption("%R%JL%T/Play");
}
static void Show_Stop_Caption() {
    caption("%R%JL%T/Stop");
}
static void Show_Next_Caption() {
    caption("%R%JL%T/Next Track");
}

// Stops at index 0 without wrapping, and the lines are refilled even when the index stays put.
// Music already playing is left alone.
static i32 Prev_Track() {
    if (cd_track_index > 0) cd_track_index--;
    Show_CD_Track();
    return 0;
}
static i32 Play_Track() {
    // CD_Play gets the track number, one more than the index.
    CD_Play(cd_track_index + 1, 1);
    Start_CD_Audio();
    return 0;
}
static i32 Stop_Track() {
    CD_Stop();
    return 0;
}
static i32 Next_Track() {
    if (cd_track_index < CD_PAGE_LAST_INDEX) cd_track_index++;
    Show_CD_Track();
    return 0;
}

static const Screen_Option cd_options[4] = {
    {1, 118, 190, Show_Prev_Caption, Prev_Track, Null_Routine},
    {1, 166, 190, Show_Play_Caption, Play_Track, Null_Routine},
    {1, 214, 190, Show_Stop_Caption, Stop_Track, Null_Routine},
    {1, 262, 190, Show_Next_Caption, Next_Track, Null_Routine},
};

// In each row the first entry is the option before and the third the option after. The end options
// name themselves there, so the ring does not wrap around.
static const Screen_Directions cd_directions[4] = {
    {0, 0, 1, 0}, {0, 1, 2, 1}, {1, 2, 3, 2}, {2, 3, 3, 3}};

// The options act with the slab kept on; triangle leaves and has the menu restart its music.
static i32 cd_keys(Option_Page* p, u16 pressed_now) {
    if (Option_Move_Key(p, pressed_now) != KEY_NONE) return KEY_DONE;
    if (pressed_now & PAD_CROSS) {
        Option_Press_Icon(p, 7);
        Setup_Screen_Polys(p->polys);
        Button_Pressed(2, nullptr);
        p->options[p->n].on_select();
        // Needed after on_select because Show_CD_Track changes only the strings and pointers, and
        // does not submit the table itself.
        Setup_Screen_Text(p->texts);
        Bright_Glow();
        return KEY_DONE;
    }
    if (pressed_now & PAD_TRIANGLE) {
        // Set on every exit by triangle, whether or not a track was played or stopped here.
        restart_cd_audio = 1;
        Rotate_Slab_Off(nullptr);
        p->result = 0;
        return KEY_LEAVE;
    }
    return KEY_NONE;
}

i32 CD_Audio_Player() {
    Option_Page page = Option_Page_Of(cd_polys, cd_texts, cd_lines, cd_options, cd_directions,
                                      names, pressed, &cd_sprites[5], PAD_LEFT | PAD_RIGHT);
    page.keys = cd_keys;
    Show_CD_Track();
    return Option_Loop(&page);
}
