/*
 * Runs the in-race pause menu as a loop of its own that draws, reads the controller and presents
 * frames until the player continues, retires or quits. Initialise_Pause_Mode prepares the
 * primitives and must run before Pause_Mode, which picks the set of the current buffer_num.
 * read_sliders turns Z_DISTANCE and sound_volume into bar positions on entry, and Pause_Mode turns
 * them back on leaving. yes_retire and yes_quit act as the menu's state: while either is set, a
 * yes/no question replaces the options.
 */
#include "game/pause/pause.h"
#include "engine/graphics/draw.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgtea.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "game/frontend/frontend.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "game/sound/soundfx.h"

PrimFT4 pause_txt[2], cont_game[2], music_vol[2], notches_music[2], sfx_vol[2], notches_sfx[2],
    exit_game[2], totitle_txt[2], sure_txt[2], sure2_txt[2], yes_txt[2], no_txt[2];
PrimF4 pause_tile[2];
i32 adjusted_music = 2;
i32 adjusted_sfx = 2;
i32 yes_retire = 0;

namespace {

// Only the two notches sprites are read again after set-up: draw_bar takes their texture position,
// page and palette.
Sprite sd_pause_txt, sd_continue, sd_music_vol, sd_notches_music, sd_sfx_vol, sd_notches_sfx,
    sd_exit, sd_totitle_txt, sd_sure_txt, sd_sure2_txt, sd_yes_txt, sd_no_txt;

// Positions are in unscaled screen units. The rows named music carry the draw distance, and keyed
// picks Setup_Sprite_T over Setup_Sprite.
const struct {
    const char* name;
    i16 x, y;
    PrimFT4* quads;
    Sprite* sd;
    bool keyed;
} pause_sprites[] = {
    {"PAUSED", 120, 110, pause_txt, &sd_pause_txt, false},
    {"CONTINUE", 124, 127, cont_game, &sd_continue, false},
    {"DRAWDIST", 124, 145, music_vol, &sd_music_vol, false},
    {"NOTCHES", 124, 158, notches_music, &sd_notches_music, false},
    {"SFXVOL", 128, 170, sfx_vol, &sd_sfx_vol, false},
    {"NOTCHES", 124, 183, notches_sfx, &sd_notches_sfx, false},
    {"RETIRE", 132, 193, exit_game, &sd_exit, false},
    {"QUIT", 144, 210, totitle_txt, &sd_totitle_txt, false},
    {"RSURE", 112, 140, sure_txt, &sd_sure_txt, true},
    {"SURE", 126, 140, sure2_txt, &sd_sure2_txt, false},
    {"YES", 144, 160, yes_txt, &sd_yes_txt, false},
    {"NO", 143, 177, no_txt, &sd_no_txt, false},
};

// Slider position of a step value: the step is clamped to 0..10, so a value set elsewhere that
// lies out of range still shows a bar inside the sprite (and is written back on leaving).
i32 slider_position(i32 step) {
    if (step < 0) step = 0;
    if (step > 10) step = 10;
    return step * 7 + 2;
}

void read_sliders() {
    // A Z_DISTANCE of 20000 is step 4 and position 30. Division rounds down: a volume of 2000 is
    // also step 4, and leaving the menu stores 4 x 409 = 1636.
    adjusted_music = slider_position((Z_DISTANCE - 12000) / 2000);
    adjusted_sfx = slider_position(sound_volume / 409);
}

// The visible part of a bar: pos texels of the bar sprite, 8 rows, from design x 124.
void draw_bar(PrimFT4* q, const Sprite& s, i32 y, i32 pos) {
    const i32 x0 = 124 * SCREEN_SCALE, y0 = y * SCREEN_SCALE;
    const i32 x1 = x0 + SCREEN_SCALE * pos, y1 = y0 + 7 * SCREEN_SCALE;
    q->x0 = q->x2 = (i16)x0;
    q->x1 = q->x3 = (i16)x1;
    q->y0 = q->y1 = (i16)y0;
    q->y2 = q->y3 = (i16)y1;
    q->u0 = q->u2 = s.u;
    // The texture is cut at the same width as the quad, so a shorter bar hides notches instead of
    // squeezing them.
    q->u1 = q->u3 = (u8)(s.u + pos);
    q->v0 = q->v1 = s.v;
    q->v2 = q->v3 = (u8)(s.v + 7);
    q->tpage = (u16)s.tpage;
    q->clut = (u16)s.clut;
    DrawPrim(q);
}

void slider(i32* pos, u16 pressed) {
    i32 next = *pos;
    if (pressed & PAD_LEFT) next -= 7;
    if (pressed & PAD_RIGHT) next += 7;
    // Left at 2 gives -5 and right at 72 gives 79, both refused. Left and right together cancel
    // out, so no click sounds.
    if (next < 2 || next > 72 || next == *pos) return;
    *pos = next;
    Play_Click_FX();
}

} // namespace

