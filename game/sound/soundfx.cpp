#include "game/sound/soundfx.h"

SampleDesc sample_bank[MAX_SOUND_SAMPLES];
i32 commentating = 0;
i32 fx_7 = 0;
i32 fx_18 = 0;
i32 total_collisions = 0;

void Load_Game_Vags() {}
void InitialiseSound() {}
void Player_Commentary() {}
void CtrlSoundFX() {}
void Allocate_Sound_Effect(i32, i32, i32*) {}
