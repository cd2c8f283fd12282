// 3D body motion: flight, landing, rolling and resting. The geometry is the car's collision box
// (car_box_corners), each corner followed on the track like a wheel.
#pragma once

#include "engine/types.h"

struct Handling_Data;

// Whether angle a lies within the quarter turn below b.
inline bool Below_Quarter(i32 a, i32 b) {
    return ((a - b) & 4095) > 3072;
}

// The 3D step of each motion mode, after the force model and Update_Car_Position.
void Car_Drive_Motion_3D(i32 car);
void Car_Drive_2pt_Motion_3D(i32 car);
void Car_2pt_Motion_3D(i32 car);
void Car_1pt_Motion_3D(i32 car);
void Car_Fly_Motion_3D(i32 car);
void Car_Grounded_Motion_3D(i32 car);
// Places and follows the eight corner records of the car.
void Get_Corner_Positions(i32 car);
// The lowest corner other than skip whose height above the ground is below limit; -1 when none.
i32 Find_Lowest_Corner(i32 car, i32 skip, i32 limit);
// Inelastic ground contact of a corner and the spin it causes.
void Ground_Collision(i32 car, i32 corner);
void Make_Car_Fly(Handling_Data* h, i32 car);
// Back on four wheels.
void Car_Landed(i32 car);
void Car_Landed_On_Corner(i32 car, i32 corner);
void Car_Rolled_Edge_Onto_Wheels(i32 car);
void Car_Rolled_Side_Onto_Wheels(i32 car);
