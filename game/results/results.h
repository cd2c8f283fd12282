// The post-race screens.
#pragma once

#include "engine/types.h"
#include "game/frontend/frontend.h"
#include "game/results/season.h"

// The page after a practice or Total Vuvovivadoz race; 1.
i32 Practice_Over();
// Plays the recorded replay; the result of Play_Game.
i32 View_Replay();

// The start-up of the results graphics between the races of a season.
void Init_Results();
// Between two turns of a multiplayer race: 1 next turn, 0 quit the season.
i32 Race_Over();
// The results table of the last race until triangle; 0.
i32 View_Results();
// The replay of the last race watched from a season page; 0.
i32 View_Repl();
// The file options page: 1 when an option returned nonzero, 0 on back.
i32 Save_Game();
// "Quit Season?" over the calling page, the question in entry 4 of its texts: 1 quit.
i32 Quit_Season_Dialog(Screen_Text* texts);
