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
    // The edges step in locals (the span writes could alias the globals for the compiler)
    // and are stored back at the end row.
    u32 x1 = (u32)dth_x1, x2 = (u32)dth_x2, u1 = (u32)dth_u1, v1 = (u32)dth_v1;
    const u32 d1 = (u32)dth_delta1, d2 = (u32)dth_delta2;
    const u32 ud1 = (u32)dth_udelta1, vd1 = (u32)dth_vdelta1;
    const u32 ud2 = (u32)dth_udelta2, vd2 = (u32)dth_vdelta2;
    const i32 clipx = poly_clipx, y2 = dth_y2;
    u8* row = _screenbuffer + dth_y1 * SCREEN_WIDTH;
    for (i32 y = dth_y1; y < y2; y++, row += SCREEN_WIDTH) {
        i32 left = (i32)x1 >> 8, right = (i32)x2 >> 8;
        if (right > clipx) right = clipx;
        u32 u = u1, v = v1;
        if (left < 0) {
            if (Textured) {
                u += ud1 * (u32)-left;
                v += vd1 * (u32)-left;
            }
            left = 0;
        }
        if (left < right) span(row + left, right - left, u, v);
        x1 += d1;
        x2 += d2;
        if (Textured) {
            u1 += ud2;
            v1 += vd2;
        }
    }
    dth_x1 = (i32)x1;
    dth_x2 = (i32)x2;
    if (Textured) {
        dth_u1 = (i32)u1;
        dth_v1 = (i32)v1;
    }
    dth_y1 = y2;
}

// Fills n bytes. Short spans take stores of 16, 8, 4 or 1 bytes, the last store of a size
// overlapping the one before, since a library call costs more than such a fill; long spans
// go to memset, which uses the widest stores the machine has.
static inline void fill_span(u8* out, i32 n, u8 colour) {
    typedef u8 Block __attribute__((vector_size(16)));
    Block block;
    for (int i = 0; i < 16; i++)
        block[i] = colour;
    if (n > 64) {
        std::memset(out, colour, n);
    } else if (n >= 16) {
        for (i32 i = 0; i + 16 <= n; i += 16)
            std::memcpy(out + i, &block, 16);
        std::memcpy(out + n - 16, &block, 16);
    } else if (n >= 8) {
        std::memcpy(out, &block, 8);
        std::memcpy(out + n - 8, &block, 8);
    } else if (n >= 4) {
        std::memcpy(out, &block, 4);
        std::memcpy(out + n - 4, &block, 4);
    } else {
        for (i32 i = 0; i < n; i++)
            out[i] = colour;
    }
}

void draw_half() {
    u8 colour = (u8)dth_shade;
    fill_rows<false>([colour](u8* out, i32 n, u32, u32) { fill_span(out, n, colour); });
}

void draw_half_trans() {
    dth_blend = blend_tables[(dth_tpage >> 5) & 3];
    const u8* column = dth_blend + (u8)dth_shade; // blend[pixel * 256 + shade]
    fill_rows<false>([column](u8* out, i32 n, u32, u32) {
        for (i32 i = 0; i < n; i++)
            out[i] = column[out[i] << 8];
    });
}

// The CLUT id is masked to the CLUT space, so that no id in a packet reads past it.
static void start_texture() {
    dth_pagebase = _texturespace + (dth_tpage & 31) * TEXTURE_PAGE_SIZE;
    dth_clutrow = _clutspace + ((dth_clut & (CLUT_ROWS / 16 - 1)) * 16 + dth_shade) * 256;
}

// The texel at 8.8 position (u, v); both coordinates wrap inside the 256 x 256 page.
static inline u8 texel(const u8* page, u32 u, u32 v) {
    return page[(v & 0xFF00) | ((u >> 8) & 0xFF)];
}

// Walks the texture along each span; pixel(out, texel) writes one screen pixel.
template <typename Pixel> static void fill_textured(Pixel pixel) {
    const u8* page = dth_pagebase;
    u32 du = (u32)dth_udelta1, dv = (u32)dth_vdelta1;
    fill_rows<true>([=](u8* out, i32 n, u32 u, u32 v) {
        for (i32 i = 0; i < n; i++, u += du, v += dv)
            pixel(out[i], texel(page, u, v));
    });
}

void draw_text_half() {
    start_texture();
    const u8* page = dth_pagebase;
    const u8* clut = dth_clutrow;
    u32 du = (u32)dth_udelta1, dv = (u32)dth_vdelta1;
    // Opaque spans: four pixels a step, each its own byte store, so the loop carries no
    // packing of bytes into a word.
    const u32 du2 = du * 2, dv2 = dv * 2, du3 = du * 3, dv3 = dv * 3, du4 = du * 4, dv4 = dv * 4;
    fill_rows<true>([=](u8* out, i32 n, u32 u, u32 v) {
        u8* end = out + n;
        for (; end - out >= 4; out += 4, u += du4, v += dv4) {
            out[0] = clut[texel(page, u, v)];
            out[1] = clut[texel(page, u + du, v + dv)];
            out[2] = clut[texel(page, u + du2, v + dv2)];
            out[3] = clut[texel(page, u + du3, v + dv3)];
        }
        for (; out < end; out++, u += du, v += dv)
            *out = clut[texel(page, u, v)];
    });
}

void draw_text_halft() {
    start_texture();
    const u8* clut = dth_clutrow;
    fill_textured([clut](u8& out, u8 t) {
        if (t & 0x0F) out = clut[t];
    });
}

void draw_text_half_trans() {
    start_texture();
    dth_blend = blend_tables[(dth_tpage >> 5) & 3];
    const u8* clut = dth_clutrow;
    const u8* blend = dth_blend;
    fill_textured([clut, blend](u8& out, u8 t) { out = blend[(out << 8) | clut[t]]; });
}
