#include "game/pits/pit.h"

i32 PIT_IN = 0;
i32 PIT_STOP = 0;
i32 PIT_DONE = 0;
i32 Pit_Timer = 0;
i32 Pit_Seconds = 0;
i32 Pit_Timing_Delay = 0;
i32 Collision_Counter = 0;

void Init_Pits() {}
void Pit_Control_Car(i32) {}
void Update_Pit_Timer() {}
