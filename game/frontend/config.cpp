/*
 * Presents three choices, control method, sound volume and saving, and leaves the key handling to
 * Option_Loop, with no handler of its own. The first two choices are whole pages, called directly
 * through the option table; saving goes through a small wrapper. The tables of names, options and
 * directions share one index, so a new choice must be added at the same place in each.
 */
#include "game/frontend/config.h"
#include "engine/padstuff/p_remap.h"
#include "game/card/misc.h"
#include "game/frontend/audio.h"
#include "game/frontend/dpad.h"
#include "game/frontend/frontend.h"

// Three option icons, the page picture, then the ring, which starts at the first option's position
// (33, 94).
static Sprite config_sprites[5] = {Page_Sprite(32, 96), Page_Sprite(128, 96), Page_Sprite(224, 96),
                                   Page_Sprite(16, 24), Page_Sprite(33, 94, 1)};
static Screen_Poly config_polys[6] = {
    {2, "PADCONFG", POLY_PLAIN, &config_sprites[0]},
    {2, "SOUNDVOL", POLY_PLAIN, &config_sprites[1]},
    {2, "CNTRSCRN", POLY_PLAIN, &config_sprites[2]},
    {2, "ICONFIG", POLY_PLAIN, &config_sprites[3]},
    {1, "RING", POLY_HIGHLIGHT, &config_sprites[4]},
    {0, nullptr, 0, nullptr},
};
static const char* const config_names[3] = {"PADCONFG", "SOUNDVOL", "CNTRSCRN"};
static const char* const config_pressed[3] = {"PADCNFGP", "SOUNDVLP", "CNTRSCNP"};
static Screen_Text config_texts[5] = {
    Page_Title("%R%JL%T/Configuration", false),
    Page_Title("%R%JL%T/Configuration", true),
    Page_Caption("", false),
    Page_Caption("", true),
    PAGE_TEXTS_END,
};
static Screen_Line config_lines[3] = {Page_Underline(168, false), Page_Underline(168, true),
                                      PAGE_LINES_END};

// Texts 2 and 3 are the caption and its shadow and start empty; they are changed together, then
// submitted.
static void caption(const char* text) {
    config_texts[2].text = config_texts[3].text = text;
    Setup_Screen_Text(config_texts);
}
static void Show_Control_Caption() {
    caption("%R%JC%T/Select Control Method");
}
static void Show_Volume_Caption() {
    caption("%R%JC%T/Sound Volume");
}
static void Show_Save_Caption() {
    caption("%R%JC%T/Save Configuration");
}

// Gives Save_Config the signature the option table needs, and returns 0 whatever the save did.
static i32 Choose_Save_Config() {
    Save_Config();
    return 0;
}

static const Screen_Option config_options[3] = {
    {0, 33, 94, Show_Control_Caption, Select_JControl, Null_Routine},
    {0, 127, 94, Show_Volume_Caption, Select_AudioVol, Null_Routine},
    {0, 224, 94, Show_Save_Caption, Choose_Save_Config, Null_Routine},
};
// Row 1 leads to option 0 on one side and 2 on the other; rows 0 and 2 stop at the ends.
static const Screen_Directions config_directions[3] = {{0, 0, 1, 0}, {0, 1, 2, 1}, {1, 2, 2, 2}};

i32 Configuration() {
    Option_Page page =
        Option_Page_Of(config_polys, config_texts, config_lines, config_options, config_directions,
                       config_names, config_pressed, &config_sprites[4], PAD_LEFT | PAD_RIGHT);
    return Option_Loop(&page);
}
