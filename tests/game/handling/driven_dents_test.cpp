// The barrier run of a driven race dents the player's car: full throttle straight on at level
// 5's barrier, backing off after each hit and ramming again for 60 s, bends the high model away
// from its pristine points and raises panel texture stages, whose faces show the stage's sprite
// in both buffers.
#include "engine/system/mem.h"
#include "game/denting/denting.h"
#include "game/game.h"
#include "game/graphics/drawcar.h"
#include "game/handling/carstuff.h"
#include "game/handling/handling.h"
#include "game/pits/pit.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"
#include "tests/support/model_groups.h"
#include "tools/drive_pad.h"

#include <gtest/gtest.h>

#include <set>

namespace {

Drive_Pad pad;
i32 go_tick = -1;

void on_tick() {
    car[0].on_screen = 1;
    // Rammed straight on past the barrier the car would turn into the pit lane: the pit driver
    // never takes it here.
    PIT_IN = 0;
    if (go_tick < 0 && Race_On <= 0) go_tick = Race_Driver_Ticks();
    if (go_tick >= 0 && Race_Driver_Ticks() - go_tick >= 3000) quit_flag = 1;
}
// Full throttle straight on; after each hit the car backs off for a second and rams again.
i32 backing = 0;
void on_frame() {
    if (car_handling[0].barrier_hit && backing == 0) backing = 60;
    if (backing > 0) backing--;
    drive_pad::press(&pad, backing > 10 ? PAD_SQUARE : PAD_CROSS);
}

struct DrivenRaceDamage : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override { Race_Driver_Stop(); }
};

TEST_F(DrivenRaceDamage, TheBarrierRunDentsCarZero) {
    pad = Drive_Pad{};
    pad.steer = false;
    go_tick = -1;
    backing = 0;
    Race_Script s;
    s.on_tick = on_tick;
    s.on_frame = on_frame;
    Srand(1);
    Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    Drive_Pad_Release(&pad);
    ASSERT_GE(go_tick, 0);

    // Points moved from the pristine copy, each one of a dent list of the high model.
    std::set<i32> listed;
    for (i32 a = 0; a < DENT_AREAS; a++)
        for (const Dent_Entry* e = dent_area[a]; e->point >= 0; e++)
            listed.insert(e->point);
    const SVector* p = Shape_Points(car_object[0][0].sub[0].shape);
    i32 moved = 0;
    for (i32 i = 0; i < HIGH_CAR_POINTS; i++)
        if (std::memcmp(&p[i], &high_car_vertices[i], 6) != 0) {
            moved++;
            EXPECT_EQ(listed.count(i), 1u) << i;
        }
    EXPECT_GT(moved, 0);

    // A raised panel shows its stage sprite in both buffers.
    const struct {
        i32 panel;
        const char* stem;
    } panels[] = {{0, "FRNT88"}, {1, "FRWN88"}, {3, "BKWN88"}, {4, "BUMP88"},
                  {5, "BKWN88"}, {7, "FRWN88"}, {8, "BON88"},  {10, "BOOT88"}};
    i32 raised = 0;
    for (const auto& panel : panels) {
        const i32 stage = dent_values[0][panel.panel];
        if (stage == 0 || stage == 3) continue;
        raised++;
        SCOPED_TRACE(testing::Message() << "panel " << panel.panel << " stage " << stage);
        const Sprite_Info& to = sprite(std::string(panel.stem) + (char)('A' + stage));
        i32 shown = 0;
        for (i32 type : {FACE_3PT_PICT_LIT, FACE_4PT_PICT_LIT}) {
            const Model_Group g = pict_group(car_object[0][0], type);
            for (i32 f : faces_inside(g, to)) {
                shown++;
                EXPECT_TRUE(inside(g, 1, f, to)) << f;
                EXPECT_EQ(clut_of(g, 1, f), clut_of(g, 0, f)) << f;
            }
        }
        EXPECT_GT(shown, 0);
    }
    EXPECT_GT(raised, 0);
    std::printf("barrier run: %d points dented, %d panels raised\n", moved, raised);
}

} // namespace
