/*
 * Runs the menus that settle a race: mode, type, car and track, writing the choices to the shared
 * race settings. The mode and type pages are rows of icons run by Option_Loop through row_page,
 * and a mode's option opens its type page from inside the mode page. The type options then set
 * players, cars and a starting track. The car and track pages share step_page, which steps through
 * choices by callbacks; each saves its setting on entry so that triangle can put it back.
 */
#include "game/frontend/select.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgte.h"
#include "engine/libs/libgtea.h"
#include "engine/padstuff/p_remap.h"
#include "engine/system/debug.h"
#include "game/frontend/frontend.h"
#include "game/frontend/name.h"
#include "game/frontend/title.h"
#include "game/main.h"
#include "game/racetype.h"

#include <cstdio>
#include <cstring>

static constexpr CVector GREY = {128, 128, 128, 0};

static constexpr Sprite at(i16 x, i16 y, char blend = 0) {
    return Page_Sprite(x, y, blend);
}

// The title of a set-up page and its shadow, then the option line (entries 2, 3) at y.
#define PAGE_TITLE(text)                                                                           \
    {1, 0, GREY, -104, -96, PAGE_Z, 0, text}, {                                                    \
        2, 3, GREY, -101, -93, PAGE_Z, 0, text                                                     \
    }
#define PAGE_UNDERLINE(length)                                                                     \
    {1, 54, 52, length, 255, 255, 255, 0}, {                                                       \
        2, 57, 55, length, 0, 0, 0, 1                                                              \
    }

// Tracks 0..6 are the circuits, 7..10 the bowls.
static constexpr i32 FIRST_BOWL_TRACK = 7;
static constexpr i32 LAST_BOWL_TRACK = 10;
static constexpr i32 LAST_CIRCUIT = 6;

// ---- Race mode and race type pages ----

static void line(Screen_Text* texts, const char* text) {
    // Entries 2 and 3 are the caption and its shadow. Both pointers change together, or the shadow
    // would spell the previous option.
    texts[2].text = texts[3].text = text;
    Setup_Screen_Text(texts);
}

// A row page: icons 0 .. n - 1, the page icon and the ring; left and right only, no wrap.
static const Screen_Directions row_directions[4] = {
    {0, 0, 1, 0}, {0, 1, 2, 1}, {1, 2, 3, 2}, {2, 3, 3, 3}};
// Each row gives the option reached from that option, with left first and right third. An end of
// the row names itself, so the ring stays there.
static const Screen_Directions pair_directions[2] = {{0, 0, 1, 0}, {0, 1, 1, 1}};

static i32 row_page(Screen_Poly* polys, Screen_Text* texts, Screen_Line* lines,
                    const Screen_Option* options, const Screen_Directions* directions,
                    const char* const* names, const char* const* pressed, Sprite* ring) {
    // The page is a local that lasts as long as Option_Loop runs. A type page opened from the mode
    // page therefore has its own and leaves the outer one intact.
    Option_Page page = Option_Page_Of(polys, texts, lines, options, directions, names, pressed,
                                      ring, PAD_LEFT | PAD_RIGHT);
    return Option_Loop(&page);
}

// The last sprite is the ring. It starts at (31, 94), the place mode_options gives for option 0,
// and row_page receives its address separately.
static Sprite mode_sprites[5] = {at(32, 96), at(128, 96), at(224, 96), at(16, 24), at(31, 94, 1)};
static const char* const mode_names[3] = {"WRECKIN", "STOCK", "KX"};
static const char* const mode_pressed[3] = {"WRECKINP", "STOCKP", "KXP"};
static Screen_Poly mode_polys[6] = {
    {2, "WRECKIN", POLY_PLAIN, &mode_sprites[0]},  {2, "STOCK", POLY_PLAIN, &mode_sprites[1]},
    {2, "KX", POLY_PLAIN, &mode_sprites[2]},       {2, "IRACMODE", POLY_PLAIN, &mode_sprites[3]},
    {1, "RING", POLY_HIGHLIGHT, &mode_sprites[4]}, {0, nullptr, 0, nullptr},
};
static Screen_Text mode_texts[5] = {
    PAGE_TITLE("%R%JL%T/Race Mode"),
    {1, 1, GREY, 0, 91, PAGE_Z, 0, ""},
    {2, 4, GREY, 3, 94, PAGE_Z, 0, ""},
    {0, 0, GREY, 0, 0, 0, 0, nullptr},
};
static Screen_Line mode_lines[3] = {PAGE_UNDERLINE(134), {-1, 0, 0, 0, 0, 0, 0, 0}};

