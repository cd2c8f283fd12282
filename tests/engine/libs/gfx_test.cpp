/*
 * Checks the software video memory: where its spaces lie, the tables built from a palette, and the
 * image and CLUT copies. Installing a palette fills the shade rows in _clutspace, the colour cube
 * rgb_lookup and three 256 x 256 blend tables, which the tests compare with a slow exhaustive
 * search. The palette tests need a video mode, so their fixture opens and closes the application
 * around each one. The copy tests work on the memory directly and compare bytes.
 */
#include "engine/libs/gfx.h"
#include "engine/libs/libgpu.h"
#include "engine/libs/libgpua.h"
#include "engine/libs/plot.h"
#include "engine/system/system.h"
#include "host/headless/headless.h"
#include "tests/support/fatal.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A palette in the argument's order: blue, green, red, reserved.
struct Palette {
    u8 bytes[1024] = {};
    void set(int i, int r, int g, int b) {
        bytes[i * 4 + 0] = (u8)b;
        bytes[i * 4 + 1] = (u8)g;
        bytes[i * 4 + 2] = (u8)r;
    }
    int r(int i) const { return bytes[i * 4 + 2]; }
    int g(int i) const { return bytes[i * 4 + 1]; }
    int b(int i) const { return bytes[i * 4 + 0]; }
};

// Distinct colours: a 6 x 7 x 6 cube plus a grey ramp, index 0 black.
Palette distinct_palette() {
    // The cube fills 6 x 7 x 6 = 252 entries with blue fastest, so (r, g, b) has index r x 42 + g
    // x 6 + b. Four greys fill the rest, offset so that they don't equal a cube colour.
    Palette p;
    int n = 0;
    for (int r = 0; r < 6; r++)
        for (int g = 0; g < 7; g++)
            for (int b = 0; b < 6; b++)
                p.set(n++, r * 51, g * 42, b * 51);
    for (int i = 0; n < 256; i++)
        p.set(n++, 3 + i * 5, 4 + i * 5, 2 + i * 5);
    return p;
}

Palette random_palette(unsigned seed, int colours) {
    std::mt19937 rng(seed);
    Palette p;
    for (int i = 0; i < 256; i++) {
        // Few distinct colours give many duplicates, so ties are exercised.
        int c = (int)(rng() % (unsigned)colours);
        // The colour is drawn from a generator seeded by c, so equal values of c give exact
        // duplicates.
        std::mt19937 pick(c * 7919u + seed);
        p.set(i, (int)(pick() & 255), (int)(pick() & 255), (int)(pick() & 255));
    }
    return p;
}

// The plain exhaustive search: every index, strict improvement only, so the lowest index wins.
int reference_nearest(const Palette& p, int r, int g, int b) {
    int best = 0;
    // Negative means no candidate yet, so index 0 is taken first whatever its distance.
    long best_d = -1;
    for (int j = 0; j < 256; j++) {
        long d = (long)(p.r(j) - r) * (p.r(j) - r) + (long)(p.g(j) - g) * (p.g(j) - g) +
                 (long)(p.b(j) - b) * (p.b(j) - b);
        if (best_d < 0 || d < best_d) {
            best = j;
            best_d = d;
        }
    }
    return best;
}

// Keeps the top four bits of each channel, giving 4096 cells. (255, 0, 17) lands in 15 x 256 + 0 +
// 1 = 3841. Channels must be in 0 to 255.
int cube(int r, int g, int b) {
    return (r >> 4) * 256 + (g >> 4) * 16 + (b >> 4);
}

struct Palettes : ::testing::Test {
    void SetUp() override {
        Headless_Reset();
        ASSERT_EQ(Init_Application(nullptr), 1);
        // Starts after the assertion, so a failure there leaves no capture open; googletest allows
        // one capture at a time.
        testing::internal::CaptureStdout();
        SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 8);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        Close_Application(nullptr, nullptr);
        testing::internal::GetCapturedStdout();
    }
    // Returns what SetPalette prints, which tells a first creation from a later change.
    std::string install(Palette& p) {
        testing::internal::CaptureStdout();
        SetPalette(p.bytes);
        return testing::internal::GetCapturedStdout();
    }
};

