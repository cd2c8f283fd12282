// The program entry.
#pragma once

#include "engine/types.h"