static Sprite type_sprites[6] = {at(32, 96),  at(96, 96), at(160, 96),
                                 at(224, 96), at(16, 24), at(31, 94, 1)};
static const char* const type_names[4] = {"CHAMP", "PRACTICE", "TMETRIAL", "MULTI"};
static const char* const type_pressed[4] = {"CHAMPP", "PRACTICP", "TMETRILP", "MULTIP"};
static Screen_Poly type_polys[7] = {
    {2, "CHAMP", POLY_PLAIN, &type_sprites[0]},
    {2, "PRACTICE", POLY_PLAIN, &type_sprites[1]},
    {2, "TMETRIAL", POLY_PLAIN, &type_sprites[2]},
    {2, "MULTI", POLY_PLAIN, &type_sprites[3]},
    {2, "IRACMODE", POLY_PLAIN, &type_sprites[4]},
    {1, "RING", POLY_HIGHLIGHT, &type_sprites[5]},
    {0, nullptr, 0, nullptr},
};
// Both type pages use these texts and type_lines, which lets Line_Practice serve the two option
// tables; Line_Total writes here as well.
static Screen_Text type_texts[5] = {
    PAGE_TITLE("%R%JL%T/Race Type"),
    {1, 1, GREY, 0, 91, PAGE_Z, 0, ""},
    {2, 4, GREY, 3, 94, PAGE_Z, 0, ""},
    {0, 0, GREY, 0, 0, 0, 0, nullptr},
};
static Screen_Line type_lines[3] = {PAGE_UNDERLINE(129), {-1, 0, 0, 0, 0, 0, 0, 0}};

// Two icons need wider spacing, so this page has its own sprites, and its ring starts at option
// 0's place, (63, 94).
static Sprite kx_sprites[4] = {at(64, 96), at(192, 96), at(16, 24), at(63, 94, 1)};
static const char* const kx_names[2] = {"KXPRACT", "TOTLDEST"};
static const char* const kx_pressed[2] = {"KXPRACTP", "TOTLDSTP"};
static Screen_Poly kx_polys[5] = {
    {2, "KXPRACT", POLY_PLAIN, &kx_sprites[0]},
    {2, "TOTLDEST", POLY_PLAIN, &kx_sprites[1]},
    {2, "IRACMODE", POLY_PLAIN, &kx_sprites[2]},
    {1, "RING", POLY_HIGHLIGHT, &kx_sprites[3]},
    {0, nullptr, 0, nullptr},
};

// A mode writes race_mode only when its type page confirmed a choice.
static i32 choose_mode(i32 (*type_page)(), i32 mode) {
    if (!type_page()) return 0;
    // The type page has already run its set-up by now, so functions such as Select_Pract still see
    // the previous race_mode and must not rely on it. That is why the bowls have a practice
    // routine of their own.
    race_mode = mode;
    return 1;
}
static i32 Choose_Wrecking() {
    return choose_mode(Select_RaceType, RACE_MODE_WRECKING_RACING);
}
static i32 Choose_Stock() {
    return choose_mode(Select_RaceType, RACE_MODE_STOCK_CAR);
}
static i32 Choose_KX() {
    return choose_mode(Select_RaceType_KX, RACE_MODE_CRUNCHBOWL);
}
static void Line_Wrecking() {
    line(mode_texts, "%R%JC%T/Wrecking Racing");
}
static void Line_Stock() {
    line(mode_texts, "%R%JC%T/Stock Car");
}
static void Line_KX() {
    line(mode_texts, "%R%JC%T/Crunchbowl");
}
static void Line_Champ() {
    line(type_texts, "%R%JC%T/Championship");
}
static void Line_Practice() {
    line(type_texts, "%R%JC%T/Practice");
}
static void Line_TimeT() {
    line(type_texts, "%R%JC%T/Time Trials");
}
static void Line_Multi() {
    line(type_texts, "%R%JC%T/Multiplayer");
}
static void Line_Total() {
    line(type_texts, "%R%JC%T/Total Vuvovivadoz");
}

