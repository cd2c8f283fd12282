// The season pages: the season-status page between the races of a season, the end-of-season
// page after its last race with the human's verdict, and the league viewers they lead to (one
// division at a time for a championship, the table of twenty for a multiplayer season).
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/types.h"
#include "game/frontend/frontend.h"
#include "game/racetype.h"

// 0 a league save is allowed; 1 refused (a multiplayer season ended or the human was
// relegated out); 2 refused (the championship was won). Set by the end-of-season page, read by
// the file options page; a new league or a loaded league save clears it.
extern i32 disable_save_game;
// The division the league viewer shows, 0 = Division 1; kept between visits.
extern i32 league_page;

// "%R%JL%T/" and a name of at most 16 characters; and a u16 field in decimal.
constexpr i32 NAME_CELL_SIZE = 8 + 16 + 1;
constexpr i32 POINTS_CELL_SIZE = 8 + 5 + 1;
extern char league_name_cells[DIVISION_DRIVERS][NAME_CELL_SIZE];
extern char league_points_cells[DIVISION_DRIVERS][POINTS_CELL_SIZE];
extern char multi_name_cells[MAX_CARS][NAME_CELL_SIZE];
extern char multi_points_cells[MAX_CARS][POINTS_CELL_SIZE];

// The hub pages' sprites: the six icons, the page icon, the two crosses and the two rings.
enum Season_Sprite {
    SEASON_ICONS = 6,
    SEASON_PAGE_ICON = 6,
    SEASON_CROSS_STATS = 7,
    SEASON_CROSS_FILE = 8,
    SEASON_RING = 9,
    SEASON_RINGS = 10,
    SEASON_SPRITES = 11,
};
extern Sprite season_sprites[SEASON_SPRITES];
extern Screen_Poly season_polys[SEASON_SPRITES + 1];
// 0, 1 the title and its shadow; 2, 3 the option line and its shadow; 4 the dialog question.
extern Screen_Text season_texts[6];
extern Screen_Line season_lines[3];
extern Screen_Text league_texts[];
extern Screen_Text multi_league_texts[];

// 1 next race, 0 the player quit the season.
i32 Display_Season_Status();
// 1 go on by the verdict, 0 the player quit.
i32 End_Of_Season();
// The end-of-season title, its underline and disable_save_game from the verdict.
void Set_Season_Verdict();
// The end-of-season page's last option line by the verdict.
void Set_Last_Season_Option();
// The end-of-season file options: the league saved as the next season starts; 0.
i32 Save_Next_Season();
// The division table until triangle, left and right paging the divisions; 0.
i32 View_League();
void Show_Division_Table();
// The table of twenty of a multiplayer season until triangle; 0.
i32 View_MultiLeague();
void Show_MultiLeague_Table();
