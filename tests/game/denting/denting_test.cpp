// Denting on the sample level's car models: the dent lists against the generated points, dents
// by damage, repairs, the bonnet's loss, one car's copy, the panel stages and the model checks.
#include "engine/graphics/object.h"
#include "game/denting/denting.h"
#include "game/game.h"
#include "game/graphics/drawcar.h"
#include "game/handling/handling.h"
#include "game/initcode/init.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"
#include "tests/support/fatal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

struct Denting : ::testing::Test {
    void SetUp() override {
        Race_Driver_Start();
        Race_Script s;
        s.on_tick = [] { quit_flag = 1; };
        Race_Driver_Run(LEVEL_CAPRIO_COUNTY, 0, s);
    }
    void TearDown() override { Race_Driver_Stop(); }
};

SVector* high_points() {
    return Shape_Points(car_object[current_player_car][0].sub[0].shape);
}

i32 list_size(i32 list) {
    i32 n = 0;
    while (dent_area[list][n].point >= 0)
        n++;
    return n;
}

// Sets every damage word and dents one side of car 0 (high model) or car 3 (mid model).
void dent(i32 car, i32 side, i32 damage) {
    Handling_Data& h = car_handling[car];
    for (i32& d : h.damage)
        d = damage;
    if (car == current_player_car)
        GenerateDenting(&car_object[car][0], &h, side, DENT_LEVEL_HIGH, car);
    else
        GenerateDenting(&car_object[car][1], &h, side, DENT_LEVEL_MID, car);
}

// The points of one car's model and its pristine copy.
struct Model {
    SVector* points;
    const SVector* pristine;
    i32 count, level;
};
Model model_of(i32 car) {
    if (car == current_player_car)
        return {high_points(), high_car_vertices, HIGH_CAR_POINTS, DENT_LEVEL_HIGH};
    return {car_vertices[car], mid_car_vertices, MID_CAR_POINTS, DENT_LEVEL_MID};
}

// The lists have the sizes and given rows of the engine, and fit the generated models: every
// point exists and lies in its area's part of the body, every dent points into the body, and
// no list moves a boot-lid or wheel-arch point that the suspension owns.
TEST_F(Denting, TheDentListsFitTheSampleModels) {
    const i32 sizes[DENT_LISTS] = {6, 8, 6, 8, 2, 7, 8, 7, 8, 2, 1,
                                   4, 5, 4, 5, 1, 7, 8, 7, 8, 4, 4};
    i32 total = 0;
    for (i32 k = 0; k < DENT_LISTS; k++) {
        EXPECT_EQ(list_size(k), sizes[k]) << k;
        total += list_size(k);
    }
    EXPECT_EQ(total, 120);
    const struct {
        i32 list, row;
        Dent_Entry e;
    } given[] = {{0, 0, {0, 0, -24, 14}}, {0, 1, {0, 0, -31, 16}},  {5, 0, {0, 0, 18, 1}},
                 {4, 0, {27, 0, 0, 39}},  {4, 1, {32, 0, 0, 40}},   {9, 0, {-28, 0, 0, 38}},
                 {9, 1, {-35, 0, 0, 41}}, {10, 0, {0, -28, 0, 106}}};
    for (const auto& g : given) {
        const Dent_Entry& e = dent_area[g.list][g.row];
        EXPECT_EQ(std::memcmp(&e, &g.e, sizeof e), 0) << g.list << " row " << g.row;
    }
    // Where each area's points lie: 0 and 1 the front on the car's left (damage words 0 and 1),
    // 2 and 3 the front on its right, 5 and 6 the rear on its right, 7 and 8 the rear on its
    // left, 4 the right flank, 9 the left flank, 10 the roof.
    auto in_area = [](i32 area, const SVector& p) {
        switch (area) {
        case 0:
        case 1:
            return p.vz > 190 && p.vx >= 0;
        case 2:
        case 3:
            return p.vz > 190 && p.vx <= 0;
        case 5:
        case 6:
            return p.vz < -130 && p.vx <= 0;
        case 7:
        case 8:
            return p.vz < -130 && p.vx >= 0;
        case 4:
            return p.vx < -150 && std::abs(p.vz) < 200;
        case 9:
            return p.vx > 150 && std::abs(p.vz) < 200;
        default:
            return p.vy > 100;
        }
    };
    const std::set<i32> boot = {2, 3, 4, 5};
    const std::set<i32> mid_only = {44, 49, 50, 51, 99, 94, 97, 88, 71, 90, 69,
                                    93, 96, 89, 98, 95, 68, 92, 79, 70, 91};
    for (i32 k = 0; k < DENT_LISTS; k++) {
        const bool high = k < DENT_AREAS;
        const SVector* pristine = high ? high_car_vertices : mid_car_vertices;
        for (const Dent_Entry* e = dent_area[k]; e->point >= 0; e++) {
            SCOPED_TRACE(testing::Message() << "list " << k << " point " << e->point);
            ASSERT_LT(e->point, high ? HIGH_CAR_POINTS : MID_CAR_POINTS);
            const SVector& p = pristine[e->point];
            EXPECT_LT(e->dx * p.vx + e->dy * p.vy + e->dz * p.vz, 0);
            EXPECT_TRUE(in_area(k % DENT_AREAS, p)) << p.vx << " " << p.vy << " " << p.vz;
            EXPECT_EQ(boot.count(e->point), 0u);
            if (!high) {
                EXPECT_EQ(mid_only.count(e->point), 0u);
            }
        }
    }
}

