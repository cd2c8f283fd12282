/*
 * Fills an Option_Page with the title menu's tables and hooks and hands it to the shared option
 * loop, which calls back for keys, landings, changes and frames. The selection lives in globals:
 * the toggles write race_mode, race_type, race_car and race_track, and the highlight functions
 * turn them into the two title lines. Choosing an icon turns the slab off, runs that option's
 * screen and rebuilds the page, because those screens use the same slab. The quit dialog runs its
 * own frame loop on top of the page, and idle_count starts a demo race when it runs out.
 */
#include "game/frontend/title.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/libs/gfx.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "engine/system/debug.h"
#include "game/card/card.h"
#include "game/card/misc.h"
#include "game/frontend/cdaudio.h"
#include "game/frontend/config.h"
#include "game/frontend/info.h"
#include "game/frontend/name.h"
#include "game/frontend/select.h"
#include "game/main.h"
#include "game/racetype.h"

#include <cstring>
#include <initializer_list>

static constexpr CVector GREY = {128, 128, 128, 0};

// Order follows Title_Sprite, and entry k is used by title_polys[k]. A coordinate of -1000 parks a
// sprite off the page until it is needed.
Sprite title_sprites[TITLE_SPRITES] = {
    Page_Sprite(32, 96),          Page_Sprite(96, 96),       Page_Sprite(160, 96),
    Page_Sprite(224, 96),         Page_Sprite(73, 154),      Page_Sprite(137, 154),
    Page_Sprite(201, 154),        Page_Sprite(262, 192),     Page_Sprite(0, 24),
    Page_Sprite(256, 24),         Page_Sprite(-1000, -1000), Page_Sprite(31, 94, 1),
    Page_Sprite(-1000, -1000, 1),
};

// Indexed by option number, like pressed_names, title_options and title_directions, so the four
// tables must keep the same order.
static const char* const icon_names[TITLE_OPTIONS] = {"RACETYPE", "CAR",  "TRACK",  "CARD",
                                                      "LINK",     "INFO", "CONFIG", "GO"};
static const char* const pressed_names[TITLE_OPTIONS] = {"RACTYPEP", "CARP",  "TRACKP",  "CARDP",
                                                         "LINKP",    "INFOP", "CONFIGP", "GOP"};

// Rings and the red cross use slot 3 so that they lie over the icons in slot 4. The extra last
// entry is the null sprite that ends the table.
Screen_Poly title_polys[TITLE_SPRITES + 1] = {
    {4, "RACETYPE", POLY_PLAIN, &title_sprites[0]},
    {4, "CAR", POLY_PLAIN, &title_sprites[1]},
    {4, "TRACK", POLY_PLAIN, &title_sprites[2]},
    {4, "CARD", POLY_PLAIN, &title_sprites[3]},
    {4, "LINK", POLY_PLAIN, &title_sprites[4]},
    {4, "INFO", POLY_PLAIN, &title_sprites[5]},
    {4, "CONFIG", POLY_PLAIN, &title_sprites[6]},
    {4, "GO", POLY_PLAIN, &title_sprites[7]},
    {4, "KX2L1", POLY_PLAIN, &title_sprites[8]},
    {4, "KX2L2", POLY_PLAIN, &title_sprites[9]},
    {3, "REDCROSS", POLY_KEYED, &title_sprites[TITLE_REDCROSS]},
    {3, "RING", POLY_HIGHLIGHT, &title_sprites[TITLE_RING]},
    {3, "RINGS", POLY_HIGHLIGHT, &title_sprites[TITLE_RINGS]},
    {0, nullptr, 0, nullptr},
};

// Entries 0, 1: the first title line and its shadow; 2, 3: the second; 4: the quit question.
Screen_Text title_texts[6] = {
    {3, 1, GREY, 0, 78, PAGE_Z, 0, ""},
    {4, 4, GREY, 3, 81, PAGE_Z, 0, ""},
    {3, 1, GREY, 0, 91, PAGE_Z, 0, ""},
    {4, 4, GREY, 3, 94, PAGE_Z, 0, ""},
    {1, 2, {0, 0, 0, 0}, -23, -13, PAGE_Z, 0, ""},
    {0, 0, GREY, 0, 0, 0, 0, nullptr},
};

