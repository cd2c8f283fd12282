// Profiling hooks: they do nothing.
#pragma once

#include "engine/types.h"

void Profile_Init();
void Profile_Start(i32 which);
i32 Profile_Stop(i32 which);
