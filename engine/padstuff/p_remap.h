// Keyboard and joystick mapped to the pad word.
#pragma once

#include "engine/types.h"

void Translate_Keypress(u32 vk, i32 flags);
