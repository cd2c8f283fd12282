// The championship statistics viewer: the final table of one season of the window, twenty
// places in two columns.
#pragma once

#include "engine/types.h"
#include "game/frontend/frontend.h"
#include "game/stats/selstats.h"
#include "game/stats/stats.h"

// The season entry shown, kept between visits; brought inside the entries in use on opening.
extern i32 champ_stats_season;
extern char champ_season_line[32];
extern char champ_name_cells[STAT_DRIVERS][STATS_NAME_CELL];

// Until triangle, left and right moving between the seasons recorded (no wrap); 1.
i32 View_Champ_Stats();
// The season line and the twenty names of the entry shown.
void Show_Champ_Stats();
