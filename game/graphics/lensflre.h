// The lens flare.
#pragma once

#include "engine/types.h"

void Init_LensFlare();
void DrawLensFlare();