void Initialise_Pause_Mode() {
    for (const auto& d : pause_sprites) {
        for (i32 b = 0; b < 2; b++) {
            *d.sd = Sprite{};
            d.sd->x = d.x;
            d.sd->y = d.y;
            d.sd->colour = {128, 128, 128, 0};
            if (d.keyed)
                Setup_Sprite_T(&d.quads[b], d.name, d.sd);
            else
                Setup_Sprite(&d.quads[b], d.name, d.sd);
        }
    }
    const i32 S = SCREEN_SCALE;
    for (PrimF4& t : pause_tile) {
        t.code = PRIM_F4;
        t.r0 = t.g0 = t.b0 = rgb_lookup[0];
        t.x0 = t.x2 = (i16)(114 * S);
        t.x1 = t.x3 = (i16)(206 * S);
        t.y0 = t.y1 = (i16)(104 * S);
        t.y2 = t.y3 = (i16)(232 * S);
    }
    read_sliders();
    // A confirmed quit leaves yes_quit at 1; uncleared, it would open the next pause on the
    // question.
    yes_quit = yes_retire = 0;
}

i32 Pause_Mode() {
    if (current_frame < 2) return PAUSE_TOO_EARLY;
    PadInfo saved = padinfo;
    // The copy goes back into padinfo on leaving, so presses made in the menu do not reach the
    // race. Clearing START as a new press stops the same press from opening the menu again.
    saved.dirnew &= (u16)~PAD_START;
    saved.mapnew &= (u16)~PAD_START;
    Sound_Pause();
    CD_Pause();
    read_sliders();

    i32 option = PAUSE_OPTION_CONTINUE, answer = 0, flash = 0;
    // Negative keeps the loop running, so it can end only with PAUSE_CONTINUE or PAUSE_QUIT.
    i32 result = -1;
    while (result < 0) {
        Double_Buffer();
        Read_Controller();
        const i32 b = buffer_num;
        DrawPrim(&pause_tile[b]);
        if (padinfo.type != recorded_pad_type) {
            // Input is ignored until the controller of the set-up is back.
            padinfo.direct = padinfo.dirnew = padinfo.mapped = padinfo.mapnew = 0;
        }
        const u16 pressed = padinfo.dirnew;
        if (yes_retire || yes_quit) {
            if ((pressed & PAD_UP) && answer != 1) {
                answer = 1;
                Play_Beep_FX();
            }
            if ((pressed & PAD_DOWN) && answer != 0) {
                answer = 0;
                Play_Beep_FX();
            }
            if (pressed & PAD_SELECT) {
                if (yes_retire) {
                    yes_retire = 0;
                    if (answer) {
                        // A retirement keeps yes_quit at 0, which lets the sound restart below; a
                        // confirmed quit leaves it paused.
                        yes_quit = 0;
                        car_handling[current_player_car].wrecked = 1;
                        result = PAUSE_QUIT;
                    } else {
                        // No goes straight back to the race, not to the options.
                        result = PAUSE_CONTINUE;
                    }
                } else {
                    yes_quit = answer;
                    result = answer ? PAUSE_QUIT : PAUSE_CONTINUE;
                }
            }
        } else {
            if ((pressed & PAD_UP) && option > PAUSE_OPTION_CONTINUE) {
                option--;
                Play_Beep_FX();
            }
            if ((pressed & PAD_DOWN) && option < PAUSE_OPTION_QUIT) {
                option++;
                Play_Beep_FX();
            }
            if (option == PAUSE_OPTION_DRAWDIST) slider(&adjusted_music, pressed);
            if (option == PAUSE_OPTION_SFXVOL) slider(&adjusted_sfx, pressed);
            if (pressed & PAD_SELECT) {
                Play_Sound(CHANNEL_ANY, sample_bank, SFX_SLAB, 4095, 2048, 0);
                if (option == PAUSE_OPTION_CONTINUE) result = PAUSE_CONTINUE;
                if (option == PAUSE_OPTION_RETIRE) yes_retire = 1, answer = 0;
                if (option == PAUSE_OPTION_QUIT) yes_quit = 1, answer = 0;
            }
        }

        // Eight-frame cycle: the selected item shows for counts 0 to 3 and is hidden for 4 to 7.
        flash = (flash + 1) % 8;
        const bool lit = flash < 4;
        if (yes_retire || yes_quit) {
            DrawPrim(yes_retire ? &sure_txt[b] : &sure2_txt[b]);
            if (answer != 1 || lit) DrawPrim(&yes_txt[b]);
            if (answer != 0 || lit) DrawPrim(&no_txt[b]);
        } else {
            // The order must follow Pause_Option, since option is compared with the index.
            PrimFT4* items[5] = {&cont_game[b], &music_vol[b], &sfx_vol[b], &exit_game[b],
                                 &totitle_txt[b]};
            for (i32 i = 0; i < 5; i++)
                if (i != option || lit) DrawPrim(items[i]);
            DrawPrim(&pause_txt[b]);
            draw_bar(&notches_music[b], sd_notches_music, 158, adjusted_music);
            draw_bar(&notches_sfx[b], sd_notches_sfx, 183, adjusted_sfx);
        }
        // Paced by the presentation: the blink counts presented frames.
        Draw_All(1);
    }

    // Inverse of slider_position: 30 gives (30 - 2) / 7 = 4, so 4 x 2000 + 12000 = 20000.
    Z_DISTANCE = (adjusted_music - 2) / 7 * 2000 + 12000;
    sound_volume = (adjusted_sfx - 2) / 7 * 409;
    Master_Sound_Volume(sound_volume);
    if (yes_quit != 1) {
        CD_Restart();
        // The channels paused on entry resume before the effects are driven again.
        Sound_Restart();
        CtrlSoundFX();
    }
    padinfo = saved;
    return result;
}
