#include "game/follow/follow.h"
#include "game/racetype.h"
#include "tests/game/follow/track_fixture.h"
#include "tools/mkdata/race_levels.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// A cell narrower than this at half its length is too narrow for a car's wheel to drive on.
constexpr double OPEN_WIDTH = 150;

// The corners of a cell: row0[c], row0[c + 1], row1[c + 1], row1[c].
Follow_Data cell_record(u32 strip, i32 column) {
    Follow_Data fd = {};
    fd.strip = strip;
    fd.column = (i8)column;
    Map_Height(&fd);
    return fd;
}

double mid_width(u32 strip, i32 column) {
    const Follow_Data fd = cell_record(strip, column);
    const Track_Vertex* v = strip_vertex;
    const double rx = (v[fd.row0].x + v[fd.row1].x) / 2.0, rz = (v[fd.row0].z + v[fd.row1].z) / 2.0;
    const double lx = (v[fd.row0 + 1].x + v[fd.row1 + 1].x) / 2.0;
    const double lz = (v[fd.row0 + 1].z + v[fd.row1 + 1].z) / 2.0;
    return std::hypot(lx - rx, lz - rz);
}

u32 forward(const Track_Strip* s, i32 column) {
    return s->type == STRIP_FORK && column >= s->fork_column ? s->branch : s->next;
}

// A point driven from cell centre to cell centre, as a car keeps to a lane: forward, or one
// column out toward the lane it wants where the road widens, or one column in toward the road
// as its lane narrows. Every step must end in the cell it was aimed at (no clamped column),
// inside all four edges of that cell.
struct Lane_Walk {
    i32 level;
    Follow_Data fd;
    i32 steps = 0;
    bool sideways = false; // the last move crossed a column
    std::string where;

    void step_to(u32 strip, i32 column) {
        Follow_Data cell = cell_record(strip, column);
        Vector centre;
        SVector angles = {};
        Map_Orientation(&cell, &centre, &angles);
        fd.position.vx = centre.vx;
        fd.position.vz = centre.vz;
        Track_Follow(&fd);
        Map_Height(&fd);
        steps++;
        ASSERT_EQ(fd.strip, strip) << where << " step " << steps;
        ASSERT_EQ(fd.column, column) << where << " step " << steps;
        const Track_Vertex* v = strip_vertex;
        ASSERT_EQ(Mask_Point_In_Quad(&fd.position, &v[fd.row0], &v[fd.row0 + 1], &v[fd.row1 + 1],
                                     &v[fd.row1], 15),
                  0)
            << where << " step " << steps << " left the strips";
    }

    // One move: a column out toward lane `out` (-1: none) or in toward column `in` (-1: none)
    // where that cell is open, else forward in the lane. A car crosses at most one column per
    // strip, so two sideways moves never follow each other. False when the lane is closed.
    bool move(i32 out, i32 in) {
        const Track_Strip* s = Strip_At(fd.strip);
        const i32 c = fd.column;
        if (!sideways) {
            i32 to = -1;
            if (out >= 0 && c + s->column_origin < out && c + 1 < s->width) to = c + 1;
            if (in >= 0 && c > in) to = c - 1;
            if (to >= 0 && mid_width(fd.strip, to) >= OPEN_WIDTH) {
                step_to(fd.strip, to);
                sideways = true;
                return true;
            }
        }
        const u32 ahead = forward(s, c);
        const Track_Strip* n = Strip_At(ahead);
        const i32 c2 = c - (n->column_origin - s->column_origin);
        if (c2 < 0 || c2 >= n->width || mid_width(ahead, c2) < OPEN_WIDTH) return false;
        step_to(ahead, c2);
        sideways = false;
        return true;
    }
};

struct Lanes : ::testing::Test {
    void TearDown() override { current_level = 0; }
};

TEST_F(Lanes, EveryLaneOfEveryCircuitIsDrivenCellByCellIntoTheRoad) {
    for (i32 level = LEVEL_PINE_HILLS; level <= LEVEL_SCA_MOTORPLEX; level++) {
        Load_Track_Dat(level, Generated_Dat(level));
        const i32 road = Mk_Road_Width(level);
        // Every column of the road, once round.
        for (i32 column = 0; column < road; column++) {
            Lane_Walk walk{level, Follow_At(0, column), 0, false,
                           "LEV" + std::to_string(level) + " road column " +
                               std::to_string(column)};
            for (i32 k = 0; k < num_strips && !HasFatalFailure(); k++) {
                Track_Strip* s = Strip_At(walk.fd.strip);
                // Loose verges on the outer columns, tarmac between.
                const bool outer = column == 0 || column == s->width - 1;
                EXPECT_EQ(Surface_Type(&Strip_Cells(s)[column]), outer ? 1 : 0) << walk.where;
                walk.step_to(s->next, column);
            }
            EXPECT_EQ(walk.fd.strip, 0u) << walk.where;
        }
        // Every column of every branch: out of the road where it widens before the fork, along
        // the branch and back into the road where it narrows after the merge.
        i32 branches = 0;
        u32 at = 0;
        for (i32 k = 0; k < num_strips; k++, at = Strip_At(at)->next) {
            const Track_Strip* fork = Strip_At(at);
            if (fork->type != STRIP_FORK) continue;
            branches++;
            const Track_Strip* first = Strip_At(fork->branch);
            u32 start = at;
            for (i32 back = 0; back < 12; back++)
                start = Strip_At(start)->prev;
            ASSERT_EQ(Strip_At(start)->width, road) << level;
            for (i32 j = 0; j < first->width; j++) {
                Lane_Walk walk{level, Follow_At(start, road - 1), 0, false,
                               "LEV" + std::to_string(level) + " branch at " + std::to_string(at) +
                                   " column " + std::to_string(j)};
                const i32 lane = first->column_origin + j;
                i32 phase = 0; // 0 toward the lane, 1 on it, 2 back on the main line
                bool moving = true;
                while (moving && walk.steps < 400 && !HasFatalFailure()) {
                    const bool on_branch = Strip_Number(Strip_At(walk.fd.strip)) >= num_strips;
                    if (phase == 0 && on_branch) {
                        phase = 1;
                        EXPECT_EQ(walk.fd.column + Strip_At(walk.fd.strip)->column_origin, lane)
                            << walk.where;
                    }
                    if (phase == 1 && !on_branch) phase = 2;
                    if (phase == 2 && Strip_At(walk.fd.strip)->width == road) break;
                    moving = walk.move(phase == 0 ? lane : -1, phase == 2 ? road - 1 : -1);
                }
                EXPECT_TRUE(moving) << walk.where << ": the lane ends in a barrier";
                EXPECT_EQ(phase, 2) << walk.where;
                EXPECT_EQ(Strip_At(walk.fd.strip)->width, road) << walk.where;
            }
        }
        const i32 expected = level >= 2 && level <= 5 ? 1 : level == 7 ? 1 : 0;
        EXPECT_EQ(branches, expected) << level;
    }
}

} // namespace
