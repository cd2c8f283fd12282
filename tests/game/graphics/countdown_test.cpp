#include "game/game.h"
#include "game/graphics/camera.h"
#include "game/graphics/overlay.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "tests/game/follow/track_fixture.h"

#include <gtest/gtest.h>

namespace {

struct Countdown : ::testing::Test {
    void SetUp() override {
        saved_level_ = current_level;
        saved_view_ = camera_mode.view_mode;
        Replay_Mode = 0;
    }
    void TearDown() override {
        current_level = saved_level_;
        camera_mode.view_mode = saved_view_;
        Race_On = 100;
        Running_Race_Start_Sequence = 0;
        game_frame = current_frame = 0;
    }
    // Ticks of the race start as the race loop runs them: the camera, then the countdown.
    struct Start {
        i32 fly_in_over = -1, go = -1, green = -1;
    };
    static Start run(i32 level, i32 view, i32 ticks) {
        // The fly-in looks at car 0 on its grid and at the ground under the eye.
        Load_Track_Dat(level, Generated_Dat(level));
        Init_Track_Strip_Numbers();
        num_cars = 20;
        Init_Race_Positions();
        Init_Cars();
        current_level = level;
        camera_mode.view_mode = view;
        Running_Race_Start_Sequence = 0xA000;
        Race_On = 100;
        Start s;
        for (i32 t = 1; t <= ticks; t++) {
            game_frame = 1000;
            Car_Camera(0);
            if (Running_Race_Start_Sequence == 0 && s.fly_in_over < 0) s.fly_in_over = t;
            Update_Overlays(0);
            if (Race_On == 1) {
                s.go = t;
                EXPECT_EQ(game_frame, 0);
                EXPECT_EQ(current_frame, 0);
            }
            if (Race_On == 0 && s.green < 0) s.green = t;
        }
        return s;
    }
    i32 saved_level_ = 0, saved_view_ = 0;
};

// The fly-in counter falls by 190 a tick on levels 1, 3, 5 and 6 and by 95 elsewhere, and
// ends below -4750; the countdown then runs 99 ticks to the word go.
TEST_F(Countdown, TheFlyInComesFirstThenNinetyNineTicksToGo) {
    const struct {
        i32 level, fly_in;
    } cases[] = {
        {LEVEL_PINE_HILLS, 241},    {LEVEL_BLACK_SAIL_VALLEY, 241},
        {LEVEL_CAPRIO_COUNTY, 241}, {LEVEL_LIBERTY_CITY, 241},
        {LEVEL_CHALK_CANYON, 482},  {LEVEL_ULTIMATE_VUVOVIVADOZ, 482},
        {LEVEL_SCA_MOTORPLEX, 482}, {LEVEL_COLOSSEUM, 482},
        {LEVEL_DEATH_BOWL, 482},
    };
    for (const auto& c : cases) {
        const Start s = run(c.level, VIEW_CHASE, 800);
        EXPECT_EQ(s.fly_in_over, c.fly_in) << c.level;
        EXPECT_EQ(s.go, c.fly_in + 98) << c.level;
        EXPECT_EQ(s.green, c.fly_in + 99) << c.level;
        EXPECT_EQ(Race_On, -50) << c.level; // and it stays there
    }
}

TEST_F(Countdown, TheBonnetViewHasNoFlyIn) {
    const Start s = run(LEVEL_PINE_HILLS, VIEW_BONNET, 120);
    EXPECT_EQ(s.fly_in_over, 1);
    EXPECT_EQ(s.go, 99);
}

TEST_F(Countdown, TheFlyInHoldsItsLastPlaceWhileBelowZero) {
    current_level = LEVEL_PINE_HILLS;
    camera_mode.view_mode = VIEW_CHASE;
    Running_Race_Start_Sequence = -4750 + 190;
    Car_Camera(0);
    EXPECT_EQ(Running_Race_Start_Sequence, -4750);
    Car_Camera(0);
    EXPECT_EQ(Running_Race_Start_Sequence, 0);
}

} // namespace
