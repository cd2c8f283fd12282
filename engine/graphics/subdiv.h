// Near-object subdivision: a copy of an object's shape, built in the engine heap, in which every
// flat or flat-textured face is split into four, with its own packets in both primitive buffers.
#pragma once

#include "engine/graphics/object.h"

// Builds the copy of an object at level 1 whose face types are all below 16; on success the
// object's sub[1] holds it and its level is 2. Returns 0, or -1 when the shape cannot be
// subdivided (other face types, more than 1024 points in the copy, no level-1 packets) or the
// heap block or the packets cannot be had.
i32 Subdivide_Shape(Object* obj);
