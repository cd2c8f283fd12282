// Animated scenery: the cowboy head and cigar of level 1, the rollercoaster of level 4, and the
// texel and colour-table animations that copy the current frame of a sprite list over its base.
#pragma once

#include "engine/graphics/object.h"
#include "engine/graphics/sprite.h"
#include "engine/types.h"

constexpr i32 COASTER_CARS = 12;
constexpr i32 COASTER_PATH = 26;
constexpr i32 MAX_ANIMATION_FRAMES = 16;

struct Coaster_Car {
    Vector position;
    Vector from, to;
    SVector angles; // pitch, heading, 0
    i32 point;      // index of from in the path
    i32 step;       // 0..6
    i32 fraction;   // step x 682
    i32 moving;
    i32 delay;
};

// One animation: its base sprite, its frames and the ticks between two frames.
struct Animation {
    const char* base;
    const char* frames[MAX_ANIMATION_FRAMES];
    i32 period;
    bool clut; // copies the frame's colour table, not its texels
};

// The animations of a level in the order they are applied, and their count.
const Animation* Level_Animations(i32 level, i32* count);

constexpr i32 MAX_LEVEL_ANIMATIONS = 11;
// Per animation of the current level: base, frames and the closing null; its counter.
extern Sprite_Info* animation_lists[MAX_LEVEL_ANIMATIONS][MAX_ANIMATION_FRAMES + 2];
// Frame counters by level and animation; they keep their values from one race to the next.
extern i32 animation_counters[12][MAX_LEVEL_ANIMATIONS];

extern Object head_object, cigar_object;
extern Vector cowpoke_position, cigar_position;
extern SVector cowpoke_angles, cigar_angles;
extern Object coaster_car_object[COASTER_CARS];
extern Coaster_Car roller[COASTER_CARS];
extern const Vector track_position[COASTER_PATH];

void Init_Cowpoke();
void Init_Rollercoaster();
void Init_CLUT_Animation();
void Init_Texture_Animation();
void Update_Other_Objects();
void Draw_Other_Objects();
void Draw_Dynamic_Objects(Object* obj, SVector* angles, Vector* position);
void Texture_Animation(Sprite_Info** list, i32* counter);
void CLUT_Animation(Sprite_Info** list, i32* counter);
