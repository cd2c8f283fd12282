// No holes in the scenery: the camera car goes round every circuit of the sample data through
// the race loop at racing pace, from the grid and from the grid lanes, and every drawn frame
// after the fly-in draws what it would draw with every block resident.
#include "engine/system/mem.h"
#include "game/graphics/scene.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/initcode/init.h"
#include "tests/game/race_driver.h"
#include "tests/game/scenery_watch.h"
#include "tools/drive_pad.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct Holes {
    i32 start_lap = -1;
    i32 frames = 0, missing = 0, first_missing = -1, most_slots = 0, ticks = 0;
};
Holes holes;
Drive_Pad pad;

void on_frame() {
    Drive_Pad_Frame(&pad);
    if (Scenery_Watch_Empty()) Scenery_Watch_Read();
    if (Running_Race_Start_Sequence != 0) return;
    holes.frames++;
    i32 used = 0;
    for (i32 n : active_block_numbers)
        used += n != SLOT_FREE;
    holes.most_slots = std::max(holes.most_slots, used);
    // The objects of blocks not resident that the view would have drawn.
    i32 block;
    const i32 missing = Scenery_Watch_Missing(&block);
    holes.missing += missing;
    if (missing > 0 && holes.first_missing < 0) {
        holes.first_missing = Race_Driver_Ticks();
        std::printf("block %d missing at tick %d, strip %d\n", (int)block, (int)holes.first_missing,
                    (int)Strip_Number(Strip_At(camera_fd_pt->strip)));
    }
}

void on_tick() {
    // One lap from the start.
    if (Race_On > 0) return;
    if (holes.start_lap < 0) holes.start_lap = car_info[0].lap;
    // With start_lap 0 the run ends when the lap reaches 2. The limit of 9000 ticks stops a car
    // that never gets there, and the lap check after the run then fails.
    if (car_info[0].lap > holes.start_lap + 1 || ++holes.ticks > 3 * 60 * 50) quit_flag = 1;
}

TEST(SceneryHoles, EveryCircuitFromTheGridAndTheLanes) {
    const struct {
        i32 level, slot;
    } runs[] = {{LEVEL_PINE_HILLS, 0},         {LEVEL_CHALK_CANYON, 0},
                {LEVEL_BLACK_SAIL_VALLEY, 0},  {LEVEL_ULTIMATE_VUVOVIVADOZ, 0},
                {LEVEL_CAPRIO_COUNTY, 0},      {LEVEL_LIBERTY_CITY, 0},
                {LEVEL_SCA_MOTORPLEX, 0},      {LEVEL_CHALK_CANYON, 19},
                {LEVEL_BLACK_SAIL_VALLEY, 19}, {LEVEL_ULTIMATE_VUVOVIVADOZ, 19},
                {LEVEL_SCA_MOTORPLEX, 19}};
    Race_Driver_Start();
    for (const auto& r : runs) {
        SCOPED_TRACE(testing::Message() << "LEV" << r.level << " slot " << r.slot);
        for (i32 i = 0; i < MAX_CARS; i++)
            car_order[i] = (u8)i;
        std::swap(car_order[0], car_order[r.slot]);
        holes = Holes{};
        Scenery_Watch_Clear();
        pad = Drive_Pad{};
        Race_Script s;
        s.on_frame = on_frame;
        s.on_tick = on_tick;
        Srand(1);
        Race_Driver_Run(r.level, 0, s);
        Drive_Pad_Release(&pad);
        std::printf("scenery LEV%d slot %d: %d frames, differing pixels %d (objects missing), "
                    "slots at most %d, loads skipped %d\n",
                    (int)r.level, (int)r.slot, (int)holes.frames, (int)holes.missing,
                    (int)holes.most_slots, (int)scene_loads_skipped);
        EXPECT_GT(car_info[0].lap, holes.start_lap + 1) << "the lap was not finished";
        EXPECT_EQ(holes.missing, 0);
        EXPECT_LE(holes.most_slots, SCENE_SLOTS);
        EXPECT_EQ(scene_loads_skipped, 0);
    }
    for (i32 i = 0; i < MAX_CARS; i++)
        car_order[i] = (u8)i;
    Scenery_Watch_Clear();
    Race_Driver_Stop();
}

} // namespace
