// No empty plain and no escape: on every circuit the player's car, from the front of the grid,
// under fixed pad scripts for 90 s of race time: its position always lies in the cell its track
// record names (so it never leaves the strips of the circuit and its lanes), and on every tick
// every scenery object the camera's view would draw within the picture is in a resident block,
// whichever way the car is going.
#include "engine/system/mem.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/graphics/scene.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"
#include "tests/game/scenery_watch.h"
#include "tools/drive_pad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr i32 RACE_TICKS = 90 * 50;
// How far the car's position may lie outside its record's cell: a tick's move and the record's
// catching up.
constexpr double CELL_SLACK = 500;
// The reverse script drives this many strips past the grid's front before it backs up.
constexpr i32 PAST_GRID = 30;

enum Script { THROTTLE, LEFT, RIGHT, WEAVE, REVERSE };
const char* const script_name[] = {"throttle", "left", "right", "weave", "reverse"};

struct Drive {
    Script script = THROTTLE;
    Drive_Pad pad;
    i32 ticks = 0;
    i32 progress = 0; // strips moved forward less strips moved back
    bool backing = false;
    // The first fault: its tick and what it was.
    i32 fault_tick = -1;
    std::string fault;
};
Drive run;

// How far the record's point lies beyond the edges of its cell (negative: inside).
double outside_cell(const Follow_Data& fd) {
    const Track_Strip* s = Strip_At(fd.strip);
    const i32 c = fd.column, t = s->type;
    const i32 r0 = s->first_vertex + strip_row0_offset[t] + c;
    const i32 r1 = s->first_vertex + strip_row1_offset[t] + s->width + 1 + c;
    const Track_Vertex* q[4] = {&strip_vertex[r0], &strip_vertex[r0 + 1], &strip_vertex[r1 + 1],
                                &strip_vertex[r1]};
    double worst = -1e9;
    for (i32 e = 0; e < 4; e++) {
        const Track_Vertex &a = *q[e], &b = *q[(e + 1) % 4];
        const double ex = b.x - a.x, ez = b.z - a.z, len = std::hypot(ex, ez);
        if (len < 1) continue;
        const double px = fd.position.vx - a.x, pz = fd.position.vz - a.z;
        worst = std::max(worst, (px * ez - pz * ex) / len);
    }
    return worst;
}

// A slow weave: steering at a point some strips ahead that swings from one side of the road
// to the other every few seconds, at a moderate speed.
u16 weave_keys(i32 t) {
    u32 offset = car_fd[0].strip;
    for (i32 k = 0; k < 3; k++)
        offset = Strip_At(offset)->next;
    const Track_Strip* s = Strip_At(offset);
    const Vector m = drive_pad::road_middle(s);
    const i32 h = drive_pad::strip_heading(s) + 1024; // across the road
    const i32 side = (i32)(500 * std::sin(t * 2 * 3.14159265 / 300));
    const i32 ax = m.vx + rsin(h) * side / 4096, az = m.vz + rcos(h) * side / 4096;
    const Vector& p = car[0].position;
    const i32 off = drive_pad::wrap(Arc_Tan(ax - p.vx, az - p.vz) - car[0].angles.vy);
    u16 keys = drive_pad::steer_keys(off);
    const i32 speed = car_handling[0].fwd_speed;
    if (speed < 220)
        keys |= PAD_CROSS;
    else if (speed > 260)
        keys |= PAD_SQUARE;
    return keys;
}

u16 script_keys() {
    const i32 t = run.ticks;
    switch (run.script) {
    case THROTTLE:
        return PAD_CROSS;
    case LEFT:
        return PAD_CROSS | PAD_LEFT;
    case RIGHT:
        return PAD_CROSS | PAD_RIGHT;
    case WEAVE:
        return weave_keys(t);
    case REVERSE: {
        if (run.progress >= PAST_GRID) run.backing = true;
        if (!run.backing) return PAD_CROSS;
        // Back up, keeping the car square to the road.
        const i32 off =
            drive_pad::wrap(drive_pad::strip_heading(Strip_At(car_fd[0].strip)) - car[0].angles.vy);
        const u16 steer = drive_pad::steer_keys(off);
        return (u16)(PAD_SQUARE | (steer & PAD_LEFT    ? PAD_RIGHT
                                   : steer & PAD_RIGHT ? PAD_LEFT
                                                       : 0));
    }
    }
    return 0;
}

void fail(const std::string& what) {
    if (run.fault_tick >= 0) return;
    run.fault_tick = run.ticks;
    run.fault = what + " at race tick " + std::to_string(run.ticks) + ", strip " +
                std::to_string(Strip_Number(Strip_At(car_fd[0].strip))) + " column " +
                std::to_string(car_fd[0].column);
}

void on_frame() {
    drive_pad::press(&run.pad, Race_On <= 0 ? script_keys() : 0);
}

void on_tick() {
    if (Scenery_Watch_Empty()) {
        Scenery_Watch_Read();
    }
    if (Race_On > 0 || run.ticks >= RACE_TICKS) return;
    if (++run.ticks == RACE_TICKS) quit_flag = 1;
    run.progress += car_fd[0].last_move;
    const double out = outside_cell(car_fd[0]);
    if (out > CELL_SLACK) fail("the car lies " + std::to_string((int)out) + " outside its cell");
    if (Running_Race_Start_Sequence != 0) return;
    i32 block;
    if (Scenery_Watch_Missing(&block) > 0)
        fail("an object of block " + std::to_string(block) + " in view is not resident");
    if (scene_loads_skipped > 0) fail("a block load found no free slot");
}

TEST(NoEscape, EveryCircuitUnderFiveScripts) {
    Race_Driver_Start();
    for (i32 level = LEVEL_PINE_HILLS; level <= LEVEL_SCA_MOTORPLEX; level++)
        for (Script script : {THROTTLE, LEFT, RIGHT, WEAVE, REVERSE}) {
            SCOPED_TRACE(testing::Message() << "LEV" << level << " " << script_name[script]);
            run = Drive{};
            run.script = script;
            Scenery_Watch_Clear();
            Race_Script s;
            // Eight ticks to a drawn frame: the checks run every tick, the drawing needs no more.
            s.work_ms = 160;
            s.on_frame = on_frame;
            s.on_tick = on_tick;
            Srand(1);
            Race_Driver_Run(level, 0, s);
            Drive_Pad_Release(&run.pad);
            EXPECT_EQ(run.ticks, RACE_TICKS)
                << "the race ended early: wrecked " << (int)car_handling[0].wrecked;
            EXPECT_EQ(run.fault, "");
            if (run.fault.empty() && run.ticks == RACE_TICKS)
                std::printf("noescape LEV%d %s ok\n", (int)level, script_name[script]);
        }
    Scenery_Watch_Clear();
    Race_Driver_Stop();
}

} // namespace
