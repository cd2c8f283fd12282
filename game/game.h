// The race loop: one race, demo race or replay viewing, from the level's set-up to the return
// to the front end, in fixed 20 ms game ticks paced against the system tick count.
#pragma once

#include "engine/types.h"
#include "game/follow/follow.h"

extern i32 frame_skip;    // ticks per drawn frame, 1..8
extern i32 frame_wait;    // drawn frames between two measurements of frame_skip
extern i32 draw_frame;    // drawn frames since the last measurement
extern i32 tot_time;      // milliseconds of work over those frames
extern u32 last_time;     // tick count after the previous frame's wait
extern i32 game_frame;    // tick counter
extern i32 current_frame; // game_frame / 2
extern i32 quit_flag;     // nonzero: leave the loop after this frame's ticks
extern i32 Race_On;       // start countdown: 100 at the start, the cars are driven at 0 or below
extern i32 Running_Race_Start_Sequence; // fly-in counter of the opening camera flight
extern i32 camera_car;                  // car followed by the camera
extern Follow_Data* camera_fd_pt;       // the camera car's follow record

// Runs one race; returns yes_quit (1: the race was quit, the results are skipped).
i32 Play_Game();

// Observation points for tests: called after every tick and after every drawn frame's
// presentation. Null in the game.
extern void (*race_tick_probe)();
extern void (*race_frame_probe)();
// Called in every tick of the race after the pad and the computer drivers have set the
// controls and before the cars move; null in the game.
extern void (*race_controls_probe)();
