// Display buffers, draw modes and frame drawing.
#pragma once

#include "engine/types.h"

// The size of the current mode.
extern i32 screen_width, screen_height;
// Slots of each of the two ordering tables.
extern i32 otsize;

void Double_Buffer();
void Allocate_OT(i32 size);
void Draw_All(i32 mode);
