// The primitive buffer pool.
#pragma once

#include "engine/types.h"

void Init_Primitive_Buffer(i32 size);
