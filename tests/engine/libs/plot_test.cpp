#include "engine/libs/gfx.h"
#include "engine/libs/libgpu.h"
#include "engine/libs/libgpua.h"
#include "engine/libs/plot.h"
#include "tests/support/reference_fillers.h"

#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int W = SCREEN_WIDTH, H = SCREEN_HEIGHT;
constexpr u8 BG = 0xEE;

u8 pixel(int x, int y) {
    return _screenbuffer[y * W + x];
}

// Screen cleared to BG; texture page 1 texel (u, v) = u ^ v; CLUT 2 shade s maps t to t + s;
// blend tables that record what they were asked: half = screen, add = source, sub = 0x55.
struct Raster : ::testing::Test {
    void SetUp() override {
        std::memset(_screenbuffer, BG, sizeof _screenbuffer);
        u8* page = _texturespace + 65536;
        for (int v = 0; v < 256; v++)
            for (int u = 0; u < 256; u++)
                page[v * 256 + u] = (u8)(u ^ v);
        for (int s = 0; s < 16; s++)
            for (int t = 0; t < 256; t++)
                _clutspace[(2 * 16 + s) * 256 + t] = (u8)(t + s);
        for (int i = 0; i < 256; i++)
            for (int j = 0; j < 256; j++) {
                hlf_transparency_table[i * 256 + j] = (u8)i;
                add_transparency_table[i * 256 + j] = (u8)j;
                sub_transparency_table[i * 256 + j] = 0x55;
            }
        dth_tpage = 0;
    }
    std::vector<u8> screen() const { return {_screenbuffer, _screenbuffer + sizeof _screenbuffer}; }
};

// The packets the tests draw live in static storage like every packet of the program.
PrimF3 f3;
PrimF4 f4;
PrimFT3 ft3;
PrimFT4 ft4;
PrimTile tile;
PrimLineF2 line;

void set_f3(int x0, int y0, int x1, int y1, int x2, int y2, u8 colour = 9) {
    f3 = {0, colour, 0, 0, PRIM_F3, (i16)x0, (i16)y0, (i16)x1, (i16)y1, (i16)x2, (i16)y2};
}

// A textured quad over (x, y) .. (x + n, y + n) with texels (u, v) .. (u + n, v + n).
void set_ft4(int code, int x, int y, int n, int u, int v, u16 tpage = 1, u8 shade = 128) {
    ft4 = {};
    ft4.code = (u8)code;
    ft4.r0 = shade;
    ft4.clut = 2;
    ft4.tpage = tpage;
    ft4.x0 = (i16)x, ft4.y0 = (i16)y, ft4.u0 = (u8)u, ft4.v0 = (u8)v;
    ft4.x1 = (i16)(x + n), ft4.y1 = (i16)y, ft4.u1 = (u8)(u + n), ft4.v1 = (u8)v;
    ft4.x2 = (i16)x, ft4.y2 = (i16)(y + n), ft4.u2 = (u8)u, ft4.v2 = (u8)(v + n);
    ft4.x3 = (i16)(x + n), ft4.y3 = (i16)(y + n), ft4.u3 = (u8)(u + n), ft4.v3 = (u8)(v + n);
}

TEST_F(Raster, FlatTriangleRowsAndExclusiveRightEdge) {
    set_f3(0, 0, 10, 0, 0, 10);
    DrawPrim(&f3);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 12; x++) {
            bool inside = y < 10 && x < 10 - y;
            ASSERT_EQ(pixel(x, y), inside ? 9 : BG) << x << "," << y;
        }
}

TEST_F(Raster, PacketsWhollyLeftOrRightDrawNothing) {
    int cases[][6] = {{-1, -50, -300, H / 2, -10, H + 50},
                      {W + 1, -50, W + 300, H / 2, W + 10, H + 50}};
    for (auto& c : cases) {
        set_f3(c[0], c[1], c[2], c[3], c[4], c[5]);
        DrawPrim(&f3);
        EXPECT_EQ(screen(), std::vector<u8>(sizeof _screenbuffer, BG));
    }
    // A vertex exactly at poly_clipx is on the screen: no clipping, yet nothing past the row.
    set_f3(W - 40, 0, W, 0, W, 40);
    DrawPrim(&f3);
    EXPECT_EQ(dth_clip, 0);
    EXPECT_EQ(pixel(W - 1, 0), 9);
    EXPECT_EQ(pixel(0, 1), BG);
    EXPECT_EQ(pixel(W - 1, 39), 9);
}

