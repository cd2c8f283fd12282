#include "engine/libs/plot.h"
#include "engine/libs/libgpu.h"
#include "engine/libs/libgpua.h"

#include <cstring>
#include <utility>

alignas(32) u8 _screenbuffer[SCREEN_WIDTH * SCREEN_HEIGHT];
i32 poly_clipx = SCREEN_WIDTH;
i32 poly_clipy = SCREEN_HEIGHT;

// Products and quotients are formed as the 32-bit machine formed them: wrapped to 32 bits.
static i32 w32(i64 v) {
    return (i32)(u32)(u64)v;
}

// --- triangle set-up -------------------------------------------------------------------------

namespace {
struct Vertex {
    i32 x, y, u, v;
};
} // namespace

// Top, middle, bottom by y; vertices with equal y keep their order.
static void sort_by_y(Vertex& t, Vertex& m, Vertex& b) {
    if (m.y < t.y) std::swap(t, m);
    if (b.y < m.y) {
        std::swap(m, b);
        if (m.y < t.y) std::swap(t, m);
    }
}

void draw_tri(TriSetup* s, Span_Filler filler) {
    Vertex t = {s->x0, s->y0, 0, 0}, m = {s->x1, s->y1, 0, 0}, b = {s->x2, s->y2, 0, 0};
    sort_by_y(t, m, b);
    if (t.y == b.y) return;
    if (t.y == m.y) {
        const Vertex& l = m.x <= t.x ? m : t;
        const Vertex& r = m.x <= t.x ? t : m;
        dth_x1 = l.x << 8;
        dth_x2 = r.x << 8;
        dth_delta1 = ((l.x - b.x) << 8) / (l.y - b.y);
        dth_delta2 = ((r.x - b.x) << 8) / (r.y - b.y);
        dth_y1 = t.y;
        dth_y2 = b.y;
        filler();
        return;
    }
    i32 slope_tm = ((m.x - t.x) << 8) / (m.y - t.y);
    i32 slope_tb = ((b.x - t.x) << 8) / (b.y - t.y);
    bool middle_left = slope_tb > slope_tm;
    dth_delta1 = middle_left ? slope_tm : slope_tb;
    dth_delta2 = middle_left ? slope_tb : slope_tm;
    dth_x1 = dth_x2 = t.x << 8;
    dth_y1 = t.y;
    dth_y2 = m.y;
    filler();
    if (m.y == b.y) return;
    i32 slope_mb = ((b.x - m.x) << 8) / (b.y - m.y);
    if (middle_left) {
        dth_delta1 = slope_mb;
        dth_x1 = m.x << 8;
    } else {
        dth_delta2 = slope_mb;
        dth_x2 = m.x << 8;
    }
    dth_y1 = m.y;
    dth_y2 = b.y;
    filler();
}

static i32 centre(i32 a) {
    return a * 256 + 128;
}
static i32 reciprocal(i32 d) {
    return 65536 / d;
}
// The step per row of a value that changes by e over the vertical extent whose reciprocal is r.
static i32 edge_step(i32 e, i32 r) {
    return w32((i64)e * r) >> 8;
}

// The left edge runs from a to b over the reciprocal r: x, u and v steps.
static void left_edge_steps(const Vertex& a, const Vertex& b, i32 r) {
    dth_delta1 = edge_step(b.x - a.x, r);
    dth_udelta2 = edge_step(b.u - a.u, r);
    dth_vdelta2 = edge_step(b.v - a.v, r);
}

static void left_edge_start(const Vertex& a) {
    dth_x1 = centre(a.x);
    dth_u1 = centre(a.u);
    dth_v1 = centre(a.v);
}

// Change per pixel in x of a value with these vertex values, over the determinant d.
static i32 gradient(i32 at, i32 am, i32 ab, const Vertex& t, const Vertex& m, const Vertex& b,
                    i32 d) {
    i32 n = w32((i64)(am - at) * (b.y - t.y) - (i64)(ab - at) * (m.y - t.y));
    return w32((i64)w32(-256 * (i64)n) / d);
}

