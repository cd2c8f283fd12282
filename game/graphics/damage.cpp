#include "game/graphics/damage.h"

void Init_Damage_Indicator() {}
void Update_Damage_Indicator(i32) {}
