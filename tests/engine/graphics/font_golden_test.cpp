// The front-end fonts of the sample data printed with every family of print codes, the text
// effects run to their end, drawn in this build and compared with the stored picture.
#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/graphics/misc.h"
#include "engine/graphics/sprite.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgte.h"
#include "engine/libs/plot.h"
#include "engine/system/file.h"
#include "engine/system/mem.h"
#include "tests/engine/graphics/text_fixture.h"
#include "tests/support/golden_screen.h"
#include "tests/support/level_zero.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <filesystem>

namespace {

alignas(8) u8 heap[0x60000];
alignas(8) u8 level_buffer[524288];

// What the front-end set-up does for its text: buffers, level 0's textures, sprites, fonts,
// palette and CLUTs from the archive, then the six fonts.
void front_end_text() {
    TRX_InitHeap(heap, sizeof heap);
    Allocate_OT(1024);
    Init_Primitive_Buffer(0x18000);
    Allocate_Font_Buffers(64, 512, 6);
    Read_Directory(ARENA_DATA_DIR "/DIRINFO");
    FileInfo tex[16] = {}, dat = {}, spr = {}, bank = {};
    Queue_Level_Zero(tex, &dat, &spr, &bank);
    Buffer_Load(level_buffer, nullptr, sizeof level_buffer);
    Load_Sprite_Info((i32*)spr.ptr, (i32)spr.length, "LEV0\\LEVEL.SPR");
    static u8 pal[2048];
    File_Load("LEV0\\LEVEL.PAL", pal, sizeof pal);
    SetPalette(pal);
    File_Load("LEV0\\LEVEL.CLT", _clutspace, CLUT_SPACE_SIZE);
    text_test::front_end_fonts();
    screen_width = SCREEN_WIDTH;
    screen_height = SCREEN_HEIGHT;
}

// A page of text in 320 x 240 around the centre: titles with shadows, justification, colours,
// numbers, the fonts' draw styles, a fade in, a fade out, a move, cleared rates and 3D text.
void print_page() {
    Print_Reset();
    value[0] = -42, value[1] = 1998, value[2] = 0xBEEF;
    CVector grey = {128, 128, 128, 0};
    Print_Ink(&grey);
    Print_Font(3);
    Print_Locate(-147, -107, 256);
    Print(3, "%JL%T/Front end fonts");
    Print_Font(0);
    Print_Locate(-150, -110, 256);
    Print(2, "%T/Front end fonts");
    Print_Locate(0, -88, 256);
    Print(2, "%F1%JC%T/Centred option line");
    Print_Locate(150, -74, 256);
    Print(2, "%F1%JR%T/Right: %V0 laps");
    Print_Locate(-150, -60, 256);
    Print(2, "%F2%JL%T/Driver 100%% points %V1, hex %H2, %Q!");
    Print_Locate(-150, -50, 256);
    Print(2, "%F2\"#$&'()*+,-./:;<=>?@[\\]^_`{|}~ 0123456789");
    Print_Locate(-150, -40, 256);
    Print(2, "%F2abcdefghijklmnopqrstuvwxyz");
    Print_Locate(-150, -30, 256);
    Print(2, "%F2ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    Print_Locate(-150, -18, 256);
    Print(2, "%F1%C255,64,64,Red %C64,255,64,Green %C64,64,255,Blue");
    Print(2, " and on");
    Print_Locate(-150, -4, 256);
    Print_Ink(&grey);
    Print(2, "%F5Heading in the second ink");
    Print_Locate(-150, 10, 256);
    Print(4, "%F4%T/Subtracted shadow font %T=and keyed");
    Print_Locate(-150, 24, 256);
    Print(2, "%F1%T+%SS8,%C255,255,0,Faded in");
    Print_Locate(20, 24, 256);
    Print(2, "%F1%T-%SS4,%C200,200,200,Faded out");
    Print(2, "%P-150,38,256,%D-60,76,512,%SP6,%F2%T/%C96,255,255,Moved and shrunk");
    Print_Locate(-150, 52, 256);
    Print_Ink(&grey);
    Print(2, "%F2%SP5,%ZPxStill %SS3,%ZSyhere");
    Print(2, "%R%F0%P-120,70,0,3D text. Turned.");
}

void draw_page() {
    Matrix m;
    Set_Identity_Rotation(&m);
    RotMatrixY(300, &m);
    RotMatrixX(-200, &m);
    m.t[0] = 0, m.t[1] = 0, m.t[2] = 600;
    _globmat = m;
    _scrz = 600;
    // Enough frames for every effect to finish; the last one is rasterised.
    for (int f = 0; f < 12; f++) {
        Double_Buffer();
        Print_Draw();
    }
    std::memset(_screenbuffer, rgb_lookup[0x248], sizeof _screenbuffer);
    DrawOTag(&cdb->ot[otsize - 1]);
}

TEST(Golden, FrontEndFontsWithEveryCodeFamily) {
    front_end_text();
    print_page();
    draw_page();
    Expect_Screen_Matches_Golden(std::filesystem::path(__FILE__).parent_path(), "print_fonts");
}

// The sample data's three fonts draw every printable character from 33 to 127 with ink inside
// the font sprite, and the space with none.
TEST(FrontEndFonts, EveryCharacterHasItsGlyph) {
    front_end_text();
    const char* sprites[3] = {"FONT", "FONT2", "FONT3"};
    for (i32 font = 0; font < 3; font++) {
        const Sprite_Info* s = Search_For_Sprite(sprites[font]);
        ASSERT_NE(s, nullptr);
        for (i32 c = 32; c < 128; c++) {
            SCOPED_TRACE(std::string(sprites[font]) + " character " + std::to_string(c));
            const Font_Char& f = font_tables[font][c - 32];
            ASSERT_GE(f.width, 2);
            ASSERT_GT(f.height, 0);
            ASSERT_LE(f.x + f.width - 1, s->tw);
            ASSERT_LE(f.y + f.height, s->th);
            i32 ink = 0;
            for (i32 v = 0; v < f.height; v++)
                for (i32 u = 0; u < f.width - 1; u++)
                    ink += _texturespace[(s->ty + f.y + v) * 256 + s->tx + f.x + u] != 0;
            EXPECT_EQ(ink > 0, c != ' ');
        }
    }
}

} // namespace
