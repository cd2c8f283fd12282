// The sky.
#pragma once

#include "engine/types.h"

void Init_Sky();
void Draw_Sky();
