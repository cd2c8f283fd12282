// The software screen buffer that the rasteriser draws into.
#pragma once

#include "engine/types.h"

// One palette index per pixel, rows packed: pixel (x, y) is byte y * SCREEN_WIDTH + x.
extern u8 _screenbuffer[SCREEN_WIDTH * SCREEN_HEIGHT];
