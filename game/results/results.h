// The post-race screens.
#pragma once

#include "engine/types.h"
#include "game/frontend/frontend.h"
#include "game/results/season.h"

// The page after a practice or Total Vuvovivadoz race; 1.
i32 Practice_Over();
// Plays the recorded replay; the result of Play_Game.
i32 View_Replay();
// The recorded replay watched on the results graphics, which are loaded again after it; 0.
i32 View_Results_Replay();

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
// The sprites of the practice-over and race-over pages: three icons, the page icon, RING, RINGS.
extern Sprite race_over_sprites[6];
extern Screen_Poly race_over_polys[7];
// "Quit Season?" over the calling page, the question in entry 4 of its texts: 1 quit.
i32 Quit_Season_Dialog(Screen_Text* texts);

// The results table's cells, by row (the driver's rank in the last race, 1..20): the name after
// its format prefix, the race points (up to 65535) after theirs.
constexpr i32 RESULTS_ROWS = 20;
extern char results_name_cells[RESULTS_ROWS][8 + 16 + 1];
extern char results_points_cells[RESULTS_ROWS][8 + 5 + 1];
extern Screen_Text results_texts[2 + 6 + 3 * RESULTS_ROWS + 1];
// Fills the cells from champ_info's last ranks and points.
void Show_Results_Table();

// The texts of a table of twenty in two columns of ten (place, driver, points) under a title
// in slot title_slot and its shadow in the next: a page of 2 + 6 + 3 x 20 + 1 entries.
void Twenty_Table_Texts(Screen_Text* texts, const char* title, i16 title_slot,
                        char (*names)[NAME_CELL_SIZE], char (*points)[POINTS_CELL_SIZE]);
// A table page with its panel, turned in and shown until triangle, then turned off; 0.
i32 View_Table(Screen_Poly* polys, Screen_Text* texts, Screen_Line* lines, i16* quad);
