/*
 * Sets the video mode and runs a frame through two display buffers, each with its own ordering
 * table. Allocate_OT must come first, then Double_Buffer each frame, which picks and clears the
 * table that Draw_Tile and Draw_Line link into; until then cdb is null. Draw_All submits that
 * table from its last entry, so higher indices are drawn first.
 */
#include "engine/graphics/draw.h"
#include "engine/system/debug.h"
#include "engine/system/mem.h"
#include "engine/system/system.h"

Video_Mode dr_modes[2] = {
    {(i16)(320 * SCREEN_SCALE), (i16)(240 * SCREEN_SCALE), 8},
    {640, 480, 16},
};
i32 current_mode = -1;
i32 screen_width = 320, screen_height = 240;
Display_Buffer db[2] = {};
i32 buffer_num = 0;
Display_Buffer* cdb = nullptr;
i32 otsize = 0;

void Set_Draw_Mode(i32 mode) {
    if (mode == current_mode) return;
    const Video_Mode& m = dr_modes[mode];
    SetVideoMode(m.w, m.h, m.depth);
    screen_width = m.w;
    screen_height = m.h;
    current_mode = mode;
}

void Allocate_OT(i32 n) {
    otsize = n;
    for (Display_Buffer& b : db) {
        b.ot = (u32*)TRX_malloc(4 * n);
        if (!b.ot) System_Error("Allocate_OT", "Out of heap space", __FILE__, __LINE__);
    }
}

void Double_Buffer() {
    buffer_num ^= 1;
    cdb = &db[buffer_num];
    ClearOTagR(cdb->ot, otsize);
}

void Draw_All(i32 vsync) {
    // 0 skips the wait, 1 becomes VSync(0), and 2 or more is passed on as it is.
    if (vsync) VSync(vsync >= 2 ? vsync : 0);
    PutDrawEnv(); // the image rasterised by the previous call
    PutDispEnv();
    DrawOTag(&cdb->ot[otsize - 1]);
}

void Swap_Buffers(i32) {
    VSync(0);
    PutDrawEnv();
    PutDispEnv();
}

// The palette index of a colour whose components are 4-bit values.
static u8 colour_index(const CVector* c) {
    // Components 1, 2, 3 look up entry 256 + 32 + 3 = 291; the masks keep the index below 4096, so
    // 16 wraps to 0.
    return rgb_lookup[(c->r & 15) * 256 + (c->g & 15) * 16 + (c->b & 15)];
}

void Draw_Tile(PrimTile* tile, i32 ot_index, i32 x, i32 y, i32 w, i32 h, CVector* colour) {
    tile->code = PRIM_TILE;
    tile->x0 = (i16)x;
    tile->y0 = (i16)y;
    tile->w = (i16)w;
    tile->h = (i16)h;
    tile->r0 = colour_index(colour);
    Link_Prim(cdb->ot, otsize, ot_index, tile);
}

void Draw_Line(PrimLineG2* line, i32 ot_index, i32 x0, i32 y0, i32 x1, i32 y1, CVector* colour,
               CVector*) {
    line->code = PRIM_LINE_G2;
    line->x0 = (i16)x0;
    line->y0 = (i16)y0;
    line->x1 = (i16)x1;
    line->y1 = (i16)y1;
    // r0 carries a palette index, not a red level; the second colour is ignored.
    line->r0 = colour_index(colour);
    Link_Prim(cdb->ot, otsize, ot_index, line);
}