// Moving a triangle up by whole rows moves its pixels and nothing else: a half wholly above
// the screen still leaves the lower half where it belongs.
TEST_F(Raster, HalvesAboveTheScreenKeepTheLowerHalfInPlace) {
    for (bool textured : {false, true}) {
        auto draw = [&](int dy) {
            std::memset(_screenbuffer, BG, sizeof _screenbuffer);
            if (textured) {
                set_ft4(PRIM_FT4, 0, 0, 1, 0, 0);
                ft4.x0 = 30, ft4.y0 = (i16)(10 + dy), ft4.u0 = 3, ft4.v0 = 200;
                ft4.x1 = 170, ft4.y1 = (i16)(60 + dy), ft4.u1 = 90, ft4.v1 = 7;
                ft4.x2 = 60, ft4.y2 = (i16)(140 + dy), ft4.u2 = 250, ft4.v2 = 30;
                ft4.x3 = 60, ft4.y3 = (i16)(140 + dy), ft4.u3 = 250, ft4.v3 = 30;
                DrawPrim(&ft4);
            } else {
                set_f3(30, 10 + dy, 170, 60 + dy, 60, 140 + dy);
                DrawPrim(&f3);
            }
            return screen();
        };
        std::vector<u8> whole = draw(0), cut = draw(-70);
        for (int y = 0; y < 70; y++)
            ASSERT_EQ(std::memcmp(&cut[y * W], &whole[(y + 70) * W], W), 0)
                << "row " << y << (textured ? " textured" : " flat");
        for (int y = 70; y < H; y++)
            ASSERT_EQ(cut[y * W + 60], BG);
    }
}

// The span fillers see the state the set-up left; this one records it and steps the edges
// as a filler would.
struct Half {
    i32 y1, y2, x1, x2, d1, d2, ud1, vd1, ud2, vd2, u1, v1;
    bool operator==(const Half&) const = default;
};
std::vector<Half> halves;
void record_half() {
    halves.push_back({dth_y1, dth_y2, dth_x1, dth_x2, dth_delta1, dth_delta2, dth_udelta1,
                      dth_vdelta1, dth_udelta2, dth_vdelta2, dth_u1, dth_v1});
    i32 n = dth_y2 - dth_y1;
    dth_x1 += dth_delta1 * n;
    dth_x2 += dth_delta2 * n;
    dth_u1 += dth_udelta2 * n;
    dth_v1 += dth_vdelta2 * n;
    dth_y1 = dth_y2;
}
std::ostream& operator<<(std::ostream& o, const Half& h) {
    return o << "{y " << h.y1 << ".." << h.y2 << " x " << h.x1 << "," << h.x2 << " d " << h.d1
             << "," << h.d2 << " uv/px " << h.ud1 << "," << h.vd1 << " uv/row " << h.ud2 << ","
             << h.vd2 << " uv " << h.u1 << "," << h.v1 << "}";
}

