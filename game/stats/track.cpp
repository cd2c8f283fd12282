/*
 * Shows one track's results over the recorded seasons. View_Track_Stats lays the texts out once,
 * then hands the shared viewer loop the tables, the track index and the fill function. The loop
 * steps the index; Show_Track_Stats reads it and rewrites the name pointer and the row cells that
 * the laid-out texts are built on.
 */
#include "game/stats/track.h"

i32 track_stats_track = 0;
const char* const stats_track_names[STAT_TRACKS] = {
    "%R%JL%T/Pine Hills Raceway",   "%R%JL%T/Chalk Canyon",
    "%R%JL%T/S.C.A. Motorplex",     "%R%JL%T/Caprio County Raceway",
    "%R%JL%T/Black Sail Valley",    "%R%JL%T/Liberty City",
    "%R%JL%T/Ultimate Vuvovivadoz", "%R%JL%T/Red Pike Arena",
    "%R%JL%T/The Colosseum",        "%R%JL%T/The Pit",
    "%R%JL%T/Death Bowl",
};
char track_row_cells[STATS_ROWS][4][STATS_NAME_CELL];

static Sprite track_sprites[1] = {Page_Sprite(16, 24)};
static Screen_Poly track_polys[2] = {
    {2, "IVIEWSTA", POLY_PLAIN, &track_sprites[0]},
    {0, nullptr, 0, nullptr},
};
// Title and shadow, track name, four headings, the row cells and the end entry: 2 + 1 + 4 + 4 x 5
// + 1 = 28.
static Screen_Text track_texts[2 + 1 + 4 + 4 * STATS_ROWS + 1];
// The vertical rule parts the winners from the kills, as far left of the kills as the results
// table keeps its rules from their columns.
static Screen_Line track_lines[5] = {
    {3, 54, 52, 146, 255, 255, 255, 0},  {4, 57, 55, 146, 0, 0, 0, 1},
    {2, 52, 105, 214, 157, 210, 255, 2}, {2, 190, 92, 78, 157, 210, 255, 3},
    {-1, 0, 0, 0, 0, 0, 0, 0},
};
static i16 track_panel[4] = {-110, -38, 218, 81};

static void build_texts() {
    Text_List t{track_texts, (i32)(sizeof track_texts / sizeof track_texts[0]), 0};
    t.title("%R%JL%T/Track Stats");
    t.add(2, 5, -106, -56, stats_track_names[0]);
    static const char* const headers[4] = {"%R%JL%T/Season", "%R%JL%T/Winner", "%R%JL%T/Kills",
                                           "%R%JL%T/DNF"};
    static const i16 header_x[4] = {-106, -63, 36, 63};
    static const i16 column_x[4] = {-88, -63, 36, 63};
    t.columns(headers, header_x, -33, column_x, -18, track_row_cells);
}

void Show_Track_Stats() {
    const i32 n = track_stats_track;
    // Entry 2 is the track name only while build_texts adds it right after the title's two
    // entries.
    track_texts[2].text = stats_track_names[n];
    const i32 used = Get_Current_Recording_Season();
    for (i32 r = 0; r < STATS_ROWS; r++) {
        // Unused rows are emptied: with two seasons in use, rows 2 to 4 become empty strings.
        if (r >= used) {
            for (char* cell : track_row_cells[r])
                cell[0] = 0;
            continue;
        }
        const Track_Statistic& s = season_statistics[r].tracks[n];
        // Entries run oldest first: if entry 0 holds season 3, row 2 shows season 5.
        Stats_Number_Cell(track_row_cells[r][0], Get_First_Recorded_Season() + r, true);
        // The size is passed because a full 16-byte name has no closing zero.
        Stats_Name_Cell(track_row_cells[r][1], s.winner, STAT_NAME_BYTES);
        Stats_Number_Cell(track_row_cells[r][2], s.kills);
        Stats_Number_Cell(track_row_cells[r][3], s.wrecks);
    }
}

i32 View_Track_Stats() {
    track_stats_track = 0;
    build_texts();
    Stats_Viewer v{track_polys, track_texts,        track_lines,
                   track_panel, &track_stats_track, STAT_TRACKS,
                   true,        Show_Track_Stats,   0};
    return Run_Stats_Viewer(v);
}
