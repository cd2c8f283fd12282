// The lens flare: the sun and eight flares on the line from the sun through the screen centre,
// on the levels that have a sun.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/libs/libgpu.h"
#include "engine/types.h"

constexpr i32 NUM_FLARES = 8;

struct Flare_Info {
    u8 image; // digit of the flare's sprite name
    u8 f;     // shift away from the sun, in 256ths of a step
    u8 s;     // size in design units
};

extern SVector sun_position; // direction of the sun from the camera
extern PrimFT4 flare_images[NUM_FLARES][2];
extern PrimFT4 sun_images[2];
extern const Flare_Info flare_info[NUM_FLARES];

// Whether the level draws the sun and its flares.
bool Level_Has_Sun(i32 level);
void Init_LensFlare();
void DrawLensFlare();
