#include "game/graphics/drawcar.h"

void Draw_Car(i32) {}
void Draw_Player_Car(i32) {}
void Bonnet_Smoke(i32) {}
void Init_Car_Graphics() {}
