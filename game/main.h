// The program entry.
#pragma once

#include "engine/types.h"

// The loading bar: progress 0..4096 of the files being loaded.
void Load_Completion_Status(i32 progress);
