// The driver statistics viewer: a league driver's portrait, name and racing number, and the
// driver's wins, kills and retirements in each season of the window.
#pragma once

#include "engine/types.h"
#include "game/frontend/frontend.h"
#include "game/stats/selstats.h"
#include "game/stats/stats.h"

constexpr i32 STATS_ROWS = STAT_SEASONS;

// The driver shown, 0..19, kept between visits.
extern i32 driver_stats_driver;
extern char driver_portrait_name[12]; // "DRIVER%d"
extern char driver_name_cell[STATS_NAME_CELL];
extern char driver_car_cell[24];
// By row: season, wins, kills, retirements.
extern char driver_row_cells[STATS_ROWS][4][STATS_NAME_CELL];

// Until triangle, left and right stepping through the twenty drivers with wrap-around; 0.
i32 View_Driver_Stats();
// The portrait, name, number and rows of the driver shown.
void Show_Driver_Stats();
