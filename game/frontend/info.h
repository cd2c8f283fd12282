// The information page: statistics, fastest laps and credits.
#pragma once

#include "engine/types.h"

i32 Show_Information();
