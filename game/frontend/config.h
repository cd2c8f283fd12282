// The configuration page: control method, effects volume and saving the configuration.
#pragma once

#include "engine/types.h"

i32 Configuration();
