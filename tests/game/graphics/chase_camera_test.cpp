// Whole races on the sample data watched through the chase camera, with car 0 driven through
// the pad: where the eye stays while the car laps, and the view turning about when it backs.
#include "engine/graphics/draw.h"
#include "engine/padstuff/p_remap.h"
#include "engine/system/mem.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/graphics/camera.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"
#include "tools/drive_pad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// What the eye did over the ticks watched.
struct Eye_Watch {
    i32 go = -1;         // tick of the start
    i32 until = 0;       // ticks after the start to watch
    i32 ticks = 0;       // ticks watched
    i32 at_distance = 0; // ticks with the eye 1000..1030 from the car across the ground
    i32 too_far = 0;
    i32 low = 0;      // below 240 over the car or over the ground under it
    i32 outside = 0;  // beyond the road's outer edges
    i32 in_front = 0; // ahead of the car's middle
    i32 reverse_ticks = 0, turned_after = -1, backing = 0;
    i32 frames = 0, no_sky = 0; // drawn frames, and those without sky in the back slot
    double path = 0;            // ground the car covered
    Vector last = {};
};

Drive_Pad pad;
Eye_Watch watch;
bool backing_run = false;

bool inside_road(const Vector& p, const Follow_Data& fd) {
    const Track_Strip* s = Strip_At(fd.strip);
    const i32 r0 = s->first_vertex + strip_row0_offset[s->type];
    const i32 r1 = s->first_vertex + strip_row1_offset[s->type] + s->width + 1;
    const Track_Vertex* v = strip_vertex;
    return Mask_Point_In_Quad(&p, &v[r0], &v[r0 + s->width], &v[r1 + s->width], &v[r1], 2 | 8) == 0;
}

void on_tick() {
    Eye_Watch& w = watch;
    const i32 t = Race_Driver_Ticks();
    if (w.go < 0 && Race_On <= 0) w.go = t;
    if (w.go < 0) return;
    if (t - w.go >= w.until) quit_flag = 1;
    const Vector& e = camera_position;
    const Vector& p = car[0].position;
    const Handling_Data& h = car_handling[0];
    w.ticks++;
    if (backing_run) {
        // Ticks of backing in a row until the view turns about.
        w.reverse_ticks = h.fwd_speed < -50 ? w.reverse_ticks + 1 : 0;
        if (camera_mode.reverse_view && w.turned_after < 0) w.turned_after = w.reverse_ticks;
        return;
    }
    if (w.ticks > 1) w.path += std::hypot((double)p.vx - w.last.vx, (double)p.vz - w.last.vz);
    w.last = p;
    const double d = std::hypot((double)e.vx - p.vx, (double)e.vz - p.vz);
    if (d >= 1000 && d <= 1030) w.at_distance++;
    if (d > 1030) w.too_far++;
    Follow_Data under = camera_fd;
    under.position = e;
    Map_Height(&under);
    if (e.vy - p.vy < 240 || e.vy - under.position.vy < 240) w.low++;
    if (!inside_road(e, camera_fd)) w.outside++;
    const i32 H = car[0].angles.vy;
    if ((i64)(e.vx - p.vx) * rsin(H) + (i64)(e.vz - p.vz) * rcos(H) > 0) w.in_front++;
}

void on_frame() {
    if (watch.go >= 0) {
        watch.frames++;
        if (cdb->ot[otsize - 1] == OT_END_OF_SLOT) watch.no_sky++;
    }
    if (backing_run && watch.go >= 0 && Race_Driver_Ticks() - watch.go > 20) {
        drive_pad::press(&pad, PAD_SQUARE); // brake, then back
        return;
    }
    Drive_Pad_Frame(&pad);
}

struct Chase_Race : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override {
        backing_run = false;
        Race_Driver_Stop();
    }
    static void run(i32 level, i32 ticks, bool backing) {
        pad = Drive_Pad{};
        watch = Eye_Watch{};
        watch.until = ticks;
        backing_run = backing;
        camera_mode.view_mode = VIEW_CHASE;
        Race_Script s;
        s.on_tick = on_tick;
        s.on_frame = on_frame;
        // Backing off the grid alone: with the grid behind, car 0 would back into the next car.
        if (backing) s.cars = 1;
        Srand(1);
        Race_Driver_Run(level, 0, s);
        Drive_Pad_Release(&pad);
    }
};

// Driving round, the eye keeps 1024 behind the car across the ground (nearer only where a
// barrier holds it), at least 240 over the car and over the ground beneath it, and inside the
// barriers; every frame draws the sky behind everything.
TEST_F(Chase_Race, TheEyeFollowsBehindAboveTheGroundInsideTheBarriers) {
    for (i32 level : {LEVEL_CAPRIO_COUNTY, LEVEL_PINE_HILLS}) {
        SCOPED_TRACE(testing::Message() << "LEV" << level);
        run(level, 1500, false);
        const Eye_Watch& w = watch;
        ASSERT_GE(w.ticks, 1500);
        EXPECT_GT(w.path, 100000); // racing, not standing
        EXPECT_EQ(w.too_far, 0);
        EXPECT_GE(w.at_distance, w.ticks * 9 / 10);
        EXPECT_EQ(w.low, 0);
        EXPECT_EQ(w.outside, 0);
        EXPECT_EQ(w.in_front, 0);
        EXPECT_GT(w.frames, 100);
        EXPECT_EQ(w.no_sky, 0);
    }
}

// Backing away from the grid: the view turns about on the 51st tick of reversing.
TEST_F(Chase_Race, FiftyOneTicksOfReversingTurnTheView) {
    run(LEVEL_CAPRIO_COUNTY, 400, true);
    EXPECT_EQ(watch.turned_after, 51);
}

} // namespace