static const Screen_Option mode_options[3] = {
    {0, 31, 94, Line_Wrecking, Choose_Wrecking, Null_Routine},
    {0, 129, 94, Line_Stock, Choose_Stock, Null_Routine},
    {0, 225, 94, Line_KX, Choose_KX, Null_Routine},
};
static const Screen_Option type_options[4] = {
    {0, 31, 94, Line_Champ, Select_Champ, Null_Routine},
    {0, 95, 94, Line_Practice, Select_Pract, Null_Routine},
    {0, 159, 94, Line_TimeT, Select_TimeT, Null_Routine},
    {0, 223, 94, Line_Multi, Select_Multi, Null_Routine},
};
static const Screen_Option kx_options[2] = {
    {0, 63, 94, Line_Practice, Select_KXPract, Null_Routine},
    {0, 191, 94, Line_Total, Select_Total, Null_Routine},
};

i32 Select_RaceMode() {
    return row_page(mode_polys, mode_texts, mode_lines, mode_options, row_directions, mode_names,
                    mode_pressed, &mode_sprites[4]);
}

i32 Select_RaceType() {
    return row_page(type_polys, type_texts, type_lines, type_options, row_directions, type_names,
                    type_pressed, &type_sprites[5]);
}

i32 Select_RaceType_KX() {
    return row_page(kx_polys, type_texts, type_lines, kx_options, pair_directions, kx_names,
                    kx_pressed, &kx_sprites[3]);
}

// ---- The race types' set-up ----

static i32 season(i32 most, i32 type) {
    // Names come first, so a cancel returns before any race setting is changed. With a minimum of
    // 1, an empty first name still gives one player under a default name.
    i32 named = Enter_Driver_Names(1, most);
    if (named == 0) return 0;
    num_players = named;
    race_type = type;
    // A season starts from track 0 whatever track was chosen before.
    race_track = 0;
    num_cars = 20;
    return 1;
}

i32 Select_Champ() {
    return season(1, RACE_TYPE_CHAMPIONSHIP);
}

i32 Select_Multi() {
    return season(MAX_PLAYERS, RACE_TYPE_MULTIPLAYER);
}

// Sets up a championship without the name page, so the first player's name is filled in here. The
// other settings match those of a one-player season.
i32 Select_ChampQS() {
    std::strcpy(player_names[0], "Player");
    num_players = 1;
    race_track = 0;
    num_cars = 20;
    race_type = RACE_TYPE_CHAMPIONSHIP;
    return 1;
}

i32 Select_Pract() {
    num_players = 1;
    race_type = RACE_TYPE_PRACTICE;
    num_cars = 20;
    // A circuit chosen earlier is kept, while a bowl falls back to the first circuit: 4 stays 4,
    // but 8 becomes 0.
    if (race_track >= FIRST_BOWL_TRACK) race_track = 0;
    return 1;
}

i32 Select_TimeT() {
    num_players = 1;
    race_type = RACE_TYPE_TIME_TRIALS;
    // A time trial has the player's car alone on the track; the other race types here set 20.
    num_cars = 1;
    if (race_track >= FIRST_BOWL_TRACK) race_track = 0;
    return 1;
}

