#include "game/pits/pit.h"

i32 PIT_IN = 0;

void Init_Pits() {}
void Pit_Control_Car(i32) {}