TEST(VideoMemory, SpacesAreAlignedInsideTheirStorage) {
    Init_Video_Memory();
    EXPECT_EQ((uintptr_t)_texturespace % 65536, 0u);
    EXPECT_GE(_texturespace, _tpage);
    // The 0x200000 bytes of texture are 32 pages of 64 KB, and the three blend tables of 64 KB
    // each follow: 0x230000 in all, which must still fit after the start is aligned.
    EXPECT_LE(_texturespace + 0x230000, _tpage + sizeof _tpage);
    EXPECT_EQ(sub_transparency_table, _texturespace + 0x200000);
    EXPECT_EQ(add_transparency_table, _texturespace + 0x210000);
    EXPECT_EQ(hlf_transparency_table, _texturespace + 0x220000);
    EXPECT_EQ((uintptr_t)_clutspace % 256, 0u);
    EXPECT_LE(_clutspace + CLUT_SPACE_SIZE, _clut + sizeof _clut);
    // Modes 1 and 3 share the additive table.
    u8* by_mode[4] = {hlf_transparency_table, add_transparency_table, sub_transparency_table,
                      add_transparency_table};
    for (int m = 0; m < 4; m++)
        EXPECT_EQ(blend_tables[m], by_mode[m]) << m;
}

TEST_F(Palettes, MatchTheExhaustiveSearchEverywhere) {
    // The palettes run from distinct colours to few and finally to all black, where every search
    // is a tie that index 0 must win.
    Palette cases[] = {distinct_palette(), random_palette(1, 256), random_palette(2, 40),
                       random_palette(3, 5), Palette()};
    for (Palette& p : cases) {
        install(p);
        for (int s = 0; s < 16; s++)
            for (int c = 0; c < 256; c++)
                ASSERT_EQ(
                    _clutspace[s * 256 + c],
                    reference_nearest(p, (p.r(c) * s) >> 3, (p.g(c) * s) >> 3, (p.b(c) * s) >> 3))
                    << "shade " << s << " colour " << c;
        // Steps through the centre of each 16-wide cell, 8, 24 up to 248, because the cube holds
        // the nearest index to the centre and not to the corner.
        for (int r = 8; r < 256; r += 16)
            for (int g = 8; g < 256; g += 16)
                for (int b = 8; b < 256; b += 16)
                    ASSERT_EQ(rgb_lookup[cube(r, g, b)], reference_nearest(p, r, g, b));
        for (int i = 0; i < 256; i++)
            for (int j = 0; j < 256; j++) {
                // Sums stop at 255 and differences at 0, and then go through the cube, so a blend
                // is only as fine as a cube cell.
                int ar = std::min(p.r(i) + p.r(j), 255), ag = std::min(p.g(i) + p.g(j), 255),
                    ab = std::min(p.b(i) + p.b(j), 255);
                ASSERT_EQ(add_transparency_table[i * 256 + j], rgb_lookup[cube(ar, ag, ab)]);
                int sr = std::max(p.r(i) - p.r(j), 0), sg = std::max(p.g(i) - p.g(j), 0),
                    sb = std::max(p.b(i) - p.b(j), 0);
                ASSERT_EQ(sub_transparency_table[i * 256 + j], rgb_lookup[cube(sr, sg, sb)]);
                // Shifting the sum by five halves it and takes the top four bits in one step: (255
                // + 255) >> 5 = 15.
                int half = ((p.r(i) + p.r(j)) >> 5) * 256 + ((p.g(i) + p.g(j)) >> 5) * 16 +
                           ((p.b(i) + p.b(j)) >> 5);
                ASSERT_EQ(hlf_transparency_table[i * 256 + j], rgb_lookup[half]);
            }
    }
}

