// The chequered flag.
#pragma once

#include "engine/types.h"

void Init_Flag();
void UpdateFlag();
void DrawFlagObject();
