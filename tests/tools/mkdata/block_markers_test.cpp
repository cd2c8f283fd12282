// The scenery block markers on level 1's circuit with blocks of made-up needs: the layout the
// generator lays keeps every needed block resident over every move from the grid that turns
// round once, and the check refuses a layout whose start-up loads a car backs over.
#include "tools/mkdata/block_markers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int GRID_FRONT = 266, GRID_SLOTS = 20, BLOCK_TICKS = 14;

std::vector<int> grid() {
    std::vector<int> g;
    for (int i = 0; i < GRID_SLOTS; i++)
        g.push_back(GRID_FRONT - i);
    return g;
}

// Blocks seen from every main strip but those of their gap [first, first + length).
Mk_Block_Needs needs(const Mk_Track& t, const std::vector<std::pair<int, int>>& gaps) {
    Mk_Block_Needs n;
    n.needed.resize(t.strips.size());
    for (size_t b = 0; b < gaps.size(); b++) {
        n.ticks.push_back(BLOCK_TICKS);
        for (int k = 0; k < t.main_strips; k++) {
            const int into = ((k - gaps[b].first) % t.main_strips + t.main_strips) % t.main_strips;
            if (into >= gaps[b].second) n.needed[k].push_back((int)b);
        }
    }
    return n;
}

std::vector<int> pictures(int blocks, const std::vector<int>& twins) {
    std::vector<int> p;
    for (int b = 0; b < blocks; b++)
        p.push_back(b);
    p.insert(p.end(), twins.begin(), twins.end());
    return p;
}

// A block loaded on the strip just past the grid and never released, as the start-up finds
// it: backing over that strip releases the block the grid sees, and nothing loads it again.
TEST(BlockMarkers, BackingOverTheStartUpLoadIsCaught) {
    Mk_Track t = Mk_Circuit(1);
    const Mk_Block_Needs n = needs(t, {{120, 60}});
    t.strips[GRID_FRONT + 1].block_load = 0;
    int most = 0;
    const std::string e = Mk_Check_Block_Markers(t, grid(), n, pictures(1, {}), &most);
    EXPECT_NE(e.find("block 0 is not resident"), std::string::npos) << e;
    EXPECT_NE(e.find(std::to_string(GRID_FRONT + 1) + " " + std::to_string(GRID_FRONT)),
              std::string::npos)
        << e;
}

// A block seen from the grid with a gap ahead of it gets one twin, loaded by the start-up and
// handed over in the gap; one seen from everywhere gets three and is loaded again ahead of the
// grid; one not seen from the grid is loaded and released about its window. The laid layout
// passes the check, which the generator runs itself.
TEST(BlockMarkers, EachBlockGetsTheTwinsItsNeedsCallFor) {
    const struct {
        std::pair<int, int> gap;
        size_t twins;
    } cases[] = {{{120, 60}, 1}, {{0, 0}, 3}, {{200, 150}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap.first << " + " << c.gap.second);
        Mk_Track t = Mk_Circuit(1);
        const Mk_Block_Needs n = needs(t, {c.gap});
        std::vector<int> twins;
        int most = 0;
        ASSERT_EQ(Mk_Block_Markers(&t, grid(), n, &twins, &most), "");
        EXPECT_EQ(twins.size(), c.twins);
        EXPECT_GE(most, 1);
        EXPECT_EQ(Mk_Check_Block_Markers(t, grid(), n, pictures(1, twins), &most), "");
        // Nothing on the grid's strips.
        for (int g : grid())
            EXPECT_TRUE(t.strips[g].block_load < 0 && t.strips[g].block_release < 0) << g;
    }
}

} // namespace
