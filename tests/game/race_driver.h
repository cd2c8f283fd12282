// Test-only entry into the race: the application and the game's start-up on the headless host,
// in a scratch folder that holds an archive, then whole races run by Play_Game on the virtual
// clock with a scripted pad.
#pragma once

#include "engine/types.h"
#include <string>
#include <vector>

// Starts the application and runs Init_Main in a fresh scratch folder holding the archive
// (the generated sample archive unless another is given). Stop undoes it.
void Race_Driver_Start(const std::string& archive = "");
void Race_Driver_Stop();
const std::string& Race_Driver_Folder();

// What happens during the race. work_ms: the work of every drawn frame in milliseconds of
// the clock (what the frame's Draw_All and everything before it took). presses: keys that go
// down after a drawn frame and up again after held more frames.
struct Key_Press {
    i32 frame;
    u32 vk; // Windows virtual-key code
    i32 held = 1;
};
struct Race_Script {
    i32 work_ms = 0;
    std::vector<Key_Press> presses;
    void (*on_tick)() = nullptr;  // after every tick
    void (*on_frame)() = nullptr; // after every drawn frame
    i32 cars = 20;                // num_cars of the race
};

// What the race did.
struct Race_Log {
    i32 result = -1;
    i32 frames = 0;              // drawn frames
    std::vector<i32> frame_skip; // per drawn frame
    std::vector<i32> ticks;      // ticks run in each frame, drawn or not
    std::vector<i32> measured;   // frames whose start measured frame_skip
};

// Sets the race set-up globals as the race launch does (level, demo or replay, the script's
// number of cars, the racing pad type recorded) and runs Play_Game under the script.
Race_Log Race_Driver_Run(i32 level, i32 demo, const Race_Script& script, i32 replay = 0);

// Ticks run so far in the race being driven, and drawn frames so far.
i32 Race_Driver_Ticks();
i32 Race_Driver_Frames();

// 64-bit FNV-1a over the simulation's state of every car of the race: pose, dynamics (without the
// driver's list pointers), follow record, hit record and race record. Left out: the drawer's
// packets and the wheel spin, which starts wherever the wheel drawing's set-up leaves it.
u64 Race_Hash();
