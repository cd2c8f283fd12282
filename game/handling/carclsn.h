// Car-to-car collisions.
#pragma once

#include "engine/types.h"

void Do_Car_Collisions();
