/*
 * Shows one driver's portrait, name, car number and a row of results for each season of the
 * window. The poly and text tables point at static buffers, which Show_Driver_Stats refills
 * whenever the shared viewer loop moves to another driver. The driver index needs no check on
 * opening, because the number of drivers is fixed and the loop keeps the index in range.
 */
#include "game/stats/driver.h"
#include "game/handling/carstuff.h"

#include <cstdio>

i32 driver_stats_driver = 0;
char driver_portrait_name[12] = "DRIVER0";
char driver_name_cell[STATS_NAME_CELL];
char driver_car_cell[24];
char driver_row_cells[STATS_ROWS][4][STATS_NAME_CELL];

static Sprite driver_sprites[2] = {Page_Sprite(16, 72), Page_Sprite(16, 24)};
static Screen_Poly driver_polys[3] = {
    {2, driver_portrait_name, POLY_KEYED, &driver_sprites[0]},
    {2, "IVIEWSTA", POLY_PLAIN, &driver_sprites[1]},
    {0, nullptr, 0, nullptr},
};
static Screen_Text driver_texts[2 + 2 + 4 + 4 * STATS_ROWS + 1];
static Screen_Line driver_lines[4] = {
    {3, 54, 52, 152, 255, 255, 255, 0},
    {4, 57, 55, 152, 0, 0, 0, 1},
    {2, 152, 115, 128, 157, 210, 255, 2},
    {-1, 0, 0, 0, 0, 0, 0, 0},
};
static i16 driver_panel[4] = {-10, -28, 132, 81};

// Left edges of the cells; only the season heading starts at a different x, -6 against 12.
static const i16 column_x[4] = {12, 38, 68, 95};

static void build_texts() {
    Text_List t{driver_texts, (i32)(sizeof driver_texts / sizeof driver_texts[0]), 0};
    t.title("%R%JL%T/Driver Stats");
    t.add(2, 5, 0, -44, driver_name_cell);
    t.add(2, 1, -80, 75, driver_car_cell);
    static const char* const headers[4] = {"%R%JL%T/Season", "%R%JL%T/Wins", "%R%JL%T/Kills",
                                           "%R%JL%T/DNF"};
    static const i16 header_x[4] = {-6, 38, 68, 95};
    t.columns(headers, header_x, -23, column_x, -8, driver_row_cells);
}

void Show_Driver_Stats() {
    const i32 d = driver_stats_driver;
    // The first poly names its picture through this buffer, so it must be rewritten before the
    // polys are set up again.
    std::snprintf(driver_portrait_name, sizeof driver_portrait_name, "DRIVER%d", (int)d);
    // The name as the oldest season of the window holds it.
    Stats_Name_Cell(driver_name_cell, season_statistics[0].drivers[d].name, STAT_NAME_BYTES);
    std::snprintf(driver_car_cell, sizeof driver_car_cell, "%%R%%JC%%T/Car %02d",
                  (int)car_lookup[d]);
    const i32 used = Get_Current_Recording_Season();
    for (i32 r = 0; r < STATS_ROWS; r++) {
        // Seasons not yet reached get empty strings, because the text table still points at their
        // cells and would print the previous contents.
        if (r >= used) {
            for (char* cell : driver_row_cells[r])
                cell[0] = 0;
            continue;
        }
        const Driver_Statistic& s = season_statistics[r].drivers[d];
        // Row 0 is the oldest season kept; if that is season 3, row 2 reads 5.
        Stats_Number_Cell(driver_row_cells[r][0], Get_First_Recorded_Season() + r);
        Stats_Number_Cell(driver_row_cells[r][1], s.wins);
        Stats_Number_Cell(driver_row_cells[r][2], s.kills);
        Stats_Number_Cell(driver_row_cells[r][3], s.wrecks);
    }
}

i32 View_Driver_Stats() {
    build_texts();
    Stats_Viewer v{driver_polys, driver_texts,         driver_lines,
                   driver_panel, &driver_stats_driver, STAT_DRIVERS,
                   true,         Show_Driver_Stats,    0};
    return Run_Stats_Viewer(v);
}
