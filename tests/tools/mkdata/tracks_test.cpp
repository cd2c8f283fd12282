#include "tools/mkdata/race_levels.h"
#include "tools/mkdata/tracks.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(Mkdata, CircuitsMeetTheirLevelsFixedTables) {
    for (int level = 1; level <= 7; level++) {
        const Mk_Track t = Mk_Circuit(level);
        EXPECT_EQ(Mk_Track_Check(t), "") << level;
        EXPECT_EQ(t.main_strips, MK_CIRCUIT_STRIPS[level]);
        for (int k = 0; k < t.main_strips; k++)
            EXPECT_GE(t.strips[k].row0.size(), level == 7 ? 7u : 6u) << level << " " << k;
    }
    // Level 5: one fork and one merge, the pit lane between with entry, stop and exit.
    const Mk_Track five = Mk_Circuit(5);
    std::vector<int> forks, triggers;
    for (const Mk_Strip& s : five.strips)
        if (s.type == 8 || s.type == 9) forks.push_back(s.type);
    for (size_t k = five.main_strips; k < five.strips.size(); k++) {
        EXPECT_EQ(five.strips[k].row0.size(), 3u);
        if (five.strips[k].trigger) triggers.push_back(five.strips[k].trigger);
    }
    EXPECT_EQ(forks, (std::vector<int>{8, 9}));
    EXPECT_EQ(triggers, (std::vector<int>{3, 5, 4}));
    EXPECT_NE(five.strips.size() - five.main_strips, 36u - 31u); // a longer lane than its road
    // Level 7: four branch strips (numbered 570..573) three columns wide.
    const Mk_Track seven = Mk_Circuit(7);
    EXPECT_EQ(seven.strips.size() - seven.main_strips, 4u);
    EXPECT_EQ(seven.strips.back().row0.size(), 4u);

    Mk_Track broken = five;
    broken.strips[3].row1[2].z += 10;
    EXPECT_EQ(Mk_Track_Check(broken), "strip 3: its end edge does not meet the next strip");
}

TEST(Mkdata, BowlFloorsLieUnderTheirCamerasAndTheGridIsLevel) {
    for (int level = 8; level <= 11; level++) {
        for (int a = 0; a < 16; a++) {
            const double r = 12000, t = a * 3.14159265358979 / 8;
            EXPECT_EQ(Mk_Bowl_Height(level, (int)(r * std::cos(t)), (int)(r * std::sin(t))), 0)
                << level;
        }
        EXPECT_GT(Mk_Bowl_Height(level, 14500, 0), 0) << level; // rising to the wall
    }
    EXPECT_LT(Mk_Bowl_Height(11, 0, 0), -300); // the pit that wrecks
    EXPECT_LT(Mk_Bowl_Height(10, 6000, 6000), -1300);
    EXPECT_LT(Mk_Bowl_Height(9, 6000, 6000), 0);
    Bytes s1, s2;
    Mk_Bowl_Slots(11, &s1, &s2);
    EXPECT_EQ(s1.size(), 32u * 32 * 14);
    EXPECT_EQ(s2.size(), 32u * 32 * 12);
}

} // namespace