void draw_text_tri(TriSetup* s, Span_Filler filler) {
    Vertex t = {s->x0, s->y0, s->u0, s->v0}, m = {s->x1, s->y1, s->u1, s->v1},
           b = {s->x2, s->y2, s->u2, s->v2};
    sort_by_y(t, m, b);
    if (t.y == b.y) return;
    i32 d = w32((i64)(m.y - t.y) * (b.x - t.x) - (i64)(b.y - t.y) * (m.x - t.x));
    if (d == 0) d = 1;
    dth_udelta1 = gradient(t.u, m.u, b.u, t, m, b, d);
    dth_vdelta1 = gradient(t.v, m.v, b.v, t, m, b, d);

    if (t.y == m.y) {
        const Vertex& l = t.x < m.x ? t : m;
        const Vertex& r = t.x < m.x ? m : t;
        i32 rb = reciprocal(b.y - t.y);
        left_edge_steps(l, b, rb);
        left_edge_start(l);
        dth_x2 = centre(r.x);
        dth_delta2 = edge_step(b.x - r.x, rb);
        dth_y1 = t.y;
        dth_y2 = b.y;
        filler();
        return;
    }
    i32 r_tm = reciprocal(m.y - t.y), r_tb = reciprocal(b.y - t.y);
    i32 slope_tm = edge_step(m.x - t.x, r_tm), slope_tb = edge_step(b.x - t.x, r_tb);
    bool middle_left = slope_tm < slope_tb;
    if (middle_left) {
        left_edge_steps(t, m, r_tm);
        dth_delta2 = slope_tb;
    } else {
        left_edge_steps(t, b, r_tb);
        dth_delta2 = slope_tm;
    }
    left_edge_start(t);
    dth_x2 = dth_x1;
    dth_y1 = t.y;
    dth_y2 = m.y;
    filler();
    if (m.y == b.y) return;
    i32 r_mb = reciprocal(b.y - m.y);
    if (middle_left) {
        left_edge_steps(m, b, r_mb);
        left_edge_start(m);
    } else {
        dth_delta2 = edge_step(b.x - m.x, r_mb);
        dth_x2 = centre(m.x);
    }
    dth_y1 = m.y;
    dth_y2 = b.y;
    filler();
}

// --- polygon drawers -------------------------------------------------------------------------

// x class of a vertex: 2 right of the screen, 1 left of it, 0 on it.
static i32 x_class(i32 x) {
    return x > poly_clipx ? 2 : x < 0 ? 1 : 0;
}

// Rejects a packet whose vertices all lie left or all right of the screen; otherwise sets the
// clip flag and accepts it. A triangle passes its last x twice.
static bool accept(i32 x0, i32 x1, i32 x2, i32 x3) {
    i32 c0 = x_class(x0), c1 = x_class(x1), c2 = x_class(x2), c3 = x_class(x3);
    if (c0 & c1 & c2 & c3) return false;
    dth_clip = (c0 | c1 | c2 | c3) != 0;
    return true;
}

// Flat polygons: triangle (0, 1, 2), and for a quad (3, 1, 2) as well.
static void flat_poly(i32 n, const i32 (&xy)[4][2], u8 colour, Span_Filler filler) {
    if (!accept(xy[0][0], xy[1][0], xy[2][0], xy[n - 1][0])) return;
    dth_shade = colour;
    TriSetup t = {xy[0][0], xy[0][1], xy[1][0], xy[1][1], xy[2][0], xy[2][1], 0, 0, 0, 0, 0, 0};
    draw_tri(&t, filler);
    if (n == 4) {
        t.x0 = xy[3][0];
        t.y0 = xy[3][1];
        draw_tri(&t, filler);
    }
}

void null_routine(void*) {}

// Flat and gouraud packets name their corners alike.
template <class P> static void flat3(void* packet, Span_Filler filler) {
    const P* p = (const P*)packet;
    flat_poly(3, {{p->x0, p->y0}, {p->x1, p->y1}, {p->x2, p->y2}, {}}, p->r0, filler);
}
template <class P> static void flat4(void* packet, Span_Filler filler) {
    const P* p = (const P*)packet;
    flat_poly(4, {{p->x0, p->y0}, {p->x1, p->y1}, {p->x2, p->y2}, {p->x3, p->y3}}, p->r0, filler);
}

void poly_f3(void* packet) {
    flat3<PrimF3>(packet, draw_half);
}
void poly_f4(void* packet) {
    flat4<PrimF4>(packet, draw_half);
}
void poly_f4_trans(void* packet) {
    flat4<PrimF4>(packet, draw_half_trans);
}
void poly_g3(void* packet) {
    flat3<PrimG3>(packet, draw_half);
}
void poly_g4(void* packet) {
    flat4<PrimG4>(packet, draw_half);
}
void poly_g4_trans(void* packet) {
    flat4<PrimG4>(packet, draw_half_trans);
}

// Textured polygons: x, y, u, v per vertex; the shade row is r0 >> 4.
static void text_poly(i32 n, const i32 (&v)[4][4], u8 r0, u16 clut, u16 tpage, Span_Filler filler) {
    if (!accept(v[0][0], v[1][0], v[2][0], v[n - 1][0])) return;
    dth_clut = clut;
    dth_tpage = tpage;
    dth_shade = r0 >> 4;
    TriSetup t = {v[0][0], v[0][1], v[1][0], v[1][1], v[2][0], v[2][1],
                  v[0][2], v[0][3], v[1][2], v[1][3], v[2][2], v[2][3]};
    draw_text_tri(&t, filler);
    if (n == 4) {
        t.x0 = v[3][0];
        t.y0 = v[3][1];
        t.u0 = v[3][2];
        t.v0 = v[3][3];
        draw_text_tri(&t, filler);
    }
}

