// The control-method page: the keyboard with keys of the player's own, or the joystick.
#pragma once

#include "engine/types.h"

// The page; 0. Choosing the joystick or accepting new keys leaves it.
i32 Select_JControl();
