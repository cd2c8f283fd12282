// A stand-in player for the season pages: on a hub page, the practice-over or the race-over page
// it walks down to the last option and chooses it; elsewhere it presses nothing. Install
// Season_Pad_Flip as the headless flip hook (the menu key map is in force on the season pages).
#pragma once

#include "engine/padstuff/p_remap.h"
#include "game/frontend/frontend.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/results/results.h"

namespace season_pad {

constexpr u32 VK_CROSS = 0x0D, VK_DOWN = 0x28;
inline u32 held = 0;
inline i32 flat_flips = 0;

// Counts this flip: true once the slab has lain flat for five flips in a row, past the bounce
// of a page turning in, so that a key pressed now reaches the page's own loop.
inline bool Settled() {
    flat_flips = slab_angles.vx == 0 ? flat_flips + 1 : 0;
    return flat_flips >= 5;
}

inline void Season_Pad_Flip() {
    bool settled = Settled();
    if (held) {
        Translate_Keypress(held, (i32)0x80000000);
        held = 0;
        return;
    }
    bool over = screen_poly_list == race_over_polys; // practice-over and race-over pages
    if (!settled || (screen_poly_list != season_polys && !over)) return;
    const Sprite& rings = over ? race_over_sprites[5] : season_sprites[SEASON_RINGS];
    bool on_last = rings.x == 262 && rings.y == 190;
    held = on_last ? VK_CROSS : VK_DOWN;
    Translate_Keypress(held, 0);
}

// A scripted race result: every car finished in car order, the human first, nobody wrecked.
inline void Finish_In_Car_Order() {
    for (i32 i = 0; i < MAX_CARS; i++) {
        car_info[i] = {};
        car_info[i].race_position = car_info[i].finish_place = (u16)(i + 1);
        car_info[i].finished = 1;
        car_handling[i].wrecked = 0;
        car_handling[i].motion_mode = MOTION_DRIVE;
    }
}

inline void Reset() {
    if (held) Translate_Keypress(held, (i32)0x80000000);
    held = 0;
    flat_flips = 0;
}

} // namespace season_pad
