// Fonts of our own drawing: a 5 x 7 pixel alphabet for the characters 32..127, drawn into font
// atlases at a scale, and the font bank that gives each font's character rectangles.
#pragma once

#include "tools/mkdata/writers.h"

#include <array>

constexpr int FONT_FIRST_CHAR = 32;
constexpr int FONT_CHAR_COUNT = 96;
constexpr int GLYPH_W = 5, GLYPH_H = 7;

struct Font_Char_Record {
    uint8_t x, y, width, height;
};
using Font_Table = std::array<Font_Char_Record, FONT_CHAR_COUNT>;

// Row r (0 top) of character c's glyph, bit 4 the leftmost pixel.
uint8_t Glyph_Row(int c, int r);

// A font atlas: texel 0 background (keyed), 1 glyph. Each glyph is scale times its pixels,
// bold widens every stroke by one texel; the glyph's width counts one spacing column.
struct Font_Atlas {
    int w = 0, h = 0;
    Bytes pixels;
    Font_Table table{};
};
std::string Font_Draw(int scale, bool bold, Font_Atlas* atlas);

// The font bank: 12 unread bytes, the count, then per font a 400-byte block (its size, 12 unread
// bytes and the 96 records).
Bytes Font_Bank_File(const std::vector<Font_Table>& fonts);

// Draws text with the glyphs into an 8-bit picture of width w at (x, y), scale times, in ink.
void Font_Print(Bytes& picture, int w, int h, int x, int y, int scale, const std::string& text,
                uint8_t ink);
