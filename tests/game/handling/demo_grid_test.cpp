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

// The cars stand still until they are driven: after the race they are still on the grid.
TEST_F(DemoGrid, ADemoRaceOnEveryLevelRunsToItsEndWithTwentyCarsOnTheGrid) {
    for (i32 level = LEVEL_PINE_HILLS; level <= LEVEL_DEATH_BOWL; level++) {
        Race_Log log = Race_Driver_Run(level, 1, Race_Script{});
        EXPECT_EQ(log.result, 0) << level;
        EXPECT_EQ(game_frame, 1501) << level;
        ASSERT_EQ(num_cars, 20);
        bool placed[MAX_CARS] = {};
        for (i32 i = 0; i < MAX_CARS; i++) {
            for (i32 j = 0; j < i; j++) {
                const i64 dx = car[i].position.vx - car[j].position.vx;
                const i64 dz = car[i].position.vz - car[j].position.vz;
                EXPECT_GT(dx * dx + dz * dz, 900 * 900) << level << ": cars " << i << ", " << j;
            }
            if (level < FIRST_BOWL_LEVEL && level != LEVEL_SCA_MOTORPLEX) {
                EXPECT_EQ(car_fd[car_order[i]].strip_number, grid_start[level].strip - i) << level;
            }
            const i32 place = car_info[i].race_position;
            ASSERT_TRUE(place >= 1 && place <= 20) << level;
            EXPECT_FALSE(placed[place - 1]) << level << ": two cars in place " << place;
            placed[place - 1] = true;
        }
    }
}

} // namespace
