#include "engine/libs/plot.h"

alignas(32) u8 _screenbuffer[SCREEN_WIDTH * SCREEN_HEIGHT];
