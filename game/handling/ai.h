// Computer drivers and checkpoint scoring.
#pragma once

#include "engine/types.h"
#include "game/racetype.h"

extern const i32 Car_Friction[MAX_CARS];

void AI_Fetch_Current_Status();
void AI_Com_Server(i32 car);
void CheckPointScoring();
void InitialiseAI(i32 car);
