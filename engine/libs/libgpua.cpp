#include "engine/libs/libgpua.h"
#include "engine/libs/gfx.h"
#include "engine/libs/plot.h"

#include <cstring>

i32 dth_clip = 0;
i32 dth_clut = 0;
i32 dth_tpage = 0;
i32 dth_shade = 0;
i32 dth_y1 = 0, dth_y2 = 0;
i32 dth_x1 = 0, dth_x2 = 0;
i32 dth_delta1 = 0, dth_delta2 = 0;
i32 dth_u1 = 0, dth_v1 = 0;
i32 dth_udelta1 = 0, dth_vdelta1 = 0;
i32 dth_udelta2 = 0, dth_vdelta2 = 0;
u8* dth_pagebase = nullptr;
u8* dth_clutrow = nullptr;
u8* dth_blend = nullptr;
u8* blend_tables[4] = {};

// Edge values step in 32-bit wrapping arithmetic, as the machine registers did.
static i32 wrap_add(i32 a, i32 b) {
    return (i32)((u32)a + (u32)b);
}
static i32 wrap_madd(i32 a, i32 step, i32 rows) {
    return (i32)((u32)a + (u32)step * (u32)rows);
}

template <bool Textured> static void advance_rows(i32 rows) {
    dth_x1 = wrap_madd(dth_x1, dth_delta1, rows);
    dth_x2 = wrap_madd(dth_x2, dth_delta2, rows);
    if (Textured) {
        dth_u1 = wrap_madd(dth_u1, dth_udelta2, rows);
        dth_v1 = wrap_madd(dth_v1, dth_vdelta2, rows);
    }
}

// The row loop all five fillers share. Span(out, n, u, v) fills n pixels from out, with u and v
// the 8.8 texture position of the first one. Spans are cut to the row on both sides for every
// packet: with the clip flag set that is the clipping rule, and without it an edge that rounds
// past the screen still never writes outside its row.
template <bool Textured, typename Span> static void fill_rows(Span span) {
    if (dth_y2 <= 0) {
        advance_rows<Textured>(dth_y2 - dth_y1);
        dth_y1 = dth_y2;
        return;
    }
    if (dth_y2 > poly_clipy) dth_y2 = poly_clipy;
    if (dth_y1 >= poly_clipy) return;
    if (dth_y1 < 0) {
        advance_rows<Textured>(-dth_y1);
        dth_y1 = 0;
    }
    u8* row = _screenbuffer + dth_y1 * SCREEN_WIDTH;
    for (; dth_y1 < dth_y2; dth_y1++, row += SCREEN_WIDTH) {
        i32 left = dth_x1 >> 8, right = dth_x2 >> 8;
        if (right > poly_clipx) right = poly_clipx;
        u32 u = (u32)dth_u1, v = (u32)dth_v1;
        if (left < 0) {
            if (Textured) {
                u += (u32)dth_udelta1 * (u32)-left;
                v += (u32)dth_vdelta1 * (u32)-left;
            }
            left = 0;
        }
        if (left < right) span(row + left, right - left, u, v);
        dth_x1 = wrap_add(dth_x1, dth_delta1);
        dth_x2 = wrap_add(dth_x2, dth_delta2);
        if (Textured) {
            dth_u1 = wrap_add(dth_u1, dth_udelta2);
            dth_v1 = wrap_add(dth_v1, dth_vdelta2);
        }
    }
}

void draw_half() {
    u8 colour = (u8)dth_shade;
    fill_rows<false>([colour](u8* out, i32 n, u32, u32) { std::memset(out, colour, n); });
}

void draw_half_trans() {
    dth_blend = blend_tables[(dth_tpage >> 5) & 3];
    const u8* column = dth_blend + (u8)dth_shade; // blend[pixel * 256 + shade]
    fill_rows<false>([column](u8* out, i32 n, u32, u32) {
        for (i32 i = 0; i < n; i++)
            out[i] = column[out[i] << 8];
    });
}

static void start_texture() {
    dth_pagebase = _texturespace + (dth_tpage & 31) * TEXTURE_PAGE_SIZE;
    dth_clutrow = _clutspace + (dth_clut * 16 + dth_shade) * 256;
}

// The texel at 8.8 position (u, v); both coordinates wrap inside the 256 x 256 page.
static inline u8 texel(const u8* page, u32 u, u32 v) {
    return page[(v & 0xFF00) | ((u >> 8) & 0xFF)];
}

void draw_text_half() {
    start_texture();
    const u8* page = dth_pagebase;
    const u8* clut = dth_clutrow;
    u32 du = (u32)dth_udelta1, dv = (u32)dth_vdelta1;
    fill_rows<true>([=](u8* out, i32 n, u32 u, u32 v) {
        for (i32 i = 0; i < n; i++, u += du, v += dv)
            out[i] = clut[texel(page, u, v)];
    });
}

void draw_text_halft() {
    start_texture();
    const u8* page = dth_pagebase;
    const u8* clut = dth_clutrow;
    u32 du = (u32)dth_udelta1, dv = (u32)dth_vdelta1;
    fill_rows<true>([=](u8* out, i32 n, u32 u, u32 v) {
        for (i32 i = 0; i < n; i++, u += du, v += dv) {
            u8 t = texel(page, u, v);
            if (t & 0x0F) out[i] = clut[t];
        }
    });
}

void draw_text_half_trans() {
    start_texture();
    dth_blend = blend_tables[(dth_tpage >> 5) & 3];
    const u8* page = dth_pagebase;
    const u8* clut = dth_clutrow;
    const u8* blend = dth_blend;
    u32 du = (u32)dth_udelta1, dv = (u32)dth_vdelta1;
    fill_rows<true>([=](u8* out, i32 n, u32 u, u32 v) {
        for (i32 i = 0; i < n; i++, u += du, v += dv)
            out[i] = blend[(out[i] << 8) | clut[texel(page, u, v)]];
    });
}
