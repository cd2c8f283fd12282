// The menu machinery on the headless host: page elements projected onto the slab, line
// entries, the highlight pulse, the page turns, the pressed-button hold and the darkening quad.
#include "engine/graphics/3ddraw.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgte.h"
#include "tests/game/frontend/menu_fixture.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace menu_test;

// The slab flat in front of the camera, its transform loaded.
void flat_slab() {
    // An identity world matrix leaves slab_angles as the page's only tilt. The angles are set
    // before Draw_Slab so that the transform it loads is the flat one; a test that wants a tilt
    // changes them afterwards and calls Draw_Slab again.
    Matrix m;
    Set_Identity_Rotation(&m);
    Set_World_Matrix(&m);
    slab_angles = {0, 0, 0, 0};
    Draw_Slab();
}

// Red is the channel the tests vary and read back as r0; green and blue stay fixed.
Sprite sprite_at(i16 x, i16 y, u8 r = 128) {
    Sprite s{};
    s.x = x, s.y = y;
    s.colour = {r, 90, 70, 0};
    return s;
}

// One sprite of each kind, plus a texture name that does not exist, is drawn once. Each packet is
// then checked for place, size, code, shade and the slot it was linked into.
TEST_F(Menu, SpritesLieOnTheFlatSlabWithTheCodeAndShadeOfTheirKind) {
    // KX2L1 is 256 texels wide (its record's width reads 0), RING 58 x 52, REDCROSS 24 x 24.
    Sprite sprites[7] = {sprite_at(0, 24),        sprite_at(100, 50),     sprite_at(100, 60),
                         sprite_at(120, 70, 200), sprite_at(140, 80, 60), sprite_at(177, 111),
                         sprite_at(20, 30)};
    // The first number is the slot the packet must be linked into, repeated in the expectations
    // below. The entry with null pointers ends the table.
    Screen_Poly table[8] = {
        {4, "KX2L1", POLY_PLAIN, &sprites[0]},    {3, "RING", POLY_BLEND, &sprites[1]},
        {3, "RING", POLY_HIGHLIGHT, &sprites[2]}, {2, "RING", POLY_BLEND_OWN, &sprites[3]},
        {2, "RING", POLY_PLAIN_OWN, &sprites[4]}, {1, "REDCROSS", POLY_KEYED, &sprites[5]},
        {5, "NO SUCH", POLY_PLAIN, &sprites[6]},  {0, nullptr, 0, nullptr},
    };
    highlight_colour = {100, 100, 100, 0};
    highlight_direction = 40; // the pulse adds 4 in the frame drawn
    Setup_Screen_Polys(table);
    Double_Buffer();
    flat_slab();
    Draw_Screen_Polys();
    struct Expect {
        i32 w, h; // texels
        u8 code, r0;
        i32 slot;
    };
    // The shades show where each kind gets its colour: the highlighted ring reads 104, the pulse's
    // 100 + 4, not its sprite's 128, while the two OWN kinds keep their sprites' 200 and 60. Code
    // 0x2E is 0x2C with the semi-transparency bit set. The unknown name still gets a quad, 10 x
    // 10.
    const Expect expect[7] = {{256, 48, 0x2C, 128, 4}, {58, 52, 0x2E, 128, 3},
                              {58, 52, 0x2E, 104, 3},  {58, 52, 0x2E, 200, 2},
                              {58, 52, 0x2C, 60, 2},   {24, 24, 0x1C, 128, 1},
                              {10, 10, 0x2C, 128, 5}};
    std::vector<Linked> linked = linked_packets();
    for (i32 i = 0; i < 7; i++) {
        SCOPED_TRACE(i);
        // Packets lie in table order, 40 bytes apart, whatever slot they are linked into.
        PrimFT4* q = (PrimFT4*)(title_prims[buffer_num] + 40 * i);
        const Expect& e = expect[i];
        // Page point (x, y) shows at screen (x, y - 8) on the flat slab.
        EXPECT_EQ(q->x0, S * sprites[i].x);
        EXPECT_EQ(q->y0, S * (sprites[i].y - 8));
        // Corners sit on the first and last texel, so a 58 texel ring spans 57 page points.
        EXPECT_EQ(q->x1 - q->x0, S * (e.w - 1));
        EXPECT_EQ(q->y1, q->y0);
        EXPECT_EQ(q->x2, q->x0);
        EXPECT_EQ(q->y2 - q->y0, S * (e.h - 1));
        EXPECT_EQ(q->x3, q->x1);
        EXPECT_EQ(q->y3, q->y2);
        EXPECT_EQ(q->code, e.code);
        EXPECT_EQ(q->r0, e.r0);
        // Counting the links catches a packet linked twice as well as one never linked.
        i32 found = 0;
        for (const Linked& l : linked)
            if (l.packet == q) {
                found++;
                EXPECT_EQ(l.slot, e.slot);
            }
        EXPECT_EQ(found, 1);
    }
}

