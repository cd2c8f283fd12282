#include "engine/libs/gfx.h"
#include "engine/libs/libgpu.h"
#include "engine/libs/libgpua.h"
#include "engine/system/system.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

u8 _tpage[2359296];
alignas(256) u8 _clut[CLUT_SPACE_SIZE];

static u8* align_up(u8* p, uintptr_t to) {
    return (u8*)(((uintptr_t)p + to - 1) & ~(to - 1));
}

u8* _texturespace = nullptr;
u8* _clutspace = nullptr;
u8* sub_transparency_table = nullptr;
u8* add_transparency_table = nullptr;
u8* hlf_transparency_table = nullptr;

u8 current_palette[1024];
Host_Palette_Entry logicalpalette[256];
u8 rgb_lookup[4096];

// The blend tables sit behind the 32 pages, each on its own 64 KB boundary; the rasteriser
// picks them by blend mode (the add table serves modes 1 and 3).
static void set_blend_tables() {
    sub_transparency_table = _texturespace + 0x200000;
    add_transparency_table = _texturespace + 0x210000;
    hlf_transparency_table = _texturespace + 0x220000;
    blend_tables[SEMI_TRANS_HALF] = hlf_transparency_table;
    blend_tables[SEMI_TRANS_ADD] = add_transparency_table;
    blend_tables[SEMI_TRANS_SUB] = sub_transparency_table;
    blend_tables[SEMI_TRANS_ADD_3] = add_transparency_table;
}

void Init_Video_Memory() {
    _texturespace = align_up(_tpage, TEXTURE_PAGE_SIZE);
    _clutspace = align_up(_clut, 256);
    set_blend_tables();
}

// The spaces are usable from program start (tools and tests draw without the shell);
// Init_Application sets the same starts again.
[[maybe_unused]] static const i32 video_memory_ready = (Init_Video_Memory(), 1);

// The palette split into channels, so that one target is compared with all 256 colours in a
// loop the compiler can vectorise.
struct Palette_Channels {
    i32 r[256], g[256], b[256];
};

static void split_palette(const u8* palette, Palette_Channels* c) {
    for (i32 j = 0; j < 256; j++) {
        c->b[j] = palette[j * 4 + 0];
        c->g[j] = palette[j * 4 + 1];
        c->r[j] = palette[j * 4 + 2];
    }
}

static u8 nearest(const Palette_Channels* c, i32 r, i32 g, i32 b) {
    i32 d[256];
    i32 best = INT32_MAX;
    for (i32 j = 0; j < 256; j++) {
        i32 dr = c->r[j] - r, dg = c->g[j] - g, db = c->b[j] - b;
        d[j] = dr * dr + dg * dg + db * db;
        best = d[j] < best ? d[j] : best;
    }
    i32 j = 0;
    while (d[j] != best)
        j++;
    return (u8)j;
}

u8 Nearest_Colour(const u8* palette, i32 r, i32 g, i32 b) {
    Palette_Channels c;
    split_palette(palette, &c);
    return nearest(&c, r, g, b);
}

void Generate_RGB_Lookup(u8* palette) {
    Palette_Channels c;
    split_palette(palette, &c);
    for (i32 r = 8; r < 256; r += 16)
        for (i32 g = 8; g < 256; g += 16)
            for (i32 b = 8; b < 256; b += 16)
                rgb_lookup[(r >> 4) * 256 + (g >> 4) * 16 + (b >> 4)] = nearest(&c, r, g, b);
}

void Generate_Transparency_Tables(u8* palette) {
    Generate_RGB_Lookup(palette);
    set_blend_tables();
    for (i32 i = 0; i < 256; i++) {
        i32 ri = palette[i * 4 + 2], gi = palette[i * 4 + 1], bi = palette[i * 4 + 0];
        u8* add = add_transparency_table + i * 256;
        u8* sub = sub_transparency_table + i * 256;
        u8* hlf = hlf_transparency_table + i * 256;
        for (i32 j = 0; j < 256; j++) {
            i32 rj = palette[j * 4 + 2], gj = palette[j * 4 + 1], bj = palette[j * 4 + 0];
            i32 ar = ri + rj, ag = gi + gj, ab = bi + bj;
            hlf[j] = rgb_lookup[(ar >> 5) * 256 + (ag >> 5) * 16 + (ab >> 5)];
            ar = ar > 255 ? 255 : ar;
            ag = ag > 255 ? 255 : ag;
            ab = ab > 255 ? 255 : ab;
            add[j] = rgb_lookup[(ar >> 4) * 256 + (ag >> 4) * 16 + (ab >> 4)];
            i32 sr = ri - rj, sg = gi - gj, sb = bi - bj;
            sr = sr < 0 ? 0 : sr;
            sg = sg < 0 ? 0 : sg;
            sb = sb < 0 ? 0 : sb;
            sub[j] = rgb_lookup[(sr >> 4) * 256 + (sg >> 4) * 16 + (sb >> 4)];
        }
    }
}

void SetPalette(u8* palette) {
    std::memcpy(current_palette, palette, sizeof current_palette);
    for (i32 i = 0; i < 256; i++)
        logicalpalette[i] = {palette[i * 4 + 2], palette[i * 4 + 1], palette[i * 4 + 0], 4};

    // CLUT 0: shade s scales every colour by s / 8 (unclamped) and takes the nearest colour.
    Palette_Channels c;
    split_palette(palette, &c);
    for (i32 s = 0; s < 16; s++) {
        u8* row = _clutspace + s * 256;
        for (i32 i = 0; i < 256; i++)
            row[i] = nearest(&c, (c.r[i] * s) >> 3, (c.g[i] * s) >> 3, (c.b[i] * s) >> 3);
    }

    Generate_Transparency_Tables(palette);

    i32 ok;
    if (!lpDDPalette) {
        ok = Host_Palette_Create(logicalpalette);
        std::printf("Creating Palette\n");
        if (ok) lpDDPalette = 1;
    } else {
        ok = Host_Palette_Set_Entries(0, 256, logicalpalette);
        std::printf("Modifying Palette\n");
    }
    // The host attaches the palette to the primary surface when it creates it.
    if (ok) SetDispMask(0);
}
