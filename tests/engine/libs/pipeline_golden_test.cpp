// One ordering table with every packet code group, clipped and keyed cases, blends in all four
// modes, tiles and lines, drawn in this build and compared with the stored picture.
#include "engine/libs/gfx.h"
#include "engine/libs/libgpu.h"
#include "engine/libs/libgpua.h"
#include "engine/libs/plot.h"
#include "tests/support/golden_screen.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr int S = SCREEN_SCALE;
constexpr int SLOTS = 512;

u32 ot[SLOTS];
int next_slot;

// Packets of the scene, in static storage like every linked packet.
PrimTile tiles[192];
PrimF3 f3s[32];
PrimF4 f4s[32];
PrimG3 g3s[32];
PrimG4 g4s[32];
PrimFT3 ft3s[32];
PrimFT4 ft4s[32];
PrimGT3 gt3s[32];
PrimGT4 gt4s[32];
PrimLineF2 linesf[32];
PrimLineG2 linesg[32];
int n_tiles, n_f3, n_f4, n_g3, n_g4, n_ft3, n_ft4, n_gt3, n_gt4, n_lines;

// Packets are drawn in the order they are added: each goes one slot lower.
void add(void* packet) {
    ASSERT_GT(next_slot, 0) << "the scene needs more slots";
    Link_Prim(ot, SLOTS, next_slot--, packet);
}

void tile(int x, int y, int w, int h, u8 colour) {
    ASSERT_LT(n_tiles, (int)std::size(tiles));
    PrimTile& t = tiles[n_tiles++];
    t = {0, colour, 0, 0, PRIM_TILE, (i16)(x * S), (i16)(y * S), (i16)(w * S), (i16)(h * S)};
    add(&t);
}

// The cell of column c, row r of an 8 x 6 grid of 40 x 40 design units, with stripes under it
// so that blends show what they mix with.
int cx, cy;
void cell(int c, int r) {
    cx = c * 40;
    cy = r * 40;
    for (int i = 0; i < 4; i++)
        tile(cx + i * 10, cy, 5, 40, (u8)(20 + c * 8 + r * 30 + i));
}
i16 X(int x) {
    return (i16)((cx + x) * S);
}
i16 Y(int y) {
    return (i16)((cy + y) * S);
}

struct V {
    int x, y, u, v;
};

template <class P> void corners3(P& p, const V (&v)[3]) {
    p.x0 = X(v[0].x), p.y0 = Y(v[0].y), p.u0 = (u8)v[0].u, p.v0 = (u8)v[0].v;
    p.x1 = X(v[1].x), p.y1 = Y(v[1].y), p.u1 = (u8)v[1].u, p.v1 = (u8)v[1].v;
    p.x2 = X(v[2].x), p.y2 = Y(v[2].y), p.u2 = (u8)v[2].u, p.v2 = (u8)v[2].v;
}
template <class P> void corners4(P& p, const V (&v)[4]) {
    corners3(p, {v[0], v[1], v[2]});
    p.x3 = X(v[3].x), p.y3 = Y(v[3].y), p.u3 = (u8)v[3].u, p.v3 = (u8)v[3].v;
}

const V quad[4] = {{4, 3, 0, 0}, {36, 6, 127, 10}, {2, 34, 5, 120}, {37, 37, 130, 131}};
const V tri[3] = {{20, 1, 64, 0}, {38, 30, 127, 127}, {1, 38, 0, 100}};

template <class P, size_t N, size_t K>
void textured(P (&pool)[N], int& count, int code, u16 tpage, u8 shade, u16 clut, const V (&v)[K]) {
    P& p = pool[count++];
    p = {};
    p.code = (u8)code, p.r0 = shade, p.clut = clut, p.tpage = tpage;
    if constexpr (K == 3)
        corners3(p, v);
    else
        corners4(p, v);
    add(&p);
}
void ft4(int code, u16 tpage, u8 shade, u16 clut, const V (&v)[4] = quad) {
    textured(ft4s, n_ft4, code, tpage, shade, clut, v);
}
void ft3(int code, u16 tpage, u8 shade, u16 clut, const V (&v)[3] = tri) {
    textured(ft3s, n_ft3, code, tpage, shade, clut, v);
}
void f3(int code, u8 colour, const V (&v)[3] = tri) {
    PrimF3& p = f3s[n_f3++];
    p = {0,         colour,    0,         0,         (u8)code, X(v[0].x),
         Y(v[0].y), X(v[1].x), Y(v[1].y), X(v[2].x), Y(v[2].y)};
    add(&p);
}
void f4(int code, u8 colour, const V (&v)[4] = quad) {
    PrimF4& p = f4s[n_f4++];
    p = {0,         colour,    0,         0,         (u8)code,  X(v[0].x), Y(v[0].y),
         X(v[1].x), Y(v[1].y), X(v[2].x), Y(v[2].y), X(v[3].x), Y(v[3].y)};
    add(&p);
}
void line(int x0, int y0, int x1, int y1, u8 colour) {
    PrimLineF2& l = linesf[n_lines++];
    l = {0, colour, 0, 0, PRIM_LINE_F2, (i16)(x0 * S), (i16)(y0 * S), (i16)(x1 * S), (i16)(y1 * S)};
    add(&l);
}

