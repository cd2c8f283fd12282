// Text effects: fades in 20.12 fixed point, moves in 24.8 and 3D text through the geometry
// engine. Numbers come from print codes, so sums wrap rather than overflow.
#include "engine/graphics/font_con.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/libs/libgtea.h"

static i32 wrap_add(i32 a, i32 b) {
    return (i32)((u32)a + (u32)b);
}

// The shift drops the 12 fraction bits: 524288 gives 128.
static void write_colour(PrimFT4* quads, i32 n, i32 first, const Text_Bank* b) {
    for (i32 j = 0; j < n; j++) {
        PrimFT4* q = &quads[first + j];
        q->r0 = (u8)(b->r_val >> 12);
        q->g0 = (u8)(b->g_val >> 12);
        q->b0 = (u8)(b->b_val >> 12);
    }
}

// Works in two stages: a request from Print is turned into a start colour and a step, then each
// call adds one step while TEXT_FADING is set.
void do_fade(i32 bank, i32 n, i32 first) {
    if (n == 0) return;
    Text_Bank* b = &i_info[bank];
    const i32 requests = TEXT_COLOUR | TEXT_FADE | TEXT_FADE_TIME;
    if (b->flags & requests) {
        // Requests are consumed at once, so the fade is not started again on the next frame.
        b->flags &= ~requests;
        i32 sign;
        // A fade in runs from black to the bank's colour, a fade out from the colour to black;
        // other modes have nothing to set up.
        if (b->fade_mode == FADE_IN) {
            b->r_val = b->g_val = b->b_val = 0;
            sign = 1;
        } else if (b->fade_mode == FADE_OUT) {
            b->r_val = b->col.r * 4096;
            b->g_val = b->col.g * 4096;
            b->b_val = b->col.b * 4096;
            sign = -1;
        } else {
            return;
        }
        b->flags |= TEXT_FADING;
        i32 t = b->fade_rate;
        // Without a duration there is no fade, and no division by zero: the quads keep the colour
        // Print gave them.
        if (t == 0) {
            b->flags &= ~TEXT_FADING;
            return;
        }
        // A colour of 128 over 32 frames gives 128 * 4096 / 32 = 16384, or 4 per frame, negative
        // for a fade out.
        b->r_rate = sign * b->col.r * 4096 / t;
        b->g_rate = sign * b->col.g * 4096 / t;
        b->b_rate = sign * b->col.b * 4096 / t;
    }
    if (b->flags & TEXT_FADING) {
        b->r_val = wrap_add(b->r_val, b->r_rate);
        b->g_val = wrap_add(b->g_val, b->g_rate);
        b->b_val = wrap_add(b->b_val, b->b_rate);
        // Only the buffer being built is written; the other one may still be on display.
        write_colour(text_polys[buffer_num], n, first, b);
        b->fade_rate = (i16)(b->fade_rate - 1);
        if (b->fade_rate == 0) {
            b->flags &= ~TEXT_FADING;
            // The other buffer still holds the step before; give it the final colour too, or
            // the text would alternate between two colours from now on.
            write_colour(text_polys[buffer_num ^ 1], n, first, b);
        }
    }
}

