// A race is decided by its own set-up and pad alone: whatever races ran before it in the
// program, the same set-up and the same driving give the same race.
#include "engine/system/mem.h"
#include "game/game.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"
#include "tools/drive_pad.h"

#include <gtest/gtest.h>

namespace {

Drive_Pad pad;
i32 go_tick = -1;
constexpr i32 RACE_TICKS = 60 * 50;

void on_tick() {
    if (go_tick < 0 && Race_On <= 0) go_tick = Race_Driver_Ticks();
    if (go_tick >= 0 && Race_Driver_Ticks() - go_tick >= RACE_TICKS) quit_flag = 1;
}

void on_frame() {
    Drive_Pad_Frame(&pad);
}

// A minute from the start with car 0 on the pad controller; the hash of the race at its end.
u64 race(i32 level, i32 cars) {
    pad = Drive_Pad{};
    go_tick = -1;
    Race_Script s;
    s.on_tick = on_tick;
    s.on_frame = on_frame;
    s.cars = cars;
    Srand(1);
    Race_Driver_Run(level, 0, s);
    Drive_Pad_Release(&pad);
    return Race_Hash();
}

struct RaceOrder : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override { Race_Driver_Stop(); }
};

// Level 5 with car 0 alone and with the 19 drivers, then again after races on other levels
// with other numbers of cars; the bowl after level 5's drivers and again after Pine Hills'.
TEST_F(RaceOrder, EarlierRacesLeaveTheNextAlone) {
    const u64 alone = race(LEVEL_CAPRIO_COUNTY, 1);
    const u64 full = race(LEVEL_CAPRIO_COUNTY, 20);
    const u64 bowl = race(LEVEL_COLOSSEUM, 20);
    race(LEVEL_PINE_HILLS, 1);
    EXPECT_EQ(race(LEVEL_CAPRIO_COUNTY, 1), alone);
    race(LEVEL_PINE_HILLS, 20);
    EXPECT_EQ(race(LEVEL_COLOSSEUM, 20), bowl);
    race(LEVEL_COLOSSEUM, 1);
    EXPECT_EQ(race(LEVEL_CAPRIO_COUNTY, 20), full);
}

} // namespace
