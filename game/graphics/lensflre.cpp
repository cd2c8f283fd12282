#include "game/graphics/lensflre.h"

void Init_LensFlare() {}
void DrawLensFlare() {}