TEST_F(Menu, SpritesDarkenAsTheSlabTilts) {
    Sprite spr = sprite_at(100, 100);
    Screen_Poly table[2] = {{4, "RING", POLY_PLAIN, &spr}, {0, nullptr, 0, nullptr}};
    Setup_Screen_Polys(table);
    // Above any 8-bit shade, so the first pass always meets the "darker than before" check.
    i32 last = 256;
    for (i32 tilt : {0, 128, 256, 384}) {
        Double_Buffer();
        // Starts each pass from the same flat state; the second Draw_Slab below then loads the
        // tilt.
        flat_slab();
        slab_angles.vx = (i16)tilt;
        Draw_Slab();
        Draw_Screen_Polys();
        i32 r0 = ((PrimFT4*)title_prims[buffer_num])->r0;
        if (tilt == 0) {
            EXPECT_EQ(r0, 128);
        }
        EXPECT_LT(r0, last) << "tilt " << tilt;
        last = r0;
    }
    // Half way to edge-on the light no longer reaches the page.
    Double_Buffer();
    slab_angles.vx = 512;
    Draw_Slab();
    Draw_Screen_Polys();
    EXPECT_EQ(((PrimFT4*)title_prims[buffer_num])->r0, 0);
}

TEST_F(Menu, ATableWithoutAFirstSpriteRecordSetsUpAndDrawsNothing) {
    Screen_Poly table[2] = {{4, "RING", POLY_PLAIN, nullptr}, {4, "RING", POLY_PLAIN, nullptr}};
    // A known fill in both buffers makes any stray write show up, whichever buffer it lands in.
    std::memset(title_prims[0], 0xA5, TITLE_PRIMS_BYTES);
    std::memset(title_prims[1], 0xA5, TITLE_PRIMS_BYTES);
    Setup_Screen_Polys(table);
    Setup_Screen_Lines(nullptr);
    Double_Buffer();
    flat_slab();
    Draw_Screen_Polys();
    for (i32 b = 0; b < 2; b++)
        for (i32 i = 0; i < TITLE_PRIMS_BYTES; i++)
            ASSERT_EQ(title_prims[b][i], 0xA5) << "buffer " << b << " byte " << i;
    for (const Linked& l : linked_packets())
        EXPECT_FALSE((u8*)l.packet >= title_prims[buffer_num] &&
                     (u8*)l.packet < title_prims[buffer_num] + TITLE_PRIMS_BYTES);
}

