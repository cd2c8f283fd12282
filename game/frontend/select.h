// The race set-up pages (race mode and type, car, track) and the set-up writers of the race
// types.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/types.h"

// The pages: 1 when a choice was confirmed, 0 when the player backed out.
i32 Select_RaceMode();
i32 Select_RaceType();    // wrecking racing and stock car
i32 Select_RaceType_KX(); // the bowls
i32 Select_Car();
i32 Select_Track();

// The race types' set-up writers: 1, or 0 when the name entry was backed out of.
i32 Select_Champ();   // a championship, one player named
i32 Select_Multi();   // a multiplayer season, up to ten players named
i32 Select_ChampQS(); // a one-player championship without name entry
i32 Select_Pract();   // practice on a circuit
i32 Select_TimeT();   // time trials on a circuit, one car
i32 Select_Total();   // Total Vuvovivadoz in a bowl
i32 Select_KXPract(); // practice in a bowl

// ---- The car page ----

// Acceleration, top speed and grip, each 0..5.
struct Car_Ratings {
    i32 acceleration, top_speed, grip;
};
extern const Car_Ratings car_class_ratings[3];
// The colour rows of "CAR1", "CAR3" and "CAR2" (the normal-shade row of each sprite's CLUT),
// null when the sprite is missing or its row lies outside the CLUT space.
extern u8* car_class_cluts[3];
// The first 16 bytes of the "CAR1" row as loaded; the car model is drawn through that row.
extern u8 car_clut_backup[16];
extern SVector carselect_angles;
extern Vector carselect_position;

void Setup_Car_Colours();
// Shows the ratings as notches, prints the class name of race_car and recolours the car.
void Show_Car_Class(const Car_Ratings* ratings);
void Draw_Select_Car();

// ---- The track page ----

struct Screen_Text;
// Entries 2 and 3 hold the lock message of the shown track, or nothing.
extern Screen_Text track_texts[5];
// 1 while the shown track is locked.
extern i32 track_locked;
// The names of the shown track's picture and name plate.
extern char track_picture_name[12];
extern char track_plate_name[12];

// Steps race_track (not in a season) and sets the lock message and track_locked.
void Change_Track(i32 forward);
void Set_Track_Sprites();