i32 Select_Total() {
    num_players = 1;
    race_type = RACE_TYPE_TOTAL_VUVOVIVADOZ;
    num_cars = 20;
    // The reverse of the circuit types: a bowl is kept and a circuit becomes the first bowl, so 9
    // stays 9 and 3 becomes 7.
    if (race_track < FIRST_BOWL_TRACK) race_track = FIRST_BOWL_TRACK;
    return 1;
}

i32 Select_KXPract() {
    num_players = 1;
    // The type is the same as for circuit practice, so race_mode and the track tell the two apart.
    race_type = RACE_TYPE_PRACTICE;
    num_cars = 20;
    if (race_track < FIRST_BOWL_TRACK) race_track = FIRST_BOWL_TRACK;
    return 1;
}

// ---- The car page ----

const Car_Ratings car_class_ratings[3] = {{1, 2, 5}, {3, 4, 2}, {5, 5, 1}};
// Indexed by car class. Entry 0 is also the row the displayed model uses, so it is overwritten
// when another class is shown; entries 1 and 2 are just read. An entry is null when its sprite or
// row is not available.
u8* car_class_cluts[3];
// The rookie colours, kept because showing another class writes over their row.
u8 car_clut_backup[16];
// Kept between visits, so the car goes on turning from the angle it last had.
SVector carselect_angles = {640, 1920, 2048, 0};
Vector carselect_position = {-72, 0, 240, 0};
static Matrix carselect_matrix;
// Just the first row is set, so there is a single light along the z axis, with 4096 standing for
// 1.0.
static Matrix carselect_light_matrix = {{{0, 0, -4096}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}};
static Matrix carselect_col_matrix = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
static Matrix carselect_local_light_matrix;

static constexpr i32 NOTCHES = 15;
// The notches take sprites 0 to 14, three ratings of five each, and the page icon takes 15. The
// polygon table has one entry more for its end mark.
static constexpr i32 CAR_ICON = NOTCHES;
static Sprite car_sprites[NOTCHES + 1];
static Screen_Poly car_polys[NOTCHES + 2];
static const char* const class_names[3] = {"%R%JL%T/Rookie", "%R%JL%T/Amateur", "%R%JL%T/Pro"};
static Screen_Text car_texts[11] = {
    PAGE_TITLE("%R%JL%T/Car Select"),
    {1, 0, GREY, 0, -30, PAGE_Z, 0, ""},
    {2, 3, GREY, 3, -27, PAGE_Z, 0, ""},
    {1, 1, GREY, 0, -5, PAGE_Z, 0, "%R%JL%T/Acceleration"},
    {2, 4, GREY, 3, -2, PAGE_Z, 0, "%R%JL%T/Acceleration"},
    {1, 1, GREY, 0, 10, PAGE_Z, 0, "%R%JL%T/Top Speed"},
    {2, 4, GREY, 3, 13, PAGE_Z, 0, "%R%JL%T/Top Speed"},
    {1, 1, GREY, 0, 25, PAGE_Z, 0, "%R%JL%T/Grip"},
    {2, 4, GREY, 3, 28, PAGE_Z, 0, "%R%JL%T/Grip"},
    {0, 0, GREY, 0, 0, 0, 0, nullptr},
};
static Screen_Line car_lines[3] = {PAGE_UNDERLINE(130), {-1, 0, 0, 0, 0, 0, 0, 0}};

static void setup_car_tables() {
    for (i32 i = 0; i < NOTCHES; i++) {
        // Notches start far off the screen; Show_Car_Class brings in those that are lit. This must
        // therefore run before it.
        car_sprites[i] = at(-1000, -1000);
        car_polys[i] = {2, "SNOTCH", POLY_PLAIN, &car_sprites[i]};
    }
    car_sprites[CAR_ICON] = at(16, 24);
    car_polys[CAR_ICON] = {3, "ICAR", POLY_PLAIN, &car_sprites[CAR_ICON]};
    car_polys[CAR_ICON + 1] = {0, nullptr, 0, nullptr};
}

