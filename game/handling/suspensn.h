// Suspension and loss of wheels, bonnet and boot.
#pragma once

#include "engine/types.h"

void Calc_Suspension_4wheel(i32 car);
void Calc_Suspension_Left_Wheels(i32 car);
void Calc_Suspension_Right_Wheels(i32 car);
void Calc_Null_Suspension(i32 car);
void Drop_Suspension(i32 car);
void Adjust_Wheel_Arch_Vertices(i32 car, i32 wheel);
void Wheel_Lost_Geometry(i32 car, i32 wheel);
void Boot_Lost_Geometry(i32 car);
void Check_Wheel_Removal(i32 car, i32 n);
void Check_Bonnet_Removal(i32 car);
void Check_Boot_Removal(i32 car);