// Flat-shaded and gouraud textured packets name their corners alike.
template <class P> static void text3(void* packet, Span_Filler filler) {
    const P* p = (const P*)packet;
    text_poly(3,
              {{p->x0, p->y0, p->u0, p->v0},
               {p->x1, p->y1, p->u1, p->v1},
               {p->x2, p->y2, p->u2, p->v2},
               {}},
              p->r0, p->clut, p->tpage, filler);
}
template <class P> static void text4(void* packet, Span_Filler filler) {
    const P* p = (const P*)packet;
    text_poly(4,
              {{p->x0, p->y0, p->u0, p->v0},
               {p->x1, p->y1, p->u1, p->v1},
               {p->x2, p->y2, p->u2, p->v2},
               {p->x3, p->y3, p->u3, p->v3}},
              p->r0, p->clut, p->tpage, filler);
}

void poly_ft3(void* packet) {
    text3<PrimFT3>(packet, draw_text_half);
}
void poly_ft3t(void* packet) {
    text3<PrimFT3>(packet, draw_text_halft);
}
void poly_ft4(void* packet) {
    text4<PrimFT4>(packet, draw_text_half);
}
void poly_ft4t(void* packet) {
    text4<PrimFT4>(packet, draw_text_halft);
}
void poly_ft4_trans(void* packet) {
    text4<PrimFT4>(packet, draw_text_half_trans);
}
void poly_gt3(void* packet) {
    text3<PrimGT3>(packet, draw_text_half);
}
void poly_gt4(void* packet) {
    text4<PrimGT4>(packet, draw_text_half);
}

// --- rectangles and lines --------------------------------------------------------------------

void poly_tile(void* packet) {
    const PrimTile* p = (const PrimTile*)packet;
    i32 x = p->x0, y = p->y0, w = p->w, h = p->h;
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w > poly_clipx) w = poly_clipx - x;
    if (y + h > poly_clipy) h = poly_clipy - y;
    if (w <= 0 || h <= 0) return;
    for (i32 row = y; row < y + h; row++)
        std::memset(_screenbuffer + row * SCREEN_WIDTH + x, p->r0, w);
}

static bool on_screen(i32 x, i32 y) {
    return x >= 0 && x < poly_clipx && y >= 0 && y < poly_clipy;
}

// One point of a line: a 2 x 2 block in the 640 x 480 build, of which only the pixels on the
// screen are written; a single pixel in the 320 x 240 build.
static void plot_point(i32 x, i32 y, u8 colour) {
    _screenbuffer[y * SCREEN_WIDTH + x] = colour;
    if (SCREEN_SCALE == 2) {
        bool right = x + 1 < poly_clipx, below = y + 1 < poly_clipy;
        if (right) _screenbuffer[y * SCREEN_WIDTH + x + 1] = colour;
        if (below) _screenbuffer[(y + 1) * SCREEN_WIDTH + x] = colour;
        if (right && below) _screenbuffer[(y + 1) * SCREEN_WIDTH + x + 1] = colour;
    }
}

void line_f2(void* packet) {
    const PrimLineF2* p = (const PrimLineF2*)packet;
    i32 x0 = p->x0, y0 = p->y0, x1 = p->x1, y1 = p->y1;
    if (!on_screen(x0, y0) || !on_screen(x1, y1)) return;
    i32 dx = x0 > x1 ? x0 - x1 : x1 - x0, dy = y0 > y1 ? y0 - y1 : y1 - y0;
    // Walk the long axis (a) from the end with its smaller value, stepping the short one (b).
    bool along_x = dy <= dx;
    i32 a0 = along_x ? x0 : y0, b0 = along_x ? y0 : x0;
    i32 a1 = along_x ? x1 : y1, b1 = along_x ? y1 : x1;
    i32 da = along_x ? dx : dy, db = along_x ? dy : dx;
    if (a1 < a0) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    i32 step = b1 >= b0 ? 1 : -1;
    i32 error = 2 * db - da;
    for (i32 a = a0, b = b0;; a++) {
        if (along_x)
            plot_point(a, b, p->r0);
        else
            plot_point(b, a, p->r0);
        if (a == a1) break;
        if (error >= 0) {
            b += step;
            error += 2 * (db - da);
        } else {
            error += 2 * db;
        }
    }
}
