// Car drawing, car lighting and bonnet smoke.
#pragma once

#include "engine/types.h"

void Draw_Car(i32 car);
void Draw_Player_Car(i32 car);
void Bonnet_Smoke(i32 car);
void Init_Car_Graphics();