TEST_F(Palettes, DuplicateBlackNeverWinsOverTheLowerIndex) {
    Palette p = distinct_palette();
    // Index 5 was (0, 0, 255) and now repeats index 0. Even its own entry in shade 8 must
    // therefore give 0.
    p.set(5, 0, 0, 0);
    install(p);
    for (int s = 0; s < 16; s++)
        for (int c = 0; c < 256; c++)
            EXPECT_NE(_clutspace[s * 256 + c], 5);
    for (int c = 0; c < 256; c++)
        EXPECT_EQ(_clutspace[c], 0) << "shade 0 is black";
}

TEST_F(Palettes, ShadeRowsAndBlendTablesKeepTheirRules) {
    Palette p = distinct_palette();
    install(p);
    // (c x 8) >> 3 returns the channel unchanged, and with distinct colours the only exact match
    // is the index itself.
    for (int c = 0; c < 256; c++)
        EXPECT_EQ(_clutspace[8 * 256 + c], c) << "shade 8 is identity";
    int white = 6 * 7 * 6 - 1; // (255, 252, 255)
    // Multiplying by 257 selects the diagonal, a colour blended with itself. White plus white
    // saturates into the top cell, whose centre is 248.
    EXPECT_EQ(add_transparency_table[white * 257], reference_nearest(p, 248, 248, 248));
    for (int i = 0; i < 256; i++) {
        EXPECT_EQ(sub_transparency_table[i * 257], rgb_lookup[0]);
        for (int j = 0; j < 256; j++)
            ASSERT_EQ(hlf_transparency_table[i * 256 + j], hlf_transparency_table[j * 256 + i]);
    }
    // Shade 15 is 15/8 of the colour, unclamped before the search.
    EXPECT_EQ(_clutspace[15 * 256 + 51 * 0 + 1], reference_nearest(p, 0, 0, (51 * 15) >> 3));
}

TEST_F(Palettes, CreatedOnceThenModifiedAndTheScreenCleared) {
    Palette p = distinct_palette();
    std::memset(_screenbuffer, 7, sizeof _screenbuffer);
    // Counted from here, as setup may already have presented frames.
    int flips = Headless_Presented().flips;
    EXPECT_EQ(install(p), "Creating Palette\n");
    EXPECT_EQ(lpDDPalette, 1);
    EXPECT_TRUE(Headless_Palette_Exists());
    EXPECT_EQ(Headless_Presented().flips, flips + 2);
    EXPECT_EQ(_screenbuffer[0], 0);
    EXPECT_EQ(_screenbuffer[sizeof _screenbuffer - 1], 0);
    const Headless_Frame& f = Headless_Presented();
    // Entry 1 has blue 51 and no red, so mixing up the blue-first input order would show.
    EXPECT_EQ(f.palette[1].red, p.r(1));
    EXPECT_EQ(f.palette[1].green, p.g(1));
    EXPECT_EQ(f.palette[1].blue, p.b(1));
    EXPECT_EQ(logicalpalette[1].flags, 4);
    EXPECT_EQ(std::memcmp(current_palette, p.bytes, 1024), 0);

    p.set(1, 9, 8, 7);
    EXPECT_EQ(install(p), "Modifying Palette\n");
    EXPECT_EQ(Headless_Presented().flips, flips + 4);
    EXPECT_EQ(Headless_Presented().palette[1].red, 9);
    EXPECT_EQ(Headless_Presented().palette[1].blue, 7);
}

TEST_F(Palettes, DisplayMaskClearsOnlyWithMaskZeroAfterAModeIsSet) {
    std::memset(_screenbuffer, 7, sizeof _screenbuffer);
    SetDispMask(1);
    EXPECT_EQ(_screenbuffer[100], 7);
    int flips = Headless_Presented().flips;
    SetDispMask(0);
    EXPECT_EQ(Headless_Presented().flips, flips + 2);
    std::vector<u8> black(sizeof _screenbuffer, 0);
    EXPECT_EQ(std::memcmp(_screenbuffer, black.data(), black.size()), 0);
    EXPECT_EQ(Headless_Presented().pixels, black);

    std::memset(_screenbuffer, 7, sizeof _screenbuffer);
    // Without a mode set, mask 0 must neither clear nor present.
    mode_set = 0;
    SetDispMask(0);
    EXPECT_EQ(_screenbuffer[100], 7);
    EXPECT_EQ(Headless_Presented().flips, flips + 2);
}