// The title has no lines, but Setup_Screen_Lines still needs a table, so this holds just the
// negative slot that ends one.
Screen_Line title_lines[1] = {{-1, 0, 0, 0, 0, 0, 0, 0}};

static const char* const mode_titles[3] = {"%R%JC%T/Wrecking Racing", "%R%JC%T/Stock Car",
                                           "%R%JC%T/Crunchbowl"};
static const char* const type_titles[5] = {"%R%JC%T/Practice", "%R%JC%T/Time Trials",
                                           "%R%JC%T/Total Vuvovivadoz", "%R%JC%T/Multiplayer",
                                           "%R%JC%T/Championship"};
static const char* const class_titles[3] = {"%R%JC%T/Rookie", "%R%JC%T/Amateur", "%R%JC%T/Pro"};
// Indexed by race_track. Toggle_Track starts the bowls at 7, so Red Pike Arena must stay the
// eighth entry.
static const char* const track_titles[NUM_TRACKS] = {
    "%R%JC%T/Pine Hills Raceway",   "%R%JC%T/Chalk Canyon",
    "%R%JC%T/S.C.A. Motorplex",     "%R%JC%T/Caprio County Raceway",
    "%R%JC%T/Black Sail Valley",    "%R%JC%T/Liberty City",
    "%R%JC%T/Ultimate Vuvovivadoz", "%R%JC%T/Red Pike Arena",
    "%R%JC%T/The Colosseum",        "%R%JC%T/The Pit",
    "%R%JC%T/Death Bowl",
};

// In these types no single track is picked: the track toggle does nothing, the cursor skips the
// track icon and the red cross covers it.
static bool season_type() {
    return race_type == RACE_TYPE_MULTIPLAYER || race_type == RACE_TYPE_CHAMPIONSHIP;
}

// Prints the two title lines, each with its shadow.
static void show_title(const char* line1, const char* line2) {
    // Only the pointers are stored, so the strings must outlive the call; the callers pass
    // literals or static tables.
    title_texts[0].text = title_texts[1].text = line1;
    title_texts[2].text = title_texts[3].text = line2;
    Setup_Screen_Text(title_texts);
}

static void Show_RaceType_Title() {
    show_title(mode_titles[race_mode], type_titles[race_type]);
}
static void Show_Car_Title() {
    show_title("%R%JC%T/Select Car", class_titles[race_car]);
}
static void Show_Track_Title() {
    show_title("%R%JC%T/Select Track", season_type() ? "" : track_titles[race_track]);
}
static void Show_Card_Title() {
    show_title("%R%JC%T/File Manager", "");
}
static void Show_CD_Title() {
    show_title("%R%JC%T/CD Audio Player", "");
}
static void Show_Info_Title() {
    show_title("%R%JC%T/Information", "");
}
static void Show_Config_Title() {
    show_title("%R%JC%T/Configuration", "");
}
static void Show_Go_Title() {
    show_title("%R%JC%T/Go!", "");
}

// A ring point is the icon's sprite point less (1, 2): CAR at (96, 96) gives (95, 94). GO differs,
// with only y reduced.
const Screen_Option title_options[TITLE_OPTIONS] = {
    {0, 31, 94, Show_RaceType_Title, Select_RaceMode, Toggle_RaceType},
    {0, 95, 94, Show_Car_Title, Select_Car, Toggle_Car},
    {0, 159, 94, Show_Track_Title, Select_Track, Toggle_Track},
    {0, 223, 94, Show_Card_Title, CardManager, Null_Routine},
    {1, 72, 152, Show_CD_Title, CD_Audio_Player, Null_Routine},
    {1, 136, 152, Show_Info_Title, Show_Information, Null_Routine},
    {1, 200, 152, Show_Config_Title, Configuration, Null_Routine},
    {1, 262, 190, Show_Go_Title, Go_Race, Null_Routine},
};

// Order is left, up, right, down. An option's own number means there is nowhere to go: left from 0
// gives 0. Entries that lead to 2 may still be diverted by title_land.
const Screen_Directions title_directions[TITLE_OPTIONS] = {
    {0, 0, 1, 4}, {0, 1, 2, 5}, {1, 2, 3, 6}, {2, 3, 3, 6},
    {4, 0, 5, 7}, {4, 1, 6, 7}, {5, 2, 6, 7}, {7, 6, 7, 7},
};

