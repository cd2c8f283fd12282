// The race as a player sees it: the 8-bit screen of level 5 and bowl 8 against stored pictures,
// the chase view 40 frames after the fly-in and the bonnet view as the countdown starts, with
// sky, road, scenery and the cars.
#include "engine/system/mem.h"
#include "game/debris/debris.h"
#include "game/game.h"
#include "game/graphics/camera.h"
#include "game/graphics/scene.h"
#include "game/handling/handling.h"
#include "game/handling/suspensn.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"
#include "tests/support/golden_screen.h"

#include <gtest/gtest.h>
#include "tests/support/png_image.h"
#include "engine/libs/plot.h"
#include "engine/libs/gfx.h"

#include <filesystem>
#include <string>

namespace {

std::string picture;
bool taken = false;
i32 objects = 0, after_fly_in = 0, wait_frames = 0;

void on_frame() {
    if (taken || Running_Race_Start_Sequence != 0 || after_fly_in++ < wait_frames) return;
    taken = true;
    objects = scene_objects_drawn;
    EXPECT_GT(Race_On, 0) << "still in the countdown";
    Expect_Screen_Matches_Golden(std::filesystem::path(__FILE__).parent_path().string(), picture);
    quit_flag = 1;
}

TEST(RaceGolden, ChaseAfterTheFlyInAndBonnetInTheCountdown) {
    const struct {
        i32 level;
        const char* place;
    } levels[] = {{LEVEL_CAPRIO_COUNTY, "circuit"}, {LEVEL_COLOSSEUM, "bowl"}};
    Race_Driver_Start();
    for (const auto& l : levels)
        for (i32 view : {VIEW_CHASE, VIEW_BONNET}) {
            picture = std::string("race_") + (view == VIEW_CHASE ? "chase_" : "bonnet_") + l.place;
            SCOPED_TRACE(picture);
            camera_mode.view_mode = view;
            taken = false;
            // The chase camera's lagging yaw settles behind the car within a second.
            after_fly_in = 0;
            wait_frames = view == VIEW_CHASE ? 40 : 0;
            Race_Script s;
            s.on_frame = on_frame;
            Srand(1);
            Race_Driver_Run(l.level, 0, s);
            EXPECT_TRUE(taken);
            EXPECT_GT(objects, 0) << "scenery drawn";
        }
    camera_mode.view_mode = VIEW_CHASE;
    Race_Driver_Stop();
}

// Level 5 in the chase view after the nearest car on screen lost a wheel and its bonnet and
// was wrecked: three wheels, the bonnet's fire burst and the wreck's smoke.
i32 damage_frames = 0, damaged = -1;
void on_damage_frame() {
    if (taken || Running_Race_Start_Sequence != 0) return;
    if (damage_frames == 30) {
        i64 best = 0;
        for (i32 i = 1; i < num_cars; i++) {
            if (!car[i].on_screen) continue;
            const i64 dx = car[i].position.vx - car[0].position.vx;
            const i64 dz = car[i].position.vz - car[0].position.vz;
            if (damaged < 0 || dx * dx + dz * dz < best) damaged = i, best = dx * dx + dz * dz;
        }
        if (damaged < 0) return;
        Handling_Data& h = car_handling[damaged];
        for (i32& d : h.damage)
            d = 4096;
        Check_Wheel_Removal(damaged, 0);
        Check_Bonnet_Removal(damaged);
        h.wrecked = 1;
        h.fire_budget = 4;
    }
    if (damage_frames++ < 50) return;
    taken = true;
    Expect_Screen_Matches_Golden(std::filesystem::path(__FILE__).parent_path().string(),
                                 "race_damage");
    quit_flag = 1;
}

// Runs a race on level 5 in the chase view, the frame hook taking the picture.
void chase_race(void (*frame)()) {
    camera_mode.view_mode = VIEW_CHASE;
    taken = false;
    Race_Script s;
    s.on_frame = frame;
    Srand(1);
    Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    EXPECT_TRUE(taken);
}

TEST(RaceGolden, ADamagedCarInTheChaseView) {
    Race_Driver_Start();
    damage_frames = 0;
    damaged = -1;
    chase_race(on_damage_frame);
    ASSERT_GT(damaged, 0);
    EXPECT_EQ(car_handling[damaged].wheels_lost, 1);
    EXPECT_EQ(car_handling[damaged].bonnet_gone, 1);
    Race_Driver_Stop();
}

// Level 5 in the chase view during the countdown: the player's car has thrown its bonnet,
// which tumbles above the car, lit in its own frame by the scenery light.
i32 bonnet_frames = 0;
void on_bonnet_frame() {
    if (taken || Running_Race_Start_Sequence != 0) return;
    if (bonnet_frames == 20) {
        Check_Bonnet_Removal(0);
        Flying_Object_Record& f = Flying_Objects[old_flying_index];
        f.velocity = {70, 45, 0, 0};
        f.launch_velocity = f.velocity;
        f.spin = {-90, 40, 30, 0};
    }
    if (bonnet_frames++ < 30) return;
    taken = true;
    Expect_Screen_Matches_Golden(std::filesystem::path(__FILE__).parent_path().string(),
                                 "race_flying_bonnet");
    quit_flag = 1;
}

TEST(RaceGolden, AFlyingBonnetInTheChaseView) {
    Race_Driver_Start();
    bonnet_frames = 0;
    chase_race(on_bonnet_frame);
    EXPECT_EQ(car_handling[0].bonnet_gone, 1);
    Race_Driver_Stop();
}

} // namespace
