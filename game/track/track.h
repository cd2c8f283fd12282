// Strip triggers.
#pragma once

#include "engine/types.h"

constexpr i32 STRIP_TRIGGERS = 7;
// The functions of the strips' trigger bytes; larger bytes trigger nothing.
extern void (*const Strip_Trigger_Table[STRIP_TRIGGERS])(i32 car);

void Null_Trigger(i32 car);
// Once per tick on a circuit: every car that moved onto another strip in its last track
// following runs that strip's trigger, forward or backward.
void Strip_Trigger_Handler();
