// Full-screen pictures: Windows bitmaps of 320 x 240 at 8 bits per pixel, stored top row first
// (negative height), so the colour table sits at byte 54 and the pixels at byte 1078.
#pragma once

#include "tools/mkdata/palette.h"

constexpr int BMP_W = 320, BMP_H = 240;
constexpr size_t BMP_PALETTE_AT = 54, BMP_PIXELS_AT = 1078;

std::string Bmp_File(const Palette& p, const Bytes& pixels, Bytes* out);
