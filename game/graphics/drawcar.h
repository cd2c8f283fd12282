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

// Per car: the diagonal holds its light colour; [0][0] is its light level L (4096 full).
extern Matrix car_colour_matrix[MAX_CARS];
// Row 0: the level's light direction.
extern Matrix car_light_matrix;
// Tunnel mouth lines: points 2k - 1 and 2k are end k's; entry 0 is not used.
extern const Vector tunnel_end_points[29];
// Body points in car space: the four hubs in wheel_gone order, then the engine.
extern const SVector car_edge_pos[5];

// Each drawn frame: light, model by depth, culled draw, wheels and shadow when near, and the
// car's on-screen flag.
void Draw_Car(i32 car);
void Draw_Player_Car(i32 car);
// The car's light level and shadow brightness inside and near the tunnels of levels 2 and 4.
void Tunnel_lighting(i32 car);
// Each tick: sparks from lost wheels' hubs, the bonnet's fire burst, smoke and steam.
void Bonnet_Smoke(i32 car);
void Init_Car_Graphics();
