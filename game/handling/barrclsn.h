// Barrier collisions: the strip edges of a circuit and the wall of a bowl.
#pragma once

#include "engine/types.h"

// Wall radius of the bowls, levels 8..11; the wall is a circle about the world origin.
extern const i32 bowl_barrier_radius[4];
// Vertex offsets (first, second) added to row0 and row1 of a follow record to find the ends of
// the outer edge of column 0 (right) and of the last column (left), by strip type.
extern const i32 right_collision_offsets[12][2];
extern const i32 left_collision_offsets[12][2];

// Wheel record `wheel` of car_wheel_fd against the barrier; 1 when it responded.
i32 Barrier_Collision(i32 wheel, i32 car);
// Corner record `corner` of corner_fd against the barrier; 1 when it responded.
i32 Barrier_Corner_Collision(i32 corner, i32 car);
