/*
 * Runs a page of three icons that open the statistics, lap-time and credits screens.
 * Show_Information fills the shared info_page through Icon_Row_Setup, then overrides its marker,
 * starting option and key handler, so those writes must come after the setup and before
 * Option_Loop. Whether statistics have been recorded decides which options can be reached.
 */
#include "game/frontend/info.h"
#include "game/frontend/credits.h"
#include "game/frontend/fastlaps.h"
#include "game/stats/stats.h"

Icon_Row_Page info_page;

static void Show_Stats_Caption() {
    Icon_Row_Caption(&info_page, "%R%JC%T/View Statistics");
}
static void Show_Laps_Caption() {
    Icon_Row_Caption(&info_page, "%R%JC%T/View Lap Times");
}
static void Show_Credits_Caption() {
    Icon_Row_Caption(&info_page, "%R%JC%T/View Credits");
}

// Without statistics the first option cannot be reached.
static const Screen_Directions with_stats[ROW_ICONS] = {{0, 0, 1, 0}, {0, 1, 2, 1}, {1, 2, 2, 2}};
static const Screen_Directions without_stats[ROW_ICONS] = {
    {1, 1, 1, 1}, {1, 1, 2, 1}, {1, 2, 2, 2}};

static i32 Info_Keys(Option_Page* p, u16 pressed) {
    // The table is picked again at each key pass, so a change of stats_recorded while the page is
    // up alters the routes.
    p->directions = stats_recorded ? with_stats : without_stats;
    return Option_Standard_Keys(p, pressed);
}

i32 Show_Information() {
    static const char* const icons[ROW_ICONS] = {"STATS", "FASTLAP", "CREDITS"};
    static const char* const pressed[ROW_ICONS] = {"STATSP", "FASTLAPP", "CREDITSP"};
    static const Screen_Option options[ROW_ICONS] = {
        {0, icon_row_rings[0][0], icon_row_rings[0][1], Show_Stats_Caption, View_Statistics,
         Null_Routine},
        {0, icon_row_rings[1][0], icon_row_rings[1][1], Show_Laps_Caption, View_BestLaps,
         Null_Routine},
        {0, icon_row_rings[2][0], icon_row_rings[2][1], Show_Credits_Caption, View_Credits,
         Null_Routine},
    };
    Icon_Row_Setup(&info_page, icons, pressed, "IVIEWSTA", "REDCROSS", "%R%JL%T/Information", 144,
                   options, stats_recorded ? with_stats : without_stats);
    Sprite& cross = info_page.sprites[ROW_MARKER];
    if (!stats_recorded) cross.x = 51, cross.y = 112;
    // Option 0 is barred without statistics, so the page then opens on option 1.
    info_page.page.n = stats_recorded ? 0 : 1;
    info_page.page.keys = Info_Keys;
    return Option_Loop(&info_page.page);
}