// Follows the pattern of do_fade, but moves the quads' corners. Positions stay in the units of sx,
// sy and sz and are projected anew at each step.
void do_move(i32 bank, i32 n, i32 first) {
    if (n == 0) return;
    Text_Bank* b = &i_info[bank];
    const i32 requests = TEXT_POSITION | TEXT_DESTINATION | TEXT_MOVE_TIME;
    if (b->flags & requests) {
        b->flags &= ~(requests | TEXT_MOVING);
        b->flags |= TEXT_MOVING;
        // The shift is done unsigned so that negative and large coordinates wrap: 10 becomes 2560.
        b->x_val = (i32)((u32)b->sx << 8);
        b->y_val = (i32)((u32)b->sy << 8);
        b->z_val = (i32)((u32)b->sz << 8);
        i32 t = b->pos_rate;
        // No duration means no move; the corners stay where Print placed them.
        if (t == 0) {
            b->flags &= ~TEXT_MOVING;
            return;
        }
        // From 0 to 100 in 25 frames is 25600 / 25 = 1024, or 4 units per frame. The difference is
        // taken in 64 bits because both ends may be any i32.
        b->x_rate = (i32)(((i64)b->dx - b->sx) * 256 / t);
        b->y_rate = (i32)(((i64)b->dy - b->sy) * 256 / t);
        b->z_rate = (i32)(((i64)b->dz - b->sz) * 256 / t);
    }
    PrimFT4* quads = text_polys[buffer_num];
    // Runs on the call after the last step, when the other buffer holds the final corners. Without
    // the copy the text would jump between its last two positions.
    if (b->flags & TEXT_COPY_MOVE) {
        b->flags &= ~TEXT_COPY_MOVE;
        const PrimFT4* other = text_polys[buffer_num ^ 1];
        for (i32 j = first; j < first + n; j++) {
            quads[j].x0 = other[j].x0, quads[j].y0 = other[j].y0;
            quads[j].x1 = other[j].x1, quads[j].y1 = other[j].y1;
            quads[j].x2 = other[j].x2, quads[j].y2 = other[j].y2;
            quads[j].x3 = other[j].x3, quads[j].y3 = other[j].y3;
        }
    }
    if (b->flags & TEXT_MOVING) {
        b->x_val = wrap_add(b->x_val, b->x_rate);
        b->y_val = wrap_add(b->y_val, b->y_rate);
        b->z_val = wrap_add(b->z_val, b->z_rate);
        // Depth may pass through 0 during a move, and the divisions below need a nonzero z.
        i32 z = b->z_val >> 8;
        if (z == 0) z = 1;
        // x_val already has 8 fraction bits, so multiplying by 256 gives the scale Text_Origin
        // reaches with 65536. For 2560 at z = 256 the offset from the centre is 10 pixels.
        i64 X = (i64)b->x_val * 256 / z + (i64)(screen_width / 2) * 256;
        i64 Y = (i64)b->y_val * 256 / z + (i64)(screen_height / 2) * 256;
        Place_Text_Corners(quads, b, first, n, X, Y, z);
        b->pos_rate = (i16)(b->pos_rate - 1);
        if (b->pos_rate == 0) {
            b->flags &= ~TEXT_MOVING;
            b->flags |= TEXT_COPY_MOVE;
        }
    }
}

static void corner(Vector* v, i32 x, i32 y, i32 z) {
    v->vx = (i16)x;
    v->vy = (i16)y;
    v->vz = (i16)z;
}

// Projects each character as a rectangle in space with the matrix in force at the call. TEXT_3D is
// not cleared, so this is repeated every frame.
void do_rotate(i32 bank, i32 n, i32 first) {
    if (n == 0) return;
    Text_Bank* b = &i_info[bank];
    if (!(b->flags & TEXT_3D)) return;
    i32 x = b->sx, y = b->sy, z = b->sz;
    i32 space = Text_Space_Width(b->font);
    PrimFT4* quads = text_polys[buffer_num];
    for (i32 j = first; j < first + n; j++) {
        char c = i_text[j];
        const Font_Char* f = Font_Glyph(b->font, c);
        i32 w1 = f->width - 1, h = f->height;
        corner(&_vr0, x, y, z);
        corner(&_vr1, wrap_add(x, w1), y, z);
        corner(&_vr2, x, wrap_add(y, h), z);
        // Three corners are projected together and must be stored before GTERPS, which puts the
        // fourth into _sxyz0 again.
        GTERPT();
        PrimFT4* q = &quads[j];
        q->x0 = (i16)_sxyz0.vx, q->y0 = (i16)_sxyz0.vy;
        q->x1 = (i16)_sxyz1.vx, q->y1 = (i16)_sxyz1.vy;
        q->x2 = (i16)_sxyz2.vx, q->y2 = (i16)_sxyz2.vy;
        corner(&_vr0, wrap_add(x, w1), wrap_add(y, h), z);
        GTERPS();
        q->x3 = (i16)_sxyz0.vx, q->y3 = (i16)_sxyz0.vy;
        // The advance is unscaled here, because the projection itself shrinks distant text.
        x = wrap_add(x, w1 + space);
        // A full stop is followed by one extra unit of space.
        if (c == '.') x = wrap_add(x, 1);
    }
}
