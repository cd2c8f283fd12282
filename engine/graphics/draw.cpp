#include "engine/graphics/draw.h"

i32 screen_width = 320, screen_height = 240;
i32 otsize = 0;

void Double_Buffer() {}
void Allocate_OT(i32 size) {
    otsize = size;
}
void Draw_All(i32) {}
