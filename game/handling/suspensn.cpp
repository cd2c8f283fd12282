#include "game/handling/suspensn.h"

void Calc_Suspension_4wheel(i32) {}
void Calc_Suspension_Left_Wheels(i32) {}
void Calc_Suspension_Right_Wheels(i32) {}
void Calc_Null_Suspension(i32) {}
void Drop_Suspension(i32) {}
void Adjust_Wheel_Arch_Vertices(i32, i32) {}
void Wheel_Lost_Geometry(i32, i32) {}
void Boot_Lost_Geometry(i32) {}
void Check_Wheel_Removal(i32, i32) {}
void Check_Bonnet_Removal(i32) {}
void Check_Boot_Removal(i32) {}
