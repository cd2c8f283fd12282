// The pause menu.
#pragma once

#include "engine/libs/libgpu.h"
#include "engine/graphics/sprite.h"
#include "engine/types.h"

enum Pause_Result {
    PAUSE_TOO_EARLY = -1, // refused during the first ticks after the tick count was reset
    PAUSE_CONTINUE = 0,
    PAUSE_QUIT = 3, // quit or retire: the race ends
};

// Options of the menu, top to bottom.
enum Pause_Option {
    PAUSE_OPTION_CONTINUE = 0,
    PAUSE_OPTION_DRAWDIST = 1,
    PAUSE_OPTION_SFXVOL = 2,
    PAUSE_OPTION_RETIRE = 3,
    PAUSE_OPTION_QUIT = 4,
};

// Every primitive twice, one per display buffer; drawn at once, not through the ordering table.
extern PrimFT4 pause_txt[2], cont_game[2], music_vol[2], notches_music[2], sfx_vol[2],
    notches_sfx[2], exit_game[2], totitle_txt[2], sure_txt[2], sure2_txt[2], yes_txt[2], no_txt[2];
extern PrimF4 pause_tile[2];
// Slider positions 2..72 in steps of 7 (position = 7 x step + 2): also the bar's width in texels.
extern i32 adjusted_music; // draw distance
extern i32 adjusted_sfx;   // effects volume
extern i32 yes_retire;     // 1 while the retire question is open

void Initialise_Pause_Mode();
// The modal menu; runs its own frame loop and returns a Pause_Result.
i32 Pause_Mode();