TEST_F(Menu, EachLineEntryDrawsTwoLinesOfItsKindAndNoMoreThanEightEntries) {
    // (x, y) = page (60, 40): X = -100, Y = -88; length 50.
    Screen_Line lines[10];
    // The eight entries that get drawn cover each of the four kinds twice, over slots 1 to 3. The
    // ninth is there to go over the limit, and the -1 slot after it ends the table.
    for (i32 k = 0; k < 9; k++)
        lines[k] = {(i16)(1 + k % 3), 60, 40, 50, 255, 255, 255, (u8)(k % 4)};
    // Entry 1 is black so that the colour lookup is tested at both ends: white reads
    // rgb_lookup[0xFFF], black rgb_lookup[0].
    lines[1].r = 0, lines[1].g = 0, lines[1].b = 0;
    lines[9] = {-1, 0, 0, 0, 0, 0, 0, 0};
    Setup_Screen_Lines(lines);
    Screen_Poly no_sprites[1] = {{0, nullptr, 0, nullptr}};
    Setup_Screen_Polys(no_sprites);
    Double_Buffer();
    flat_slab();
    Draw_Screen_Lines();
    // End points in page units (centre-relative) of the first and second line of each kind.
    struct Ends {
        i32 x0, y0, x1, y1;
    };
    // Kinds 0 to 2 run across and kind 3 runs down, from -88 to -88 + 50 = -38. The two lines of
    // an entry lie one unit apart, which makes a stroke two units thick.
    const Ends first[4] = {
        {-99, -88, -49, -88}, {-99, -88, -49, -88}, {-100, -88, -50, -88}, {-99, -88, -99, -38}};
    const Ends second[4] = {{-100, -87, -50, -87},
                            {-100, -87, -50, -87},
                            {-100, -87, -50, -87},
                            {-100, -88, -100, -38}};
    // Back from centre-relative units to the screen: page y 40 is -88 here and shows at -88 + 120
    // = 32, the same 8 points up as for sprites.
    auto sx = [](i32 x) { return S * (x + 160); };
    auto sy = [](i32 y) { return S * (y + 120); };
    for (i32 k = 0; k < 8; k++) {
        SCOPED_TRACE(k);
        i32 kind = k % 4;
        for (i32 n = 0; n < 2; n++) {
            // Line packets start at byte 2560, two of 40 bytes to an entry. Eight entries end at
            // 2560 + 640 = 3200, where the darkening quad's packet lies, so a ninth would run into
            // it.
            PrimLineF2* p = (PrimLineF2*)(title_prims[buffer_num] + 2560 + 80 * k + 40 * n);
            const Ends& e = n ? second[kind] : first[kind];
            EXPECT_EQ(p->x0, sx(e.x0));
            EXPECT_EQ(p->y0, sy(e.y0));
            EXPECT_EQ(p->x1, sx(e.x1));
            EXPECT_EQ(p->y1, sy(e.y1));
            EXPECT_EQ(p->code, kind == 1 ? 0x42 : 0x40);
            EXPECT_EQ(p->r0, k == 1 ? rgb_lookup[0] : rgb_lookup[0xFFF]);
        }
    }
    std::vector<Linked> linked = linked_packets();
    i32 lines_linked = 0;
    for (const Linked& l : linked)
        lines_linked += (((Prim_Head*)l.packet)->code & 0xFC) == 0x40;
    // Eight entries of two lines. The mask drops the low two bits of the code, so plain 0x40 and
    // semi-transparent 0x42 both count.
    EXPECT_EQ(lines_linked, 16);

    // A table that ends at once draws nothing.
    lines[0].slot = -1;
    // The table is changed without another Setup_Screen_Lines, so this holds only while the draw
    // reads the caller's table afresh.
    Double_Buffer();
    flat_slab();
    Draw_Screen_Lines();
    for (const Linked& l : linked_packets())
        EXPECT_NE(((Prim_Head*)l.packet)->code & 0xFC, 0x40);
}

// The pulse moves 4 a frame, so 128 takes 32 frames each way. Values are stored after the step,
// which puts the 32nd frame at seen[31].
TEST_F(Menu, TheHighlightPulsesFromItsLoadValuesAndAfterABrightGlow) {
    highlight_colour = {128, 128, 128, 0};
    highlight_direction = 0;
    std::vector<i32> seen;
    for (i32 f = 0; f < 96; f++) {
        Glow_Selector();
        seen.push_back(highlight_colour.r);
    }
    EXPECT_EQ(seen[31], 0);   // 32 frames down
    EXPECT_EQ(seen[63], 128); // 32 up
    EXPECT_EQ(seen[95], 0);
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 0);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 128);

    // Starts above the usual peak: 160 needs 40 frames to reach 0, and the next rise stops at 128
    // again.
    Bright_Glow();
    EXPECT_EQ(highlight_colour.r, 160);
    seen.clear();
    for (i32 f = 0; f < 104; f++) {
        Glow_Selector();
        seen.push_back(highlight_colour.r);
        EXPECT_EQ(highlight_colour.g, highlight_colour.r);
        EXPECT_EQ(highlight_colour.b, highlight_colour.r);
    }
    EXPECT_EQ(seen[0], 156);
    EXPECT_EQ(seen[39], 0);   // 40 frames down from 160
    EXPECT_EQ(seen[71], 128); // 32 up
    EXPECT_EQ(seen[103], 0);  // then as before
}

