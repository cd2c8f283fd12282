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

// Track following moves a record one column a tick and the barrier stands only at the outer
// columns: a column between them narrower than a car moves in a tick (up to about 380 units,
// barrier push-outs included) would let a car cross it and the outer column at once and leave
// the circuit with its record in an inner column. Where a lane's taper closes or opens, only a
// strip's outer column narrows.
TEST(Mkdata, NoInnerColumnIsNarrowerThanACarMovesInATick) {
    constexpr double LARGEST_MOVE = 380;
    for (int level = 1; level <= 7; level++) {
        const Mk_Track t = Mk_Circuit(level);
        for (size_t k = 0; k < t.strips.size(); k++) {
            const Mk_Strip& s = t.strips[k];
            for (size_t c = 1; c + 2 < s.row0.size(); c++)
                for (const std::vector<Mk_Vertex>* row : {&s.row0, &s.row1}) {
                    const Mk_Vertex &a = (*row)[c], &b = (*row)[c + 1];
                    EXPECT_GE(std::hypot(b.x - a.x, b.z - a.z), LARGEST_MOVE)
                        << "LEV" << level << " strip " << k << " column " << c;
                }
        }
    }
}

TEST(Mkdata, BowlFloorsLieUnderTheirCamerasAndTheGridIsLevel) {
    for (int level = 8; level <= 11; level++) {
        const int grid = Mk_Bowl_Height(level, 12000, 0);
        for (int a = 0; a < 16; a++) {
            const double r = 12000, t = a * 3.14159265358979 / 8;
            EXPECT_EQ(Mk_Bowl_Height(level, (int)(r * std::cos(t)), (int)(r * std::sin(t))), grid)
                << level;
        }
        EXPECT_GT(Mk_Bowl_Height(level, 14500, 0), grid) << level; // rising to the wall
    }
    EXPECT_EQ(Mk_Bowl_Height(8, 12000, 0), 0);
    EXPECT_LT(Mk_Bowl_Height(11, 0, 0), -300); // the pit that wrecks
    // The replay cameras of each quarter stand above the floor.
    const struct {
        int level, x, y, z;
    } cameras[] = {
        {8, 6000, 600, 5000},     {8, -6000, 300, 6000},   {8, 2000, 1000, -2000},
        {8, -5000, 500, -6000},   {9, 6000, 0, 6000},      {9, -6000, 0, 6000},
        {9, 2000, 0, -2000},      {9, -6000, 0, -6000},    {10, 6000, -1300, 6000},
        {10, -6000, -1000, 6000}, {10, 6000, 0, -6000},    {10, -6000, -500, -6000},
        {11, 6000, 1000, 6000},   {11, -6000, 1000, 6000}, {11, 3000, 1000, -1000},
        {11, -6000, 1000, -6000},
    };
    for (const auto& c : cameras)
        EXPECT_LT(Mk_Bowl_Height(c.level, c.x, c.z), c.y) << c.level << " " << c.x << " " << c.z;
    // Level 10's slope from the grid down to its floor is one a car climbs at full throttle.
    for (int r = 8000; r < 13000; r += 100)
        EXPECT_LE(Mk_Bowl_Height(10, r, 0) - Mk_Bowl_Height(10, r + 100, 0), 100 * 0.16) << r;
    Bytes s1, s2;
    Mk_Bowl_Slots(11, &s1, &s2);
    EXPECT_EQ(s1.size(), 32u * 32 * 14);
    EXPECT_EQ(s2.size(), 32u * 32 * 12);
}

} // namespace

