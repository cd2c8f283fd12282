// Computer drivers and checkpoint scoring.
#pragma once

#include "engine/types.h"
#include "game/racetype.h"

extern const i32 Car_Friction[MAX_CARS];

// Driver command lists. The two General_Steer lists hold the same words but are two lists:
// which of them runs is part of the driver's state.
extern const i32 AI_CommandListDetermine[4];
extern const i32 AI_CommandListGeneral_Steer_Right[6];
extern const i32 AI_CommandListGeneral_Steer_Left[6];
extern const i32 AI_CommandListSharp_Reverse_Right[6];
extern const i32 AI_CommandListSharp_Reverse_Left[6];
extern const i32 AI_CommandListPanic_Swerve_Right[5];
extern const i32 AI_CommandListPanic_Swerve_Left[5];

// The heading turned the other way: 4096 - angle; callers mask it with 0xFFF.
i32 Get_Car_Angle(i32 angle);

void AI_Fetch_Current_Status();
void AI_Com_Server(i32 car);
// Follows the open hit records and pays the attackers for spins and wrecks.
void CheckPointScoring();
void InitialiseAI(i32 car);
