// The sky: eight pieces of model drawn around the camera, behind everything.
#pragma once

#include "engine/graphics/object.h"
#include "engine/types.h"

constexpr i32 SKY_PIECES = 8;
constexpr i32 SLOT_FIRST_SKY = 7; // piece k is the shape of level data slot 7 + k

extern Object sky_object[SKY_PIECES];

void Init_Sky();
void Draw_Sky();
void Draw_Sky_Object(Object* obj, i32 x, i32 y, i32 z, i32 radius);
