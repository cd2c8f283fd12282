// The post-race screens.
#pragma once

#include "engine/types.h"

// The page after a practice or Total Vuvovivadoz race; 1.
i32 Practice_Over();
// Plays the recorded replay; the result of Play_Game.
i32 View_Replay();
