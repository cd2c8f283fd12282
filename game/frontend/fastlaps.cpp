/*
 * Presents the best laps of one circuit as a page of texts and leaves the paging to the shared
 * statistics viewer. View_BestLaps builds the text list once, with its name and time entries
 * pointing at fixed buffers, then hands over the tables, the circuit index and Show_Best_Laps.
 * That callback rewrites only the buffers and the circuit's name, so it relies on build_texts
 * having run.
 */
#include "game/frontend/fastlaps.h"
#include "game/stats/track.h"

#include <cstdio>

i32 best_laps_circuit = 0;
char best_lap_name_cells[LAP_RECORDS][STATS_NAME_CELL];
char best_lap_time_cells[LAP_RECORDS][32];

static Sprite laps_sprites[1] = {Page_Sprite(16, 24)};
static Screen_Poly laps_polys[2] = {
    {2, "IFASTLAP", POLY_PLAIN, &laps_sprites[0]},
    {0, nullptr, 0, nullptr},
};
// Two title entries, the circuit's name, three column heads, three texts per lap and a last entry
// left zero, whose null text ends the list.
static Screen_Text laps_texts[2 + 1 + 3 + 3 * LAP_RECORDS + 1];
// The league table's rules, the second one further left: the times stand further left than the
// league's points, and keep as far from it.
static Screen_Line laps_lines[6] = {
    {3, 54, 52, 162, 255, 255, 255, 0},  {4, 57, 55, 162, 0, 0, 0, 1},
    {2, 44, 106, 223, 157, 212, 255, 2}, {2, 90, 93, 88, 157, 210, 255, 3},
    {2, 214, 93, 88, 157, 210, 255, 3},  {-1, 0, 0, 0, 0, 0, 0, 0},
};
// Left, top, width and height from the page centre: x -120 to 112, y -38 to 57.
static i16 laps_panel[4] = {-120, -38, 232, 95};

i32 Lap_Hundredths(u16 fraction) {
    // The product is formed in 32 bits: 65535 gives 6553500 >> 16 = 99, so the result never
    // reaches 100; 32768 gives 50.
    return ((i32)fraction * 100) >> 16;
}

static void build_texts() {
    Text_List t{laps_texts, (i32)(sizeof laps_texts / sizeof laps_texts[0]), 0};
    t.title("%R%JL%T/Fastest Laps");
    t.add(2, 5, -114, -54, stats_track_names[0]);
    t.add(2, 5, -114, -34, "%R%JL%T/Pos.");
    t.add(2, 5, -64, -34, "%R%JL%T/Driver");
    t.add(2, 5, 64, -34, "%R%JL%T/Time");
    static const char* const labels[LAP_RECORDS] = {"%R%JL%T/1st", "%R%JL%T/2nd", "%R%JL%T/3rd",
                                                    "%R%JL%T/4th", "%R%JL%T/5th"};
    for (i32 k = 0; k < LAP_RECORDS; k++) {
        i16 y = (i16)(-16 + 14 * k);
        t.add(2, 5, -114, y, labels[k]);
        t.add(2, 5, -64, y, best_lap_name_cells[k]);
        t.add(2, 5, 60, y, best_lap_time_cells[k]);
    }
}

void Show_Best_Laps() {
    const i32 n = best_laps_circuit;
    // Entry 2 is the first after the title and its shadow; adding a text before it in build_texts
    // would move this index.
    laps_texts[2].text = stats_track_names[n];
    for (i32 k = 0; k < LAP_RECORDS; k++) {
        const Lap_Record& r = fastest_laps[n][k];
        Stats_Name_Cell(best_lap_name_cells[k], r.name, LAP_NAME_BYTES);
        // The doubled percent signs leave the print codes in the text: 1 min 5 s with a fraction
        // of 32768 becomes "%R%JL%T/1:05:50".
        std::snprintf(best_lap_time_cells[k], sizeof best_lap_time_cells[k],
                      "%%R%%JL%%T/%d:%02d:%02d", (int)r.minutes, (int)r.seconds,
                      (int)Lap_Hundredths(r.fraction));
    }
}

i32 View_BestLaps() {
    build_texts();
    Stats_Viewer v{laps_polys,   laps_texts, laps_lines,     laps_panel, &best_laps_circuit,
                   LAP_CIRCUITS, true,       Show_Best_Laps, 0};
    return Run_Stats_Viewer(v);
}
