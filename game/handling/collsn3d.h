// 3D body motion: flight, landing, rolling and resting.
#pragma once

#include "engine/types.h"

struct Handling_Data;

void Car_Drive_Motion_3D(i32 car);
void Car_Drive_2pt_Motion_3D(i32 car);
void Car_2pt_Motion_3D(i32 car);
void Car_1pt_Motion_3D(i32 car);
void Car_Fly_Motion_3D(i32 car);
void Car_Grounded_Motion_3D(i32 car);
void Get_Corner_Positions(i32 car);
i32 Find_Lowest_Corner(i32 car, i32 skip, i32 limit);
void Ground_Collision(i32 car, i32 corner);
void Make_Car_Fly(Handling_Data* h, i32 car);
void Car_Landed(i32 car);
void Car_Landed_On_Corner(i32 car, i32 corner);
void Car_Rolled_Edge_Onto_Wheels(i32 car);
void Car_Rolled_Side_Onto_Wheels(i32 car);
