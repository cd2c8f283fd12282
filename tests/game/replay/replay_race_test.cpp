// Whole races recorded through the pad and watched again as replays from the same set-up.
#include "engine/system/mem.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/replay/replay.h"
#include "tests/game/race_driver.h"
#include "tools/drive_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

Drive_Pad pad;
std::vector<u64> hashes; // the race after every tick from the first control word
i32 go_tick = -1, tick_limit = 0;

// The pose, dynamics, damage and race record of every car. A replay skips the fly-in, so what
// only the time on the grid decides is left out: the corner and flight matrix of the drop onto
// the grid and the order of cars level on the road (race_position), and the dial's speed.
u64 pose_hash() {
    u64 h = 14695981039346656037ull;
    auto add = [&](const void* p, size_t n) {
        for (size_t i = 0; i < n; i++)
            h = (h ^ ((const u8*)p)[i]) * 1099511628211ull;
    };
    for (i32 i = 0; i < MAX_CARS; i++) {
        const Car_Pose& c = car[i];
        add(&c.position, sizeof c.position);
        add(&c.rotation, sizeof c.rotation);
        add(&c.angles, sizeof c.angles);
        const Handling_Data& d = car_handling[i];
        add(&d, offsetof(Handling_Data, fly_matrix));
        for (i32 v : {d.speed, d.steering, d.throttle, d.motion_mode, d.wrecked, d.nearly_wrecked,
                      d.wheels_lost, d.bonnet_gone, d.boot_gone})
            add(&v, sizeof v);
        add(d.damage, sizeof d.damage);
        add(&car_info[i].finish_place, sizeof car_info[i] - offsetof(Car_Race_Info, finish_place));
    }
    return h;
}

void on_tick() {
    if (Replay_Sync) hashes.push_back(pose_hash());
    if (go_tick < 0 && Race_On <= 0) go_tick = Race_Driver_Ticks();
    // Only the recording is stopped from outside; a replay ends by itself.
    if (!Replay_Mode && go_tick >= 0 && Race_Driver_Ticks() - go_tick >= tick_limit) quit_flag = 1;
}

void on_frame() {
    Drive_Pad_Frame(&pad);
}

struct ReplayRace : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override { Race_Driver_Stop(); }
    // Car 0 on the pad controller and 19 drivers; the race left limit ticks after the start.
    static std::vector<u64> record(i32 level, i32 limit) {
        pad = Drive_Pad{};
        hashes.clear();
        go_tick = -1;
        tick_limit = limit;
        Race_Script s;
        s.on_tick = on_tick;
        s.on_frame = on_frame;
        Srand(1);
        Race_Driver_Run(level, 0, s);
        Drive_Pad_Release(&pad);
        return hashes;
    }
    static std::vector<u64> watch(i32 level, i32 work_ms) {
        hashes.clear();
        go_tick = -1;
        Race_Script s;
        s.on_tick = on_tick;
        s.work_ms = work_ms;
        Srand(1);
        Race_Driver_Run(level, 0, s, 1);
        return hashes;
    }
    // The first tick at which the replay differs from the recording, -1 if none.
    static i32 first_difference(const std::vector<u64>& a, const std::vector<u64>& b) {
        for (size_t t = 0; t < std::min(a.size(), b.size()); t++)
            if (a[t] != b[t]) return (i32)t;
        return -1;
    }
};

// From the start signal every car matches tick for tick, whatever the frame pacing while
// watching. A race left early ends at its end word: the recorded ticks, the end word's tick
// and the tick that finds the end. A whole race ends as the recording did, at its finish.
TEST_F(ReplayRace, Level5WatchedAgainBitForBit) {
    const struct {
        i32 limit;
        bool ends_at_end_word;
    } races[] = {{60 * 50, true}};
    for (const auto& r : races) {
        const std::vector<u64> recorded = record(LEVEL_CAPRIO_COUNTY, r.limit);
        const i32 n = (i32)recorded.size();
        EXPECT_EQ(FirstTime, 0);
        EXPECT_EQ(Replay_Padd, PAD_KEYBOARD);
        if (!r.ends_at_end_word) {
            ASSERT_LT(n, r.limit);
            EXPECT_GE(race_finished, 15);
        }
        for (i32 work_ms : {0, 50}) {
            SCOPED_TRACE(testing::Message() << "limit " << r.limit << " work " << work_ms);
            const std::vector<u64> watched = watch(LEVEL_CAPRIO_COUNTY, work_ms);
            if (r.ends_at_end_word) {
                EXPECT_EQ((i32)watched.size(), n + 2);
                EXPECT_EQ(FirstTime, 1);
            } else {
                // The finish flag counts drawn frames, so the pacing moves the end a little.
                EXPECT_GE((i32)watched.size(), n - 20);
                EXPECT_GE(race_finished, 15);
            }
            EXPECT_EQ(first_difference(recorded, watched), -1) << "of " << n << " ticks";
        }
    }
}

} // namespace
