/*
 * Checks how a car's damage words choose the pictures of the damage display. One test calls the
 * step function alone at the edges of its ranges. The other runs a two-car race whose frame
 * callback writes damage words and compares the zone sprites with the sprite table one frame
 * later. The callback ends the race at frame 8, after both checks, and the outline quad is
 * measured then.
 */
#include "game/graphics/damage.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DamageIndicator, StepsOfTheDamageWord) {
    // Steps do not rise in order at the top: 3699 gives 5, 3700 gives 7 and 4096 gives 6.
    const struct {
        i32 value, step;
    } cases[] = {{0, 1},    {699, 1},  {700, 2},  {1449, 2}, {1450, 3}, {2200, 4},
                 {2950, 5}, {3699, 5}, {3700, 7}, {4095, 7}, {4096, 6}, {5000, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(Damage_Step(c.value), c.step) << c.value;
}

struct Damage_Race : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override { Race_Driver_Stop(); }
};

// The zone's sprite shows the named picture.
void expect_picture(const Sprite& s, const std::string& name, i32 frame) {
    const Sprite_Info* info = Search_For_Sprite(name.c_str());
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(s.u, (u8)info->tx) << name << " at frame " << frame;
    EXPECT_EQ(s.v, (u8)(info->ty & 255)) << name << " at frame " << frame;
    EXPECT_EQ(s.tw, info->tw) << name;
}

// Damage words set by the test before frames 3 and 6; checked after every drawn frame.
void hit_and_repair() {
    const i32 f = Race_Driver_Frames();
    Handling_Data& h = car_handling[0];
    // Word 0 drives the top left zone, 9 the middle left and 5 the bottom right; the top right
    // zone must stay at step 1.
    if (f == 3) h.damage[0] = 3700, h.damage[9] = 4096, h.damage[5] = 700;
    if (f == 6) h.damage[0] = 699; // a pit repair
    if (f == 4) {
        expect_picture(sd_damage_topl, "TL7", f);
        expect_picture(sd_damage_midl, "ML6", f);
        expect_picture(sd_damage_botr, "BR2", f);
        expect_picture(sd_damage_topr, "TR1", f);
    }
    if (f == 7) {
        expect_picture(sd_damage_topl, "TL1", f);
        expect_picture(sd_damage_midl, "ML6", f);
    }
    if (f == 8) quit_flag = 1;
}

TEST_F(Damage_Race, ZonePicturesFollowTheDamageWordsBothWays) {
    Race_Script s;
    s.cars = 2;
    s.on_frame = hit_and_repair;
    Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    // The outline is the picture's 31 x 63 part.
    const Sprite_Info* car = Search_For_Sprite("CAR");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(damage_car[0].u1 - damage_car[0].u0, 31);
    EXPECT_EQ(damage_car[0].v2 - damage_car[0].v0, 63);
    EXPECT_EQ(damage_car[0].x0, 276 * SCREEN_SCALE);
    EXPECT_EQ(damage_car[0].y0, 160 * SCREEN_SCALE);
}

} // namespace
