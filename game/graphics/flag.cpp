#include "game/graphics/flag.h"

void Init_Flag() {}
void UpdateFlag() {}
void DrawFlagObject() {}
