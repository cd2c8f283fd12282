// Text banks and printing. So far: the per-font character tables that the font bank fills.
#pragma once

#include "engine/types.h"

#pragma pack(push, 1)
// One character of a font (characters 32..127): texel offset from the font's origin and size.
struct Font_Char {
    u8 x, y, width, height;
};
#pragma pack(pop)
static_assert(sizeof(Font_Char) == 4);

constexpr i32 FONT_CHARS = 96;
constexpr i32 MAX_FONTS = 10;

// One table of FONT_CHARS records per font; font_maxfonts of them are allocated.
extern Font_Char* font_tables[MAX_FONTS];
extern i32 font_maxfonts;
