/*
 * Runs the effects-volume page on a working copy of the stored volume. Select_AudioVol builds the
 * picture table, clamps the stored value into working_volume and enters Option_Loop with
 * volume_keys as the key handler. Each step there goes through Show_Volume_Notches, which sets the
 * sound level and the notch positions together. On this page sound_volume changes only on cross,
 * so the one Master_Sound_Volume call after the loop serves both ways out.
 */
#include "game/frontend/audio.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "game/frontend/frontend.h"
#include "game/racetype.h"

i32 working_volume;
Sprite volume_notches[VOLUME_NOTCHES];
Sprite volume_notch_shadows[VOLUME_NOTCHES];

// Panel, label, speaker and its shadow, the two arrows, the ring.
enum Volume_Sprite { V_PANEL, V_LABEL, V_SPEAKER, V_SPEAKER_SHADOW, V_LEFT, V_RIGHT, V_RING };
static Sprite volume_sprites[7] = {
    Page_Sprite(16, 24),  Page_Sprite(52, 147),  Page_Sprite(108, 158),  Page_Sprite(112, 162),
    Page_Sprite(38, 165), Page_Sprite(258, 165), Page_Sprite(53, 145, 1)};
static Screen_Poly volume_polys[2 * VOLUME_NOTCHES + 8];
// Passed as both the normal and the pressed names, so the option has the same picture in either
// state.
static const char* const volume_names[1] = {"IVOLUME"};
static Screen_Text volume_texts[5] = {
    Page_Title("%R%JL%T/Audio Volume", false),
    Page_Title("%R%JL%T/Audio Volume", true),
    Page_Caption("", false),
    Page_Caption("", true),
    PAGE_TEXTS_END,
};
static Screen_Line volume_lines[3] = {Page_Underline(168, false), Page_Underline(168, true),
                                      PAGE_LINES_END};

// Fills 2 panel pictures, 10 notches each with a shadow, 5 single pictures and the end entry: 2 +
// 20 + 5 + 1 = 28, exactly the array's size, so another picture needs a larger array. Every notch
// starts at x -1000, so Show_Volume_Notches has to run afterwards.
static void setup_volume_tables() {
    i32 n = 0;
    volume_polys[n++] = {2, "IVOLUME", POLY_PLAIN, &volume_sprites[V_PANEL]};
    volume_polys[n++] = {2, "SFXVOL", POLY_PLAIN, &volume_sprites[V_LABEL]};
    for (i32 i = 0; i < VOLUME_NOTCHES; i++) {
        volume_notches[i] = Page_Sprite(-1000, 161);
        volume_notch_shadows[i] = Page_Sprite(-1000, 165, 1);
        volume_notch_shadows[i].colour = {0, 0, 0, 0};
        volume_polys[n++] = {1, "NOTCH", POLY_PLAIN, &volume_notches[i]};
        volume_polys[n++] = {2, "NOTCH", POLY_BLEND_OWN, &volume_notch_shadows[i]};
    }
    volume_polys[n++] = {1, "SPEAKER", POLY_KEYED, &volume_sprites[V_SPEAKER]};
    volume_polys[n++] = {2, "SPEAKERD", POLY_KEYED, &volume_sprites[V_SPEAKER_SHADOW]};
    volume_polys[n++] = {1, "LARROWA", POLY_KEYED, &volume_sprites[V_LEFT]};
    volume_polys[n++] = {1, "ARROW", POLY_KEYED, &volume_sprites[V_RIGHT]};
    volume_polys[n++] = {1, "RINGS", POLY_HIGHLIGHT, &volume_sprites[V_RING]};
    volume_polys[n] = {0, nullptr, 0, nullptr};
}

void Show_Volume_Notches() {
    Master_Sound_Volume(working_volume);
    // Whole steps count: 2045 / 409 = 5 puts notches 0..4 at x 136..184 and the rest at -1000. A
    // remainder below one step shows nothing.
    i32 n = working_volume / VOLUME_STEP;
    for (i32 i = 0; i < VOLUME_NOTCHES; i++) {
        volume_notches[i].x = i < n ? (i16)(136 + 12 * i) : -1000;
        volume_notch_shadows[i].x = i < n ? (i16)(140 + 12 * i) : -1000;
    }
}

static void Show_Effects_Caption() {
    volume_texts[2].text = volume_texts[3].text = "%R%JC%T/Sound Effects";
    Setup_Screen_Text(volume_texts);
}

static i32 No_Choice() {
    return 0;
}

static const Screen_Option volume_options[1] = {
    {1, 53, 145, Show_Effects_Caption, No_Choice, Null_Routine}};
static const Screen_Directions volume_directions[1] = {{0, 0, 0, 0}};

// Held left and right step the volume, kept inside 0..4090 whatever value it came with; up
// and down move on the one-option table; cross stores the volume, triangle leaves it.
static i32 volume_keys(Option_Page* p, u16 pressed) {
    u16 held = padinfo.direct;
    // Tests the held state, so every call steps again. The last step is cut to land on the limit:
    // 409 or an uneven 100 goes to 0, and on the right 3681 goes to 4090.
    if ((held & PAD_LEFT) && working_volume > 0) {
        working_volume = working_volume > VOLUME_STEP ? working_volume - VOLUME_STEP : 0;
        Show_Volume_Notches();
    }
    if ((held & PAD_RIGHT) && working_volume < VOLUME_MAX) {
        working_volume =
            working_volume < VOLUME_MAX - VOLUME_STEP ? working_volume + VOLUME_STEP : VOLUME_MAX;
        Show_Volume_Notches();
    }
    if (Option_Move_Key(p, pressed) != KEY_NONE) return KEY_DONE;
    if (pressed & PAD_CROSS) {
        Play_Beep_FX();
        sound_volume = working_volume;
        return KEY_LEAVE;
    }
    if (pressed & PAD_TRIANGLE) return KEY_LEAVE;
    return KEY_NONE;
}

i32 Select_AudioVol() {
    setup_volume_tables();
    working_volume = sound_volume < 0 ? 0 : sound_volume > VOLUME_MAX ? VOLUME_MAX : sound_volume;
    Show_Volume_Notches();
    // Only up and down are given as move keys, which leaves left and right to volume_keys.
    Option_Page page =
        Option_Page_Of(volume_polys, volume_texts, volume_lines, volume_options, volume_directions,
                       volume_names, volume_names, &volume_sprites[V_RING], PAD_UP | PAD_DOWN);
    page.keys = volume_keys;
    Option_Loop(&page);
    Master_Sound_Volume(sound_volume);
    Rotate_Slab_Off(nullptr);
    return 0;
}
