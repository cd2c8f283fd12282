// What the scenery of a circuit should show: every object of every block of level data slot 0,
// and the objects the current view would draw whose block is not resident. Blocks whose
// decompressed bytes are the same are one picture: any of them resident shows it.
#pragma once

#include "engine/types.h"

// Reads every block of the loaded level (call it once the level is loaded; again for the next
// race), or forgets them.
void Scenery_Watch_Read();
void Scenery_Watch_Clear();
bool Scenery_Watch_Empty();
// The objects the view set now (the world view the camera left) would draw within the
// picture's edges and that no resident block holds; block: the first such object's block, or
// -1.
i32 Scenery_Watch_Missing(i32* block);