TEST(SetUp, FlatSlopesTruncateTowardZero) {
    halves.clear();
    dth_u1 = dth_v1 = dth_udelta1 = dth_vdelta1 = dth_udelta2 = dth_vdelta2 = 0;
    TriSetup t = {5, 9, 0, 0, -7, 3, 0, 0, 0, 0, 0, 0};
    draw_tri(&t, record_half);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0], (Half{0, 3, 0, 0, -597, 142, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(halves[1], (Half{3, 9, -1792, 426, 512, 142, 0, 0, 0, 0, 0, 0}));

    halves.clear();
    TriSetup flat = {3, 3, 3, 3, 9, 3, 0, 0, 0, 0, 0, 0};
    draw_tri(&flat, record_half);
    EXPECT_TRUE(halves.empty()) << "all on one row";
}

TEST(SetUp, TexturedSlopesUseTheTruncatedReciprocal) {
    struct Case {
        TriSetup t;
        std::vector<Half> expect;
    } cases[] = {
        // Middle on the right: 3 * (65536 / 3) >> 8 = 255, and -6 * 10922 >> 8 floors to -256.
        {{10, 0, 13, 3, 4, 6, 0, 0, 30, 0, 0, 60},
         {{0, 3, 2688, 2688, -256, 255, 1280, -1280, 0, 2559, 128, 128},
          {3, 6, 1920, 3456, -256, -768, 1280, -1280, 0, 2559, 128, 7805}}},
        // Flat top, texels one to one with pixels.
        {{0, 0, 16, 0, 0, 16, 0, 0, 16, 0, 0, 16},
         {{0, 16, 128, 4224, 0, -256, 256, 0, 0, 256, 128, 128}}},
        // Collinear vertices: the determinant 0 is replaced by 1.
        {{0, 0, 1, 1, 2, 2, 0, 0, 5, 0, 20, 0},
         {{0, 1, 128, 128, 256, 256, 2560, 0, 2560, 0, 128, 128},
          {1, 2, 384, 384, 256, 256, 2560, 0, 2560, 0, 2688, 128}}},
    };
    for (Case& c : cases) {
        halves.clear();
        draw_text_tri(&c.t, record_half);
        EXPECT_EQ(halves, c.expect);
    }
}

TEST_F(Raster, TexturedQuadMapsTexelsOneToOneThroughTheShadeRow) {
    set_ft4(PRIM_FT4, 100, 50, 16, 40, 70, 1, 0x90); // shade 9
    DrawPrim(&ft4);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(pixel(100 + x, 50 + y), (u8)(((40 + x) ^ (70 + y)) + 9)) << x << "," << y;
    EXPECT_EQ(pixel(116, 50), BG);
    EXPECT_EQ(pixel(100, 66), BG);
}

TEST_F(Raster, KeyedAndBlendedTexturedCodes) {
    // Texels u ^ v with v = 0 are u: 0x10, 0x20 ... have a zero low nibble.
    struct Case {
        int code;
        bool keyed, blended;
    } cases[] = {{0x1C, true, false}, {0x1D, true, false},  {0x1E, false, true},
                 {0x14, true, false}, {0x2C, false, false}, {0x2E, false, true}};
    for (const Case& c : cases) {
        SetUp();
        set_ft4(c.code, 0, 0, 64, 0, 0, 1 | (SEMI_TRANS_ADD << 5));
        if (c.code == 0x14) { // a triangle: (0,1,2) of the quad's layout
            std::memcpy(&ft3, &ft4, sizeof ft3);
            ft3.code = 0x14;
            DrawPrim(&ft3);
        } else {
            DrawPrim(&ft4);
        }
        for (int x = 1; x < 64; x++) {
            u8 tex = (u8)(x + 8), got = pixel(x, 0); // texel x through shade 8
            if (c.keyed && (x & 15) == 0)
                EXPECT_EQ(got, BG) << std::hex << c.code << " x " << x;
            else
                EXPECT_EQ(got, tex) << std::hex << c.code << " x " << x; // add table: source
        }
        if (c.blended) {
            EXPECT_EQ(pixel(0, 0), 8) << "texel 0 is blended, not keyed";
        }
    }
    // Half mode keeps the screen: every pixel of a blended quad stays BG.
    SetUp();
    set_ft4(0x2E, 0, 0, 64, 0, 0, 1 | (SEMI_TRANS_HALF << 5));
    DrawPrim(&ft4);
    EXPECT_EQ(screen(), std::vector<u8>(sizeof _screenbuffer, BG));
}

TEST_F(Raster, FlatBlendsFollowTheLastTexturedPage) {
    f4 = {0, 3, 0, 0, 0x2A, 0, 0, 8, 0, 0, 8, 8, 8};
    DrawPrim(&f4); // no textured packet yet: half keeps the screen
    EXPECT_EQ(pixel(0, 0), BG);
    set_ft4(PRIM_FT4, 100, 100, 4, 0, 0, 1 | (SEMI_TRANS_SUB << 5));
    DrawPrim(&ft4);
    DrawPrim(&f4);
    EXPECT_EQ(pixel(0, 0), 0x55);
    EXPECT_EQ(pixel(7, 7), 0x55);
    EXPECT_EQ(pixel(8, 0), BG);
    f4.code = 0x28;
    DrawPrim(&f4);
    EXPECT_EQ(pixel(3, 3), 3);
}

TEST_F(Raster, SemiTransparencyBitIgnoredWhereTheTableSaysSo) {
    set_ft4(PRIM_FT4, 10, 10, 40, 0, 0, 1 | (SEMI_TRANS_SUB << 5));
    std::memcpy(&ft3, &ft4, sizeof ft3);
    struct Pair {
        int plain, semi;
    } pairs[] = {{0x20, 0x22}, {0x24, 0x26}, {0x30, 0x32}, {0x34, 0x36}, {0x3C, 0x3E}};
    static PrimGT4 gt4;
    static PrimG3 g3;
    static PrimGT3 gt3;
    g3 = {0, 7, 0, 0, 0, 10, 10, 0, 0, 0, 0, 60, 15, 0, 0, 0, 0, 20, 50};
    gt3 = {};
    gt3.r0 = 128, gt3.clut = 2, gt3.tpage = ft4.tpage;
    gt3.x0 = 10, gt3.y0 = 10, gt3.x1 = 50, gt3.y1 = 10, gt3.u1 = 40, gt3.x2 = 10, gt3.y2 = 50;
    gt3.v2 = 40;
    gt4 = {};
    gt4.r0 = 128, gt4.clut = 2, gt4.tpage = ft4.tpage, gt4.x1 = 40, gt4.u1 = 40, gt4.y2 = 40;
    gt4.v2 = 40, gt4.x3 = 40, gt4.y3 = 40, gt4.u3 = 40, gt4.v3 = 40;
    set_f3(10, 10, 60, 20, 15, 55, 4);
    void* packets[] = {&f3, &ft3, &g3, &gt3, &gt4};
    for (int i = 0; i < 5; i++) {
        u8* code = (u8*)packets[i] + 7;
        *code = (u8)pairs[i].plain;
        SetUp();
        DrawPrim(packets[i]);
        std::vector<u8> plain = screen();
        *code = (u8)pairs[i].semi;
        SetUp();
        dth_tpage = SEMI_TRANS_SUB << 5;
        DrawPrim(packets[i]);
        EXPECT_EQ(screen(), plain) << std::hex << pairs[i].semi;
        EXPECT_NE(plain, std::vector<u8>(sizeof _screenbuffer, BG));
    }
}

TEST_F(Raster, TallTexturedEdgeNeverWritesOutsideItsRow) {
    // The left edge leans by -1/479 px per row; its rounded slope of -1/256 px per row reaches
    // x = -1 near the bottom though every vertex is on the screen.
    set_ft4(PRIM_FT3, 0, 0, 1, 0, 0);
    std::memcpy(&ft3, &ft4, sizeof ft3);
    ft3.code = PRIM_FT3;
    ft3.x0 = 1, ft3.y0 = 0, ft3.x1 = 20, ft3.y1 = 0, ft3.x2 = 0, ft3.y2 = (i16)(H - 1);
    DrawPrim(&ft3);
    EXPECT_EQ(dth_clip, 0);
    for (int y = 0; y < H; y++)
        ASSERT_EQ(pixel(W - 1, y), BG) << y;
    int row = 200 * SCREEN_SCALE; // here the left edge is at x = -1 and the span 3 wide
    EXPECT_NE(pixel(0, row), BG);
    EXPECT_NE(pixel(2, row), BG);
    EXPECT_EQ(pixel(3, row), BG);
}

// Saves the texture and CLUT spaces and puts them back, for tests that fill them at random.
struct Saved_Video_Memory {
    std::vector<u8> texture{_texturespace, _texturespace + TEXTURE_SPACE_SIZE};
    std::vector<u8> clut{_clutspace, _clutspace + CLUT_SPACE_SIZE};
    ~Saved_Video_Memory() {
        std::memcpy(_texturespace, texture.data(), texture.size());
        std::memcpy(_clutspace, clut.data(), clut.size());
    }
};

// The opaque textured filler draws every pixel as the four-texel packing loop it replaced (and
// the plain loop) do, on random triangles both on the screen and clipped, and leaves the edges
// where they do.
TEST_F(Raster, TexturedFillerMatchesTheReferenceLoops) {
    Saved_Video_Memory saved;
    std::mt19937 rng(23);
    for (int i = 0; i < TEXTURE_SPACE_SIZE; i++)
        _texturespace[i] = (u8)rng();
    for (int i = 0; i < CLUT_SPACE_SIZE; i++)
        _clutspace[i] = (u8)rng();
    const Span_Filler references[] = {Reference_Text_Half_Packed, Reference_Text_Half_Plain};
    for (bool clipped : {false, true}) {
        for (int n = 0; n < 1000; n++) {
            TriSetup t;
            i32* xy[] = {&t.x0, &t.y0, &t.x1, &t.y1, &t.x2, &t.y2};
            for (int k = 0; k < 6; k++) {
                int extent = k & 1 ? H : W;
                int size = n % 3 == 0 ? extent : n % 3 == 1 ? 40 : 6; // big, small, tiny
                int base = (int)(rng() % (extent - size + 1));
                int at = k < 2 ? base : *xy[k & 1] + (int)(rng() % (2 * size + 1)) - size;
                if (clipped && k < 2) at += (int)(rng() % (3 * extent)) - extent;
                if (!clipped && !(k & 1)) at = at < 0 ? 0 : at > W ? W : at;
                *xy[k] = at;
            }
            i32* uv[] = {&t.u0, &t.v0, &t.u1, &t.v1, &t.u2, &t.v2};
            for (i32* c : uv)
                *c = (i32)(rng() % 256);
            dth_clip = clipped;
            dth_clut = (i32)(rng() % 64);
            dth_shade = (i32)(rng() % 16);
            dth_tpage = (i32)(rng() % 32);
            std::vector<u8> background(sizeof _screenbuffer);
            for (u8& b : background)
                b = (u8)(rng() % 4);
            std::memcpy(_screenbuffer, background.data(), background.size());
            TriSetup copy = t;
            draw_text_tri(&copy, draw_text_half);
            std::vector<u8> got = screen();
            i32 edges[] = {dth_x1, dth_x2, dth_u1, dth_v1, dth_y1};
            for (Span_Filler reference : references) {
                std::memcpy(_screenbuffer, background.data(), background.size());
                copy = t;
                draw_text_tri(&copy, reference);
                ASSERT_EQ(got, screen()) << "triangle " << n << (clipped ? " clipped" : "");
                i32 expected[] = {dth_x1, dth_x2, dth_u1, dth_v1, dth_y1};
                ASSERT_EQ(std::memcmp(edges, expected, sizeof edges), 0) << n;
            }
        }
    }
}

// Any CLUT id of a packet draws through a row inside the CLUT space: the id is masked to it.
TEST_F(Raster, TexturedPacketsMaskTheClutIdToTheClutSpace) {
    Saved_Video_Memory saved;
    for (int row = 0; row < CLUT_ROWS; row++)
        for (int t = 0; t < 256; t++)
            _clutspace[row * 256 + t] = (u8)(t * 3 + row * 7 + 1);
    const int codes[] = {PRIM_FT4, PRIM_FT4 | PRIM_SEMI_TRANS, PRIM_FT4_KEYED};
    for (int code : codes) {
        for (u16 id : {(u16)5, (u16)63, (u16)64, (u16)69, (u16)0x7FC5, (u16)0xFFFF}) {
            SetUp();
            set_ft4(code, 10, 10, 32, 0, 0, 1 | (SEMI_TRANS_ADD << 5), 0x70);
            ft4.clut = (u16)(id & 63);
            DrawPrim(&ft4);
            std::vector<u8> expected = screen();
            SetUp();
            ft4.clut = id;
            DrawPrim(&ft4);
            ASSERT_EQ(screen(), expected) << std::hex << "code " << code << " id " << id;
            EXPECT_NE(pixel(21, 20), BG); // texel 1: drawn by every code
        }
    }
}

TEST_F(Raster, TilesClipToTheScreen) {
    struct Case {
        int x, y, w, h;
        int x0, y0, x1, y1; // filled columns x0..x1 - 1, rows y0..y1 - 1
    } cases[] = {
        {-5, -5, 10, 10, 0, 0, 5, 5}, {W - 3, H - 2, 10, 10, W - 3, H - 2, W, H},
        {20, 30, 0, 5, 0, 0, 0, 0},   {W, 0, 5, 5, 0, 0, 0, 0},
        {-10, 3, 10, 4, 0, 0, 0, 0},  {7, 8, 2, 3, 7, 8, 9, 11},
    };
    for (const Case& c : cases) {
        std::memset(_screenbuffer, BG, sizeof _screenbuffer);
        tile = {0, 6, 0, 0, PRIM_TILE, (i16)c.x, (i16)c.y, (i16)c.w, (i16)c.h};
        DrawPrim(&tile);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                ASSERT_EQ(pixel(x, y), in ? 6 : BG) << c.x << "," << c.y << ": " << x << "," << y;
            }
    }
}

