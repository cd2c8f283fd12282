/*
 * Describes a two-option page in static tables and hands it to the shared option loop. Each move
 * runs the new option's highlight routine, which changes the caption and prints the texts again;
 * on cross, the select routine's return value decides whether the page ends or turns back in.
 */
#include "game/frontend/dpad.h"
#include "engine/padstuff/p_remap.h"
#include "game/frontend/frontend.h"
#include "game/frontend/pad.h"
#include "game/main.h"

static Sprite control_sprites[4] = {Page_Sprite(64, 96), Page_Sprite(192, 96), Page_Sprite(16, 24),
                                    Page_Sprite(64, 95, 1)};
// The icons come first, in option order, because Option_Press_Icon renames polys[n] for option n.
// The ring entry points to the same record as the page's ring, so moving that record moves the
// drawn ring.
static Screen_Poly control_polys[5] = {
    {2, "KEYBOARD", POLY_PLAIN, &control_sprites[0]},
    {2, "JOYSTICK", POLY_PLAIN, &control_sprites[1]},
    {2, "ICONTROL", POLY_PLAIN, &control_sprites[2]},
    {1, "RING", POLY_HIGHLIGHT, &control_sprites[3]},
    {0, nullptr, 0, nullptr},
};
static const char* const control_names[2] = {"KEYBOARD", "JOYSTICK"};
static const char* const control_pressed[2] = {"KEYBOARP", "JOYSTICP"};
static Screen_Text control_texts[5] = {
    Page_Title("%R%JL%T/Control Method", false),
    Page_Title("%R%JL%T/Control Method", true),
    Page_Caption("", false),
    Page_Caption("", true),
    PAGE_TEXTS_END,
};
static Screen_Line control_lines[3] = {Page_Underline(188, false), Page_Underline(188, true),
                                       PAGE_LINES_END};

static void caption(const char* text) {
    // Caption and shadow must change together. The whole table is printed again because
    // Setup_Screen_Text begins with Print_Reset.
    control_texts[2].text = control_texts[3].text = text;
    Setup_Screen_Text(control_texts);
}
static void Show_Keyboard_Caption() {
    caption("%R%JC%T/Keyboard");
}
static void Show_Joystick_Caption() {
    caption("%R%JC%T/Joystick");
}

// The joystick becomes the control method; the key map stays as it is.
static i32 Select_Joystick() {
    pad_option = 1;
    Setup_Pad(0);
    // Nonzero makes Option_Select_Key leave the page instead of turning it in again.
    return 1;
}

static const Screen_Option control_options[2] = {
    {0, 64, 95, Show_Keyboard_Caption, Select_Keyboard, Null_Routine},
    {0, 191, 95, Show_Joystick_Caption, Select_Joystick, Null_Routine},
};
// Right from option 0 leads to 1 and left from 1 back to 0; an outward press stays put but still
// glows and clicks.
static const Screen_Directions control_directions[2] = {{0, 0, 1, 0}, {0, 1, 1, 1}};

i32 Select_JControl() {
    Option_Page page = Option_Page_Of(control_polys, control_texts, control_lines, control_options,
                                      control_directions, control_names, control_pressed,
                                      &control_sprites[3], PAD_LEFT | PAD_RIGHT);
    Option_Loop(&page);
    return 0;
}
