// Sound effects and commentary.
#pragma once

#include "engine/sound/sound.h"
#include "engine/types.h"

// Samples of the game's sound bank (the menu's own).
enum Sound_Sample {
    SFX_CLICK = 41, // menu click, slider step
    SFX_SLAB = 42,  // a page turning in
    SFX_BUZZ = 43,  // a refusal, a dialog opening
    SFX_BEEP = 44,  // a choice
};

// The 64 sample descriptors of the game's bank, as loaded.
extern SampleDesc sample_bank[MAX_SOUND_SAMPLES];

void Load_Game_Vags();
void InitialiseSound();
void Player_Commentary();
void CtrlSoundFX();
