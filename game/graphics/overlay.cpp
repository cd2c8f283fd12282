#include "game/graphics/overlay.h"

void Init_Overlays() {}
void Update_Overlays(i32) {}
void Draw_Overlays(i32) {}
void Display_Position_Pointers() {}
