// The title page as it stands after turning in: the board's face shows between its pictures.
#include "engine/libs/gfx.h"
#include "engine/libs/plot.h"
#include "game/frontend/title.h"
#include "tests/game/frontend/menu_fixture.h"

namespace {

using namespace menu_test;

TEST_F(Menu, TheBoardFaceShowsBehindTheTitlePage) {
    // Page points clear of every picture and line of the title page.
    const struct { i32 x, y; } clear[] = {{16, 150}, {300, 150}, {150, 236}, {40, 80}};
    bool looked = false;
    tap(60, VK_TRIANGLE);
    tap(70, VK_LEFT);
    tap(80, VK_CROSS);
    on_flip = [&] {
        if (flips != 50) return;
        looked = true;
        ASSERT_EQ(slab_angles.vx, 0) << "the page is still turning";
        for (const auto& p : clear) {
            // Flat, the page plane projects at one screen pixel per page point (two at 640).
            const i32 sx = S * p.x, sy = S * (p.y - 8);
            const Host_Palette_Entry& c = logicalpalette[_screenbuffer[sy * SCREEN_WIDTH + sx]];
            EXPECT_GT(c.red + c.green + c.blue, 96)
                << "page point " << p.x << ", " << p.y << " is dark";
        }
    };
    Front_End();
    EXPECT_TRUE(looked);
}

} // namespace
