// The menu screen machinery: pages as tables of sprites, texts, lines and options drawn on the
// turning slab, the page turns, the highlight pulse, the menu sounds and the option loop; and
// the title menu built on them.
#pragma once

#include "engine/graphics/object.h"
#include "engine/graphics/sprite.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgpu.h"
#include "engine/types.h"

// Page coordinates: a 320 x 256 board centred on page point (160, 128); sprites and lines are
// placed at page points, texts relative to the centre, everything on the plane z = -23.
constexpr i32 PAGE_CENTRE_X = 160, PAGE_CENTRE_Y = 128, PAGE_Z = -23;
constexpr i32 MAX_SCREEN_POLYS = 64;
constexpr i32 MAX_SCREEN_LINES = 8;

// A page's sprite record at page point (x, y) in grey: opaque, or with blend added on.
constexpr Sprite Page_Sprite(i16 x, i16 y, char blend = 0) {
    Sprite s{};
    s.x = x, s.y = y;
    s.colour = {128, 128, 128, 0};
    s.transparency_on = blend;
    s.transparency_type = blend ? SEMI_TRANS_ADD : SEMI_TRANS_HALF;
    return s;
}

// One sprite of a page: ends at a null sprite record or after 64 entries. The record's x, y,
// colour and transparency are preset; the set-up fills the rest.
struct Screen_Poly {
    i16 slot;
    const char* name;
    u8 kind; // Screen_Poly_Kind
    Sprite* sprite;
};

enum Screen_Poly_Kind {
    POLY_PLAIN = 0,     // opaque, grey 128
    POLY_BLEND = 1,     // semi-transparent, grey 128
    POLY_HIGHLIGHT = 2, // semi-transparent in the pulsing highlight colour
    POLY_BLEND_OWN = 3, // semi-transparent in the record's colour
    POLY_PLAIN_OWN = 4, // opaque in the record's colour
    POLY_KEYED = 5,     // keyed texels, grey 128
};

// One text of a page: x, y relative to the page centre; ends at a null text.
struct Screen_Text {
    i16 slot;
    i16 font;
    CVector colour;
    i16 x, y, z;
    i16 unused;
    const char* text;
};

// One line entry of a page (two line packets): ends at a negative slot or after 8 entries.
struct Screen_Line {
    i16 slot;
    i16 x, y;
    i16 length;
    u8 r, g, b;
    u8 kind; // 0 underline, 1 its semi-transparent shadow, 2 horizontal rule, 3 vertical rule
};

// One option of a page: its ring and what it does.
struct Screen_Option {
    u32 ring_kind; // 0 the "RING" sprite, 1 the "RINGS" sprite
    i16 ring_x, ring_y;
    void (*on_highlight)();
    i32 (*on_select)();
    void (*on_toggle)(i32 forward);
};

// Where each direction leads from an option.
struct Screen_Directions {
    u8 left, up, right, down;
};

// The block of menu packets per display buffer (title_prims), by byte offset.
constexpr i32 TITLE_PRIMS_BYTES = 3360;
constexpr i32 TITLE_PRIMS_LINES = 2560;  // line entry k: 2560 + 80k and 2600 + 80k
constexpr i32 TITLE_PRIMS_DARKEN = 3200; // the darkening quad

extern Object slab_object;
extern Matrix slab_matrix;
extern SVector slab_angles; // x: the tilt, 4096 a turn; 0 flat, 1024 edge-on
extern Vector slab_position;
extern Vector slab_camera_pos;
extern Matrix slab_light_matrix;
extern Matrix slab_col_matrix;
extern Matrix slab_local_light_matrix;
extern PrimTile slab_background[2];
extern CVector slab_background_colour;
extern CVector highlight_colour;
extern i32 highlight_direction;
extern const i16 slab_bounce_table[16];
extern u8* title_prims[2]; // set by the front end's and the results' start-up

// Takes the menu packets' block from the primitive pool into title_prims; no room is fatal
// under the caller's caption and message.
void Allocate_Title_Prims(const char* caption, const char* message);
extern Screen_Poly* screen_poly_list;
extern Screen_Line* screen_line_list;
// Set by every front-end or results start-up and by the CD player: the page that regains
// control restarts its music.
extern i32 restart_cd_audio;

void Setup_Screen_Polys(Screen_Poly* table);
void Setup_Screen_Text(Screen_Text* table);
// Prints a table's texts after those already set up.
void Print_Screen_Text(Screen_Text* table);
void Setup_Screen_Lines(Screen_Line* table);
void Draw_Screen_Polys();
void Draw_Screen_Lines();
void Glow_Selector();
void Draw_Slab();
void Do_Slab();
// rect: four int16 {x, y, w, h} relative to the page centre of a darkening quad drawn in every
// frame, or null.
void Rotate_Slab_On(i16* rect);
void Rotate_Slab_Off(i16* rect);
void Button_Pressed(i32 frames, i16* rect);
void Draw_Semi_Trans_Poly(i32 x, i32 y, i32 w, i32 h);
void Bright_Glow();
void Play_Click_FX();
void Play_Buzz_FX();
void Play_Beep_FX();
void Null_Routine(i32 forward);

