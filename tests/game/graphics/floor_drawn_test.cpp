// The ground at the camera: through the countdown of every bowl (chase and bonnet views) and of
// every circuit (bonnet view, whose first frame comes straight after the level's start-up), the
// bottom quarter of the picture is drawn to its last pixel. The lower half of the sky is left
// out, so that only the ground can fill those rows; a pixel no face wrote keeps the value the
// screen held before the frame. Each race runs twice, from a screen filled with two different
// values: a pixel that shows the fill both times was not drawn.
#include "engine/libs/gfx.h"
#include "engine/libs/plot.h"
#include "engine/system/mem.h"
#include "game/game.h"
#include "game/graphics/camera.h"
#include "game/graphics/sky.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr i32 FIRST_ROW = SCREEN_HEIGHT * 3 / 4;
constexpr u8 FILLS[2] = {254, 3};

i32 pass = 0, frame = 0;
bool filled = false;
std::vector<std::vector<i32>> unwritten; // per frame of the first pass
std::string fault;

void fill() {
    std::memset(_screenbuffer, FILLS[pass], sizeof _screenbuffer);
}

void on_tick() {
    if (!filled) fill();
    filled = true;
    for (i32 k = 0; k < SKY_PIECES / 2; k++)
        sky_object[k].level = 0;
}

void on_frame() {
    if (Running_Race_Start_Sequence == 0) {
        std::vector<i32> left;
        for (i32 i = FIRST_ROW * SCREEN_WIDTH; i < SCREEN_WIDTH * SCREEN_HEIGHT; i++)
            if (_screenbuffer[i] == FILLS[pass]) left.push_back(i);
        if (pass == 0) {
            unwritten.push_back(left);
        } else if (frame < (i32)unwritten.size() && fault.empty()) {
            i32 holes = 0, first = -1;
            for (i32 i : unwritten[frame])
                if (_screenbuffer[i] == FILLS[1]) {
                    holes++;
                    if (first < 0) first = i;
                }
            if (holes)
                fault = std::to_string(holes) + " pixels not drawn in countdown frame " +
                        std::to_string(frame) + ", the first at (" +
                        std::to_string(first % SCREEN_WIDTH) + ", " +
                        std::to_string(first / SCREEN_WIDTH) + ")";
        }
        frame++;
        if (Race_On <= 0) quit_flag = 1;
    }
    fill();
}

TEST(RaceFloor, TheGroundReachesTheBottomEdgeThroughTheCountdown) {
    struct Case {
        i32 level, view;
    };
    std::vector<Case> cases;
    for (i32 level = LEVEL_COLOSSEUM; level <= LEVEL_DEATH_BOWL; level++)
        for (i32 view : {VIEW_CHASE, VIEW_BONNET})
            cases.push_back({level, view});
    for (i32 level = LEVEL_PINE_HILLS; level <= LEVEL_SCA_MOTORPLEX; level++)
        cases.push_back({level, VIEW_BONNET});
    Race_Driver_Start();
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) +
                     (c.view == VIEW_CHASE ? ", chase view" : ", bonnet view"));
        unwritten.clear();
        fault.clear();
        for (pass = 0; pass < 2; pass++) {
            camera_mode.view_mode = c.view;
            frame = 0;
            filled = false;
            Race_Script s;
            s.on_tick = on_tick;
            s.on_frame = on_frame;
            Srand(1);
            Race_Driver_Run(c.level, 0, s);
        }
        EXPECT_GT(unwritten.size(), 10u);
        EXPECT_EQ(fault, "");
    }
    camera_mode.view_mode = VIEW_CHASE;
    Race_Driver_Stop();
}

} // namespace
