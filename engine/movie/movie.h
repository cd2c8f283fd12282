// Movie playback.
#pragma once

#include "engine/types.h"

extern volatile i32 Movie_Playing; // 1 while a movie runs; cleared by a key or its end
