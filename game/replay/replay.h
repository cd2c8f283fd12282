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

constexpr i32 REPLAY_SCRIPT_WORDS = 3584;
// The recorded control words of the player's car.
extern u16 Replay_Script[REPLAY_SCRIPT_WORDS];
// Word index in Replay_Script of the word after the last recorded word.
extern i32 Replay_Ended_At;

void Init_Replay();
// The controls of the player's car for one tick: steering and throttle from the pad, recorded.
void Control_Car_Replay(i32 car, PadInfo* pad);
// Appends one tick of one control state.
void Record_Event(u16 event, PadInfo* pad);
void Terminate_Replay(PadInfo* pad);
void Terminate_Replay_Bodge(PadInfo* pad);