// Full damage moves a side's points by the whole dent vectors, none leaves them pristine; no
// other point moves.
TEST_F(Denting, FullAndZeroDamageDentTheSidesAreas) {
    const struct {
        i32 side;
        std::vector<i32> areas; // bonnet and boot lid on
    } sides[] = {{DENT_FRONT, {1, 3}},
                 {DENT_REAR, {6, 8}},
                 {DENT_LEFT, {9}},
                 {DENT_RIGHT, {4}},
                 {DENT_ROOF, {10}}};
    for (i32 car : {0, 3})
        for (const auto& s : sides)
            for (i32 damage : {4096, 0}) {
                SCOPED_TRACE(testing::Message()
                             << "car " << car << " side " << s.side << " damage " << damage);
                const Model m = model_of(car);
                std::vector<SVector> want(m.pristine, m.pristine + m.count);
                for (i32 a : s.areas)
                    for (const Dent_Entry* e = dent_area[a + m.level]; e->point >= 0; e++) {
                        want[e->point].vx = (i16)(want[e->point].vx + e->dx * damage / 4096);
                        want[e->point].vy = (i16)(want[e->point].vy + e->dy * damage / 4096);
                        want[e->point].vz = (i16)(want[e->point].vz + e->dz * damage / 4096);
                    }
                std::memcpy(m.points, m.pristine, sizeof(SVector) * m.count);
                dent(car, s.side, damage);
                for (i32 i = 0; i < m.count; i++) {
                    EXPECT_EQ(m.points[i].vx, want[i].vx) << i;
                    EXPECT_EQ(m.points[i].vy, want[i].vy) << i;
                    EXPECT_EQ(m.points[i].vz, want[i].vz) << i;
                }
            }
}

// After a repair the points move back out to the lower damage; the panel stages stay.
TEST_F(Denting, ARepairMovesThePointsBackAndKeepsTheStages) {
    for (i32 car : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "car " << car);
        const Model m = model_of(car);
        dent(car, DENT_FRONT, 1000);
        const std::vector<u8> stages(dent_values[car], dent_values[car] + 11);
        EXPECT_EQ(stages[0], 1);
        dent(car, DENT_FRONT, 600);
        EXPECT_TRUE(std::equal(stages.begin(), stages.end(), dent_values[car]));
        for (const Dent_Entry* e = dent_area[1 + m.level]; e->point >= 0; e++)
            EXPECT_EQ(m.points[e->point].vz, m.pristine[e->point].vz + ((e->dz * 600) >> 12))
                << e->point;
    }
}

