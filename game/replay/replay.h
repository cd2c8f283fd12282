// Replay recording and playback.
#pragma once

#include "engine/types.h"
#include "engine/padstuff/p_remap.h"

// Nonzero while a replay is watched.
extern i32 Replay_Mode;
// The level of the recorded race.
extern i32 Replay_Level;

void Init_Replay();
void Terminate_Replay(PadInfo* pad);
void Terminate_Replay_Bodge(PadInfo* pad);
