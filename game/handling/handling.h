// Car records, the grid set-up and car movement.
#pragma once

#include "engine/types.h"
#include "engine/padstuff/p_remap.h"
#include "game/follow/follow.h"
#include "game/racetype.h"

// A car's dynamics, motion mode, damage and driver state. Only what the race loop reads so far.
struct Handling_Data {
    i32 bonnet_timer; // countdown started when the bonnet comes off
};

extern Handling_Data car_handling[MAX_CARS];
extern Follow_Data car_fd[MAX_CARS];

void Init_Cars();
void Car_Movement(i32 car);
void Control_Car(i32 car, PadInfo* pad);
void Flipover_Player_Cars();
