// Replay recording and playback.
#pragma once

#include "engine/types.h"
#include "engine/padstuff/p_remap.h"

// Nonzero while a replay is watched.
extern i32 Replay_Mode;
// The level of the recorded race.
extern i32 Replay_Level;

constexpr i32 REPLAY_SCRIPT_WORDS = 3584;
// The recorded control words of the player's car.
extern u16 Replay_Script[REPLAY_SCRIPT_WORDS];
// Word index in Replay_Script of the word after the last recorded word.
extern i32 Replay_Ended_At;
// Pad_Type of the recording: it selects the layout of the script's words.
extern i32 Replay_Padd;

void Init_Replay();
void Terminate_Replay(PadInfo* pad);
void Terminate_Replay_Bodge(PadInfo* pad);
