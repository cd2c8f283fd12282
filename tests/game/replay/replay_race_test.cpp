// Whole races recorded through the pad and watched again as replays from the same set-up.
#include "engine/system/mem.h"
#include "game/game.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "tests/game/race_driver.h"
#include "tools/drive_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

Drive_Pad pad;
std::vector<u64> hashes; // the whole race state after every tick from the first control word
i32 go_tick = -1, tick_limit = 0;
i32 parts_lost = 0; // wheels, bonnets and boots off at the end of the last tick

void on_tick() {
    // A replay skips the fly-in: the two runs are compared from the first control word on.
    if (Replay_Sync) hashes.push_back(Race_Hash());
    parts_lost = 0;
    for (i32 i = 0; i < num_cars; i++) {
        const Handling_Data& h = car_handling[i];
        parts_lost += h.wheels_lost + h.bonnet_gone + h.boot_gone;
    }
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

    // Car 0 on the pad controller and 19 drivers; the race is left limit ticks after the start
    // unless it ends by itself first.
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
    static std::vector<u64> watch(i32 level, i32 work_ms, Race_Log* log) {
        hashes.clear();
        go_tick = -1;
        Race_Script s;
        s.on_tick = on_tick;
        s.work_ms = work_ms;
        Srand(1);
        *log = Race_Driver_Run(level, 0, s, 1);
        return hashes;
    }
    // The first tick at which the replay differs from the recording, -1 if none.
    static i32 first_difference(const std::vector<u64>& a, const std::vector<u64>& b) {
        for (size_t t = 0; t < std::min(a.size(), b.size()); t++)
            if (a[t] != b[t]) return (i32)t;
        return -1;
    }

    // Records the race, then watches it with the clock's frame work at 0 ms and at 50 ms (one
    // and three ticks a drawn frame): every car matches tick for tick up to the end word and
    // the replay ends by itself. A race left by the test ends at its end word: the recorded
    // ticks, the end word's tick and the tick that finds the end. A race that ended by itself
    // ends again at its end count, at the latest when it finds the end word.
    static void check(i32 level, i32 limit) {
        const std::vector<u64> recorded = record(level, limit);
        const i32 n = (i32)recorded.size(), lost = parts_lost;
        ASSERT_GT(n, 0);
        const bool ended_by_itself = n < limit;
        EXPECT_EQ(FirstTime, 0) << "the script filled up";
        EXPECT_EQ(Replay_Padd, PAD_KEYBOARD);
        for (i32 work_ms : {0, 50}) {
            SCOPED_TRACE(testing::Message() << "LEV" << level << " frame work " << work_ms);
            Race_Log log;
            const std::vector<u64> watched = watch(level, work_ms, &log);
            ASSERT_GT(log.frame_skip.size(), 40u);
            EXPECT_EQ(log.frame_skip.back(), work_ms == 0 ? 1 : 3);
            EXPECT_EQ(log.result, 0);
            if (ended_by_itself) {
                EXPECT_GE((i32)watched.size(), n);
                EXPECT_LE((i32)watched.size(), n + 2);
                EXPECT_GE(race_finished, 15);
            } else {
                EXPECT_EQ((i32)watched.size(), n + 2);
                EXPECT_EQ(FirstTime, 1);
            }
            EXPECT_EQ(first_difference(recorded, watched), -1) << "of " << n << " ticks";
            EXPECT_EQ(parts_lost, lost);
        }
    }
};

// Eight laps of level 5 to the finish.
TEST_F(ReplayRace, Level5WholeRaceWatchedAgainBitForBit) {
    check(LEVEL_CAPRIO_COUNTY, 10 * 60 * 50);
    EXPECT_EQ(car_info[0].finished, 1);
}

// A minute of bowl 8, where the drivers attack: damage, wrecks and flying parts come out the
// same.
TEST_F(ReplayRace, Bowl8MinuteWatchedAgainBitForBit) {
    check(LEVEL_COLOSSEUM, 60 * 50);
    i32 damaged = 0;
    for (i32 i = 0; i < num_cars; i++)
        damaged += car_handling[i].damage[0] > 0;
    EXPECT_GE(damaged, 10);
    EXPECT_GT(parts_lost, 0);
}

} // namespace
