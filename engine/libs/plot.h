// The software rasteriser: the screen buffer, the packet drawers named in _primfuncs and the
// triangle set-up routines that feed the span fillers.
#pragma once

#include "engine/types.h"

// One palette index per pixel, rows packed: pixel (x, y) is byte y * SCREEN_WIDTH + x.
extern u8 _screenbuffer[SCREEN_WIDTH * SCREEN_HEIGHT];

// The clip width and height: spans and fills stay inside 0 <= x < poly_clipx,
// 0 <= y < poly_clipy.
extern i32 poly_clipx, poly_clipy;

// One triangle for the set-up routines: screen pixels, then texels (draw_tri reads only x, y).
struct TriSetup {
    i32 x0, y0, x1, y1, x2, y2;
    i32 u0, v0, u1, v1, u2, v2;
};

typedef void (*Span_Filler)();

void draw_tri(TriSetup* t, Span_Filler filler);
void draw_text_tri(TriSetup* t, Span_Filler filler);

void null_routine(void* packet);
void poly_f3(void* packet);
void poly_f4(void* packet);
void poly_f4_trans(void* packet);
void poly_g3(void* packet);
void poly_g4(void* packet);
void poly_g4_trans(void* packet);
void poly_ft3(void* packet);
void poly_ft3t(void* packet);
void poly_ft4(void* packet);
void poly_ft4t(void* packet);
void poly_ft4_trans(void* packet);
void poly_gt3(void* packet);
void poly_gt4(void* packet);
void poly_tile(void* packet);
void line_f2(void* packet);