TEST_F(Menu, APageTurnsInInEightFramesAndBouncesFifteenThenOutInEight) {
    std::vector<i32> tilts;
    on_flip = [&] { tilts.push_back(slab_angles.vx); };
    Sound_Reset();
    Rotate_Slab_On(nullptr);
    // Eight steps of 128 end on 4096, a full turn and so flat. Three bounces of four frames
    // follow, each smaller than the last, then three still frames: 8 + 15 = 23.
    std::vector<i32> in = {3200, 3328, 3456, 3584, 3712, 3840, 3968, 4096, -87, -120, -82, 0,
                           -41,  -56,  -38,  0,    -15,  -20,  -14,  0,    0,   0,    0};
    EXPECT_EQ(tilts, in);
    EXPECT_EQ(channels_playing(SFX_SLAB), 1);

    tilts.clear();
    // Silences the turn-in's sound, so that the count after the turn out is that turn's own.
    Sound_Reset();
    Rotate_Slab_Off(nullptr);
    EXPECT_EQ(tilts, (std::vector<i32>{128, 256, 384, 512, 640, 768, 896, 1024}));
    EXPECT_EQ(channels_playing(SFX_SLAB), 0);
}

TEST_F(Menu, APressedButtonStaysForItsFramesAndWhileCrossIsHeld) {
    struct Case {
        i32 frames;
        i32 release_after; // flips; 0: cross is up from the start
        i32 drawn;
        i32 beeps;
    };
    // A button is drawn for its own frames or until cross comes up, whichever is longer: 7 frames
    // released after 3 give 7, released after 12 give 12. The beep goes with the 7 frame cases and
    // not with the 2 frame ones, however long cross is held.
    const Case cases[] = {{7, 0, 7, 1}, {7, 3, 7, 1}, {7, 12, 12, 1}, {2, 0, 2, 0}, {2, 5, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.frames << " frames, released after " << c.release_after);
        script.clear();
        // Script times are counted in flips, so the counter goes back to 0 before a release is
        // scheduled.
        flips = 0;
        if (c.release_after) {
            key(VK_CROSS, 1);
            script.push_back({c.release_after, VK_CROSS, 0});
        }
        Sound_Reset();
        Button_Pressed(c.frames, nullptr);
        EXPECT_EQ(flips, c.drawn);
        EXPECT_EQ(channels_playing(SFX_BEEP), c.beeps);
        // Cross must read as up on return, even in the cases where it was held on entry.
        EXPECT_FALSE(padinfo.direct & PAD_CROSS);
    }
}

TEST_F(Menu, TheDarkeningQuadIsASemiTransparentQuadOnTheSlabInSlotThree) {
    Double_Buffer();
    flat_slab();
    Draw_Semi_Trans_Poly(-100, -50, 200, 100);
    // The quad's packet follows the sixteen line packets in the same buffer.
    PrimF4* q = (PrimF4*)(title_prims[buffer_num] + 3200);
    EXPECT_EQ(q->code, 0x2A);
    EXPECT_EQ(q->r0, rgb_lookup[0]);
    // Centre-relative like the lines: -100 + 160 = 60 and -50 + 120 = 70. The far corner adds the
    // full 200 and 100, without the one taken off for sprites.
    EXPECT_EQ(q->x0, S * 60);
    EXPECT_EQ(q->y0, S * 70);
    EXPECT_EQ(q->x3, S * 260);
    EXPECT_EQ(q->y3, S * 170);
    i32 found = 0;
    for (const Linked& l : linked_packets())
        if (l.packet == q) {
            found++;
            EXPECT_EQ(l.slot, 3);
        }
    EXPECT_EQ(found, 1);
}

} // namespace
