// Animated scenery.
#pragma once

#include "engine/types.h"

void Update_Other_Objects();
