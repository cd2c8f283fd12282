// Sprites: named rectangles of texels described by a sprite-info file, and the screen quads and
// sprite records built from them.
#pragma once

#include "engine/libs/libgpu.h"
#include "engine/types.h"

#include <cstddef>

#pragma pack(push, 1)
// One record of a sprite-info file (the file is an i32 count followed by the records).
struct Sprite_Info {
    i16 tx;        // texel column within the page, 0..255
    i16 ty;        // texel row in the column of stacked pages: page ty / 256, row ty & 255
    i16 tw, th;    // size in texels
    i16 cx;        // copied to the Sprite
    i16 cy;        // the CLUT id
    i16 bit_depth; // not used
    char name[10]; // zero-terminated
};

// A screen sprite: the caller fills x .. shading, the set-up the rest.
struct Sprite {
    i16 x, y;       // top-left corner in 320x240 design space
    CVector colour; // r, g, b of the quad (r is the shade; 128 normal)
    char transparency_on;
    char transparency_type; // Semi_Trans_Mode, put into bits 5-6 of the page word
    char shading;           // ORed into the quad's code
    char bit_depth;         // always 0
    i16 tpage;
    i16 clut;
    u8 tw, th;
    u8 u, v;
    i16 cx, cy;
};
#pragma pack(pop)

static_assert(sizeof(Sprite_Info) == 24 && offsetof(Sprite_Info, name) == 14);
static_assert(offsetof(Sprite_Info, cy) == 10 && offsetof(Sprite_Info, bit_depth) == 12);
static_assert(sizeof(Sprite) == 24 && offsetof(Sprite, tpage) == 12);
static_assert(offsetof(Sprite, tw) == 16 && offsetof(Sprite, u) == 18);
static_assert(offsetof(Sprite, cx) == 20 && offsetof(Sprite, cy) == 22);

// The published sprite-info table: its first record and its count.
extern Sprite_Info* g_sprite_info;
extern i32 num_spies;

// Publishes a loaded sprite-info file of length bytes. The count, every name and every
// rectangle are checked against the file and the texture space first; a bad file is fatal,
// naming file_name and the fault. The buffer must stay in memory while it is published.
void Load_Sprite_Info(i32* buffer, i32 length, const char* file_name);

// The first record, in file order, with exactly this name; null if there is none.
Sprite_Info* Search_For_Sprite(const char* name);

// Fill spr (and quad, when not null) from the named sprite; a missing name gives a 10 x 10
// placeholder at the screen origin. Setup_Sprite makes a plain textured quad, Setup_Sprite_T
// a keyed one (texels with low nibble 0 are not drawn).
void Setup_Sprite(PrimFT4* quad, const char* name, Sprite* spr);
void Setup_Sprite_T(PrimFT4* quad, const char* name, Sprite* spr);
void Init_Sprite(PrimFT4* quad, const char* name, Sprite* spr);

// Shows the w x h texels at (du, dv) inside the sprite, resizing the quad from its top-left.
void Modify_Sprite(PrimFT4* quad, Sprite* spr, i32 du, i32 dv, i32 w, i32 h);
