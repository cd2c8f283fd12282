// The generated data set read through the engine's own loaders.
#include "engine/graphics/font.h"
#include "engine/libs/gfx.h"
#include "engine/system/file.h"
#include "engine/system/mem.h"
#include "tools/mkdata/boot_set.h"
#include "tests/support/level_zero.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

alignas(8) u8 heap[0x10000];
// The level load fills this first, and the two pictures overwrite it at the end of the test, so
// checks on the loaded level must come before them.
alignas(8) u8 level_buffer[524288];
Font_Char font_store[6][FONT_CHARS];

// Reads a little-endian value at any alignment. The top byte is widened to u32 before the shift,
// because 0x80 or more shifted by 24 would not fit a signed int.
u32 u32_at(const u8* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | (u32)p[3] << 24;
}

TEST(BootSet, LevelZeroLoadsFromTheBuiltArchive) {
    TRX_InitHeap(heap, sizeof heap);
    for (int i = 0; i < 6; i++)
        font_tables[i] = font_store[i];
    font_maxfonts = 6;
    std::memset(font_store, 0, sizeof font_store);
    Read_Directory(ARENA_DATA_DIR "/DIRINFO");

    FileInfo tex[16] = {}, levdat = {}, spr = {}, font = {};
    Queue_Level_Zero(tex, &levdat, &spr, &font);
    Buffer_Load(level_buffer, nullptr, sizeof level_buffer);
    EXPECT_EQ(gtexture_pt, (TextureHeader*)(level_buffer + 4) + num_textures)
        << "every texture header used";

    // Level data: 29 offsets inside the file, slot 4 the texture definitions.
    const u8* dat = (const u8*)levdat.ptr;
    for (int slot = 0; slot < 29; slot++)
        EXPECT_LT(u32_at(dat + slot * 4), levdat.length);
    EXPECT_EQ(u32_at(dat + u32_at(dat + 16)), 7u)
        << "solid, keyed, the board, its edge, the car's paint, glass and tyres";
    const u8* board = dat + u32_at(dat + 21 * 4);
    EXPECT_EQ(board[30] | board[31] << 8, 0) << "shapes are not relocated in the file";

    // Sprites: HELMET and the six font sprites first, the menu pictures behind them.
    const u8* sprites = (const u8*)spr.ptr;
    ASSERT_GT(u32_at(sprites), 7u);
    EXPECT_STREQ((const char*)sprites + 4 + 14, "HELMET");
    EXPECT_STREQ((const char*)sprites + 4 + 6 * 24 + 14, "CFONT2A");

    // Fonts: three tables; the glyph of 'W' lies inside its sprite's texels.
    const Font_Char& w = font_tables[0]['W' - 32];
    EXPECT_EQ(w.height, 18) << "nine rows, descenders included, twice over";
    EXPECT_GT(w.width, 8);
    EXPECT_GT(font_tables[2]['W' - 32].width, 2);
    EXPECT_EQ(font_tables[3][0].width, 0);
    i32 fx = sprites[4 + 24], fy = sprites[4 + 24 + 2] | sprites[4 + 24 + 3] << 8;
    EXPECT_EQ(_texturespace[(fy + w.y) * 256 + fx + w.x + 2], 1) << "W is inked past its lead";

    // The palette holds the loading bar's colours exactly; CLUT 0's row 8 is the identity.
    u8 pal[2048];
    EXPECT_EQ(File_Load("LEV0\\LEVEL.PAL", pal, sizeof pal), 1024);
    SetPalette(pal);
    const u8* bar = pal + 4 * rgb_lookup[0x8CD];
    EXPECT_EQ(bar[2] << 16 | bar[1] << 8 | bar[0], 136 << 16 | 200 << 8 | 216);
    i32 clt = File_Load("LEV0\\LEVEL.CLT", _clutspace, CLUT_SPACE_SIZE);
    EXPECT_EQ(clt, BOOT_CLUTS * 4096);
    for (int t = 0; t < 256; t++)
        ASSERT_EQ(_clutspace[8 * 256 + t], t);

    // Both pictures: 320 x 240 at 8 bits, pixels at byte 1078.
    for (const char* name : {"LEV0\\COPYRIGH.BMP", "LEV0\\LOADING.BMP"}) {
        EXPECT_EQ(File_Load(name, level_buffer, sizeof level_buffer), 77878) << name;
        EXPECT_EQ(u32_at(level_buffer + 10), 1078u);
    }
}

TEST(BootSet, LevelFifteenRunsOnTheMenuArtWithTheSeasonScreensSprites) {
    Read_Directory(ARENA_DATA_DIR "/DIRINFO");
    static u8 zero[524288], fifteen[524288];
    for (const char* file : {"LEVEL.TX0", "LEVEL.PAL", "LEVEL.CLT", "LEVEL.DAT", "LEVEL.SPR"}) {
        SCOPED_TRACE(file);
        i32 a = File_Load((std::string("LEV0\\") + file).c_str(), zero, sizeof zero);
        i32 b = File_Load((std::string("LEVF\\") + file).c_str(), fifteen, sizeof fifteen);
        ASSERT_GT(a, 0);
        ASSERT_EQ(a, b);
        if (std::string(file) != "LEVEL.SPR") {
            EXPECT_EQ(std::memcmp(zero, fifteen, a), 0);
            continue;
        }
        // The same sprites in the same order; only the icons that the season pages ring
        // otherwise than the menus show pictures of their own.
        std::vector<std::string> own;
        for (i32 i = 0; i < (i32)u32_at(zero); i++)
            if (std::memcmp(zero + 4 + i * 24, fifteen + 4 + i * 24, 24) != 0) {
                EXPECT_EQ(std::strncmp((const char*)zero + 4 + i * 24 + 14,
                                       (const char*)fifteen + 4 + i * 24 + 14, 10),
                          0);
                own.push_back((const char*)fifteen + 4 + i * 24 + 14);
            }
        EXPECT_EQ(
            own, (std::vector<std::string>{"CARD", "CARDP", "CHAMP", "CHAMPP", "STATS", "STATSP"}));
    }
    // The sprite names the season screens look up.
    i32 n = (i32)u32_at(fifteen);
    auto has = [&](const char* name) {
        for (i32 i = 0; i < n; i++)
            if (std::strncmp((const char*)fifteen + 4 + i * 24 + 14, name, 10) == 0) return true;
        return false;
    };
    for (const char* name :
         {"FONT",     "CFONT2A",  "CAMCORDR", "ILOAD",    "PINEHILL", "RING",     "RINGS",
          "REDCROSS", "GO",       "GOP",      "IMEMCARD", "IRESULTS", "VIEWREP",  "VIEWREPP",
          "SAVREP",   "SAVREPP",  "SAVEGAME", "SAVGAMEP", "SAVREPLY", "SAVRPLYP", "RESULTS",
          "RESULTSP", "CHAMP",    "CHAMPP",   "REPLAY",   "REPLAYP",  "CARD",     "CARDP",
          "SCROSS",   "CARD_ERR", "CARD_YN",  "CARDTICK", "CARDCROS", "SMALRING", "HELMET"})
        EXPECT_TRUE(has(name)) << name;
}

} // namespace
