// Strip triggers.
#pragma once

#include "engine/types.h"

void Strip_Trigger_Handler();