const i32 quick_racetypes[8][2] = {
    {RACE_MODE_WRECKING_RACING, RACE_TYPE_PRACTICE},
    {RACE_MODE_WRECKING_RACING, RACE_TYPE_CHAMPIONSHIP},
    {RACE_MODE_WRECKING_RACING, RACE_TYPE_TIME_TRIALS},
    {RACE_MODE_STOCK_CAR, RACE_TYPE_PRACTICE},
    {RACE_MODE_STOCK_CAR, RACE_TYPE_CHAMPIONSHIP},
    {RACE_MODE_STOCK_CAR, RACE_TYPE_TIME_TRIALS},
    {RACE_MODE_CRUNCHBOWL, RACE_TYPE_PRACTICE},
    {RACE_MODE_CRUNCHBOWL, RACE_TYPE_TOTAL_VUVOVIVADOZ},
};

// title_select ignores the returned value, so the menu simply turns in again once Run_Selection
// returns.
i32 Go_Race() {
    Run_Selection();
    return 0;
}

void Toggle_RaceType(i32 forward) {
    // Steps from quick_racetype_offset, not from the current mode and type, and wraps between 7
    // and 0, the ends of quick_racetypes.
    if (forward)
        quick_racetype_offset = quick_racetype_offset == 7 ? 0 : quick_racetype_offset + 1;
    else
        quick_racetype_offset = quick_racetype_offset == 0 ? 7 : quick_racetype_offset - 1;
    race_mode = quick_racetypes[quick_racetype_offset][0];
    race_type = quick_racetypes[quick_racetype_offset][1];
    // Mode and type alone are not enough: each type's writer must also run to set up the race.
    // Practice has two writers, one for circuits and one for bowls.
    switch (race_type) {
    case RACE_TYPE_PRACTICE:
        if (race_mode == RACE_MODE_CRUNCHBOWL)
            Select_KXPract();
        else
            Select_Pract();
        break;
    case RACE_TYPE_TIME_TRIALS:
        Select_TimeT();
        break;
    case RACE_TYPE_TOTAL_VUVOVIVADOZ:
        Select_Total();
        break;
    case RACE_TYPE_CHAMPIONSHIP:
        Select_ChampQS();
        // Select_ChampQS asks for no names, so the first two slots get defaults, replacing what
        // was there. Eight characters and the terminator fit the 12-byte slots.
        std::strcpy(player_names[0], "Player 1");
        std::strcpy(player_names[1], "Player 2");
        break;
    default:
        break;
    }
}

void Toggle_Car(i32 forward) {
    if (forward)
        race_car = race_car == CAR_CLASS_PRO ? CAR_CLASS_ROOKIE : race_car + 1;
    else
        race_car = race_car == CAR_CLASS_ROOKIE ? CAR_CLASS_PRO : race_car - 1;
}

// Steps through the unlocked tracks of the mode, wrapping at both ends.
void Toggle_Track(i32 forward) {
    if (season_type()) return;
    i32 first = 0, last = playable_tracks - 1;
    // Bowls follow the seven circuit numbers: with playable_bowls at 2 the range is 7 to 8. On
    // circuits, playable_tracks at 4 gives 0 to 3.
    if (race_mode == RACE_MODE_CRUNCHBOWL) first = 7, last = 6 + playable_bowls;
    if (forward)
        race_track = race_track >= last ? first : race_track + 1;
    else
        race_track = race_track <= first ? last : race_track - 1;
}

// ---- The quit dialog ----

Sprite quit_sprites[QUIT_SPRITES] = {Page_Sprite(96, 96), Page_Sprite(102, 101),
                                     Page_Sprite(134, 130), Page_Sprite(163, 130),
                                     Page_Sprite(163, 130, 1)};
static const char* const quit_names[QUIT_SPRITES] = {"CARD_ERR", "CARD_YN", "CARDTICK", "CARDCROS",
                                                     "SMALRING"};
// One set of quads per display buffer, chosen by buffer_num. quit_setup writes both sets, so a
// moved ring shows in whichever buffer comes next.
static PrimFT4 quit_quads[2][QUIT_SPRITES];

