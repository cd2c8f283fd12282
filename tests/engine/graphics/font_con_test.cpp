/*
 * Runs the text effects one frame at a time and checks the quads they leave behind. Print writes a
 * bank's quads for both buffers; each frame then switches buffers, and Print_Draw advances the
 * fades and moves, updates the quads of the current buffer and links them into cdb->ot. Because
 * only one buffer is updated per frame, an effect needs one more frame after its end before both
 * buffers agree, and the flags in i_info track that.
 */
#include "engine/graphics/font_con.h"
#include "engine/libs/libgtea.h"
#include "tests/engine/graphics/text_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace text_test;

const i32 CX = SCREEN_WIDTH / 2;

// One frame of a text page: switch buffers, run the effects and link the quads.
const PrimFT4* frame() {
    // The switch must come first: Print_Draw works on the buffer that buffer_num names, and the
    // quads returned are that buffer's.
    Double_Buffer();
    Print_Draw();
    return text_polys[buffer_num];
}

TEST(TextEffects, FadesStepTheColourAndEndInBothBuffers) {
    struct Case {
        const char* text;
        // The step is the colour divided by the frames in integers: 128 / 4 = 32 gives 32, 64, 96,
        // 128. Fading out, 100 / 3 = 33 gives 66, 33, 0. Repeated last values cover the frames
        // after the end.
        std::vector<i32> reds; // written frame by frame
    };
    const Case cases[] = {
        {"%T+%SS4,%C128,128,128,AB", {32, 64, 96, 128, 128, 128}},
        {"%T-%SS3,%C100,0,0,AB", {66, 33, 0, 0, 0}},
        {"%T+%SS3,%C100,0,0,AB", {33, 66, 99, 99}}, // the integer step (100 / 3) stops one short of 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text_Screen screen;
        Print(0, c.text);
        for (size_t f = 0; f < c.reds.size(); f++) {
            const PrimFT4* q = frame();
            EXPECT_EQ(q[0].r0, c.reds[f]) << "frame " << f + 1;
            EXPECT_EQ(q[1].r0, c.reds[f]) << "frame " << f + 1;
        }
        // Once the fade has ended, both buffers show the final colour.
        EXPECT_EQ(text_polys[0][1].r0, c.reds.back());
        EXPECT_EQ(text_polys[1][1].r0, c.reds.back());
        EXPECT_EQ(i_info[0].flags & (TEXT_FADING | TEXT_COLOUR | TEXT_FADE), 0);
    }
}

TEST(TextEffects, ZeroFramesOrASolidModeLeaveThePrintedColour) {
    // The first text sets its fade time to zero, %ZS also swallowing the x; the second has a time
    // but a solid mode; the third has no effect at all.
    for (const char* text : {"%T+%ZSx%C50,50,50,A", "%T/%SS4,%C50,50,50,A", "%C50,50,50,A"}) {
        SCOPED_TRACE(text);
        Text_Screen screen;
        Print(0, text);
        for (int f = 0; f < 3; f++)
            EXPECT_EQ(frame()[0].r0, 50);
        EXPECT_EQ(i_info[0].flags & (TEXT_FADING | TEXT_COLOUR), 0);
    }
}

