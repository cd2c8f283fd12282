// A whole race on bowl 8 with all twenty cars steered at the centre at full throttle: the
// car-to-car collisions, their damage, wrecks, flying parts, debris and crash points.
#include "engine/system/mem.h"
#include "game/debris/debris.h"
#include "game/game.h"
#include "game/handling/barrclsn.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"
#include "tools/melee_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace {

constexpr i32 MELEE_TICKS = 60 * 50; // a minute of race time after the start

// What the melee did.
struct Melee {
    i32 go_tick = -1;
    i32 damaged = 0;                     // cars damaged by another car, one count per car and tick
    i32 most_debris = 0, most_parts = 0; // live debris pieces and flying parts in a frame
    i32 most_damage = 0;
    i64 widest = 0; // the largest distance of a car's centre from the bowl's centre
    i32 last_damage[MAX_CARS] = {};

    // Each impact past the damage threshold damages both of its cars.
    i32 impacts() const { return damaged / 2; }
    static i32 wrecked() {
        i32 n = 0;
        for (i32 i = 0; i < num_cars; i++)
            n += car_handling[i].wrecked != 0;
        return n;
    }
    static i32 parts() {
        i32 n = 0;
        for (i32 i = 0; i < num_cars; i++) {
            const Handling_Data& h = car_handling[i];
            n += h.wheels_lost + h.bonnet_gone + h.boot_gone;
        }
        return n;
    }
    static i32 points() {
        i32 n = 0;
        for (i32 i = 0; i < num_cars; i++)
            n += car_info[i].points;
        return n;
    }
};

Drive_Pad pad;
Melee melee;

void controls() {
    Melee_Controls();
    // Every car counts as drawn, so hard hits throw debris.
    for (i32 i = 0; i < num_cars; i++)
        car[i].on_screen = 1;
}

void on_tick() {
    Melee& m = melee;
    const i32 t = Race_Driver_Ticks();
    if (m.go_tick < 0 && Race_On <= 0) m.go_tick = t;
    for (i32 i = 0; i < num_cars; i++) {
        const Handling_Data& h = car_handling[i];
        i32 sum = 0;
        for (i32 d : h.damage) {
            sum += d;
            m.most_damage = std::max(m.most_damage, d);
        }
        // Damage away from the wall came from another car.
        if (sum > m.last_damage[i] && !h.barrier_hit) m.damaged++;
        m.last_damage[i] = sum;
        const i64 x = car[i].position.vx, z = car[i].position.vz;
        m.widest = std::max(m.widest, (i64)std::sqrt((double)(x * x + z * z)));
    }
    if (m.go_tick >= 0 && t - m.go_tick >= MELEE_TICKS) quit_flag = 1;
}

void on_frame() {
    i32 live = 0;
    for (const Debris_Record& d : Debris)
        live += d.life > 0;
    melee.most_debris = std::max(melee.most_debris, live);
    i32 flying = 0;
    for (const Flying_Object_Record& f : Flying_Objects)
        flying += f.life > 0;
    melee.most_parts = std::max(melee.most_parts, flying);
    Melee_Pad_Frame(&pad);
}

struct BowlMelee : ::testing::Test {
    void SetUp() override { Race_Driver_Start(); }
    void TearDown() override { Race_Driver_Stop(); }
    static Race_Log run() {
        pad = Drive_Pad{};
        melee = Melee{};
        Race_Script s;
        s.on_tick = on_tick;
        s.on_frame = on_frame;
        Srand(1);
        race_controls_probe = controls;
        Race_Log log = Race_Driver_Run(LEVEL_COLOSSEUM, 0, s);
        race_controls_probe = nullptr;
        Drive_Pad_Release(&pad);
        return log;
    }
};

TEST_F(BowlMelee, TwentyCarsDrivenAtTheCentreCrashDamageAndScore) {
    u64 hash[2];
    for (u64& h : hash) {
        run();
        h = Race_Hash();
        std::printf("melee impacts %d wrecked %d parts %d\n", melee.impacts(), Melee::wrecked(),
                    Melee::parts());
    }
    std::printf("melee hash %016" PRIx64 " debris %d flying %d points %d\n", hash[0],
                melee.most_debris, melee.most_parts, Melee::points());
    EXPECT_EQ(hash[0], hash[1]);
    ASSERT_GE(melee.go_tick, 0);
    EXPECT_GE(melee.impacts(), 20);
    EXPECT_GE(Melee::wrecked(), 1);
    EXPECT_GE(Melee::parts(), 1);
    EXPECT_GT(melee.most_parts, 0);
    EXPECT_GT(melee.most_debris, 0);
    EXPECT_GT(Melee::points(), 0);
    EXPECT_LE(melee.most_damage, 4096);
    EXPECT_LE(melee.widest, bowl_barrier_radius[LEVEL_COLOSSEUM - FIRST_BOWL_LEVEL]);
}

} // namespace
