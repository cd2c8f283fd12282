#include "game/graphics/drawcar.h"

Object car_object[MAX_CARS][2];
SVector car_vertices[MAX_CARS][MID_CAR_POINTS];

void Draw_Car(i32) {}
void Draw_Player_Car(i32) {}
void Bonnet_Smoke(i32) {}
void Init_Car_Graphics() {}
