// The memory-card file.
#pragma once

#include "engine/types.h"

void CloseCardSystem();