u16 page(int p, int mode) {
    return (u16)(p | mode << 5);
}

// A palette of a 6 x 7 x 6 colour cube and a grey ramp; texture page 2 a pattern whose texels
// 0x10, 0x20 ... (low nibble 0) form a grid; CLUT 3 a ramp, CLUT 0 the generated shades.
void prepare() {
    static u8 palette[1024];
    int n = 0;
    auto set = [&](int r, int g, int b) {
        palette[n * 4 + 0] = (u8)b;
        palette[n * 4 + 1] = (u8)g;
        palette[n * 4 + 2] = (u8)r;
        n++;
    };
    for (int r = 0; r < 6; r++)
        for (int g = 0; g < 7; g++)
            for (int b = 0; b < 6; b++)
                set(r * 51, g * 42, b * 51);
    for (int i = 0; i < 256 - 6 * 7 * 6; i++)
        set(3 + i * 5, 4 + i * 5, 2 + i * 5);
    SetPalette(palette);
    u8* p2 = _texturespace + 2 * 65536;
    for (int v = 0; v < 256; v++)
        for (int u = 0; u < 256; u++)
            p2[v * 256 + u] = ((u & 15) == 0 || (v & 15) == 0)
                                  ? (u8)(0x10 * ((u + v) & 15))
                                  : (u8)(((u >> 2) * 7 + (v >> 2) * 5) | 1);
    for (int s = 0; s < 16; s++)
        for (int t = 0; t < 256; t++)
            _clutspace[(3 * 16 + s) * 256 + t] = (u8)(((t * 3) / 4 + s * 9) % 252);
}

