/*
 * Drives the frame cycle on the headless host. The fixture starts the application in game mode
 * with a 64-slot ordering table per buffer. A test calls Double_Buffer for an empty table, links
 * primitives into cdb->ot, then calls Draw_All, which presents _screenbuffer first and only
 * afterwards rasterises the table into it. What a frame draws is therefore presented one flip
 * later. The buffers, the colour lookup and the screen are globals, so the tests compare buffer
 * numbers and flip counts with values read at their start.
 */
#include "engine/graphics/draw.h"
#include "engine/libs/plot.h"
#include "engine/system/mem.h"
#include "engine/system/system.h"
#include "host/headless/headless.h"
#include "tests/support/fatal.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

alignas(8) u8 heap[0x40000];
PrimTile tiles[4];
PrimLineG2 lines[2];

std::vector<u8> screen() {
    return {_screenbuffer, _screenbuffer + sizeof _screenbuffer};
}

struct Frames : ::testing::Test {
    void SetUp() override {
        Headless_Reset();
        ASSERT_EQ(Init_Application(nullptr), 1);
        testing::internal::CaptureStdout();
        // Matches no mode, so the call below really switches even if an earlier test left game
        // mode set; asking for the current mode does nothing.
        current_mode = -1;
        Set_Draw_Mode(DRAW_MODE_GAME);
        testing::internal::GetCapturedStdout();
        TRX_InitHeap(heap, sizeof heap);
        Allocate_OT(64);
        // A colour indexes the lookup as r * 256 + g * 16 + b. With r = 0 the entry equals its
        // index, so {0, 5, 0} becomes 80.
        for (int i = 0; i < 256; i++)
            rgb_lookup[i] = (u8)i; // colours with r = 0
        std::memset(_screenbuffer, 1, sizeof _screenbuffer);
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        Close_Application(nullptr, nullptr);
        testing::internal::GetCapturedStdout();
    }
};

TEST_F(Frames, DrawModesSetTheScreenSizeOnce) {
    EXPECT_EQ(current_mode, DRAW_MODE_GAME);
    EXPECT_EQ(screen_width, 320 * SCREEN_SCALE);
    EXPECT_EQ(screen_height, 240 * SCREEN_SCALE);
    EXPECT_EQ(ddscrw, 320 * SCREEN_SCALE);
    // A marker: a repeated mode switch would overwrite it with the game width.
    screen_width = 1;
    testing::internal::CaptureStdout();
    Set_Draw_Mode(DRAW_MODE_GAME);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no mode switch";
    EXPECT_EQ(screen_width, 1);
    testing::internal::CaptureStdout();
    Set_Draw_Mode(DRAW_MODE_MOVIE);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(screen_width, 640);
    EXPECT_EQ(screen_height, 480);
    EXPECT_EQ(ddpixdepth, 2);
}

TEST_F(Frames, DoubleBufferAlternatesAndClearsTables) {
    int start = buffer_num;
    // Junk in both tables; two switches come back to the starting buffer, and by then neither
    // table may hold any of it.
    for (int b = 0; b < 2; b++) {
        for (int i = 0; i < 64; i++)
            db[b].ot[i] = 0x1234;
    }
    Double_Buffer();
    EXPECT_EQ(cdb, &db[start ^ 1]);
    Double_Buffer();
    EXPECT_EQ(buffer_num, start);
    EXPECT_EQ(cdb, &db[start]);
    for (int b = 0; b < 2; b++) {
        EXPECT_EQ(db[b].ot[0], OT_END_OF_TABLE);
        for (int i = 1; i < 64; i++)
            ASSERT_EQ(db[b].ot[i], 0u);
    }
    EXPECT_NE(db[0].ot, db[1].ot);
}

TEST_F(Frames, DrawAllPresentsThePreviousImageThenRasterises) {
    Double_Buffer();
    CVector green = {0, 5, 0, 0};
    Draw_Tile(&tiles[0], 10, 0, 0, 4, 4, &green);
    EXPECT_EQ(tiles[0].r0, 5 * 16);
    EXPECT_EQ(tiles[0].code, PRIM_TILE);
    std::vector<u8> before = screen();
    Draw_All(2);
    EXPECT_EQ(Headless_Presented().pixels, before) << "the image of the previous frame";
    EXPECT_EQ(_screenbuffer[0], 5 * 16);
    std::vector<u8> drawn = screen();

    // An empty table still presents, and leaves the screen buffer as it was.
    Double_Buffer();
    Draw_All(1);
    EXPECT_EQ(Headless_Presented().pixels, drawn);
    EXPECT_EQ(screen(), drawn);
}

