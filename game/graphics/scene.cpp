#include "game/graphics/scene.h"

void Init_Scene() {}
void Init_Scene_Objects() {}
void Draw_Scene() {}
void Update_Scene_Objects() {}
