// Emulated video memory: the texture space of 8-bit texture pages, the CLUT space of 256-byte
// rows, the three blend tables behind the pages, and the palette with everything derived from
// it (CLUT 0's shade rows, the nearest-colour cube rgb_lookup, the blend tables).
#pragma once

#include "engine/types.h"
#include "host/host.h"

#pragma pack(push, 1)
// A video-memory rectangle. In the texture space x is a byte column 0..255 and y a row of the
// whole space (page p holds rows p * 256 .. p * 256 + 255); w counts 2-byte units, h rows.
struct ImageRect {
    i16 x, y, w, h;
};
#pragma pack(pop)
static_assert(sizeof(ImageRect) == 8);

// Bits 5-6 of a texture-page word: which blend table a semi-transparent packet uses.
enum Semi_Trans_Mode {
    SEMI_TRANS_HALF = 0,
    SEMI_TRANS_ADD = 1,
    SEMI_TRANS_SUB = 2,
    SEMI_TRANS_ADD_3 = 3,
};

constexpr i32 TEXTURE_PAGES = 32;
constexpr i32 TEXTURE_PAGE_SIZE = 65536;
constexpr i32 TEXTURE_SPACE_SIZE = TEXTURE_PAGES * TEXTURE_PAGE_SIZE; // 8192 rows of 256 bytes
constexpr i32 BLEND_TABLE_SIZE = 65536;
constexpr i32 CLUT_ROWS = 1024;
constexpr i32 CLUT_SPACE_SIZE = CLUT_ROWS * 256;

// Storage behind the aligned spaces: 32 pages and three blend tables, plus 64 KB of slack so
// that a start on a 64 KB boundary always fits.
extern u8 _tpage[2359296];
extern u8 _clut[CLUT_SPACE_SIZE];
extern u8* _texturespace; // 64 KB aligned start of the texture space
extern u8* _clutspace;    // 256-byte aligned start of the CLUT space

extern u8* sub_transparency_table; // _texturespace + 0x200000
extern u8* add_transparency_table; // _texturespace + 0x210000
extern u8* hlf_transparency_table; // _texturespace + 0x220000

// The palette as last installed: the caller's 1024 bytes (blue, green, red, reserved per
// entry), and the same colours as handed to the host (red, green, blue, flags 4).
extern u8 current_palette[1024];
extern Host_Palette_Entry logicalpalette[256];

// Index (r >> 4) * 256 + (g >> 4) * 16 + (b >> 4): the palette index nearest to the cell's
// centre.
extern u8 rgb_lookup[4096];

// Fixes the aligned starts of the texture and CLUT spaces and the blend-table addresses.
void Init_Video_Memory();

void SetPalette(u8* palette);
void Generate_RGB_Lookup(u8* palette);
void Generate_Transparency_Tables(u8* palette);

// The palette index j with the smallest squared distance to (r, g, b), the lowest index
// winning ties; palette in the 4-byte blue, green, red order.
u8 Nearest_Colour(const u8* palette, i32 r, i32 g, i32 b);
