// The program entry, the front end's start-up, the loading pages, the demo race and the race
// launch.
#pragma once

#include "engine/types.h"

struct League_Driver;

// The loading bar: progress 0..4096 of the files being loaded.
void Load_Completion_Status(i32 progress);

// Rebuilds the whole front end: heap, ordering table, primitive pool, fonts, level 0's
// graphics, its objects and the menu packet block.
void Init_Front_End();
// Turns the loading page onto the slab before a race; a driver names who races next.
void Loading_Screen_From_Slab(League_Driver* driver);
// Turns the loading page off the slab after a race.
void Loading_Screen_To_Slab();
// Selects the menu (0) or racing (1) key map; returns the controller type.
i32 Setup_Pad(i32 mode);
// Launches what the title menu has set up; always 0.
i32 Run_Selection();
// One demo race; the result of Play_Game (nonzero when a button stopped it).
i32 DemoMode();
