#include "engine/graphics/object.h"
#include "game/game.h"
#include "game/graphics/drawcar.h"
#include "game/initcode/init.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"
#include "tests/support/fatal.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

struct CarModels : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override { Race_Driver_Stop(); }
    static void one_tick() { quit_flag = 1; }
};

// The player's car takes the high model, every other car the low one, all the mid model; each
// other car has its own copy of the mid model's points.
TEST_F(CarModels, EveryCarOfTheRaceHasItsModelsAndItsOwnPoints) {
    Race_Script s;
    s.on_tick = one_tick;
    Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    Shape* low = (Shape*)Level_Slot(15);
    Shape* mid = (Shape*)Level_Slot(16);
    Shape* high = (Shape*)Level_Slot(17);
    ASSERT_EQ(mid->num_points, MID_CAR_POINTS);
    EXPECT_EQ(car_object[0][0].sub[0].shape, high);
    EXPECT_EQ(car_object[0][1].sub[0].shape, mid);
    for (i32 i = 1; i < num_cars; i++) {
        EXPECT_EQ(car_object[i][0].sub[0].shape, low) << i;
        EXPECT_EQ(car_object[i][1].sub[0].shape, mid) << i;
        EXPECT_EQ(car_object[i][0].level, 1) << i;
        EXPECT_EQ(std::memcmp(car_vertices[i], Shape_Points(mid), sizeof car_vertices[i]), 0) << i;
    }
}

// A mid model with more points than a car's copy holds is refused.
TEST_F(CarModels, AMidModelWithTooManyPointsIsRefused) {
    Race_Script s;
    s.on_tick = one_tick;
    Race_Driver_Run(LEVEL_COLOSSEUM, 0, s);
    Shape* mid = (Shape*)Level_Slot(16);
    const u16 points = mid->num_points;
    mid->num_points = MID_CAR_POINTS + 1;
    EXPECT_FATAL(Init_Car_Graphics(), "Init_Car_Graphics",
                 "LEV8\\LEVEL.DAT: the car model of slot 16 has more than 102 points");
    mid->num_points = points;
}

} // namespace
