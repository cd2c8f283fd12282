#include "game/handling/info.h"

i32 race_finished = 0;

void Init_Race_Positions() {}
void Init_Track_Strip_Numbers() {}
void Init_End_Race() {}
void Get_Race_Positions() {}
void Calc_Track_Positions() {}