TEST_F(Raster, LinesPlotOnlyWithBothEndsOnScreen) {
    line = {0, 5, 0, 0, PRIM_LINE_F2, 0, 0, (i16)(W - 1), (i16)(H - 1)};
    DrawPrim(&line);
    int s = SCREEN_SCALE;
    EXPECT_EQ(pixel(0, 0), 5);
    EXPECT_EQ(pixel(W - 1, H - 1), 5);
    EXPECT_EQ(pixel(s - 1, s - 1), 5) << "a 2 x 2 block in arena_hi";
    EXPECT_EQ(pixel(W - 1, 0), BG);

    // Bresenham steps: from (3, 1) to (10, 4) along x.
    std::memset(_screenbuffer, BG, sizeof _screenbuffer);
    line = {0, 5, 0, 0, PRIM_LINE_F2, 10, 4, 3, 1};
    DrawPrim(&line);
    int ys[] = {1, 1, 2, 2, 3, 3, 4, 4}; // x = 3..10
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(pixel(3 + i, ys[i]), 5) << i;
    EXPECT_EQ(pixel(3, 1 + s), BG);
    // Along y, x stepping down: from (8, 0) to (5, 7).
    std::memset(_screenbuffer, BG, sizeof _screenbuffer);
    line = {0, 5, 0, 0, PRIM_LINE_F2, 8, 0, 5, 7};
    DrawPrim(&line);
    int xs[] = {8, 8, 7, 7, 6, 6, 5, 5}; // y = 0..7
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(pixel(xs[i], i), 5) << i;
    EXPECT_EQ(pixel(8 + s, 0), BG);

    std::memset(_screenbuffer, BG, sizeof _screenbuffer);
    for (auto ends : {std::array<int, 4>{-1, 5, 20, 5}, {0, 0, W, 0}, {0, H, 4, 4}}) {
        line = {0, 5, 0, 0, PRIM_LINE_F2, (i16)ends[0], (i16)ends[1], (i16)ends[2], (i16)ends[3]};
        DrawPrim(&line);
    }
    EXPECT_EQ(screen(), std::vector<u8>(sizeof _screenbuffer, BG));
}

} // namespace

