/*
 * Drives car 0 round generated circuits without any physics, to check that track following and lap
 * counting agree. A test loads a level, puts the car on the start line's strip, then moves it cell
 * by cell; after each move the follow code must find the new cell itself before the race positions
 * are recalculated. The car's global follow record carries the state from one step to the next, so
 * the walks read their next strip from it.
 */
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "tests/game/follow/track_fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The main-line strip whose lap position is the start line.
u32 line_strip(i32 level) {
    u32 at = 0;
    for (i32 k = 0; k < num_strips; k++, at = Strip_At(at)->next)
        if (Strip_At(at)->lap_position == track_info[level].start_strip) return at;
    ADD_FAILURE() << "no start line on level " << level;
    return 0;
}

// The previous height and heading are kept here so that a jump between neighbouring cells shows
// up.
struct Lap {
    i32 level;
    i32 last_heading = -1, last_y = 0, steps = 0;

    // Moves car 0's record to the centre of a cell of the next strip and checks that it
    // followed, that the ground and the heading change little, and counts the lap.
    void step_to(u32 strip, i32 column) {
        Follow_Data cell = {};
        cell.strip = strip;
        cell.column = (i8)column;
        Vector centre;
        SVector angles = {};
        Map_Orientation(&cell, &centre, &angles);
        Follow_Data& fd = car_fd[0];
        // Only the position is written; strip and column still name the old cell, so Track_Follow
        // has to find the new one.
        fd.position.vx = centre.vx;
        fd.position.vz = centre.vz;
        Track_Follow(&fd);
        Map_Height(&fd);
        // A failed assertion leaves only this function, before the positions are recalculated; the
        // caller's loop carries on.
        ASSERT_EQ(fd.strip, strip) << "level " << level << " step " << steps;
        ASSERT_EQ(fd.column, column) << "level " << level << " step " << steps;
        EXPECT_EQ(fd.strip_number, Strip_Number(Strip_At(strip)));
        if (steps > 0) {
            EXPECT_LT(std::abs(fd.position.vy - last_y), 200) << level << " " << steps;
            // Wraps the difference into -2048..2047, as 4096 is a full turn: from 4090 to 10 gives
            // -4080, which becomes 16.
            const i32 turn = ((angles.vy - last_heading) % 4096 + 4096 + 2048) % 4096 - 2048;
            EXPECT_LT(std::abs(turn), 128) << level << " " << steps;
        }
        last_y = fd.position.vy;
        last_heading = angles.vy;
        steps++;
        Calc_Track_Positions();
    }
};

struct Circuits : ::testing::Test {
    void SetUp() override {
        Race_On = 100;
        num_cars = 1;
    }
    void TearDown() override {
        current_level = 0;
        num_cars = 20;
    }
    // Car 0 on the start line's strip, as the grid would count it there.
    Lap start(i32 level, i32 column) {
        Load_Track_Dat(level, Generated_Dat(level));
        Init_Track_Strip_Numbers();
        Init_Race_Positions();
        car_fd[0] = Follow_At(line_strip(level), column);
        car_info[0].furthest_strip = car_info[0].line_strip = 0;
        Lap lap{level};
        // This first step compares nothing; it only sets the height and heading that the next one
        // is measured against.
        lap.step_to(car_fd[0].strip, column);
        return lap;
    }
};

TEST_F(Circuits, APointFollowedRoundEveryCircuitStripByStripCompletesOneLap) {
    for (i32 level = LEVEL_PINE_HILLS; level <= LEVEL_SCA_MOTORPLEX; level++) {
        Lap lap = start(level, 2);
        const u32 line = car_fd[0].strip;
        EXPECT_EQ(track_info[level].strips_per_lap, num_strips) << level;
        for (i32 k = 0; k < num_strips; k++)
            lap.step_to(Strip_At(car_fd[0].strip)->next, 2);
        EXPECT_EQ(car_fd[0].strip, line) << level;
        EXPECT_EQ(car_info[0].crossings, 1) << level;
        EXPECT_EQ(car_info[0].lap, 1) << level;
    }
}

TEST_F(Circuits, ALapThroughTheLevel5PitLaneCountsToo) {
    Lap lap = start(LEVEL_CAPRIO_COUNTY, 2);
    const u32 line = car_fd[0].strip;
    i32 column = 2, pit_strips = 0;
    // The car starts on the line, so k == 0 lets it leave; 60 bounds a walk that never returns.
    for (i32 k = 0; k < 60 && (k == 0 || car_fd[0].strip != line); k++) {
        const Track_Strip* s = Strip_At(car_fd[0].strip);
        if (s->type == STRIP_FORK) {
            // Goes sideways one column at a time, since the branch is entered only from the fork
            // column on.
            for (column = 3; column < s->fork_column + 1; column++)
                lap.step_to(car_fd[0].strip, column); // across the fork into the lane side
            column = s->fork_column;
        }
        u32 next = s->next;
        if (s->type == STRIP_FORK && column >= s->fork_column) next = s->branch;
        const Track_Strip* n = Strip_At(next);
        // Columns count from each strip's own origin: if the branch's origin is 4 higher, column 4
        // becomes 0.
        column -= n->column_origin - s->column_origin;
        // A merge can be wider than the strip after it, so the column is held to cells that exist.
        if (column > n->width - 1) column = n->width - 1;
        if (column < 0) column = 0;
        pit_strips += s->trigger != 0;
        lap.step_to(next, column);
    }
    EXPECT_EQ(car_fd[0].strip, line);
    EXPECT_EQ(pit_strips, 3); // in, stop and out
    EXPECT_EQ(car_info[0].crossings, 1);
}

} // namespace
