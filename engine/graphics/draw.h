// Display buffers, draw modes and frame drawing: the two ordering tables a frame is built in,
// the calls every screen makes around its drawing, and the two smallest drawing calls.
#pragma once

#include "engine/types.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgpu.h"

struct Video_Mode {
    i16 w, h, depth;
};

enum Draw_Mode {
    DRAW_MODE_GAME = 0,
    DRAW_MODE_MOVIE = 1,
};

// The console-style environments: part of the buffer's layout, read by no drawer.
struct DrEnv {
    u32 tag;
    u32 code[15];
};
struct DrawEnv {
    ImageRect clip;
    i16 ofs[2];
    ImageRect tw;
    u16 tpage;
    u8 dtd, dfe, isbg, r0, g0, b0;
    DrEnv dr_env;
};
struct DispEnv {
    ImageRect disp, screen;
    u8 isinter, isrgb24;
    u16 pad0;
    u16 pad1[13];
};

struct Display_Buffer {
    DrawEnv draw;
    DispEnv disp;
    u32* ot; // otsize slots
};

extern Video_Mode dr_modes[2];
extern i32 current_mode;
extern i32 screen_width, screen_height;
extern Display_Buffer db[2];
extern i32 buffer_num;
extern Display_Buffer* cdb;
extern i32 otsize;

void Set_Draw_Mode(i32 mode);
void Allocate_OT(i32 n);
void Double_Buffer();
void Draw_All(i32 vsync);
void Swap_Buffers(i32 ignored);
void Draw_Tile(PrimTile* tile, i32 ot_index, i32 x, i32 y, i32 w, i32 h, CVector* colour);
void Draw_Line(PrimLineG2* line, i32 ot_index, i32 x0, i32 y0, i32 x1, i32 y1, CVector* colour,
               CVector* colour2);
