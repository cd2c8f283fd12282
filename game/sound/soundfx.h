// Sound effects and commentary.
#pragma once

#include "engine/sound/sound.h"
#include "engine/types.h"
#include "game/racetype.h"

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
    VOICE_LEAD_SLOW = 12,
    VOICE_LAP_SECOND = 13,
    VOICE_LAP_THIRD = 14,
    VOICE_INTRO = 15,
    VOICE_NEARLY_WRECKED = 16,
    VOICE_BARRIER_A = 17,
    VOICE_BARRIER_B = 18,
    VOICE_FIRE_A = 19,
    VOICE_BARRIER_C = 20,
    VOICE_WRECKED = 21,
    VOICE_CARNAGE = 22,
    VOICE_BONNET_GONE = 23,
    VOICE_BOOT_GONE = 24,
    VOICE_BARRIER_D = 25,
    VOICE_LEAD_FAST = 26,
    VOICE_BARRIER_E = 27,
    VOICE_PILEUP_B = 28,
    VOICE_BIG_AIR = 29,
    VOICE_WRONG_WAY = 30,
    VOICE_LAST_LAP = 31,
    VOICE_FIRST_WHEEL_A = 32,
    VOICE_ON_ROOF = 33,
    VOICE_FIRST_WHEEL_B = 34,
    VOICE_STALLED = 35,
    VOICE_SECOND_WHEEL_A = 36,
    VOICE_PIT_IN = 37,
    VOICE_FIRE_B = 38,
    VOICE_PILEUP_A = 39,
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

// Where the sound of one channel comes from and how loud and high it may be. Page i belongs to
// channel i: page 0 the player's engine, 2 and 3 the positional effects; the voice (1) has none.
struct FXPage {
    SampleDesc* bank; // the bank of the sound on the channel; null: the page is inactive
    i32 x, y, z;      // world position of a fixed source
    i32 car;          // car whose position the sound follows, -1 the fixed position
    i32 flags;        // FX_DOPPLER, FX_PAN
    i32 channel;
    i32 pitch;  // 4.12 of the sample's rate
    i32 volume; // full volume 0..4095
    u32 start;  // the channel's start count when the page took it
};
enum { FX_DOPPLER = 1, FX_PAN = 2 };

constexpr i32 ENGINE_PAGE_VOLUME = 1600;
constexpr i32 ENGINE_IDLE_PITCH = 3096;
constexpr u32 INAUDIBLE = 0xFFFFFFFF;

extern FXPage fx_pages[NUM_SOUND_CHANNELS];
extern u32 audible_distance[MAX_CARS]; // squared horizontal distance from the camera
extern i32 allocfx[MAX_CARS];          // cars roughly ordered by distance, the player's first
extern i32 old_lap;                    // last lap count remarked
// Remarks made once a race: wrecked, nearly wrecked, bonnet, boot, fire, falling apart; and the
// pit entry, re-armed outside the pit lane.
extern i32 fx_1, fx_2, fx_3, fx_4, fx, fx_22, fx_11;
// Ticks before a remark may come again: wrong way, big air, on the roof, stalled, carnage,
// pile-up.
extern i32 fx_21, fx_9, fx_17, fx_10, fx_15, fx_8;

i32 Amplitude(FXPage* page);
i32 DopplerFrequency(FXPage* page, i32* listener_velocity);
i32 EngineFrequency(FXPage* page);
void Clear_SoundFx();
