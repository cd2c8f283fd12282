// Denting of the car models.
#pragma once

#include "engine/types.h"

void InitialiseDenting();
