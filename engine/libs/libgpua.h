// The span fillers and the rasteriser state they share with the triangle set-up routines.
// Edge positions and texture coordinates are fixed point with 8 fractional bits.
#pragma once

#include "engine/types.h"

extern i32 dth_clip;                 // nonzero: some vertex lies left of 0 or right of poly_clipx
extern i32 dth_clut;                 // CLUT id of the current textured packet
extern i32 dth_tpage;                // texture-page word of the most recent textured packet
extern i32 dth_shade;                // flat: the palette index; textured: the shade row 0..15
extern i32 dth_y1, dth_y2;           // first row and end row (exclusive) of the half
extern i32 dth_x1, dth_x2;           // 24.8 x of the left and right edge
extern i32 dth_delta1, dth_delta2;   // 24.8 change of dth_x1, dth_x2 per row
extern i32 dth_u1, dth_v1;           // 24.8 u and v at the left edge
extern i32 dth_udelta1, dth_vdelta1; // 8.8 change of u and v per pixel
extern i32 dth_udelta2, dth_vdelta2; // 24.8 change of dth_u1, dth_v1 per row
extern u8* dth_pagebase;             // start of the current texture page
extern u8* dth_clutrow;              // start of the current CLUT row
extern u8* dth_blend;                // current blend table
extern u8* blend_tables[4];          // by blend mode: half, add, subtract, add

void draw_half();
void draw_half_trans();
void draw_text_half();
void draw_text_halft();
void draw_text_half_trans();
