// Pits: the pit flags, the pit-stop timer and the automatic pit driving.
#pragma once

#include "engine/types.h"

extern i32 PIT_IN;            // the player's car is in the pit lane, driven by Pit_Control_Car
extern i32 PIT_STOP;          // the car is held for the stop
extern i32 PIT_DONE;          // the stop has been made
extern i32 Pit_Timer;         // 16.16 fraction of the current pit second
extern i32 Pit_Seconds;       // seconds of the stop left, 5 at the start
extern i32 Pit_Timing_Delay;  // ticks before the next pit second may pass
extern i32 Collision_Counter; // ticks of pit-lane barrier contact

void Init_Pits();
void Pit_Control_Car(i32 car);
// The stop's countdown, once per tick from the overlays: Pit_Seconds 5 to 0, then the stop ends.
void Update_Pit_Timer();
