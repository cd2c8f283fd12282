// Sound effects and commentary.
#pragma once

#include "engine/sound/sound.h"
#include "engine/types.h"

// Samples of the game's sound bank.
enum Sound_Sample {
    SFX_ENGINE = 0,
    SFX_CAR_CRASH = 1,
    SFX_BODY_CRASH = 3,
    SFX_FLY_IN = 6,
    SFX_SKID = 7,
    VOICE_GO = 8,
    VOICE_ONE = 9,
    VOICE_TWO = 10,
    VOICE_THREE = 11,
    VOICE_INTRO = 15,
    VOICE_BARRIER_A = 17,
    VOICE_BARRIER_B = 18,
    VOICE_BARRIER_C = 20,
    VOICE_BARRIER_D = 25,
    VOICE_BARRIER_E = 27,
    VOICE_FIRST_WHEEL_A = 32,
    VOICE_FIRST_WHEEL_B = 34,
    VOICE_SECOND_WHEEL_A = 36,
    VOICE_SECOND_WHEEL_B = 40,
    SFX_CLICK = 41, // menu click, slider step
    SFX_SLAB = 42,  // a page turning in
    SFX_BUZZ = 43,  // a refusal, a dialog opening
    SFX_BEEP = 44,  // a choice
};

// The 64 sample descriptors of the game's bank, as loaded.
extern SampleDesc sample_bank[MAX_SOUND_SAMPLES];
extern i32 commentating;     // ticks the voice channel stays reserved; 0 free
extern i32 fx_7;             // rest of the barrier remarks
extern i32 fx_18;            // rest of the skid sound
extern i32 total_collisions; // car-to-car impacts since the commentary last looked

void Load_Game_Vags();
// Makes the bank of length bytes at the start of level_data_buffer the game's bank.
void Take_Game_Vags(i32 length);
void InitialiseSound();
void Player_Commentary();
void CtrlSoundFX();
// Starts a one-shot at a world position (x, y, z).
void Allocate_Sound_Effect(i32 sample, i32 volume, i32* position);
