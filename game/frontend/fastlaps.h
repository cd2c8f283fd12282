// The fastest-laps viewer: the five fastest laps of each circuit.
#pragma once

#include "engine/types.h"
#include "game/frontend/frontend.h"
#include "game/stats/selstats.h"
#include "game/stats/stats.h"

// The circuit shown, 0..6, kept between visits.
extern i32 best_laps_circuit;
extern char best_lap_name_cells[LAP_RECORDS][STATS_NAME_CELL];
extern char best_lap_time_cells[LAP_RECORDS][32];

// Hundredths of a second in a fraction of 1/65536 s, truncated.
i32 Lap_Hundredths(u16 fraction);
// Until triangle, left and right stepping through the seven circuits with wrap-around; 0.
i32 View_BestLaps();
// The name and the five laps of the circuit shown.
void Show_Best_Laps();
