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
// Word index in Replay_Script: while recording the current word, after the race the end word.
// A saved replay holds it as a byte offset (twice the index).
extern i32 Replay_Ended_At;
// Word index of the current word; -1 before the first.
extern i32 Replay_Script_Ptr;
// Playback: ticks left of the current word.
extern i32 Replay_Action_Repeat;
// 1 once the script is full (recording) or has run out (playback).
extern i32 FirstTime;
// 1 after a pit-screen word of the joystick layout: the next control tick starts a new word
// rather than adding to it.
extern i32 Replay_Word_Closed;

// The end word of each layout; an ordinary run word that plays for its own count.
constexpr u16 REPLAY_END_KEYBOARD = 0xA001;
constexpr u16 REPLAY_END_JOYSTICK = 0x8080;
// Recording stops while two words are free: the last run word and the end word.
constexpr i32 REPLAY_LAST_RUN_WORD = REPLAY_SCRIPT_WORDS - 2;

void Init_Replay();
// The controls of the player's car for one tick: steering and throttle from the pad, recorded.
void Control_Car_Replay(i32 car, PadInfo* pad);
// Appends one tick of one control state.
void Record_Event(u16 event, PadInfo* pad);
void Terminate_Replay(PadInfo* pad);
void Terminate_Replay_Bodge(PadInfo* pad);
// Replay_Ended_At as the saved byte offset and back; an odd offset or one past the script
// leaves no end word, so a replay of it plays to the end of the script.
u32 Replay_End_Offset();
void Replay_End_From_Offset(u32 offset);
