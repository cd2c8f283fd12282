// The pause menu.
#pragma once

#include "engine/types.h"

enum Pause_Result {
    PAUSE_TOO_EARLY = -1, // refused during the first ticks after the tick count was reset
    PAUSE_CONTINUE = 0,
    PAUSE_QUIT = 3, // quit or retire: the race ends
};

void Initialise_Pause_Mode();
i32 Pause_Mode();
