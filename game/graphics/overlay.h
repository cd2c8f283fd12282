// Head-up display, countdown and position pointers.
#pragma once

#include "engine/types.h"

void Init_Overlays();
void Update_Overlays(i32 car);
void Draw_Overlays(i32 car);
void Display_Position_Pointers();