TEST(VideoMemory, LoadImageCopiesRowsOfTwoByteUnits) {
    std::memset(_texturespace, 0, TEXTURE_SPACE_SIZE);
    u8 data[3 * 6];
    for (int i = 0; i < 18; i++)
        data[i] = (u8)(i + 1);
    // x counts bytes but the width counts two-byte units, so 3 units cover 6 columns. Row 773 is
    // page 3, row 5.
    ImageRect r = {10, 256 * 3 + 5, 3, 3}; // page 3, rows 5..7, columns 10..15
    LoadImage(&r, data);
    u8* page = _texturespace + 3 * 65536;
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 6; col++)
            EXPECT_EQ(page[(5 + row) * 256 + 10 + col], data[row * 6 + col]);
    // The bytes just left, right and below the image must be untouched.
    EXPECT_EQ(page[5 * 256 + 9], 0);
    EXPECT_EQ(page[5 * 256 + 16], 0);
    EXPECT_EQ(page[8 * 256 + 10], 0);

    // The destination rows 8189 to 8191 are the last of the texture space.
    MoveImage(&r, 200, 8191 - 2);
    for (int row = 0; row < 3; row++)
        EXPECT_EQ(std::memcmp(_texturespace + (8189 + row) * 256 + 200, data + row * 6, 6), 0);
    EXPECT_EQ(page[5 * 256 + 10], 1) << "the source stays";
}

TEST(VideoMemory, ImagesOutsideTheTextureSpaceAreRefused) {
    u8 data[512] = {};
    // In turn: a second row past the end, a negative column, a negative row, and 250 + 8 = 258
    // columns, which on the last row run off the end.
    ImageRect cases[] = {{0, 8191, 128, 2}, {-1, 0, 1, 1}, {0, -1, 1, 1}, {250, 8191, 4, 1}};
    for (ImageRect& r : cases) {
        EXPECT_FALSE(Image_Rect_Fits(&r));
        EXPECT_FATAL(LoadImage(&r, data), "LoadImage", "Image outside the texture space");
    }
    // Touches both limits exactly: 128 units are 256 bytes, and 8064 + 128 = 8192 rows.
    ImageRect whole = {0, 8064, 128, 128};
    EXPECT_TRUE(Image_Rect_Fits(&whole));
    ImageRect r = {0, 0, 8, 8};
    // The source fits here; the destination is checked too, and 8190 + 8 passes 8192.
    EXPECT_FATAL(MoveImage(&r, 0, 8190), "MoveImage", "Image outside the texture space");
}

TEST(VideoMemory, MoveImageClutCopiesSixteenBytesPerShadeRow) {
    for (int i = 0; i < CLUT_SPACE_SIZE; i++)
        _clutspace[i] = (u8)(i * 7 + i / 256);
    std::vector<u8> before(_clutspace, _clutspace + CLUT_SPACE_SIZE);
    ImageRect r = {32, 5, 16, 1};
    MoveImageClut(&r, 0, 7);
    for (int row = 0; row < CLUT_ROWS; row++)
        for (int col = 0; col < 256; col++) {
            int at = row * 256 + col;
            // CLUT 7 covers rows 112 to 127. The source is CLUT 5, rows 80 to 95, hence 32 rows
            // back and 32 columns across.
            bool target = row >= 7 * 16 && row < 8 * 16 && col < 16;
            int expect = target ? before[(row - 32) * 256 + 32 + col] : before[at];
            ASSERT_EQ(_clutspace[at], expect) << row << "," << col;
        }
    // 250 + 16 passes the 256 columns, and this is the last CLUT, so the copy would leave the
    // space.
    ImageRect bad = {250, 63, 16, 1};
    EXPECT_FATAL(MoveImageClut(&bad, 0, 0), "MoveImageClut", "CLUT outside the CLUT space");
    EXPECT_FATAL(MoveImageClut(&r, 0, 64), "MoveImageClut", "CLUT outside the CLUT space");
}

} // namespace
