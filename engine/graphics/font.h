// Text printing: fonts made of sprites and character tables, text banks (runs of characters
// that share attributes), Print with its inline codes, and the per-frame drawing of the banks.
#pragma once

#include "engine/libs/libgpu.h"
#include "engine/types.h"

#include <cstddef>

#pragma pack(push, 1)
// One character of a font (characters 32..127): texel offset from the font's origin and size.
struct Font_Char {
    u8 x, y, width, height;
};

// Where a font's glyphs lie: the font sprite's texel origin, page and CLUT, and the extra
// advance after every character.
struct Font_Offset {
    u8 u_offset, v_offset;
    i16 tpage;
    i16 clut;
    i16 space_width;
};

// A run of characters that share position, font, colour and effects.
struct Text_Bank {
    i32 flags;    // Text_Flag bits
    i32 i_offset; // index of the first character in i_text, and of its first quad
    i32 sx, sy, sz;
    i32 dx, dy, dz;
    i32 r_rate, g_rate, b_rate; // fade step per frame (20.12)
    i32 r_val, g_val, b_val;    // current fade colour (20.12)
    i32 x_rate, y_rate, z_rate; // move step per frame (24.8)
    i32 x_val, y_val, z_val;    // current position (24.8)
    i8 font;
    i8 fade_mode; // Fade_Mode
    i16 num_chars;
    i16 fade_rate; // frames of the fade, counting down
    i16 pos_rate;  // frames of the move, counting down
    i16 justify;   // Text_Justify
    i16 ot_offset;
    CVector col;
};
#pragma pack(pop)
static_assert(sizeof(Font_Char) == 4);
static_assert(sizeof(Font_Offset) == 8);
static_assert(sizeof(Text_Bank) == 96 && offsetof(Text_Bank, font) == 80);
static_assert(offsetof(Text_Bank, col) == 92);

enum Text_Flag {
    TEXT_COLOUR = 0x01,
    TEXT_FADE = 0x02,
    TEXT_FADE_TIME = 0x04,
    TEXT_FADING = 0x08,
    TEXT_POSITION = 0x10,
    TEXT_DESTINATION = 0x20,
    TEXT_MOVE_TIME = 0x40,
    TEXT_MOVING = 0x80,
    TEXT_COPY_MOVE = 0x100,
    TEXT_3D = 0x200,
};

enum Text_Justify {
    JUSTIFY_LEFT = 0,
    JUSTIFY_RIGHT = 1,
    JUSTIFY_CENTRE = 2,
};

enum Fade_Mode {
    FADE_NONE = 0,
    FADE_IN = 1,
    FADE_SOLID = 2,
    FADE_OUT = -1, // 255 as a byte
};

constexpr i32 FONT_CHARS = 96; // characters 32..127
constexpr i32 MAX_FONTS = 10;

// One table of FONT_CHARS records per font; font_maxfonts of them are allocated.
extern Font_Char* font_tables[MAX_FONTS];
extern Font_Offset* font_offsets;
extern char* i_text;
extern Text_Bank* i_info;
extern PrimFT4* text_polys[2];
extern i32 text_offset;
extern i32 new_text;
extern i32 current_bank;
extern i32 font_maxbanks;
extern i32 font_maxchars;
extern i32 font_maxfonts;
// The numbers that %H and %V insert.
extern i32 value[10];

void Allocate_Font_Buffers(i32 maxbanks, i32 maxchars, i32 maxfonts);
void Setup_Font(const char* sprite_name, i32 font, i32 space_width);
void Duplicate_Font(i32 src_font, i32 dst_font, const char* sprite_name);

void Print_Locate(i32 x, i32 y, i32 z);
void Print_Font(i32 font);
void Print_Ink(CVector* colour);
void Print_InkRGB(u8 r, u8 g, u8 b);
// Stores and lays out text for both display buffers; returns (text_offset before << 16) |
// text_offset after.
i32 Print(i32 ot_index, const char* text);
void Print_Draw();
void Print_Reset();

void Setup_Font_Poly(PrimFT4* quad, i16 tpage, i16 clut, CVector* colour, i32 fade_mode);
void Draw_Font_Poly(PrimFT4* quad, i32 ot_index);

// Closes the current bank when it holds characters and opens the next one.
void get_text_bank();
// Read one or three numbers of a code from text[i]; return the position after them.
i32 get_value(i32* out, const char* text, i32 i);
i32 get_xyz_value(i32* out3, const char* text, i32 i);
i32 get_rgb_value(u8* out3, const char* text, i32 i);

// The metrics of character c in a font (anything outside 32..127 is taken as a space).
const Font_Char* Font_Glyph(i32 font, char c);

// The extra advance of a font; 0 for a font outside the tables.
i32 Text_Space_Width(i32 font);
// A start coordinate s at depth z as an 8.8 screen position: the screen centre plus s scaled.
i64 Text_Origin(i32 screen_size, i32 s, i32 z);
// Lays out the corners of the n quads from index first of a bank, the first at (X, Y) in 8.8
// screen pixels, each character scaled by 256 / z.
void Place_Text_Corners(PrimFT4* quads, const Text_Bank* b, i32 first, i32 n, i64 X, i64 Y, i32 z);

// Copies text to out (size bytes, always terminated) with every '%' doubled, so that text
// inserted into a string for Print (a player's name) prints as it reads. A doubled '%' is never
// cut in half. Returns the length written.
i32 Escape_Print_Text(char* out, i32 size, const char* text);