void build_scene() {
    n_tiles = n_f3 = n_f4 = n_g3 = n_g4 = n_ft3 = n_ft4 = n_gt3 = n_gt4 = n_lines = 0;
    next_slot = SLOTS - 1;
    ClearOTagR(ot, SLOTS);
    dth_tpage = 0;
    tile(-10, -10, 400, 300, 200); // background, clipped on every side

    // Row 0: flat codes; semi-transparency bits ignored for 0x22 and 0x32.
    cell(0, 0), f3(0x20, 17);
    cell(1, 0), f3(0x22, 60);
    cell(2, 0), f4(0x28, 100);
    cell(3, 0);
    {
        PrimG3& g = g3s[n_g3++];
        g = {0, 140, 0, 0, 0x32, X(2), Y(2), 1, 2, 3, 0, X(38), Y(12), 4, 5, 6, 0, X(12), Y(38)};
        add(&g);
    }
    cell(4, 0);
    {
        PrimG4& g = g4s[n_g4++];
        g = {0, 180, 0, 0, 0x38, X(3),  Y(3), 0, 0, 0, 0,     X(30), Y(2),
             0, 0,   0, 0, X(8), Y(36), 0,    0, 0, 0, X(39), Y(39)};
        add(&g);
    }
    cell(5, 0), ft3(0x24, page(2, 0), 0x80, 3);
    cell(6, 0), ft3(0x26, page(2, 2), 0x40, 0); // semi bit ignored; mode 2 left in dth_tpage
    cell(7, 0), f4(0x2A, 30);                   // flat blend after mode 2: subtracts

    // Row 1: textured codes, shades and keying.
    cell(0, 1), ft4(0x2C, page(2, 0), 0x80, 3);
    cell(1, 1), ft4(0x2C, page(2, 0), 0xF0, 0);
    cell(2, 1), ft4(0x1C, page(2, 0), 0x80, 3); // keyed
    cell(3, 1), ft3(0x14, page(2, 0), 0x80, 3); // keyed triangle
    cell(4, 1), ft4(0x1E, page(2, 1), 0x80, 3); // blends, keys nothing
    cell(5, 1), textured(gt3s, n_gt3, 0x36, page(2, 3), 0x60, 3, tri);
    cell(6, 1), textured(gt4s, n_gt4, 0x3E, page(2, 1), 0xA0, 0, quad);
    cell(7, 1), f4(0x2A, 90); // after mode 1: adds

    // Row 2: textured blends in all four modes, each followed by a flat blend in the same mode.
    for (int mode = 0; mode < 4; mode++) {
        cell(mode * 2, 2), ft4(0x2E, page(2, mode), 0x80, 3);
        cell(mode * 2 + 1, 2);
        PrimG4& g = g4s[n_g4++];
        g = {0,     (u8)(50 + mode * 40),
             0,     0,
             0x3A,  X(2),
             Y(2),  0,
             0,     0,
             0,     X(38),
             Y(4),  0,
             0,     0,
             0,     X(4),
             Y(38), 0,
             0,     0,
             0,     X(36),
             Y(36)};
        add(&g);
    }

    // Row 3: clipped packets at the left and right edges and at the top; rejected ones.
    cell(0, 3), ft4(0x2C, page(2, 0), 0x80, 3,
                    {{-30, 2, 0, 0}, {30, 5, 200, 0}, {-25, 38, 0, 200}, {35, 36, 200, 200}});
    cell(1, 3), f3(0x20, 7, {{-100, 0, 0, 0}, {-41, 10, 0, 0}, {-80, 39, 0, 0}}); // all left
    cell(7, 3),
        ft3(0x24, page(2, 0), 0x70, 3, {{10, 2, 0, 0}, {90, 20, 255, 30}, {20, 39, 40, 255}});
    cell(6, 3), f3(0x20, 9, {{81, 0, 0, 0}, {120, 10, 0, 0}, {90, 39, 0, 0}}); // all right
    cell(2, 0), ft4(0x2C, page(2, 0), 0x80, 3,
                    {{0, -90, 0, 0}, {38, -60, 255, 0}, {4, 30, 0, 255}, {36, 20, 255, 255}});
    cell(3, 3),
        ft3(0x24, page(2, 0), 0x80, 3, {{20, -200, 10, 10}, {39, 30, 250, 40}, {0, 39, 30, 240}});
    cell(4, 3), f4(0x28, 160, {{5, 5, 0, 0}, {35, 5, 0, 0}, {5, 5, 0, 0}, {35, 5, 0, 0}}); // flat
    cell(5, 3), f4(0x28, 44, {{20, 0, 0, 0}, {39, 20, 0, 0}, {0, 20, 0, 0}, {20, 39, 0, 0}});

    // Row 4: tiles, clipped tiles and codes that draw nothing.
    cell(0, 4), tile(cx + 5, cy + 5, 30, 30, 12), tile(cx + 10, cy + 10, 0, 10, 13);
    tile(cx + 15, cy + 15, 10, -3, 14);
    tile(-20, 165, 30, 10, 15); // off the left edge
    tile(310, 230, 40, 40, 16); // off the bottom right corner
    cell(2, 4);
    {
        PrimLineG2& l = linesg[0];
        l = {0, 5, 0, 0, PRIM_LINE_G2, X(0), Y(0), 0, 0, 0, 0, X(39), Y(39)};
        add(&l);
        static PrimTile dead = {0, 5, 0, 0, 0x00, 0, 0, 100, 100};
        add(&dead);
        static PrimTile dead2 = {0, 5, 0, 0, 0x61, 0, 0, 100, 100};
        add(&dead2);
    }

    // Row 5: lines, both octant kinds, ends on the screen edges; one end off the screen.
    cell(0, 5), line(cx + 1, cy + 1, cx + 38, cy + 20, 1);
    line(cx + 30, cy + 2, cx + 5, cy + 38, 2);
    cell(1, 5), line(cx + 20, cy + 39, cx + 20, cy + 0, 3), line(cx, cy + 20, cx + 39, cy + 20, 4);
    line(0, 239, 319, 200, 5);   // along the bottom edge
    line(319, 0, 319, 239, 6);   // the rightmost column
    line(100, 100, 320, 120, 7); // x = 320 is off screen: nothing
    line(100, 100, 120, -1, 8);  // nothing
}

void draw_scene() {
    build_scene();
    DrawOTag(&ot[SLOTS - 1]);
}

TEST(Golden, MixedOrderingTableMatchesTheStoredPicture) {
    prepare();
    std::memset(_screenbuffer, 0, sizeof _screenbuffer);
    draw_scene();
    Expect_Screen_Matches_Golden(std::filesystem::path(__FILE__).parent_path().string(),
                                 "pipeline");
}

} // namespace
