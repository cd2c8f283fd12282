/*
 * Shows one season's final table as twenty names in two columns of ten. Each visit builds the text
 * table once, with entries pointing at static character buffers. Stepping to another season then
 * only rewrites those buffers through Show_Champ_Stats, which the shared viewer loop calls on
 * opening and after each change of the season index.
 */
#include "game/stats/champ.h"

#include <cstdio>

i32 champ_stats_season = 0;
char champ_season_line[32];
char champ_name_cells[STAT_DRIVERS][STATS_NAME_CELL];

static Sprite champ_sprites[1] = {Page_Sprite(16, 24)};
static Screen_Poly champ_polys[2] = {
    {2, "IVIEWSTA", POLY_PLAIN, &champ_sprites[0]},
    {0, nullptr, 0, nullptr},
};
// Two title entries, the season line, four headings, a place and a name per driver, and the end
// entry.
static Screen_Text champ_texts[2 + 1 + 4 + 2 * STAT_DRIVERS + 1];
static Screen_Line champ_lines[7] = {
    {3, 54, 52, 159, 255, 255, 255, 0},  {4, 57, 55, 159, 0, 0, 0, 1},
    {2, 20, 101, 136, 157, 210, 255, 2}, {2, 162, 101, 136, 157, 210, 255, 2},
    {2, 20, 203, 136, 157, 210, 255, 2}, {2, 162, 203, 136, 157, 210, 255, 2},
    {-1, 0, 0, 0, 0, 0, 0, 0},
};
static i16 champ_panel[4] = {-142, -42, 282, 120};

static const char* const place_labels[STAT_DRIVERS] = {
    "%R%JL%T/1",  "%R%JL%T/2",  "%R%JL%T/3",  "%R%JL%T/4",  "%R%JL%T/5",
    "%R%JL%T/6",  "%R%JL%T/7",  "%R%JL%T/8",  "%R%JL%T/9",  "%R%JL%T/10",
    "%R%JL%T/11", "%R%JL%T/12", "%R%JL%T/13", "%R%JL%T/14", "%R%JL%T/15",
    "%R%JL%T/16", "%R%JL%T/17", "%R%JL%T/18", "%R%JL%T/19", "%R%JL%T/20",
};

static void build_texts() {
    Text_List t{champ_texts, (i32)(sizeof champ_texts / sizeof champ_texts[0]), 0};
    t.title("%R%JL%T/Champ Stats");
    t.add(2, 5, -140, -56, champ_season_line);
    for (i16 group = 0; group < 2; group++) {
        t.add(2, 2, (i16)(-138 + 142 * group), -37, "%R%JL%T/Ps.");
        t.add(2, 2, (i16)(-114 + 142 * group), -37, "%R%JL%T/Driver");
    }
    for (i32 k = 0; k < STAT_DRIVERS; k++) {
        // Place index 13 lands in the right column at x 4, y -22 + 30 = 8, with its name at x 28.
        i16 x = (i16)(k < 10 ? -138 : 4), y = (i16)(-22 + 10 * (k % 10));
        t.add(2, 2, x, y, place_labels[k]);
        t.add(2, 2, (i16)(x + 24), y, champ_name_cells[k]);
    }
}

void Show_Champ_Stats() {
    const Season_Statistic& s = season_statistics[champ_stats_season];
    // The doubled percent signs leave single ones in the buffer, where they form the print prefix.
    std::snprintf(champ_season_line, sizeof champ_season_line, "%%R%%JL%%T/Season %d",
                  (int)(Get_First_Recorded_Season() + champ_stats_season));
    for (i32 k = 0; k < STAT_DRIVERS; k++)
        Stats_Name_Cell(champ_name_cells[k], s.final_table[k], STAT_NAME_BYTES);
}

i32 View_Champ_Stats() {
    // A new championship or a loaded game may hold fewer seasons than the page last shown:
    // the viewer opens on the latest one then.
    const i32 entries = Get_Current_Recording_Season();
    // The upper bound goes first: a count of zero would leave -1, which the next test lifts to 0.
    if (champ_stats_season >= entries) champ_stats_season = entries - 1;
    if (champ_stats_season < 0) champ_stats_season = 0;
    build_texts();
    Stats_Viewer v{champ_polys, champ_texts,         champ_lines,
                   champ_panel, &champ_stats_season, entries,
                   false,       Show_Champ_Stats,    1};
    return Run_Stats_Viewer(v);
}
