// Every page title and option line is printed twice, the second time in a shadow font a few
// units right and down: the shadow lies where its page puts it, in both builds, and on the
// generated fonts it hangs from its caption (no board shows between the caption's ink and the
// shadow under it), so that the pair reads as one caption with its shadow, not as a line and
// its ghost.
#include "game/frontend/cdaudio.h"
#include "game/frontend/title.h"
#include "game/results/results.h"
#include "tests/game/frontend/printed_text.h"

#include <string>
#include <vector>

namespace {

using namespace menu_test;

struct CaptionShadows : Menu {};

// A caption and its shadow: the same text, in the shadow font of the caption's font.
struct Pair {
    const Printed* caption;
    const Printed* shadow;
};

std::vector<Pair> pairs_of(const std::vector<Printed>& texts) {
    std::vector<Pair> out;
    for (const Printed& c : texts)
        for (const Printed& s : texts)
            if ((c.font == 0 || c.font == 1) && s.font == c.font + 3 && s.text == c.text &&
                c.ink.any)
                out.push_back({&c, &s});
    return out;
}

struct Page_Case {
    const char* name;
    std::function<i32()> page;
    std::vector<u32> steps;
    i32 captions;         // caption pairs on the page
    i32 last_dx, last_dy; // the offset of the page's last pair; every other pair's is (3, 3)
};

TEST_F(CaptionShadows, LieWhereThePageSaysAndJoinTheirCaptions) {
    const Page_Case cases[] = {
        {"title menu",
         [] {
             Front_End();
             return 0;
         },
         {LOOK, VK_TRIANGLE, VK_LEFT, VK_CROSS},
         2,
         3,
         3},
        {"practice over", [] { return Practice_Over(); }, {LOOK, VK_DOWN, VK_CROSS}, 2, 3, 3},
        // Its caption's shadow stands a unit lower than the others.
        {"CD player", CD_Audio_Player, {LOOK, VK_TRIANGLE}, 2, 3, 4},
    };
    for (const Page_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page_Run r;
        r.steps = c.steps;
        i32 looks = 0;
        r.look = [&] {
            looks++;
            const std::vector<Printed> texts = Printed_Texts();
            const std::vector<Pair> pairs = pairs_of(texts);
            ASSERT_EQ((i32)pairs.size(), c.captions);
            for (size_t k = 0; k < pairs.size(); k++) {
                const Printed& p = *pairs[k].caption;
                const Printed& q = *pairs[k].shadow;
                SCOPED_TRACE(p.text);
                const bool last = k + 1 == pairs.size();
                const i32 dx = (last ? c.last_dx : 3) * S, dy = (last ? c.last_dy : 3) * S;
                for (size_t j = 0; j < p.quads.size(); j++) {
                    const PrimFT4 &a = *p.quads[j], &b = *q.quads[j];
                    EXPECT_EQ(b.x0 - a.x0, dx) << "character " << j;
                    EXPECT_EQ(b.y0 - a.y0, dy) << "character " << j;
                    EXPECT_EQ(b.x3 - a.x3, dx) << "character " << j;
                    EXPECT_EQ(b.y3 - a.y3, dy) << "character " << j;
                }
                // Under the caption's lowest ink of a column the shadow follows at once, no
                // board between them; but for a notch here and there where a stroke ends.
                i32 columns = 0, gaps = 0, first_x = -1;
                for (i32 x = 0; x < SCREEN_WIDTH; x++) {
                    i32 y = SCREEN_HEIGHT - 1;
                    while (y >= 0 && !p.ink.at(x, y))
                        y--;
                    bool below = false;
                    for (i32 d = 1; y >= 0 && d <= 3 * S + 1; d++)
                        below = below || q.ink.at(x, y + d);
                    if (!below) continue;
                    columns++;
                    if (!q.ink.at(x, y + 1) && !gaps++) first_x = x;
                }
                EXPECT_LE(gaps * 10, columns)
                    << gaps << " of " << columns << " columns show the board between the caption "
                    << "and its shadow, the first at screen x " << first_x;
            }
        };
        r.run(c.page);
        EXPECT_EQ(looks, 1);
    }
}

} // namespace
