// The configuration page: control method, effects volume and saving the configuration.
#pragma once

#include "engine/types.h"

// The page, from the title menu; 0 (none of its choices leaves it).
i32 Configuration();
