// The hidden team-faces screen on level 12: the slide of the portraits and their names, the
// backdrop in the picture, and the way out.
#include "game/secret/secret.h"
#include "engine/graphics/sprite.h"
#include "tests/game/frontend/menu_fixture.h"
#include "tools/mkdata/secret_art.h"
#include "tools/mkdata/stats_art.h"

#include <vector>

namespace {

using namespace menu_test;

struct Slide_Frame {
    i32 face, offset;
    i32 portrait_x0, portrait_x1, name_x0, name_x1;
};

TEST_F(Menu, TheHiddenScreenSlidesThePortraitsTwoUnitsAFrameAndLeavesOnCross) {
    Init_Secret();
    EXPECT_EQ(current_level, LEVEL_SECRET);
    const i32 start = flips; // the start-up's own flips
    std::vector<Slide_Frame> frames;
    std::vector<u8> picture;
    i32 picture_offset = -1;
    const i32 leave = 2 * 251 + 30;
    on_flip = [&] {
        if (flips > leave) return; // the front end's start-up
        const PrimFT4* q = secret_quads[buffer_num];
        frames.push_back({secret_face, secret_offset, q[SECRET_PORTRAIT].x0, q[SECRET_PORTRAIT].x1,
                          q[SECRET_NAME].x0, q[SECRET_NAME].x1});
        // The picture presented now is the frame drawn before this one.
        if (flips == 101) {
            picture = Headless_Presented().pixels;
            picture_offset = frames[frames.size() - 2].offset;
        }
    };
    tap(leave, VK_CROSS);
    Secret();
    // The cross is read after flip `leave`: that frame is not drawn.
    ASSERT_EQ((i32)frames.size(), leave - start);
    EXPECT_EQ(current_level, LEVEL_FRONT_END) << "the front end is rebuilt";

    i32 faces_seen = 0;
    for (size_t i = 0; i < frames.size(); i++) {
        const Slide_Frame& f = frames[i];
        SCOPED_TRACE(i);
        if (i == 0) {
            EXPECT_EQ(f.face, 0);
            EXPECT_EQ(f.offset, 2);
        } else if (frames[i - 1].offset == SECRET_SLIDE) {
            EXPECT_EQ(f.face, frames[i - 1].face + 1);
            EXPECT_EQ(f.offset, 0);
            faces_seen++;
        } else {
            EXPECT_EQ(f.face, frames[i - 1].face);
            EXPECT_EQ(f.offset, frames[i - 1].offset + 2);
        }
        // Left edges in design units scaled to the screen, each quad keeping its width.
        EXPECT_EQ(f.portrait_x0, S * (320 - f.offset));
        EXPECT_EQ(f.portrait_x1 - f.portrait_x0, S * MK_FACE_W - 1);
        EXPECT_EQ(f.name_x0, S * (f.offset - 140));
        EXPECT_EQ(f.name_x1 - f.name_x0, S * MK_NAME_W - 1);
    }
    EXPECT_EQ(faces_seen, 2);
    EXPECT_EQ(frames.back().face, 2);

    // In the picture: the portrait where it stood, on the backdrop.
    ASSERT_FALSE(picture.empty());
    Texture_Image face = Face_Picture(Palette_Standard(), "FACE00", MK_FACE_W, MK_FACE_H, 5, false);
    const i32 width = 320 * S, left = 320 - picture_offset;
    i32 matched = 0, checked = 0;
    for (i32 v = 8; v < MK_FACE_H - 8; v += 13)
        for (i32 u = 8; u < MK_FACE_W - 8 && left + u < 318; u += 13) {
            u8 t = face.pixels[(size_t)v * MK_FACE_W + u];
            bool alike = true;
            for (i32 d = -2; d <= 2; d++)
                alike = alike && face.pixels[(size_t)(v + d) * MK_FACE_W + u + d] == t &&
                        face.pixels[(size_t)(v - d) * MK_FACE_W + u + d] == t;
            if (!alike) continue;
            checked++;
            matched +=
                picture[(size_t)(S * (120 + v) + S / 2) * width + S * (left + u) + S / 2] == t;
        }
    EXPECT_GT(checked, 10);
    EXPECT_EQ(matched, checked);
}

TEST_F(Menu, TheLauncherShowsTheScreenAndSetsTheCallingPageUpAgain) {
    static i32 setups;
    setups = 0;
    tap(40, VK_CROSS);
    Launch_Secret([] { setups++; });
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(current_level, LEVEL_FRONT_END);
    EXPECT_EQ(slab_angles.vx, 0) << "the calling page has turned back in";
}

} // namespace
