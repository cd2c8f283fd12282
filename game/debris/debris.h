// Debris and flying car parts.
#pragma once

#include "engine/types.h"

void Init_Debris();
void Init_Flying_Objects();
void Update_Flying_Objects();
void Update_Debris();
