// Replay recording and playback.
#pragma once

#include "engine/padstuff/p_remap.h"
#include "engine/types.h"

// Nonzero while a replay is watched.
extern i32 Replay_Mode;
// Pad_Type of the recording: PAD_KEYBOARD the keyboard word layout, else the joystick layout.
extern i32 Replay_Padd;
// 1 once the first control word of the race was recorded or played.
extern i32 Replay_Sync;
// The level of the recorded race.
extern i32 Replay_Level;

void Init_Replay();
// The controls of the player's car for one tick: steering and throttle from the pad, recorded.
void Control_Car_Replay(i32 car, PadInfo* pad);
// Appends one tick of one control state.
void Record_Event(u16 event, PadInfo* pad);
void Terminate_Replay(PadInfo* pad);
void Terminate_Replay_Bodge(PadInfo* pad);
