// Pits: the pit flags and the automatic pit driving.
#pragma once

#include "engine/types.h"

// Nonzero while the player's car is in the pit lane.
extern i32 PIT_IN;

void Init_Pits();
void Pit_Control_Car(i32 car);
