// Level 5's pit lane as the generator lays it: a car leaves the road on the fork's left columns
// pointing along the lane, drives its two wide cells slowly, and the computer drivers keep to
// the road's columns at the fork.
#include "tools/mkdata/tracks.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

double cell_width(const Mk_Strip& s, int c) {
    const Mk_Vertex &a = s.row0[c], &b = s.row0[c + 1];
    return std::hypot(b.x - a.x, b.z - a.z);
}

int heading_byte(const Mk_Strip& s) {
    const Mk_Vertex &a = s.row0[0], &b = s.row1[0];
    return Mk_Heading_Byte(b.x - a.x, b.z - a.z);
}

TEST(Mkdata, LevelFivePitLaneIsEnteredAlongItAndDrivenSlowly) {
    const Mk_Track t = Mk_Circuit(5);
    const int width = Mk_Road_Width(5);
    int fork = -1;
    for (int k = 0; k < t.main_strips; k++)
        if (t.strips[k].type == 8) fork = k;
    ASSERT_GE(fork, 0);
    const Mk_Strip& f = t.strips[fork];
    const Mk_Strip& entry = t.strips[f.branch];
    // Entered from the fork's left columns, within an eighth of a turn of its heading.
    EXPECT_EQ(f.row0.size() - 1, (size_t)width + 2);
    EXPECT_LT(std::abs(((heading_byte(entry) - heading_byte(f) + 128) & 255) - 128) * 16, 512);
    for (size_t k = t.main_strips; k < t.strips.size(); k++) {
        const Mk_Strip& s = t.strips[k];
        ASSERT_EQ(s.row0.size(), 3u) << k;
        for (int c = 0; c < 2; c++)
            EXPECT_NEAR(cell_width(s, c), cell_width(t.strips[0], 1) * MK_PIT_CELL_SCALE, 40) << k;
        EXPECT_EQ(s.speed, MK_PIT_SPEED) << k;
    }
    // The drivers' lane rule at the fork holds them before its branch columns.
    EXPECT_EQ(f.lane_flags & MK_LANE_AT_MOST, MK_LANE_AT_MOST);
    EXPECT_LT(f.lane_flags >> 4, width);
}

} // namespace
