// Season statistics and lap records.
#pragma once

#include "engine/types.h"

// Before a time trial: the lap records of the circuits become the race's records.
void Setup_Vorlak_Times();
// After a time trial that was not abandoned: the lap-record name entry.
void Update_Vorlak_Times(i32 track, i32 level_index);
