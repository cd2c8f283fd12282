// Movie playback.
#pragma once

#include "engine/types.h"

extern volatile i32 Movie_Playing; // 1 while a movie runs; cleared by a key or its end

// The error Play_Movie returns when the file cannot be opened or shown.
constexpr i32 MOVIE_OPEN_FAILED = 1;

// Plays the file modally in the game window until its end or a key; 0 after the movie, or
// MOVIE_OPEN_FAILED at once when it cannot be played.
i32 Play_Movie(const char* file, i32 unused);
