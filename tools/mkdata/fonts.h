// Fonts of our own drawing: a 5 x 7 pixel alphabet for the characters 32..127 and a narrower
// one for tables, drawn into font atlases, and the font bank that gives each font's character
// rectangles.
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

// The rows of a menu font's glyph: the 5 x 7 alphabet standing on row 6, with the descenders
// of g, j, p, q, y and the commas on rows 7 and 8.
constexpr int FONT_ROWS = 9;

enum Font_Alphabet {
    ALPHABET_MENU,  // the 5 x 7 glyphs, for captions and titles
    ALPHABET_TABLE, // narrow glyphs, mostly four pixels wide, for tables and dialogs
};

// How a font is drawn from its alphabet.
struct Font_Style {
    Font_Alphabet alphabet;
    int scale;  // texels per glyph pixel
    bool bold;  // every stroke a texel wider, but for gaps of a single texel
    int top;    // blank rows above the glyphs
    int lead;   // blank columns before each glyph, in its advance (room for its shadow)
    int shadow; // the drop shadow's reach back toward its glyph, in texels (0: no shadow)
};

// Texels of a font atlas: the background (keyed, and black in the shadow's colours), the glyph,
// and the shadow alone: a shadow font, drawn three units right of and below its caption, shows
// both glyph and shadow texels, so that the shadow joins the glyph.
enum Font_Texel { FONT_BACKGROUND = 0, FONT_GLYPH = 1, FONT_SHADOW = 16 };

// A font atlas and its character rectangles. A glyph's width counts the column past its last
// drawn one (the quad draws width - 1 columns); a blank guard column follows every glyph.
// Glyphs are spaced by their lead and the font's space width.
struct Font_Atlas {
    int w = 0, h = 0;
    Bytes pixels;
    Font_Table table{};
};
std::string Font_Draw(const Font_Style& style, Font_Atlas* atlas);

// The font bank: 12 unread bytes, the count, then per font a 400-byte block (its size, 12 unread
// bytes and the 96 records).
Bytes Font_Bank_File(const std::vector<Font_Table>& fonts);

// Draws text with the glyphs into an 8-bit picture of width w at (x, y), scale times, in ink.
void Font_Print(Bytes& picture, int w, int h, int x, int y, int scale, const std::string& text,
                uint8_t ink);
