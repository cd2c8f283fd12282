// Scenery blocks: streaming and drawing.
#pragma once

#include "engine/types.h"

void Init_Scene();
void Init_Scene_Objects();
void Draw_Scene();
void Update_Scene_Objects();
