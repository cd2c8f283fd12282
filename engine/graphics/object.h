// The object model and its draw loop.
#pragma once

#include "engine/types.h"

// Geometry flags that reject a face.
extern i32 global_mask;
