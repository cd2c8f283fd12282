#include "engine/graphics/misc.h"

void Init_Primitive_Buffer(i32) {}
