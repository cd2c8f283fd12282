// Car paint and damage textures.
#pragma once

#include "engine/types.h"

// Paints the detached bonnet or boot-lid object `index` in the car's colour.
void Change_Bonnet_Clut(i32 car, i32 index);
void Change_Boot_Clut(i32 car, i32 index);
