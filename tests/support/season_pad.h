// A stand-in player for the season pages: on a hub page it walks down to the last option and
// chooses it; elsewhere it presses nothing. Install Season_Pad_Flip as the headless flip hook
// (the menu key map is in force on the season pages).
#pragma once

#include "engine/padstuff/p_remap.h"
#include "game/frontend/frontend.h"
#include "game/results/season.h"

namespace season_pad {

constexpr u32 VK_CROSS = 0x0D, VK_DOWN = 0x28;
inline u32 held = 0;
inline i32 pages_left = 0; // hub pages left through their last option

inline void Season_Pad_Flip() {
    if (held) {
        Translate_Keypress(held, (i32)0x80000000);
        held = 0;
        return;
    }
    if (screen_poly_list != season_polys) return;
    const Sprite& rings = season_sprites[SEASON_RINGS];
    bool on_last = rings.x == 262 && rings.y == 190;
    held = on_last ? VK_CROSS : VK_DOWN;
    if (on_last) pages_left++;
    Translate_Keypress(held, 0);
}

inline void Reset() {
    if (held) Translate_Keypress(held, (i32)0x80000000);
    held = 0;
    pages_left = 0;
}

} // namespace season_pad