// With the bonnet gone a front impact dents areas 0 and 2; with it on, areas 1 and 3.
TEST_F(Denting, FrontDentsAfterTheBonnetIsGone) {
    for (i32 car : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "car " << car);
        const Model m = model_of(car);
        for (i32 gone : {0, 1}) {
            std::memcpy(m.points, m.pristine, sizeof(SVector) * m.count);
            car_handling[car].bonnet_gone = gone;
            dent(car, DENT_FRONT, 4096);
            std::set<i32> moved;
            for (i32 i = 0; i < m.count; i++)
                if (std::memcmp(&m.points[i], &m.pristine[i], 6) != 0) moved.insert(i);
            std::set<i32> listed;
            for (i32 a : gone ? std::vector<i32>{0, 2} : std::vector<i32>{1, 3})
                for (const Dent_Entry* e = dent_area[a + m.level]; e->point >= 0; e++)
                    listed.insert(e->point);
            EXPECT_EQ(moved, listed) << "bonnet gone " << gone;
        }
        car_handling[car].bonnet_gone = 0;
    }
}

// Denting a computer car bends its own copy of the points alone.
TEST_F(Denting, OnlyTheCarsOwnCopyIsDented) {
    const std::vector<SVector> high(high_points(), high_points() + HIGH_CAR_POINTS);
    dent(3, DENT_RIGHT, 4096);
    for (i32 car = 0; car < MAX_CARS; car++) {
        if (car == current_player_car) continue;
        const bool same =
            std::memcmp(car_vertices[car], mid_car_vertices, sizeof car_vertices[car]) == 0;
        EXPECT_EQ(same, car != 3) << car;
    }
    EXPECT_EQ(std::memcmp(high.data(), high_points(), sizeof(SVector) * HIGH_CAR_POINTS), 0);
}

// Panel stages: 820 per stage on panels 0, 1, 3, 4, 5, 7; 1366 on 2, 6, 8, 9, 10, with 3 when
// the bonnet or boot lid is gone; never past the panel's table.
TEST_F(Denting, ThePanelStagesRiseAtTheirThresholds) {
    const struct {
        i32 panel, word, damage, bonnet_gone, boot_gone, stage;
    } cases[] = {
        {0, 2, 819, 0, 0, 0},  {0, 2, 820, 0, 0, 1},  {0, 0, 4096, 0, 0, 4},
        {1, 2, 1640, 0, 0, 2}, {7, 0, 2460, 0, 0, 3}, {3, 5, 3280, 0, 0, 4},
        {4, 7, 820, 0, 0, 1},  {5, 5, 4000, 0, 0, 4}, {2, 4, 1365, 0, 0, 0},
        {2, 4, 1366, 0, 0, 1}, {6, 9, 4096, 0, 0, 2}, {9, 10, 2732, 0, 0, 2},
        {8, 0, 1366, 0, 0, 1}, {8, 2, 0, 1, 0, 3},    {10, 7, 4096, 0, 0, 2},
        {10, 5, 0, 0, 1, 3},   {0, 0, 9000, 0, 0, 4}, {9, 10, 9000, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "panel " << c.panel << " word " << c.word << " damage " << c.damage);
        for (i32 car : {0, 3}) {
            Handling_Data& h = car_handling[car];
            for (i32& d : h.damage)
                d = 0;
            h.damage[c.word] = c.damage;
            h.bonnet_gone = c.bonnet_gone;
            h.boot_gone = c.boot_gone;
            std::memset(dent_values[car], 0, sizeof dent_values[car]);
            GenerateDenting(&car_object[car][car == 0 ? 0 : 1], &h, DENT_ROOF,
                            car == 0 ? DENT_LEVEL_HIGH : DENT_LEVEL_MID, car);
            EXPECT_EQ(dent_values[car][c.panel], c.stage) << "car " << car;
            h = {};
        }
    }
}

// A car model with fewer points than the dent lists use is refused, naming file and slot.
TEST_F(Denting, AModelWithTooFewPointsIsRefused) {
    const struct {
        i32 slot, points;
        const char* message;
    } cases[] = {
        {17, 106, "LEV5\\LEVEL.DAT: the car model of slot 17 has fewer than 107 points"},
        {16, 101, "LEV5\\LEVEL.DAT: the car model of slot 16 has fewer than 102 points"},
    };
    for (const auto& c : cases) {
        Shape* s = (Shape*)Level_Slot(c.slot);
        const u16 points = s->num_points;
        s->num_points = (u16)c.points;
        EXPECT_FATAL(InitialiseDenting(), "InitialiseDenting", c.message);
        s->num_points = points;
    }
}

} // namespace
