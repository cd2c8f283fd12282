// A whole race on level 5 with a pit stop: car 0, driven through the pad, is damaged at a
// barrier, turns into the pit lane, stands for the stop while zones are repaired on the repair
// screen and drives out; on the next lap it drives through the lane. The replay of the race
// does the same, stop included, at another frame pacing.
#include "engine/graphics/object.h"
#include "engine/padstuff/p_remap.h"
#include "engine/system/mem.h"
#include "game/denting/denting.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/graphics/camera.h"
#include "game/graphics/drawcar.h"
#include "game/handling/handling.h"
#include "game/pits/pit.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "tests/game/race_driver.h"
#include "tools/drive_pad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr i32 FORK = 30;        // level 5's main strip where the pit lane leaves
constexpr i32 BARRIER_FROM = 2; // main strips where car 0 is steered into the right barrier
constexpr i32 BARRIER_TO = 8;

enum Phase { TO_BARRIER, AT_BARRIER, TO_PITS, IN_PITS, AWAY, TO_PITS_AGAIN, THROUGH, HOME };

struct Pit_Run {
    Phase phase = TO_BARRIER;
    i32 go_tick = -1, tick_limit = 0;
    i32 barrier_frames = 0;
    std::vector<u16> keys_queue; // repair-screen keys, one a frame
    size_t next_key = 0;
    i32 zone = -1; // the zone repaired
    // What the race did.
    i32 damage_at_stop = 0;
    i32 visits = 0, stops = 0, stop_ticks = 0;
    i32 repairs = 0, bad_repairs = 0; // changes of the zone's words, and wrong ones
    i32 words_at_stop[2] = {0, 0}, words_after[2] = {0, 0};
    i32 handed_back = -1;     // tick at which the pad drove car 0 again after the stop
    i32 exits = 0;            // visits that ended on the exit strip
    i32 computer_in_pits = 0; // ticks that found a computer car on the pit lane
    i32 dent_before = 0, dent_after = 0;
    i32 prev_pit_in = 0, prev_pit_stop = 0;
    i32 prev_words[2] = {0, 0};
    Vector stop_at = {};                  // car 0 as the stop began
    i32 stop_creep = 0;                   // how far it stood from there at the stop's end
    std::vector<std::vector<i32>> states; // from the first control word on
};

Drive_Pad pad;
Pit_Run run;

i32 now() {
    return Race_Driver_Ticks();
}

i32 zone_damage(i32 zone) {
    i32 sum = 0;
    for (i8 w : pit_zones[zone].words)
        if (w >= 0) sum += car_handling[0].damage[w];
    return sum;
}

// Word k of a zone's damage words, 0 where it has none.
i32 zone_word(i32 zone, i32 k) {
    const i8 w = pit_zones[zone].words[k];
    return w < 0 ? 0 : car_handling[0].damage[w];
}

// How far the high model's points stand from the undented model.
i32 dent_depth() {
    Shape* s = car_object[0][0].sub[0].shape;
    if (!s || s->num_points < HIGH_CAR_POINTS) return -1;
    const SVector* p = Shape_Points(s);
    i32 d = 0;
    for (i32 i = 0; i < HIGH_CAR_POINTS; i++)
        d += std::abs(p[i].vx - high_car_vertices[i].vx) +
             std::abs(p[i].vy - high_car_vertices[i].vy) +
             std::abs(p[i].vz - high_car_vertices[i].vz);
    return d;
}

// What a replay must give again on every tick: every car's pose and damage and the pit state.
std::vector<i32> race_state() {
    std::vector<i32> v;
    for (i32 i = 0; i < MAX_CARS; i++) {
        const Vector& p = car[i].position;
        const SVector& a = car[i].angles;
        v.insert(v.end(), {p.vx, p.vy, p.vz, a.vx, a.vy, a.vz});
        v.insert(v.end(), std::begin(car_handling[i].damage), std::end(car_handling[i].damage));
    }
    v.insert(v.end(), {PIT_IN, PIT_STOP, PIT_DONE, Pit_Seconds, camera_section});
    return v;
}

// The middle of the road at a strip's start; toward the pit lane the middle of the columns
// that lead into it.
Vector aim_middle(const Track_Strip* s, bool pits) {
    const u16 n = s->number_word >> 6;
    if (!pits || n < FORK - 4 || (n > FORK && n < num_strips)) return drive_pad::road_middle(s);
    const i32 row = s->first_vertex + strip_row0_offset[s->type];
    const i32 lo = n >= num_strips ? 0 : s->width - 2;
    const Track_Vertex &a = strip_vertex[row + lo], &b = strip_vertex[row + lo + 2];
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2, 0};
}