TEST(TextEffects, MoveSlidesTheBankAndTheOtherBufferCatchesUp) {
    Text_Screen screen;
    // From 0 to 100 in 10 frames is 10 pixels a frame; B stays 7 to the right of A.
    Print(0, "%P0,0,256,%D100,0,256,%SP10,AB");
    for (i32 f = 1; f <= 10; f++) {
        const PrimFT4* q = frame();
        EXPECT_EQ(q[0].x0, CX + 10 * f) << "frame " << f;
        EXPECT_EQ(q[1].x0, CX + 10 * f + 7) << "frame " << f;
    }
    EXPECT_EQ(i_info[0].flags & TEXT_MOVING, 0);
    EXPECT_NE(i_info[0].flags & TEXT_COPY_MOVE, 0);
    // The other buffer was last updated in frame 9, so it still shows 90 until the next frame
    // copies the final position.
    EXPECT_EQ(text_polys[buffer_num ^ 1][0].x0, CX + 90);
    frame();
    EXPECT_EQ(text_polys[0][0].x0, CX + 100);
    EXPECT_EQ(text_polys[1][0].x0, CX + 100);
    EXPECT_EQ(text_polys[0][1].x3, text_polys[1][1].x3);
    EXPECT_EQ(i_info[0].flags & TEXT_COPY_MOVE, 0);
    frame();
    EXPECT_EQ(text_polys[buffer_num][0].x0, CX + 100);

    // No frames: the move ends at once and the quads stay where Print put them.
    Text_Screen again;
    Print(0, "%P8,0,256,%D100,0,256,%ZPxA");
    for (int f = 0; f < 2; f++)
        EXPECT_EQ(frame()[0].x0, CX + 8);
}

TEST(TextEffects, ThreeDTextIsProjectedFromTheBankStart) {
    Text_Screen screen;
    _globmat = {};
    // 4096 is 1.0 in GTE fixed point: no rotation, only the push back by 600.
    _globmat.m[0][0] = _globmat.m[1][1] = _globmat.m[2][2] = 4096;
    _globmat.t[2] = 600;
    _scrz = 300;
    Print(0, "%R%P-40,10,0,A.AB");
    frame();
    const PrimFT4* q = text_polys[buffer_num];
    // Sends the expected corner through the same GTE transform. It overwrites _vr0 and _sxyz0, so
    // it runs only after the frame is built.
    auto project = [](i32 x, i32 y) {
        _vr0 = {x, y, 0, 0};
        GTERPS();
        return std::pair<i32, i32>(_sxyz0.vx, _sxyz0.vy);
    };
    // Advances: A 7, '.' 2 and one more after it, A 7.
    const i32 starts[4] = {-40, -33, -30, -23};
    // Each start is the previous start plus its advance: -40 + 7 = -33, + 2 + 1 = -30, + 7 = -23.
    // The glyphs are 9 high, hence 10 and 19.
    const i32 widths[4] = {7, 2, 7, 5};
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        auto c0 = project(starts[k], 10), c3 = project(starts[k] + widths[k], 19);
        EXPECT_EQ(q[k].x0, c0.first);
        EXPECT_EQ(q[k].y0, c0.second);
        EXPECT_EQ(q[k].x3, c3.first);
        EXPECT_EQ(q[k].y3, c3.second);
        EXPECT_EQ(q[k].x1, project(starts[k] + widths[k], 10).first);
        EXPECT_EQ(q[k].y2, project(starts[k], 19).second);
    }
    // The bank's quads are linked at its slot.
    EXPECT_NE(cdb->ot[0], OT_END_OF_TABLE);
}

TEST(TextEffects, PrintDrawLinksEveryBankAtItsSlot) {
    Text_Screen screen;
    Print(3, "AB");
    Print(7, "%C1,1,1,C");
    frame();
    std::vector<const void*> slot3, slot7;
    // The first word of a primitive is the handle of the next one in its slot, so the loop follows
    // the chain to the end mark.
    for (u32 h = cdb->ot[3]; h != OT_END_OF_SLOT;) {
        slot3.push_back(Prim_Pointer(h));
        std::memcpy(&h, Prim_Pointer(h), 4);
    }
    for (u32 h = cdb->ot[7]; h != OT_END_OF_SLOT;) {
        slot7.push_back(Prim_Pointer(h));
        std::memcpy(&h, Prim_Pointer(h), 4);
    }
    const PrimFT4* q = text_polys[buffer_num];
    // A newly linked quad goes to the head of its slot, so B comes before A.
    EXPECT_EQ(slot3, (std::vector<const void*>{&q[1], &q[0]}));
    EXPECT_EQ(slot7, (std::vector<const void*>{&q[2]}));
}

} // namespace
