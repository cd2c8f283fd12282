// Race positions, laps, lap times and the race end count.
#pragma once

#include "engine/types.h"

// The end count: raised once per position pass for each end condition that holds.
extern i32 race_finished;

void Init_Race_Positions();
void Init_Track_Strip_Numbers();
void Init_End_Race();
void Get_Race_Positions();
void Calc_Track_Positions();
