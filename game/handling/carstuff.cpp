#include "game/handling/carstuff.h"

void Change_Bonnet_Clut(i32, i32) {}
void Change_Boot_Clut(i32, i32) {}