// The option loop, written once: a page fills one of these with its tables and hooks.
// Each frame the first newly pressed button of the page's key order decides; the standard
// order is the directions (left, up, right, down, in that order when several are pressed in
// one frame), then cross, then triangle.
enum Option_Key_Result {
    KEY_NONE = 0,       // not handled: try the next key
    KEY_DONE = 1,       // handled: go on with this frame
    KEY_NEXT_FRAME = 2, // handled: this frame ends here (no drawing; a key that ran frames of
                        // its own, such as a page turn, has drawn the buffer already)
    KEY_LEAVE = 3,      // the page returns page.result
};

struct Option_Page {
    Screen_Poly* polys;
    Screen_Text* texts;
    Screen_Line* lines;
    const Screen_Option* options;
    const Screen_Directions* directions;
    const char* const* names;   // normal icon names by option
    const char* const* pressed; // pressed icon names by option
    Sprite* rings[2];           // the "RING" and "RINGS" records; rings[1] null with one ring
    u16 moves;                  // the direction buttons the page uses
    i32 n;                      // the selected option
    i32 changed;
    i32 result;
    // The frame's keys in the page's order; null: Option_Standard_Keys.
    i32 (*keys)(Option_Page* page, u16 pressed);
    // The option a move lands on, given the table's choice; null: the table's choice.
    i32 (*land)(Option_Page* page, u16 button, i32 to);
    // In the changed step, after the ring moved and the option's lines were printed.
    void (*on_change)(Option_Page* page);
    // After the keys and the changed step, before drawing; may end the frame or the page.
    i32 (*frame)(Option_Page* page);
};

// Runs the page from its turn-in to its return; the page's result (1 chosen, 0 backed out
// in the standard keys). Option_Enter is the turn-in, Option_Run the frames after it.
i32 Option_Loop(Option_Page* page);
void Option_Enter(Option_Page* page);
i32 Option_Run(Option_Page* page);
// Cross: the pressed icon and the option's choice; an option that stays turns the page in
// again, restarting the given music first when a screen changed it (music < 0: never).
i32 Option_Select_Key(Option_Page* page, i32 music);
// The standard keys: a direction, cross, triangle.
i32 Option_Standard_Keys(Option_Page* page, u16 pressed);
// A used direction among pressed, in the fixed order left, up, right, down: glow, click, move.
i32 Option_Move_Key(Option_Page* page, u16 pressed);
// Puts the rings at option n's ring point (the other ring off the page).
void Option_Place_Ring(Option_Page* page);
// Sets up the page's sprites, texts and lines.
void Option_Setup_Page(Option_Page* page);
// Shows the pressed icon of option n through Button_Pressed(frames), then names the normal
// icon again (set up by the next Setup_Screen_Polys).
void Option_Press_Icon(Option_Page* page, i32 frames);
// Draws the page for one frame and presents it.
void Option_Draw_Frame();

// The title menu (game/frontend/title): returns when the player has confirmed the quit dialog.
void Front_End();

// One frame of a viewer page with its translucent panel (x, y, w, h centre-relative): the
// slab, texts, sprites and lines, the panel, and the presentation.
void Draw_Viewer_Frame(i16* quad);
// The keys of a yes/no question, "no" first: left yes, right no (glow and click), cross
// answers (beep), triangle answers no.
enum Yes_No_Result { YES_NO_NONE, YES_NO_MOVED, YES_NO_ANSWERED };
i32 Yes_No_Key(u16 pressed, i32* yes);
// ---- Common entries of the option pages ----

// A page's title at (-104, -96) in font 0, or its shadow at (-101, -93) in font 3.
constexpr Screen_Text Page_Title(const char* text, bool shadow) {
    return shadow ? Screen_Text{2, 3, {128, 128, 128, 0}, -101, -93, PAGE_Z, 0, text}
                  : Screen_Text{1, 0, {128, 128, 128, 0}, -104, -96, PAGE_Z, 0, text};
}
// A page's caption at (0, 91) in font 1, or its shadow at (3, 94) in font 4.
constexpr Screen_Text Page_Caption(const char* text, bool shadow) {
    return shadow ? Screen_Text{2, 4, {128, 128, 128, 0}, 3, 94, PAGE_Z, 0, text}
                  : Screen_Text{1, 1, {128, 128, 128, 0}, 0, 91, PAGE_Z, 0, text};
}
constexpr Screen_Text PAGE_TEXTS_END = {0, 0, {128, 128, 128, 0}, 0, 0, 0, 0, nullptr};
// The title's underline of the given length, or its semi-transparent shadow.
constexpr Screen_Line Page_Underline(i16 length, bool shadow) {
    return shadow ? Screen_Line{2, 57, 55, length, 0, 0, 0, 1}
                  : Screen_Line{1, 54, 52, length, 255, 255, 255, 0};
}
constexpr Screen_Line PAGE_LINES_END = {-1, 0, 0, 0, 0, 0, 0, 0};

// An option page on its tables with one ring record, option 0 selected.
inline Option_Page Option_Page_Of(Screen_Poly* polys, Screen_Text* texts, Screen_Line* lines,
                                  const Screen_Option* options, const Screen_Directions* directions,
                                  const char* const* names, const char* const* pressed,
                                  Sprite* ring, u16 moves) {
    Option_Page page{};
    page.polys = polys;
    page.texts = texts;
    page.lines = lines;
    page.options = options;
    page.directions = directions;
    page.names = names;
    page.pressed = pressed;
    page.rings[0] = ring;
    page.moves = moves;
    return page;
}

// Option_Enter with the page's music: the track is set before the turn-in and started after
// it (music < 0: none, and the music stays as it is).
void Option_Enter_Music(Option_Page* page, i32 music);
