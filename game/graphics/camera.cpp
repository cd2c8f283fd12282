#include "game/graphics/camera.h"
#include "game/game.h"
#include "game/racetype.h"
#include "game/replay/replay.h"

Camera_Record camera_mode = {VIEW_CHASE, 0, 240, 1024, 0, 250, 0, 0};
i32 camera_loft = 0;

namespace {

// The race-start fly-in: its counter falls from 0xA000 and the countdown waits for it.
void Chase_Camera(i32) {
    i32& S = Running_Race_Start_Sequence;
    if (S == 0) return;
    const bool fast = current_level == LEVEL_PINE_HILLS ||
                      current_level == LEVEL_BLACK_SAIL_VALLEY ||
                      current_level == LEVEL_CAPRIO_COUNTY || current_level == LEVEL_LIBERTY_CITY;
    S -= fast ? 190 : 95;
    if (S < -4750) S = 0;
}

} // namespace

void Init_Camera(i32) {}

void Car_Camera(i32 car) {
    if (Replay_Mode) {
        if (current_level >= LEVEL_PINE_HILLS && current_level <= LEVEL_SCA_MOTORPLEX)
            Chase_Camera(0);
        return;
    }
    if (camera_mode.view_mode != VIEW_BONNET) {
        Chase_Camera(car);
        return;
    }
    // The bonnet view has no fly-in.
    Running_Race_Start_Sequence = 0;
}

void Camera_Pad_Control(i32) {}
