// The damage indicator.
#pragma once

#include "engine/types.h"

void Init_Damage_Indicator();
void Update_Damage_Indicator(i32 car);