namespace {

// Packets anywhere in the 16-bit coordinate range: every access stays inside the screen buffer
// and the video memory, and no arithmetic overflows (the sanitizer build checks both).
TEST_F(Raster, AnyCoordinatesStayInsideTheScreen) {
    static PrimGT4 packet;
    std::mt19937 rng(11);
    auto coord = [&]() -> i16 {
        switch (rng() % 3) {
        case 0:
            return (i16)rng();
        case 1:
            return (i16)((int)(rng() % 4096) - 2048);
        default:
            return (i16)(rng() % (W + 2) - 1);
        }
    };
    for (int i = 0; i < 5000; i++) {
        u8* bytes = (u8*)&packet;
        for (size_t b = 0; b < sizeof packet; b++)
            bytes[b] = (u8)rng();
        i16* xy[] = {&packet.x0, &packet.y0, &packet.x1, &packet.y1,
                     &packet.x2, &packet.y2, &packet.x3, &packet.y3};
        for (i16* c : xy)
            *c = coord();
        packet.clut = (u16)(rng() % 64);
        static const u8 codes[] = {0x14, 0x1C, 0x1E, 0x20, 0x24, 0x28, 0x2A, 0x2C,
                                   0x2E, 0x30, 0x34, 0x38, 0x3A, 0x3C, 0x40, 0x60};
        packet.code = codes[rng() % 16];
        DrawPrim(&packet);
    }
    SUCCEED();
}

} // namespace
