// The hidden team-faces screen launched from the name-entry page comes back to that page.
#include "game/frontend/frontend.h"
#include "game/frontend/name.h"
#include "tests/game/frontend/menu_fixture.h"

#include <cstring>

namespace {

using namespace menu_test;

TEST_F(Menu, TheNamePageLaunchesTheHiddenScreenAndTurnsBackIn) {
    tap(40, VK_CROSS);
    Name_Page_Secret();
    EXPECT_EQ(current_level, LEVEL_FRONT_END);
    ASSERT_NE(screen_poly_list, nullptr);
    EXPECT_STREQ(screen_poly_list[0].name, "CURSOR") << "the name page's sprites are set up";
    EXPECT_STREQ(screen_poly_list[1].name, "LETTERS");
    EXPECT_EQ(slab_angles.vx, 0) << "the name page has turned back in";
}

} // namespace
