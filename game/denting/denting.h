// Denting of the car models: panel textures raised in stages and model points pushed in along
// fixed dent vectors in proportion to the damage of each area of the body.
#pragma once

#include "engine/types.h"
#include "game/racetype.h"

struct Object;
struct Handling_Data;

constexpr i32 HIGH_CAR_POINTS = 107;
constexpr i32 DENT_AREAS = 11;
constexpr i32 DENT_LISTS = 22;
constexpr i32 DENT_LEVEL_HIGH = 0, DENT_LEVEL_MID = 11; // offsets of each model's dent lists

enum { DENT_FRONT, DENT_REAR, DENT_LEFT, DENT_RIGHT, DENT_ROOF };

// One point's dent at full damage; a point index of -1 ends a list.
struct Dent_Entry {
    i16 dx, dy, dz;
    i16 point;
};

// 0..10 the dent areas of the high model, 11..21 those of the mid model; area k is driven by
// damage word k.
extern const Dent_Entry* const dent_area[DENT_LISTS];
// Areas dented by a group: front with and without the bonnet, rear with and without the boot
// lid, left, right, roof; -1 for none.
extern const i8 dent_area_lookup[7][2];
extern SVector high_car_vertices[HIGH_CAR_POINTS];
extern SVector mid_car_vertices[102];
// Per car: the texture stage each of the 11 panels has reached.
extern u8 dent_values[MAX_CARS][12];

void InitialiseDenting();
// Bends the model's points by the car's damage on one side: 0 front, 1 rear, 2 left, 3 right,
// 4 roof; level 0 for the high model, 11 for the mid model.
void GenerateDenting(Object* model, Handling_Data* handling, i32 side, i32 level, i32 car);