static void quit_setup(i32 first, i32 count) {
    for (i32 b = 0; b < 2; b++)
        for (i32 i = first; i < first + count; i++)
            Setup_Sprite(&quit_quads[b][i], quit_names[i], &quit_sprites[i]);
}

i32 Quit_Game_Dialog() {
    // Both rings are parked because either may be showing. After a "no", title_keys sets changed,
    // and the changed step brings the right one back.
    title_sprites[TITLE_RING].x = title_sprites[TITLE_RINGS].x = -1000;
    return Quit_Dialog(title_texts, "%R%JL%T/Quit KX2?");
}

i32 Quit_Dialog(Screen_Text* texts, const char* question) {
    // The ring starts on the cross at x 163, matching answer = 0. The reset matters because an
    // earlier dialog may have left it on the tick at 134.
    quit_sprites[QUIT_RING].x = 163;
    quit_setup(0, QUIT_SPRITES);
    // The texts table must have at least five entries, since the question is written to entry 4.
    texts[4].text = question;
    Setup_Screen_Text(texts);
    i32 answer = 0;
    Play_Buzz_FX();
    for (;;) {
        Debug_Stub();
        Double_Buffer();
        Read_Controller();
        i32 key = Yes_No_Key(padinfo.dirnew, &answer);
        if (key == YES_NO_ANSWERED) break;
        if (key == YES_NO_MOVED) {
            quit_sprites[QUIT_RING].x = answer ? 134 : 163;
            quit_setup(QUIT_RING, 1);
        }
        PrimFT4* q = quit_quads[buffer_num];
        // Slot 2 puts the box behind the label, tick, cross and ring, which all go in slot 1.
        Link_Prim(cdb->ot, otsize, 2, &q[QUIT_BOX]);
        for (i32 i : {QUIT_RING, QUIT_LABEL, QUIT_TICK, QUIT_CROSS})
            Link_Prim(cdb->ot, otsize, 1, &q[i]);
        Option_Draw_Frame();
    }
    texts[4].text = "";
    Setup_Screen_Text(texts);
    return answer;
}

// ---- The title loop ----

static i32 idle_count;

// on_highlight comes first because it stores the option's lines in title_texts, which
// Option_Setup_Page then sets up with the rest of the page.
static void setup_title(Option_Page* p) {
    p->options[p->n].on_highlight();
    Option_Setup_Page(p);
}

// Pressed icon, the choice, and back to the title with its music when a screen changed it.
static void title_select(Option_Page* p) {
    Option_Press_Icon(p, 7);
    // Option_Press_Icon has only put the normal icon's name back in the table. This set-up makes
    // it visible for the two frames before the slab turns away.
    Setup_Screen_Polys(p->polys);
    Button_Pressed(2, nullptr);
    Rotate_Slab_Off(nullptr);
    p->options[p->n].on_select();
    // The ring's record must be moved before Setup_Screen_Polys reads it. on_highlight runs again
    // because the screen just left may have changed the mode, car or track shown in the title
    // lines.
    Option_Place_Ring(p);
    p->options[p->n].on_highlight();
    Setup_Screen_Polys(p->polys);
    Setup_Screen_Lines(p->lines);
    if (restart_cd_audio) CD_Play(MUSIC_TITLE, 1);
    Rotate_Slab_On(nullptr);
    if (restart_cd_audio) Start_CD_Audio();
    // Cleared only after both tests: the track is set before the turn-in and started after it, so
    // clearing the flag in between would leave the music unstarted.
    restart_cd_audio = 0;
}

