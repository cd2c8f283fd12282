// The post-race screens.
#pragma once

#include "engine/types.h"

// The page after a practice or Total Vuvovivadoz race; 1.
i32 Practice_Over();
// Plays the recorded replay; the result of Play_Game.
i32 View_Replay();

// The start-up of the results graphics between the races of a season.
void Init_Results();
// Between two turns of a multiplayer race: 1 next turn, 0 quit the season.
i32 Race_Over();
// Between the races of a season: 1 next race, 0 the player quit the season.
i32 Display_Season_Status();
// After a season's last race: 1 go on by the verdict, 0 the player quit.
i32 End_Of_Season();
