// Palettes and CLUTs. Every colour lies on the centres of the 4-bit colour cells (8, 24, ...,
// 248) and no colour repeats, so the engine's nearest-colour tables and blends are exact.
#pragma once

#include "tools/mkdata/writers.h"

struct Rgb {
    uint8_t r, g, b;
};

struct Palette {
    Rgb colour[256];
};

// The generator's palette: index 0 black (8, 8, 8), 1..15 the grey ramp, the colours the
// engine asks for by value (loading bar, card blocks, table rules), then a colour cube.
Palette Palette_Standard();
// The palette file or BMP colour table: 256 entries blue, green, red, 0.
Bytes Palette_File(const Palette& p);
// The index nearest to (r, g, b), lowest on ties; with unkeyed set, only indices whose low
// nibble is not 0 (those texels stay visible in keyed drawing through an identity CLUT).
int Palette_Nearest(const Palette& p, int r, int g, int b, bool unkeyed = false);

constexpr int MK_CLUT_SHADES = 16;
constexpr int MK_CLUT_IDS = 64;

// One CLUT id: row 8 maps texel values to palette indices; the 16 shade rows follow the
// engine's rule, shade s of a colour being the index nearest to (colour x s) >> 3.
struct Clut {
    uint8_t row[MK_CLUT_SHADES][256];
};
Clut Clut_From_Row8(const Palette& p, const uint8_t row8[256]);
Clut Clut_Identity(const Palette& p);
// The CLUT-space image of consecutive ids from 0.
Bytes Clut_File(const std::vector<Clut>& cluts);