// The normal-shade row of the named sprite's CLUT, when the sprite exists and its first 16
// bytes lie inside the CLUT space (the position is not checked when sprites load).
static u8* colour_row(const char* name) {
    const Sprite_Info* info = Search_For_Sprite(name);
    if (!info) return nullptr;
    // Each step of cy is 4096 bytes and the normal shade lies 2048 into it: cy 2 and cx 32 give
    // 8192 + 2048 + 32 = 10272. The sum is made in 64 bits so that an odd position cannot overflow
    // before the range test.
    i64 offset = (i64)info->cy * 4096 + 2048 + info->cx;
    if (offset < 0 || offset + 16 > CLUT_SPACE_SIZE) return nullptr;
    return _clutspace + offset;
}

void Setup_Car_Colours() {
    // The sprite numbers do not follow the class order: class 1 takes its colours from CAR3 and
    // class 2 from CAR2.
    car_class_cluts[0] = colour_row("CAR1");
    car_class_cluts[1] = colour_row("CAR3");
    car_class_cluts[2] = colour_row("CAR2");
    // The copy must be taken while row 0 still holds its own colours, so before Show_Car_Class.
    // Select_Car restores the row on leaving, which keeps this true for the next visit.
    if (car_class_cluts[0]) std::memcpy(car_clut_backup, car_class_cluts[0], 16);
}

static void restore_car_colours() {
    if (car_class_cluts[0]) std::memcpy(car_class_cluts[0], car_clut_backup, 16);
}

void Show_Car_Class(const Car_Ratings* ratings) {
    const i32 rating[3] = {ratings->acceleration, ratings->top_speed, ratings->grip};
    for (i32 row = 0; row < 3; row++)
        for (i32 k = 0; k < 5; k++) {
            // Rows are acceleration, top speed and grip. For {1, 2, 5}, one notch is lit at (250,
            // 124), two from (250, 140) and five from x 250 to 290 at y 156; the rest go off the
            // screen.
            Sprite& s = car_sprites[row * 5 + k];
            bool lit = k < rating[row];
            s.x = lit ? (i16)(250 + 10 * k) : -1000;
            s.y = lit ? (i16)(124 + 16 * row) : -1000;
        }
    // race_car indexes the names and the colour rows directly, so it must lie between 0 and 2.
    car_texts[2].text = car_texts[3].text = class_names[race_car];
    // Colours come only from rows that exist; without the model's own row nothing changes.
    u8* model = car_class_cluts[0];
    if (!model) return;
    // Rookie comes from the backup because the model's row may now hold another class's colours.
    // For the other classes memmove is used, which copies correctly even if two sprites' rows
    // overlap.
    if (race_car == CAR_CLASS_ROOKIE)
        std::memcpy(model, car_clut_backup, 16);
    else if (car_class_cluts[race_car])
        std::memmove(model, car_class_cluts[race_car], 16);
}

void Draw_Select_Car() {
    // The level is raised for the car alone and set back to 0 at the end, so that later drawing
    // does not inherit it.
    _bcrgb = 96;
    // The cast back to 16 bits makes the angle wrap round as the car keeps turning.
    carselect_angles.vz = (i16)(carselect_angles.vz - 16);
    Calc_Object_Matrix(&carselect_matrix, &carselect_angles);
    // Multiplying the light by this frame's car matrix expresses it in the car's own axes, so the
    // light stays still while the car turns. It must follow Calc_Object_Matrix, or the shading
    // would lag a frame behind.
    gte_MulMatrix0(&carselect_light_matrix, &carselect_matrix, &carselect_local_light_matrix);
    _lmptr = &carselect_local_light_matrix;
    _cmptr = &carselect_col_matrix;
    Set_Object_View(&carselect_matrix, &carselect_position);
    Update_Object(&carselect_object);
    _bcrgb = 0;
}

