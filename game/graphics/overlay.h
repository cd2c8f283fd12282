// Head-up display, countdown and position pointers.
#pragma once

#include "engine/types.h"

void Init_Overlays();
void Update_Overlays(i32 car);
// The start countdown, once per tick: Race_On falls from 100 to -50 once the fly-in is over.
void Update_Race_CountDown();
void Draw_Overlays(i32 car);
void Display_Position_Pointers();
