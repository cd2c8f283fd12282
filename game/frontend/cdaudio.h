// The CD player page: choose one of the game's music tracks, play it and stop it, with what
// the track is used for, its song title and its band.
#pragma once

#include "engine/types.h"
#include "game/frontend/frontend.h"

constexpr i32 CD_PAGE_LAST_INDEX = 16; // the last track offered is 17

// The track index shown, 0..16 (the track played is index + 1); kept between visits.
extern i32 cd_track_index;

// The page's texts: 0, 1 the title and its shadow; 2, 3 the option's caption and its shadow;
// 4..6 the labels (4 the track line); 7..9 their values: use, song title and band.
extern Screen_Text cd_texts[11];
extern char track_line[40];

// The page; 0.
i32 CD_Audio_Player();
// Fills the track line from the index and points the value lines at its entries.
void Show_CD_Track();
