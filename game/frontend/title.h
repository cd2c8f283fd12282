// The title menu: eight icons leading to the set-up pages, the file manager, the CD player, the
// information and configuration pages and the race launch; quick toggles of the race type, car
// and track; the idle demo races; the quit dialog. Front_End is declared in frontend.h.
#pragma once

#include "game/frontend/frontend.h"

constexpr i32 TITLE_OPTIONS = 8;
// Idle frames before a demo race, and after a demo that ran its full length.
constexpr i32 TITLE_IDLE_FRAMES = 1800;
constexpr i32 TITLE_IDLE_AFTER_DEMO = 240;

// Sprite entries of the title page.
enum Title_Sprite { TITLE_REDCROSS = 10, TITLE_RING = 11, TITLE_RINGS = 12, TITLE_SPRITES = 13 };

extern Sprite title_sprites[TITLE_SPRITES];
extern Screen_Poly title_polys[TITLE_SPRITES + 1];
extern Screen_Text title_texts[6];
extern Screen_Line title_lines[1];
extern const Screen_Option title_options[TITLE_OPTIONS];
extern const Screen_Directions title_directions[TITLE_OPTIONS];
// The (race_mode, race_type) pairs of the quick toggle, by quick_racetype_offset.
extern const i32 quick_racetypes[8][2];

// The quit dialog's sprites (screen sprites, not on the slab): box, yes/no label, tick,
// cross, ring.
enum Quit_Sprite { QUIT_BOX, QUIT_LABEL, QUIT_TICK, QUIT_CROSS, QUIT_RING, QUIT_SPRITES };
extern Sprite quit_sprites[QUIT_SPRITES];

// The title page's tables and hooks, option 0 selected.
void Title_Page(Option_Page* page);

i32 Go_Race();
void Toggle_RaceType(i32 forward);
void Toggle_Car(i32 forward);
void Toggle_Track(i32 forward);
// 1 to quit, 0 to stay.
i32 Quit_Game_Dialog();
// The quit dialog over a page whose rings are hidden: "no" preselected, the question in entry 4
// of the page's texts while it is open. 1 yes, 0 no.
i32 Quit_Dialog(Screen_Text* texts, const char* question);
