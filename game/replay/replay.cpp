#include "game/replay/replay.h"

i32 Replay_Mode = 0;
i32 Replay_Level = 0;

void Init_Replay() {}
void Terminate_Replay(PadInfo*) {}
void Terminate_Replay_Bodge(PadInfo*) {}