// The loop of the car and track pages: left and right step, cross and triangle may leave (1 or
// 0 from the handler, -1 to stay); the slab turns away on leaving.
struct Step_Page {
    Screen_Text* texts;
    Screen_Poly* polys;
    void (*step)(i32 forward);
    i32 (*cross)();
    i32 (*triangle)();
    void (*draw)(); // drawn after the page's lines, or null
};

static i32 step_page(const Step_Page& p) {
    for (;;) {
        Debug_Stub();
        Double_Buffer();
        Read_Controller();
        u16 k = padinfo.dirnew;
        i32 leave = -1;
        // New presses are used, so holding a direction gives one step. A direction takes
        // precedence over cross and triangle in the same frame, and left over right.
        if (k & (PAD_LEFT | PAD_RIGHT)) {
            Bright_Glow();
            Play_Click_FX();
            p.step((k & PAD_LEFT) ? 0 : 1);
            // A step may have changed the strings, sprite places or sprite names behind these
            // tables, so both are set up again before the frame is drawn.
            Setup_Screen_Text(p.texts);
            Setup_Screen_Polys(p.polys);
        } else if (k & PAD_CROSS) {
            leave = p.cross();
        } else if (k & PAD_TRIANGLE) {
            leave = p.triangle();
        }
        // The handlers answer 0 or 1 to leave and -1 to stay, as with a refused track. The leaving
        // frame is not drawn here.
        if (leave >= 0) {
            Rotate_Slab_Off(nullptr);
            return leave;
        }
        Draw_Slab();
        Print_Draw();
        Draw_Screen_Polys();
        Draw_Screen_Lines();
        // The car page draws its model here, between the page's own drawing and Draw_All; the
        // track page passes null.
        if (p.draw) p.draw();
        Draw_All(1);
    }
}

// The class held when the page opened, written by Select_Car and put back by car_triangle.
static i32 car_entry_class;

static void car_step(i32 forward) {
    Toggle_Car(forward);
    // Toggle_Car has run by now, so the ratings and colours shown are those of the new class.
    Show_Car_Class(&car_class_ratings[race_car]);
}
static i32 car_cross() {
    Play_Beep_FX();
    Setup_Screen_Polys(car_polys);
    return 1;
}
static i32 car_triangle() {
    race_car = car_entry_class;
    return 0;
}

// The tables are built and the colours saved before Show_Car_Class places the notches and
// recolours the model. The loop then works on what these calls prepared.
i32 Select_Car() {
    car_entry_class = race_car;
    setup_car_tables();
    Setup_Car_Colours();
    Show_Car_Class(&car_class_ratings[race_car]);
    Setup_Screen_Text(car_texts);
    Setup_Screen_Polys(car_polys);
    Setup_Screen_Lines(car_lines);
    Rotate_Slab_On(nullptr);
    i32 result =
        step_page({car_texts, car_polys, car_step, car_cross, car_triangle, Draw_Select_Car});
    // Done after a choice and a cancel alike, so the preview colours do not stay in the model's
    // row.
    restore_car_colours();
    return result;
}

// ---- The track page ----

i32 track_locked;
// track_polys points at these two buffers, so rewriting them changes the pictures without touching
// the table. The longest name, such as "TRACK03L", needs nine of the twelve bytes.
char track_picture_name[12];
char track_plate_name[12];

static Sprite track_sprites[3] = {at(16, 24), at(16, 85), at(176, 95)};
static Screen_Poly track_polys[4] = {
    {3, "ITRACK", POLY_PLAIN, &track_sprites[0]},
    {3, track_picture_name, POLY_PLAIN, &track_sprites[1]},
    {3, track_plate_name, POLY_PLAIN, &track_sprites[2]},
    {0, nullptr, 0, nullptr},
};
Screen_Text track_texts[5] = {
    PAGE_TITLE("%R%JL%T/Track Select"),
    {1, 1, GREY, 0, 66, PAGE_Z, 0, ""},
    {2, 4, GREY, 3, 69, PAGE_Z, 0, ""},
    {0, 0, GREY, 0, 0, 0, 0, nullptr},
};
static Screen_Line track_lines[3] = {PAGE_UNDERLINE(158), {-1, 0, 0, 0, 0, 0, 0, 0}};

