#include "game/handling/collsn3d.h"
#include "game/handling/handling.h"

void Car_Drive_Motion_3D(i32) {}
void Car_Drive_2pt_Motion_3D(i32) {}
void Car_2pt_Motion_3D(i32) {}
void Car_1pt_Motion_3D(i32) {}
void Car_Fly_Motion_3D(i32) {}
void Car_Grounded_Motion_3D(i32) {}
void Get_Corner_Positions(i32) {}
i32 Find_Lowest_Corner(i32, i32, i32) {
    return -1;
}
void Ground_Collision(i32, i32) {}
void Make_Car_Fly(Handling_Data*, i32) {}
void Car_Landed(i32) {}
void Car_Landed_On_Corner(i32, i32) {}
void Car_Rolled_Edge_Onto_Wheels(i32) {}
void Car_Rolled_Side_Onto_Wheels(i32) {}
