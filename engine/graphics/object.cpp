#include "engine/graphics/object.h"

i32 global_mask = 0x01C66000;
