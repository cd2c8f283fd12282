// The program entry and the game flow around the menus: the intro and outro movies, the
// front end's start-up, the full-screen pictures and the loading bar, the loading page, the
// key maps of menus and races, the race launch and the demo race of the idle title menu.
#pragma once

#include "engine/graphics/object.h"
#include "engine/libs/libgpu.h"
#include "engine/padstuff/p_remap.h"
#include "engine/types.h"

struct League_Driver;

// The key maps of the menus and of the races (the racing map is saved with the configuration).
extern PadMap menu_padmap;
extern PadMap game_padmap;
extern i32 pad_option; // control method: 0 keyboard, 1 joystick

extern i32 pal_flag;
extern i32 first_loading_picture; // 1 until the first full-screen picture has been shown
extern char loading_sprite_name[16];
extern const char* const loading_track_sprites[12]; // by level 1..11
extern char race_next_text[64];
extern PrimG4 load_bar_prims[2];

// The front end's objects besides the slab, created from level 0's data by slot.
extern Object dpad_object, dpadbuttons_object, dpadlabels_object;
extern Object negleft_object, negright_object, negbut1_object, negbut2_object, negbut3_object;
extern Object madjoy_object, madbut_object, madbase_object, madwheel_object;
extern Object carselect_object, track_object;

void Play_Intro();
// Plays the outro movie and ends the program with status 0.
[[noreturn]] void Play_Xtro();
// Rebuilds the whole front end: heap, ordering table, primitive pool, fonts, level 0's
// graphics, its objects and the menu packet block.
void Init_Front_End();
// The full-screen picture of a start-up: the copyright picture first, the loading one after.
void Misc_Loading_Screen();
void Display_BMP(const char* name);
// The loading bar: progress 0..4096 of the files being loaded.
void Load_Completion_Status(i32 progress);
void Init_Loading_Variables();
// Turns the loading page onto the slab before a race; a driver names who races next.
void Loading_Screen_From_Slab(League_Driver* driver);
// Turns the loading page off the slab after a race.
void Loading_Screen_To_Slab();
// Selects the menu (0) or racing (1) key map; returns the controller type.
i32 Setup_Pad(i32 mode);
// Launches what the title menu has set up; always 0.
i32 Run_Selection();
// One demo race; the result of Play_Game (nonzero when a button stopped it).
i32 DemoMode();
// Watches the recorded replay from the menus; 0.
i32 View_Frontend_Replay();
// Resumes a loaded league save.
void Call_Loaded_Game();

// The menu pages' camera: centred, perspective 240, black ambient light and depth cue,
// clipped from 0 to 32768.
void Set_Page_View();
// Loads a menu level's sprite names (sprite_file) and the front end's font bank with its
// level data, and sets up the graphics and the sprite table on them.
void Load_Page_Level_Data(const char* sprite_file);
