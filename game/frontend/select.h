// The race set-up pages (race mode and type, car, track) and the set-up writers of the race
// types.
#pragma once

#include "engine/types.h"

// The pages: 1 when a choice was confirmed, 0 when the player backed out.
i32 Select_RaceMode();
i32 Select_Car();
i32 Select_Track();

// The race types' set-up writers; each returns 1.
i32 Select_ChampQS(); // a one-player championship without name entry
i32 Select_Pract();   // practice on a circuit
i32 Select_TimeT();   // time trials on a circuit, one car
i32 Select_Total();   // Total Vuvovivadoz in a bowl
i32 Select_KXPract(); // practice in a bowl