// By menu track: the division that unlocks it, or none.
static const char* lock_message(i32 track) {
    // Circuits 4 to 6 pair with bowls 8 to 10, one division for each pair. Other tracks have no
    // message; if one is locked, the caption stays empty but the choice is still refused.
    switch (track) {
    case 4:
    case 8:
        return "%R%JC%T/Reach division 3 to unlock !";
    case 5:
    case 9:
        return "%R%JC%T/Reach division 2 to unlock !";
    case 6:
    case 10:
        return "%R%JC%T/Reach division 1 to unlock !";
    default:
        return "";
    }
}

void Change_Track(i32 forward) {
    // In a season the player does not pick the track, so the track, caption and lock are left as
    // they are.
    if (race_type == RACE_TYPE_MULTIPLAYER || race_type == RACE_TYPE_CHAMPIONSHIP) return;
    bool bowls = race_mode == RACE_MODE_CRUNCHBOWL;
    // The ends join within each group, so a step never crosses between circuits and bowls: forward
    // from 6 gives 0, and back from 7 gives 10.
    i32 first = bowls ? FIRST_BOWL_TRACK : 0, last = bowls ? LAST_BOWL_TRACK : LAST_CIRCUIT;
    if (forward)
        race_track = race_track >= last ? first : race_track + 1;
    else
        race_track = race_track <= first ? last : race_track - 1;
    // playable_bowls counts bowls, not track numbers, hence the added 7: with one playable bowl,
    // track 7 is open and 8 is locked. With four playable circuits, 0 to 3 are open.
    bool locked =
        bowls ? race_track >= playable_bowls + FIRST_BOWL_TRACK : race_track >= playable_tracks;
    track_texts[2].text = track_texts[3].text = locked ? lock_message(race_track) : "";
    // track_cross reads this flag to decide whether the choice stands.
    track_locked = locked ? 1 : 0;
}

void Set_Track_Sprites() {
    // Menu tracks are translated to level numbers, and a track outside the table gives level 0
    // instead of reading past it. Level 3 makes "TRACK03" for the picture and "TRACK03L" for the
    // plate.
    i32 level = race_track >= 0 && race_track < NUM_TRACKS ? track_lookup[race_track] : 0;
    std::snprintf(track_picture_name, sizeof track_picture_name, "TRACK%02d", (int)level);
    std::snprintf(track_plate_name, sizeof track_plate_name, "TRACK%02dL", (int)level);
}

static i32 track_entry;

static void track_step(i32 forward) {
    // The track changes first because the sprite names are made from race_track. step_page then
    // sets up the polygons with the new names.
    Change_Track(forward);
    Set_Track_Sprites();
}
// A locked track is refused with the buzz.
static i32 track_cross() {
    if (track_locked != 1) return 1;
    Play_Buzz_FX();
    // -1 keeps step_page running, so the player can step on to another track.
    return -1;
}
static i32 track_triangle() {
    // The track held on entry comes back, undoing the steps made on this page.
    race_track = track_entry;
    return 0;
}

i32 Select_Track() {
    track_entry = race_track;
    // Clears a caption left by an earlier visit before the texts are set up.
    track_texts[2].text = track_texts[3].text = "";
    track_locked = 0;
    // Must come before Setup_Screen_Polys, since track_polys takes two of its names from the
    // buffers filled here.
    Set_Track_Sprites();
    Setup_Screen_Text(track_texts);
    Setup_Screen_Polys(track_polys);
    Setup_Screen_Lines(track_lines);
    Rotate_Slab_On(nullptr);
    return step_page({track_texts, track_polys, track_step, track_cross, track_triangle, nullptr});
}
