#include "game/game.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"

#include <gtest/gtest.h>

namespace {

struct DemoGrid : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override { Race_Driver_Stop(); }
};

// Where the cars stood at the first tick of the race, before any force moved them.
Vector grid_position[MAX_CARS];
i32 grid_strip[MAX_CARS];
void keep_grid() {
    if (Race_Driver_Ticks() != 1) return;
    for (i32 i = 0; i < MAX_CARS; i++) {
        grid_position[i] = car[i].position;
        grid_strip[i] = car_fd[i].strip_number;
    }
}

// A demo race runs to its end with every car placed on the grid and in the race order.
TEST_F(DemoGrid, ADemoRaceOnEveryLevelRunsToItsEndWithTwentyCarsOnTheGrid) {
    for (i32 level = LEVEL_PINE_HILLS; level <= LEVEL_DEATH_BOWL; level++) {
        Race_Script s;
        s.on_tick = keep_grid;
        Race_Log log = Race_Driver_Run(level, 1, s);
        EXPECT_EQ(log.result, 0) << level;
        // In a bowl the drivers' fights may end the race earlier, by its end count.
        if (level < FIRST_BOWL_LEVEL || race_finished < 15) {
            EXPECT_EQ(Race_Driver_Ticks(), 1501) << level;
        }
        ASSERT_EQ(num_cars, 20);
        bool placed[MAX_CARS] = {};
        for (i32 i = 0; i < MAX_CARS; i++) {
            for (i32 j = 0; j < i; j++) {
                const i64 dx = grid_position[i].vx - grid_position[j].vx;
                const i64 dz = grid_position[i].vz - grid_position[j].vz;
                EXPECT_GT(dx * dx + dz * dz, 900 * 900) << level << ": cars " << i << ", " << j;
            }
            if (level < FIRST_BOWL_LEVEL && level != LEVEL_SCA_MOTORPLEX) {
                EXPECT_EQ(grid_strip[car_order[i]], grid_start[level].strip - i) << level;
            }
            const i32 place = car_info[i].race_position;
            ASSERT_TRUE(place >= 1 && place <= 20) << level;
            EXPECT_FALSE(placed[place - 1]) << level << ": two cars in place " << place;
            placed[place - 1] = true;
        }
    }
}

} // namespace
