// The track statistics viewer: for one track, the winner of its last race, the kills and the
// retirements of each season of the window.
#pragma once

#include "engine/types.h"
#include "game/frontend/frontend.h"
#include "game/stats/driver.h"
#include "game/stats/selstats.h"
#include "game/stats/stats.h"

// The track shown, in race_track order; every visit opens on track 0.
extern i32 track_stats_track;
// The tracks' names in race_track order (the first seven are the circuits).
extern const char* const stats_track_names[STAT_TRACKS];
// By row: season, winner, kills, retirements.
extern char track_row_cells[STATS_ROWS][4][STATS_NAME_CELL];

// Until triangle, left and right stepping through the eleven tracks with wrap-around; 0.
i32 View_Track_Stats();
// The name and rows of the track shown.
void Show_Track_Stats();
