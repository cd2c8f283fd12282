// Sound effects and commentary.
#pragma once

#include "engine/types.h"

void Load_Game_Vags();
void InitialiseSound();
void Player_Commentary();
void CtrlSoundFX();