namespace {

constexpr double TURN = 2 * 3.14159265358979323846;

// A closed stadium three columns wide: two straights of `straight` strips joined by two
// half-turn hairpins of `bend` strips round a radius of 1500, driven anticlockwise from above.
Mk_Track stadium(int straight, int bend) {
    struct Station {
        double x, z, heading; // heading: the direction of travel, 0 along +z
    };
    std::vector<Station> at;
    const double r = 1500, length = 940;
    double x = 0, z = 0, h = 0;
    for (int side = 0; side < 2; side++) {
        for (int k = 0; k < straight; k++) {
            at.push_back({x, z, h});
            x += length * std::sin(h);
            z += length * std::cos(h);
        }
        // The centre lies to the right; columns grow to the left, along (cos h, -sin h).
        const double cx = x - r * std::cos(h), cz = z + r * std::sin(h);
        for (int k = 0; k < bend; k++) {
            const double a = h - TURN / 2 * k / bend;
            at.push_back({cx + r * std::cos(a), cz - r * std::sin(a), a});
        }
        h -= TURN / 2;
        x = cx + r * std::cos(h);
        z = cz - r * std::sin(h);
    }
    const int n = (int)at.size();
    auto row = [&](const Station& s) {
        std::vector<Mk_Vertex> v;
        for (int c = 0; c <= 3; c++) { // columns grow to the driver's left, +x facing +z
            const double d = 400 * (c - 1.5);
            v.push_back({(int)std::lround(s.x + d * std::cos(s.heading)), 0,
                         (int)std::lround(s.z - d * std::sin(s.heading))});
        }
        return v;
    };
    Mk_Track t;
    for (int k = 0; k < n; k++) {
        Mk_Strip s;
        s.row0 = row(at[k]);
        s.row1 = row(at[(k + 1) % n]);
        s.next = (k + 1) % n;
        s.prev = (k + n - 1) % n;
        t.strips.push_back(s);
    }
    t.main_strips = n;
    return t;
}

int wrap_byte(int b) {
    b &= 255;
    return b >= 128 ? b - 256 : b;
}

// Before each hairpin the corner is marked far enough ahead to brake, the braking runs up to
// the bend and is cleared and the corner left once the bend is past; the bends get lower speed
// bytes than the straights. Without a corner entry nothing is marked.
TEST(MkdataDrivers, TightBendsAreMarkedAheadAndSlowerThanTheStraights) {
    const int straight = 12, bend = 8;
    Mk_Track t = stadium(straight, bend);
    ASSERT_EQ(Mk_Track_Check(t), "");
    Mk_Speed_Bytes(&t, 3);
    const int n = (int)t.strips.size();
    EXPECT_GT(t.strips[straight / 2].speed, t.strips[straight + bend / 2].speed + 40);
    std::vector<int> marks, clears;
    for (int k = 0; k < n; k++) {
        const int flags = t.strips[k].corner_flags;
        if (flags == (3 << 4 | MK_CORNER_MARK | MK_CORNER_BRAKE)) marks.push_back(k);
        if (flags == (MK_CORNER_CLEAR | MK_CORNER_MARK)) clears.push_back(k);
    }
    ASSERT_EQ(marks.size(), 2u);
    ASSERT_EQ(clears.size(), 2u);
    for (int side = 0; side < 2; side++) {
        const int first_bend = side * (straight + bend) + straight;
        const int last_bend = first_bend + bend - 1;
        EXPECT_GE(first_bend - marks[side], 3) << side;
        EXPECT_LE(first_bend - marks[side], 8) << side;
        for (int k = marks[side] + 1; k < first_bend - 2; k++)
            EXPECT_EQ(t.strips[k].corner_flags, 3 << 4 | MK_CORNER_BRAKE) << k;
        int clear = marks[side];
        while (t.strips[clear].corner_flags != (MK_CORNER_CLEAR | MK_CORNER_MARK))
            clear = (clear + 1) % n;
        EXPECT_LE((clear - last_bend + n) % n, 3) << side; // at or just past the bend's end
    }
    // The sample circuits: levels 1 and 6 mark their four tight bends a lap; every mark names an
    // entry of its level's corner tables.
    const int entries[8] = {0, 4, 2, 2, 6, 6, 2, 2};
    for (int level = 1; level <= 7; level++) {
        const Mk_Track c = Mk_Circuit(level);
        int bends = 0;
        for (const Mk_Strip& s : c.strips) {
            if (!(s.corner_flags & MK_CORNER_MARK)) continue;
            EXPECT_LT(s.corner_flags >> 4, entries[level]) << level;
            bends += (s.corner_flags >> 4) == MK_CORNER_ENTRY[level];
        }
        if (level == 1 || level == 6) {
            EXPECT_EQ(bends, 4) << level;
        }
    }
    Mk_Track plain = stadium(straight, bend);
    Mk_Speed_Bytes(&plain, 0);
    for (const Mk_Strip& s : plain.strips)
        EXPECT_EQ(s.corner_flags, 0);
}

// On every circuit the road's cells aim along the road, the loose verges and the columns beyond
// the road back toward it; the climb to level 5's crest gets more throttle than the fall from
// it.
TEST(MkdataDrivers, LaneDirectionsLeadAlongTheRoadAndBackOntoIt) {
    for (int level = 1; level <= 7; level++) {
        const Mk_Track t = Mk_Circuit(level);
        const int road = Mk_Road_Width(level);
        for (int k = 0; k < t.main_strips; k++) {
            const Mk_Strip& s = t.strips[k];
            const int w = (int)s.direction.size();
            ASSERT_EQ(w, (int)s.row0.size() - 1);
            const Mk_Vertex &a = s.row0[w / 2], &b = s.row1[w / 2];
            const int heading = Mk_Heading_Byte(b.x - a.x, b.z - a.z);
            for (int c = 1; c < road - 1; c++)
                EXPECT_LE(std::abs(wrap_byte(s.direction[c] - heading)), 6) << level << " " << k;
            // A step to the right (up) turns toward lower columns.
            EXPECT_LE(wrap_byte(s.direction[0] - s.direction[1]), -4) << level << " " << k;
            for (int c = w == road ? road - 1 : road; c < w; c++)
                EXPECT_GE(wrap_byte(s.direction[c] - s.direction[road - 2]), 4)
                    << level << " " << k << " " << c;
        }
    }
    const Mk_Track five = Mk_Circuit(5);
    EXPECT_GT(five.strips[MK_CREST_STATION - 1].speed, five.strips[MK_CREST_STATION].speed + 60);
}

// The lane rules keep drivers to the road's columns before and at every fork, short of the
// branch, and lead them from a grid lane onto the road after every merge; sections run one to
// six from the start line along the lap.
TEST(MkdataDrivers, LaneRulesKeepDriversOffTheBranchesAndSectionsFollowTheLap) {
    for (int level = 1; level <= 7; level++) {
        const Mk_Track t = Mk_Circuit(level);
        const int road = Mk_Road_Width(level);
        for (int k = 0; k < t.main_strips; k++) {
            const Mk_Strip& s = t.strips[k];
            if (s.type != 8 && s.type != 9) continue;
            const int w = (int)s.row0.size() - 1;
            const int fork_column = w - ((int)t.strips[s.branch].row0.size() - 1);
            // From the fork back to where the road starts to widen; from the merge on to where
            // it is back to its width.
            for (int at = k;; at = s.type == 8 ? t.strips[at].prev : t.strips[at].next) {
                const Mk_Strip& r = t.strips[at];
                EXPECT_EQ(r.lane_flags & 15, MK_LANE_AT_MOST) << level << " " << at;
                EXPECT_LT(r.lane_flags >> 4, std::min(fork_column, road - 1)) << level << " " << at;
                if ((int)r.row0.size() - 1 == road) break;
            }
        }
        std::vector<int> sections;
        for (int j = 0, at = MK_START_STRIP[level]; j < t.main_strips; j++) {
            if (t.strips[at].section & 1) sections.push_back(t.strips[at].section >> 1);
            at = t.strips[at].next;
        }
        EXPECT_EQ(sections, (std::vector<int>{1, 2, 3, 4, 5, 6})) << level;
    }
}

} // namespace
