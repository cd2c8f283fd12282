#include "game/graphics/sky.h"

void Init_Sky() {}
void Draw_Sky() {}
