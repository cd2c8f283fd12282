// Car paint and damage textures: every car's own CLUTs and door textures on the shared car
// models, panel textures swapped by damage stage, detached parts in the car's paint and the
// highlight of a repair zone. Every change is made in the packets of both primitive buffers.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/types.h"
#include "game/racetype.h"

struct Object;

// Each car's racing number; car 18 (number 88) carries the models' own textures.
extern const u8 car_lookup[MAX_CARS];
constexpr i32 UNPAINTED_CAR = 18;

// Paint kinds: the index into Car_Paint::clut.
enum {
    PAINT_B,
    PAINT_A,
    PAINT_D,
    PAINT_C,
    PAINT_E,
    PAINT_SMCL_B,
    PAINT_SMCL_A,
    PAINT_DOOR,
    PAINT_KINDS
};

#pragma pack(push, 1)
// One damage stage of a panel: where its texture lies (and for the bonnet and boot bays the
// CLUT of their stage-3 picture).
struct Panel_Stage {
    i16 tpage;
    u8 u, v;
    i16 clut;
};
#pragma pack(pop)

struct Car_Paint {
    u16 clut[PAINT_KINDS];
    Sprite door[3]; // door textures by damage stage
};

constexpr i32 PANEL_ZONES = 11;
constexpr i32 DOOR_STAGES = 3;
enum { ZONE_DOOR_1 = 2, ZONE_DOOR_0 = 6, ZONE_BONNET = 8, ZONE_BOOT = 10 };

struct Car_Hold {
    Sprite scratch[5];
    Car_Paint paint[MAX_CARS];
    Panel_Stage frnt[5], frwn[5], bkwn[5], bump[5], bon[4], roof[3], boot[4];
};

extern Car_Hold hold;
// The texture stage that each object slot's two doors show.
extern u8 door_stage[MAX_CARS][2];

// Stages of a zone's panel table (the doors have three).
i32 Panel_Stages(i32 zone);

void Init_Car_Cluts();
// level 0: the high model (object 0), 1: the mid model (object 1), other: the low model.
void Change_Clut(i32 slot, i32 car, i32 level);
void Init_Car_Doors();
// level 0 the high model, other values the mid model; door 0 or 1; stage 0..2.
void Change_Door(i32 slot, i32 car, i32 level, i32 door, i32 stage);
void TextureDentHiCar(i32 car, i32 zone, i32 old_stage, i32 new_stage);
void TextureDentMidCar(i32 car, i32 zone, i32 old_stage, i32 new_stage);
// Paints the detached bonnet or boot-lid object `index` in the car's colour.
void Change_Bonnet_Clut(i32 car, i32 index);
void Change_Boot_Clut(i32 car, i32 index);
// Sets the shade of the faces of area 0..9 of the car's first model (128 is normal).
void Highlight_Area(i32 car, i32 area, i32 value);