// Steering and speed keys toward the road ahead, into the pit lane when pits is set.
u16 drive_keys(bool pits) {
    const Handling_Data& h = car_handling[0];
    const Vector& p = car[0].position;
    u32 offset = car_fd[0].strip;
    Vector aim = aim_middle(Strip_At(offset), pits);
    for (i32 k = 0; k < 30 && drive_pad::distance(aim, p) < 1600; k++) {
        const Track_Strip* s = Strip_At(offset);
        offset = pits && s->type == STRIP_FORK ? s->branch : s->next;
        aim = aim_middle(Strip_At(offset), pits);
    }
    const i32 off = drive_pad::wrap(Arc_Tan(aim.vx - p.vx, aim.vz - p.vz) - car[0].angles.vy);
    u16 keys = drive_pad::steer_keys(off);
    const i32 limit = pits ? 160 : 300;
    if (h.fwd_speed < limit) keys |= PAD_CROSS;
    if (h.fwd_speed > limit + 40) keys |= PAD_SQUARE;
    return keys;
}

i32 strip_number() {
    return car_fd[0].strip_number;
}

void on_frame() {
    Pit_Run& r = run;
    u16 keys = 0;
    switch (r.phase) {
    case TO_BARRIER:
        Drive_Pad_Frame(&pad);
        if (r.go_tick >= 0 && strip_number() >= BARRIER_FROM && strip_number() < BARRIER_TO)
            r.phase = AT_BARRIER;
        return;
    case AT_BARRIER:
        keys = PAD_RIGHT | PAD_CROSS;
        if (++r.barrier_frames > 120 || zone_damage(2) + zone_damage(3) > 3000) r.phase = TO_PITS;
        break;
    case TO_PITS:
    case TO_PITS_AGAIN:
        keys = drive_keys(true);
        break;
    case IN_PITS:
        if (PitCamSetup == PIT_CAMERA_REPAIR && r.next_key < r.keys_queue.size())
            keys = r.keys_queue[r.next_key++];
        break;
    case AWAY:
    case THROUGH:
    case HOME:
        Drive_Pad_Frame(&pad);
        return;
    }
    drive_pad::press(&pad, keys);
}

void on_tick() {
    Pit_Run& r = run;
    const i32 t = now();
    if (r.go_tick < 0 && Race_On <= 0) r.go_tick = t;
    if (Replay_Sync) r.states.push_back(race_state());
    for (i32 i = 1; i < num_cars; i++)
        if (car_fd[i].strip_number >= num_strips) r.computer_in_pits++;
    if (PIT_IN && !r.prev_pit_in) r.visits++;
    if (PIT_STOP) {
        r.stop_ticks++;
        if (!r.prev_pit_stop) {
            r.stops++;
            r.stop_at = car[0].position;
            r.dent_before = dent_depth();
            // Repair the worst zone: LEFT round to it, then five presses of CROSS.
            r.zone = 0;
            for (i32 z = 1; z < PIT_ZONES; z++)
                if (zone_damage(z) > zone_damage(r.zone)) r.zone = z;
            r.damage_at_stop = zone_damage(r.zone);
            r.keys_queue.clear();
            r.next_key = 0;
            for (i32 z = 0; z < r.zone; z++)
                r.keys_queue.insert(r.keys_queue.end(), {PAD_LEFT, 0});
            for (i32 k = 0; k < 5; k++)
                r.keys_queue.insert(r.keys_queue.end(), {PAD_CROSS, 0});
            for (i32 k = 0; k < 2; k++)
                r.prev_words[k] = r.words_at_stop[k] = zone_word(r.zone, k);
        }
        r.stop_creep = std::max(std::abs(car[0].position.vx - r.stop_at.vx),
                                std::abs(car[0].position.vz - r.stop_at.vz));
        // Every change of the zone's words is one repair of 400, or down to 0.
        for (i32 k = 0; k < 2; k++) {
            const i8 w = pit_zones[r.zone].words[k];
            if (w < 0) continue;
            const i32 now_w = car_handling[0].damage[w], was = r.prev_words[k];
            if (now_w != was) {
                r.repairs++;
                if (now_w != (was <= 400 ? 0 : was - 400)) r.bad_repairs++;
            }
            r.prev_words[k] = now_w;
        }
    }
    if (r.prev_pit_stop && !PIT_STOP) {
        r.dent_after = dent_depth();
        for (i32 k = 0; k < 2; k++)
            r.words_after[k] = zone_word(r.zone, k);
    }
    if (r.prev_pit_in && !PIT_IN && Strip_At(car_fd[0].strip)->trigger == 4) r.exits++;
    if (!Replay_Mode) {
        if (r.phase == TO_PITS && PIT_STOP) r.phase = IN_PITS;
        if (r.phase == IN_PITS && !PIT_IN) {
            r.phase = AWAY;
            r.handed_back = t;
        }
        if (r.phase == AWAY && strip_number() > 5 && strip_number() < 15) r.phase = TO_PITS_AGAIN;
        if (r.phase == TO_PITS_AGAIN && PIT_IN) r.phase = THROUGH;
        if (r.phase == THROUGH && !PIT_IN) {
            r.phase = HOME;
            r.tick_limit = t + 200;
        }
        if ((r.phase == HOME && t >= r.tick_limit) || (r.go_tick >= 0 && t - r.go_tick > 150 * 50))
            quit_flag = 1;
    }
    r.prev_pit_in = PIT_IN;
    r.prev_pit_stop = PIT_STOP;
}

