// The effects-volume page: held left and right step the volume, heard at once; cross stores
// it, triangle puts back the stored one.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/types.h"

constexpr i32 VOLUME_STEP = 409;
constexpr i32 VOLUME_MAX = 4090; // ten steps
constexpr i32 VOLUME_NOTCHES = 10;

// The volume being set, 0..4090.
extern i32 working_volume;
// The notches and their shadows: the first working_volume / 409 on the page, the others at
// x -1000.
extern Sprite volume_notches[VOLUME_NOTCHES];
extern Sprite volume_notch_shadows[VOLUME_NOTCHES];

// The page; 0.
i32 Select_AudioVol();
// Plays the working volume and shows it as notches.
void Show_Volume_Notches();
