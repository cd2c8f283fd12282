// Barrier collisions.
#pragma once

#include "engine/types.h"

// Wheel record `wheel` of car_wheel_fd against the barrier; 1 when it responded.
i32 Barrier_Collision(i32 wheel, i32 car);
// Corner record `corner` of corner_fd against the barrier; 1 when it responded.
i32 Barrier_Corner_Collision(i32 corner, i32 car);