// The title's keys, first to last: triangle, the directions, square, circle, cross. Square and
// circle toggle only options 0 to 2; elsewhere they do nothing at all.
static i32 title_keys(Option_Page* p, u16 pressed) {
    if (pressed & PAD_TRIANGLE) {
        if (Quit_Game_Dialog()) return KEY_LEAVE;
        // A "no" sets changed to restore the ring. The dialog has already presented frames of its
        // own, so this one ends without drawing.
        p->changed = 1;
        return KEY_NEXT_FRAME;
    }
    if (Option_Move_Key(p, pressed) != KEY_NONE) return KEY_DONE;
    if (pressed & (PAD_SQUARE | PAD_CIRCLE)) {
        // Returning KEY_DONE rather than KEY_NONE means a cross pressed in the same frame is
        // ignored too.
        if (p->n > 2) return KEY_DONE;
        // Square steps back and circle steps forward; with both pressed, square wins.
        i32 forward = (pressed & PAD_SQUARE) ? 0 : 1;
        Play_Beep_FX();
        Option_Press_Icon(p, 7);
        p->options[p->n].on_toggle(forward);
        p->options[p->n].on_highlight();
        p->changed = 1;
        return KEY_NEXT_FRAME;
    }
    if (pressed & PAD_CROSS) {
        title_select(p);
        p->changed = 1;
        return KEY_NEXT_FRAME;
    }
    return KEY_NONE;
}

// With a season type the track option is passed over.
static i32 title_land(Option_Page*, u16 button, i32 to) {
    // Right from CAR gives 2 in the table and lands on 3; left from CARD also gives 2 and lands on
    // 1. Up from INFO goes to 3.
    if (to != 2 || !season_type()) return to;
    return button == PAD_LEFT ? 1 : 3;
}

static void title_changed(Option_Page*) {
    // Runs in the changed step, so moves, toggles, choices and a declined quit restart the
    // countdown. Square or circle on options 3 to 7 does not.
    idle_count = TITLE_IDLE_FRAMES;
}

// The red cross over the track icon, and the idle count that starts a demo race.
static i32 title_frame(Option_Page* p) {
    Sprite& cross = title_sprites[TITLE_REDCROSS];
    // Checked every frame because a toggle or a set-up page can change race_type. The cross sits
    // 17 right and 15 down from the track icon's point.
    cross.x = season_type() ? 177 : -1000;
    cross.y = season_type() ? 111 : -1000;
    if (--idle_count == 0) {
        Rotate_Slab_Off(nullptr);
        Loading_Screen_From_Slab(nullptr);
        i32 r = DemoMode();
        Loading_Screen_To_Slab();
        // The demo has used the screen, so the page is rebuilt before the turn-in. Music restarts
        // unconditionally here, and clearing the flag keeps the next title_select from restarting
        // it again.
        setup_title(p);
        CD_Play(MUSIC_TITLE, 1);
        Rotate_Slab_On(nullptr);
        Start_CD_Audio();
        restart_cd_audio = 0;
        Option_Place_Ring(p);
        Setup_Screen_Polys(p->polys);
        // A nonzero result gives the full 1800 frames; zero gives 240, so demos follow each other
        // quickly while nobody touches the pad.
        idle_count = r ? TITLE_IDLE_FRAMES : TITLE_IDLE_AFTER_DEMO;
        // The turn-in drew this frame's buffer: the next frame comes from a fresh one.
        return KEY_NEXT_FRAME;
    }
    return KEY_DONE;
}

void Title_Page(Option_Page* page) {
    *page = Option_Page_Of(title_polys, title_texts, title_lines, title_options, title_directions,
                           icon_names, pressed_names, &title_sprites[TITLE_RING],
                           PAD_LEFT | PAD_UP | PAD_RIGHT | PAD_DOWN);
    // Option_Page_Of fills only rings[0], but options 4 to 7 have ring_kind 1 and need the second
    // record.
    page->rings[1] = &title_sprites[TITLE_RINGS];
    page->keys = title_keys;
    page->land = title_land;
    page->on_change = title_changed;
    page->frame = title_frame;
}

void Front_End() {
    Loading_Screen_To_Slab();
    // Zero picks the first entry of each title table: Wrecking Racing, Practice, Rookie and Pine
    // Hills Raceway.
    race_mode = race_type = race_track = race_car = 0;
    num_cars = 20;
    num_players = num_player_cars = 1;
    Load_First_Config();

    Option_Page page;
    Title_Page(&page);
    page.n = 0;
    // Must be positive before the first title_frame, which decrements and then tests for exactly
    // 0; starting from 0 would skip past the test.
    idle_count = TITLE_IDLE_FRAMES;
    Option_Enter_Music(&page, MUSIC_TITLE);
    // What start-up found wrong with the card is said once, on the first title page.
    Card_Notice(title_texts);
    Option_Run(&page);
}
