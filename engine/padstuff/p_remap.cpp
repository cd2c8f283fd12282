#include "engine/padstuff/p_remap.h"

void Translate_Keypress(u32, i32) {}
