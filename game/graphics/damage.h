// The damage indicator: a top view of the car whose six zones change picture in seven steps as
// their damage words rise.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/libs/libgpu.h"
#include "engine/types.h"

constexpr i32 DAMAGE_ZONES = 6; // TL, TR, ML, MR, BL, BR

extern Sprite sd_damage_car, sd_damage_topl, sd_damage_topr, sd_damage_midl, sd_damage_midr,
    sd_damage_botl, sd_damage_botr;
extern PrimFT4 damage_car[2], damage_topl[2], damage_topr[2], damage_midl[2], damage_midr[2],
    damage_botl[2], damage_botr[2];
// The damage value each zone's picture was last chosen for; kept from race to race.
extern i32 damage_seen[DAMAGE_ZONES];

void Init_Damage_Indicator();
// Chooses the zone pictures for the car's damage words; links nothing.
void Update_Damage_Indicator(i32 car);
// The picture step 1..7 of a damage value (7 just below the maximum, 6 at it).
i32 Damage_Step(i32 value);
// Links the outline and the six zones of the current buffer into ordering-table slot 0.
void Link_Damage_Indicator();
