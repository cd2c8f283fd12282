#include "game/replay/replay.h"

i32 Replay_Mode = 0;
i32 Replay_Level = 0;
u16 Replay_Script[REPLAY_SCRIPT_WORDS];
i32 Replay_Ended_At = 0;
i32 Replay_Padd = PAD_KEYBOARD;

void Init_Replay() {}
void Terminate_Replay(PadInfo*) {}
void Terminate_Replay_Bodge(PadInfo*) {}
