// Car shadows: the "SHADOW" sprite cut in two halves and stretched over the four wheels'
// ground points, enlarged by 9/8, drawn subtractively behind the car.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/libs/libgpu.h"
#include "engine/types.h"
#include "game/racetype.h"

// [display buffer][car][half]: half 0 the front (upper half of the sprite), 1 the rear.
extern PrimFT4 shadow[2][MAX_CARS][2];
extern Sprite sd_shadow;

void Init_Car_Shadow();
void Draw_Car_Shadow(i32 car);