struct PitStop : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override {
        race_mode = RACE_MODE_WRECKING_RACING;
        Race_Driver_Stop();
    }
    static Pit_Run drive(i32 replay, i32 work_ms) {
        pad = Drive_Pad{};
        run = Pit_Run{};
        Race_Script s;
        s.on_tick = on_tick;
        if (!replay) s.on_frame = on_frame;
        s.work_ms = work_ms;
        Srand(1);
        Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s, replay);
        Drive_Pad_Release(&pad);
        return run;
    }
};

// The stop holds the car for five seconds of ticks from the first tick of the repair screen;
// each CROSS takes 400 off the selected zone's words and brings its dents back. A replay of
// the race, watched at one tick a frame and at three, does everything again tick for tick.
TEST_F(PitStop, DamagedCarStopsRepairsAndDrivesThroughNextLap) {
    race_mode = RACE_MODE_WRECKING_RACING;
    const Pit_Run rec = drive(0, 0);
    ASSERT_EQ(rec.phase, HOME);
    EXPECT_EQ(rec.visits, 2);
    EXPECT_EQ(rec.exits, 2);
    EXPECT_EQ(rec.stops, 1);
    EXPECT_EQ(rec.stop_ticks, 250);
    EXPECT_EQ(rec.computer_in_pits, 0);
    // Standing: what the slope moves it by in five seconds is a small part of its length.
    EXPECT_LT(rec.stop_creep, 50);
    EXPECT_GT(rec.damage_at_stop, 400);
    EXPECT_GE(rec.repairs, 2);
    EXPECT_EQ(rec.bad_repairs, 0);
    // Five presses: 2000 off each word, none below 0.
    for (i32 k = 0; k < 2; k++)
        EXPECT_EQ(rec.words_after[k], std::max(rec.words_at_stop[k] - 5 * 400, 0));
    EXPECT_LT(rec.dent_after, rec.dent_before);
    EXPECT_GT(rec.handed_back, 0);
    EXPECT_EQ(FirstTime, 0);
    EXPECT_EQ(Replay_Padd, PAD_KEYBOARD);
    for (i32 work_ms : {0, 50}) {
        SCOPED_TRACE(testing::Message() << "work " << work_ms);
        const Pit_Run watched = drive(1, work_ms);
        EXPECT_EQ(watched.stops, 1);
        EXPECT_EQ(watched.stop_ticks, rec.stop_ticks);
        EXPECT_EQ(watched.repairs, rec.repairs);
        EXPECT_EQ(watched.visits, 2);
        EXPECT_EQ(FirstTime, 1);
        ASSERT_GE(watched.states.size(), rec.states.size());
        i32 differ = -1;
        for (size_t t = 0; t < rec.states.size() && differ < 0; t++)
            if (rec.states[t] != watched.states[t]) differ = (i32)t;
        EXPECT_EQ(differ, -1) << "of " << rec.states.size() << " ticks";
    }
}

} // namespace
