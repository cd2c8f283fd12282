// Opaque textured span fillers kept to measure and check the rasteriser's draw_text_half
// against: the same row loop and pixel rule, with the span written in two other ways.
// - Reference_Text_Half_Packed: the filler as it was before its span loop was unrolled, four
//   texels packed into one 32-bit store.
// - Reference_Text_Half_Plain: the straightforward loop, one texel a step.
#pragma once

#include "engine/libs/gfx.h"
#include "engine/libs/libgpua.h"
#include "engine/libs/plot.h"

#include <cstring>

namespace reference {

inline i32 wrap_madd(i32 a, i32 step, i32 rows) {
    return (i32)((u32)a + (u32)step * (u32)rows);
}

inline void advance_rows(i32 rows) {
    dth_x1 = wrap_madd(dth_x1, dth_delta1, rows);
    dth_x2 = wrap_madd(dth_x2, dth_delta2, rows);
    dth_u1 = wrap_madd(dth_u1, dth_udelta2, rows);
    dth_v1 = wrap_madd(dth_v1, dth_vdelta2, rows);
}

// The rows of the current half, cut to the screen; span(out, n, u, v) fills one of them.
template <typename Span> inline void rows(Span span) {
    if (dth_y2 <= 0) {
        advance_rows(dth_y2 - dth_y1);
        dth_y1 = dth_y2;
        return;
    }
    if (dth_y2 > poly_clipy) dth_y2 = poly_clipy;
    if (dth_y1 >= poly_clipy) return;
    if (dth_y1 < 0) {
        advance_rows(-dth_y1);
        dth_y1 = 0;
    }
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
            u += ud1 * (u32)-left;
            v += vd1 * (u32)-left;
            left = 0;
        }
        if (left < right) span(row + left, right - left, u, v);
        x1 += d1;
        x2 += d2;
        u1 += ud2;
        v1 += vd2;
    }
    dth_x1 = (i32)x1;
    dth_x2 = (i32)x2;
    dth_u1 = (i32)u1;
    dth_v1 = (i32)v1;
    dth_y1 = y2;
}

inline u8 texel(const u8* page, u32 u, u32 v) {
    return page[(v & 0xFF00) | ((u >> 8) & 0xFF)];
}

inline const u8* page() {
    return _texturespace + (dth_tpage & 31) * TEXTURE_PAGE_SIZE;
}

inline const u8* clut_row() {
    return _clutspace + ((dth_clut & (CLUT_ROWS / 16 - 1)) * 16 + dth_shade) * 256;
}

} // namespace reference

inline void Reference_Text_Half_Packed() {
    const u8* page = reference::page();
    const u8* clut = reference::clut_row();
    u32 du = (u32)dth_udelta1, dv = (u32)dth_vdelta1;
    reference::rows([=](u8* out, i32 n, u32 u, u32 v) {
        i32 i = 0;
        for (; i + 4 <= n; i += 4) {
            u32 four = 0;
            for (i32 k = 0; k < 4; k++, u += du, v += dv)
                four |= (u32)clut[reference::texel(page, u, v)] << (8 * k);
            std::memcpy(out + i, &four, 4);
        }
        for (; i < n; i++, u += du, v += dv)
            out[i] = clut[reference::texel(page, u, v)];
    });
}

inline void Reference_Text_Half_Plain() {
    const u8* page = reference::page();
    const u8* clut = reference::clut_row();
    u32 du = (u32)dth_udelta1, dv = (u32)dth_vdelta1;
    reference::rows([=](u8* out, i32 n, u32 u, u32 v) {
        for (i32 i = 0; i < n; i++, u += du, v += dv)
            out[i] = clut[reference::texel(page, u, v)];
    });
}
