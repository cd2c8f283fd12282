#include "game/sound/soundfx.h"

void Load_Game_Vags() {}
void InitialiseSound() {}
void Player_Commentary() {}
void CtrlSoundFX() {}