TEST_F(Frames, DrawAllIgnoresItsVsyncArgument) {
    std::vector<std::vector<u8>> results;
    for (int vsync : {0, 1, 2}) {
        // Each run needs the same background, or the pictures could differ for reasons other than
        // vsync.
        std::memset(_screenbuffer, 1, sizeof _screenbuffer);
        Double_Buffer();
        CVector c = {0, 3, 7, 0};
        Draw_Tile(&tiles[0], 5, 2, 2, 8, 8, &c);
        int flips = Headless_Presented().flips;
        Draw_All(vsync);
        EXPECT_EQ(Headless_Presented().flips, flips + 1);
        results.push_back(screen());
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[1], results[2]);
}

TEST_F(Frames, FirstTileLinkedAtASlotEndsOnTop) {
    Double_Buffer();
    CVector a = {0, 1, 1, 0}, b = {0, 2, 2, 0}, far = {0, 9, 9, 0};
    Draw_Tile(&tiles[0], 3, 0, 0, 10, 10, &a);
    Draw_Tile(&tiles[1], 3, 5, 5, 10, 10, &b);
    // Slots are drawn from the highest down, so this tile lies beneath both tiles of slot 3.
    Draw_Tile(&tiles[2], 1000, 0, 0, 20, 20, &far); // beyond the table: the highest slot
    EXPECT_EQ(cdb->ot[63], Prim_Handle(&tiles[2]));
    Draw_All(0);
    // Pixel (7, 7) is inside all three tiles, (12, 12) inside the last two, (18, 18) inside the
    // far one only.
    EXPECT_EQ(_screenbuffer[7 * SCREEN_WIDTH + 7], 0x11) << "first linked, drawn last";
    EXPECT_EQ(_screenbuffer[12 * SCREEN_WIDTH + 12], 0x22);
    EXPECT_EQ(_screenbuffer[18 * SCREEN_WIDTH + 18], 0x99);
}

TEST_F(Frames, TileColoursAreFourBitComponents) {
    Double_Buffer();
    // The odd factor gives neighbouring entries different bytes. The components keep their low
    // four bits, 3, 15 and 4, so the index is 1012 and the entry 7084 & 255 = 172.
    for (int i = 0; i < 4096; i++)
        rgb_lookup[i] = (u8)(i * 7);
    CVector c = {0x13, 0x2F, 0xF4, 0};
    Draw_Tile(&tiles[0], 0, 0, 0, 1, 1, &c);
    EXPECT_EQ(tiles[0].r0, (u8)((3 * 256 + 15 * 16 + 4) * 7));
}

TEST_F(Frames, LinesAreBuiltButNeverDrawn) {
    Double_Buffer();
    CVector c = {1, 2, 3, 0}, ignored = {15, 15, 15, 0};
    Draw_Line(&lines[0], 7, 0, 0, 20, 20, &c, &ignored);
    EXPECT_EQ(lines[0].code, PRIM_LINE_G2);
    EXPECT_EQ(lines[0].x1, 20);
    EXPECT_EQ(lines[0].r0, rgb_lookup[1 * 256 + 2 * 16 + 3]);
    EXPECT_EQ(cdb->ot[7], Prim_Handle(&lines[0]));
    std::vector<u8> before = screen();
    Draw_All(0);
    EXPECT_EQ(screen(), before);
}

TEST_F(Frames, SwapBuffersPresentsWithoutATable) {
    int num = buffer_num, flips = Headless_Presented().flips;
    _screenbuffer[3] = 77;
    Swap_Buffers(0);
    EXPECT_EQ(Headless_Presented().flips, flips + 1);
    EXPECT_EQ(Headless_Presented().pixels[3], 77);
    EXPECT_EQ(buffer_num, num);
}

TEST_F(Frames, TablesThatDoNotFitAreFatal) {
    // Starts the heap again with too little room for two tables of 200 slots.
    TRX_InitHeap(heap, 1024);
    EXPECT_FATAL(Allocate_OT(200), "Allocate_OT", "Out of heap space");
}

} // namespace
