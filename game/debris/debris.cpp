#include "game/debris/debris.h"

void Init_Debris() {}
void Init_Flying_Objects() {}
void Update_Flying_Objects() {}
void Update_Debris() {}
