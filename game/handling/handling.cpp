#include "game/handling/handling.h"

Handling_Data car_handling[MAX_CARS];
Follow_Data car_fd[MAX_CARS];

void Init_Cars() {}
void Car_Movement(i32) {}
void Control_Car(i32, PadInfo*) {}
void Flipover_Player_Cars() {}
