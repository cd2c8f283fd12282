// Car drawing, car lighting and bonnet smoke.
#pragma once

#include "engine/graphics/object.h"
#include "engine/types.h"
#include "game/racetype.h"

constexpr i32 MID_CAR_POINTS = 102;

// Per car: [0] the low model (the high model for current_player_car), [1] the mid model.
extern Object car_object[MAX_CARS][2];
// Per car: its own copy of the mid model's points, which denting and the suspension bend.
extern SVector car_vertices[MAX_CARS][MID_CAR_POINTS];

void Draw_Car(i32 car);
void Draw_Player_Car(i32 car);
void Bonnet_Smoke(i32 car);
void Init_Car_Graphics();
