// Car paint and damage textures on the sample level's car models: each car's CLUTs, doors and
// panel stages in the packets of both buffers, the detached parts and the repair highlight.
#include "engine/graphics/misc.h"
#include "engine/graphics/object.h"
#include "engine/graphics/sprite.h"
#include "game/debris/debris.h"
#include "game/game.h"
#include "game/graphics/drawcar.h"
#include "game/handling/carstuff.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"
#include "tests/support/model_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string number_name(const char* format, i32 car) {
    char name[16];
    std::snprintf(name, sizeof name, format, (int)car_lookup[car]);
    return name;
}

// The packets of both buffers of an object, to compare before and after.
std::vector<u8> packets_of(const Object& o) {
    std::vector<u8> out;
    const i32 size = o.sub[0].shape->prim_size;
    for (i32 b = 0; b < 2; b++)
        out.insert(out.end(), prim_buf[b] + o.sub[0].prim_offset,
                   prim_buf[b] + o.sub[0].prim_offset + size);
    return out;
}

struct CarPaint : ::testing::Test {
    void SetUp() override {
        race_car = 0;
        Race_Driver_Start();
    }
    void TearDown() override {
        race_car = 0;
        Race_Driver_Stop();
    }
    static void one_tick() { quit_flag = 1; }
    static void set_up(i32 level = LEVEL_CAPRIO_COUNTY) {
        Race_Script s;
        s.on_tick = one_tick;
        Race_Driver_Run(level, 0, s);
    }
};

// Every face of each car's models shows the car's own CLUT in both buffers (the paint lists
// cover the generated groups exactly); car 18 keeps the models' own.
TEST_F(CarPaint, EveryFaceOfEveryCarTakesItsOwnPaint) {
    set_up();
    const struct {
        i32 object, type, faces;
    } models[3] = {{0, FACE_3PT_PICT_LIT, 74}, {0, FACE_4PT_PICT_LIT, 25}, {1, 0, 0}};
    for (i32 car = 0; car < MAX_CARS; car++) {
        SCOPED_TRACE(testing::Message() << "car " << car);
        const i32 own = sprite(number_name("DR%02dA", car)).cy;
        std::vector<Model_Group> groups;
        if (car == current_player_car) {
            groups = {pict_group(car_object[car][0], FACE_3PT_PICT_LIT),
                      pict_group(car_object[car][0], FACE_4PT_PICT_LIT)};
            EXPECT_EQ(groups[0].count, models[0].faces);
            EXPECT_EQ(groups[1].count, models[1].faces);
        } else {
            groups = {pict_group(car_object[car][1], FACE_3PT_PICT_LIT),
                      pict_group(car_object[car][1], FACE_4PT_PICT_LIT),
                      pict_group(car_object[car][0], FACE_4PT_PICT_LIT)};
            EXPECT_EQ(groups[0].count, 28);
            EXPECT_EQ(groups[1].count, 27);
            EXPECT_EQ(groups[2].count, 15);
        }
        for (const Model_Group& g : groups)
            for (i32 f = 0; f < g.count; f++) {
                const u16 record = (u16)Read_I16(g.records + f * g.record_size + 10);
                EXPECT_EQ(clut_of(g, 0, f), car == UNPAINTED_CAR ? record : own) << f;
                EXPECT_EQ(clut_of(g, 1, f), clut_of(g, 0, f)) << f;
            }
    }
    // Each number's paint sprites name the car's CLUT id.
    EXPECT_EQ(hold.paint[3].clut[PAINT_B], (u16)sprite("CLUT13B").cy);
    EXPECT_EQ(hold.paint[3].clut[PAINT_SMCL_A], (u16)sprite("SMCL13A").cy);
    for (u16 c : hold.paint[UNPAINTED_CAR].clut)
        EXPECT_EQ(c, 0);
}

// The player's paint names follow the car class; the debris takes the same B paint.
TEST_F(CarPaint, ThePlayersPaintNamesFollowTheClass) {
    const struct {
        i32 race_car;
        const char *b, *e, *door;
    } cases[] = {
        {0, "CLUT01B", "CLUT01E", "DR01A"},
        {1, "CLT01B3", "CLT01E3", "P1D1T3"},
        {2, "CLT01B2", "CLT01E2", "P1D1T2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "race_car " << c.race_car);
        race_car = c.race_car;
        set_up();
        EXPECT_EQ(hold.paint[0].clut[PAINT_B], (u16)sprite(c.b).cy);
        EXPECT_EQ(hold.paint[0].clut[PAINT_E], (u16)sprite(c.e).cy);
        EXPECT_EQ(hold.paint[0].clut[PAINT_DOOR], (u16)sprite(c.door).cy);
        EXPECT_EQ(hold.paint[0].clut[PAINT_SMCL_B], (u16)sprite("SMCL01B").cy);
        EXPECT_EQ(debris_cluts[0], (u16)sprite(c.b).cy);
        const Model_Group tris = pict_group(car_object[0][0], FACE_3PT_PICT_LIT);
        EXPECT_EQ(clut_of(tris, 1, 1), (u16)sprite(c.b).cy); // a bonnet face
    }
    EXPECT_NE(sprite("CLT01B3").cy, sprite("CLUT01B").cy);
    EXPECT_EQ(debris_cluts[UNPAINTED_CAR], (u16)sprite("CLUT01B").cy);
}

// Each car's doors show its own door sprite from the start: the player's on its high model,
// every car's on its mid model.
TEST_F(CarPaint, EveryCarsDoorsShowItsOwnDoor) {
    set_up();
    const Sprite_Info& reference = sprite("DR88A");
    for (i32 car = 0; car < MAX_CARS; car++) {
        SCOPED_TRACE(testing::Message() << "car " << car);
        const Sprite_Info& own = sprite(number_name("DR%02dA", car));
        const Model_Group mid = pict_group(car_object[car][1], FACE_4PT_PICT_LIT);
        EXPECT_EQ(faces_inside(mid, own).size(), 4u);
        if (car != UNPAINTED_CAR) {
            EXPECT_TRUE(faces_inside(mid, reference).empty());
        }
        for (i32 f : faces_inside(mid, own))
            EXPECT_TRUE(inside(mid, 1, f, own));
    }
    const Model_Group high = pict_group(car_object[0][0], FACE_3PT_PICT_LIT);
    EXPECT_EQ(faces_inside(high, sprite("DR01A")).size(), 16u);
    EXPECT_TRUE(faces_inside(high, reference).empty());
}

// The high model's door lists never touch a computer car's first object, its low model; a
// door moved to its own stage, or a model painted again, leaves every packet as it was.
TEST_F(CarPaint, RepaintingAndEmptyMovesLeaveThePackets) {
    set_up();
    const std::vector<u8> low = packets_of(car_object[1][0]);
    Change_Door(1, 1, 0, 0, 2);
    EXPECT_EQ(packets_of(car_object[1][0]), low);
    EXPECT_EQ(door_stage[1][0], 0);

    const std::vector<u8> mid = packets_of(car_object[3][1]), high = packets_of(car_object[0][0]);
    Change_Clut(3, 3, 1);
    Change_Clut(3, 3, 2);
    Change_Clut(0, 0, 0);
    Change_Door(3, 3, 1, 0, 0);
    Change_Door(0, 0, 0, 1, 0);
    EXPECT_EQ(packets_of(car_object[3][1]), mid);
    EXPECT_EQ(packets_of(car_object[0][0]), high);
    // Slot 18 is never repainted, whatever paint is asked for.
    const std::vector<u8> model = packets_of(car_object[UNPAINTED_CAR][1]);
    Change_Clut(UNPAINTED_CAR, 3, 1);
    EXPECT_EQ(packets_of(car_object[UNPAINTED_CAR][1]), model);
}

// Raising every zone through its stages moves exactly the faces that show its panel: none
// stays on a stage-A sprite; the bonnet and boot bays take their own CLUTs at stage 3 only.
TEST_F(CarPaint, EveryZoneMovesThroughItsStageSprites) {
    set_up();
    const struct {
        i32 zone;
        std::vector<std::string> stages;
    } zones[] = {
        {0, {"FRNT88A", "FRNT88B", "FRNT88C", "FRNT88D", "FRNT88E"}},
        {1, {"FRWN88A", "FRWN88B", "FRWN88C", "FRWN88D", "FRWN88E"}},
        {7, {"FRWN88A", "FRWN88B", "FRWN88C", "FRWN88D", "FRWN88E"}},
        {3, {"BKWN88A", "BKWN88B", "BKWN88C", "BKWN88D", "BKWN88E"}},
        {5, {"BKWN88A", "BKWN88B", "BKWN88C", "BKWN88D", "BKWN88E"}},
        {4, {"BUMP88A", "BUMP88B", "BUMP88C", "BUMP88D", "BUMP88E"}},
        {8, {"BON88A", "BON88B", "BON88C", "ENGINE"}},
        {9, {"ROOF88A", "ROOF88B", "ROOF88C"}},
        {10, {"BOOT88A", "BOOT88B", "BOOT88C", "BOOT"}},
    };
    const struct {
        i32 car, object;
        void (*dent)(i32, i32, i32, i32);
    } models[2] = {{0, 0, TextureDentHiCar}, {4, 1, TextureDentMidCar}};
    for (const auto& m : models) {
        SCOPED_TRACE(testing::Message() << "car " << m.car);
        const u16 paint = hold.paint[m.car].clut[PAINT_B];
        for (const auto& z : zones) {
            SCOPED_TRACE(testing::Message() << "zone " << z.zone);
            const Model_Group groups[2] = {
                pict_group(car_object[m.car][m.object], FACE_3PT_PICT_LIT),
                pict_group(car_object[m.car][m.object], FACE_4PT_PICT_LIT)};
            std::vector<i32> before[2], zone[2];
            for (i32 k = 0; k < 2; k++)
                before[k] = faces_inside(groups[k], sprite(z.stages[0]));
            for (i32 s = 1; s < (i32)z.stages.size(); s++) {
                m.dent(m.car, z.zone, s - 1, s);
                const Sprite_Info& to = sprite(z.stages[s]);
                const bool bay = s == 3 && (z.zone == ZONE_BONNET || z.zone == ZONE_BOOT);
                for (i32 k = 0; k < 2; k++) {
                    const Model_Group& g = groups[k];
                    if (s == 1) zone[k] = faces_inside(g, to);
                    if (s > 1) {
                        EXPECT_TRUE(faces_inside(g, sprite(z.stages[s - 1])).empty());
                    }
                    for (i32 f : zone[k]) {
                        EXPECT_NE(std::find(before[k].begin(), before[k].end(), f), before[k].end())
                            << f;
                        EXPECT_TRUE(inside(g, 0, f, to)) << f << " stage " << s;
                        EXPECT_TRUE(inside(g, 1, f, to)) << f << " stage " << s;
                        EXPECT_EQ(clut_of(g, 0, f), bay ? to.cy : paint) << f;
                        EXPECT_EQ(clut_of(g, 1, f), clut_of(g, 0, f)) << f;
                    }
                }
            }
            const i32 moved = (i32)(zone[0].size() + zone[1].size());
            EXPECT_GT(moved, 0);
        }
        for (i32 type : {FACE_3PT_PICT_LIT, FACE_4PT_PICT_LIT}) {
            const Model_Group g = pict_group(car_object[m.car][m.object], type);
            for (const char* a :
                 {"FRNT88A", "FRWN88A", "BKWN88A", "BUMP88A", "BON88A", "ROOF88A", "BOOT88A"})
                EXPECT_TRUE(faces_inside(g, sprite(a)).empty()) << a << " type " << type;
        }
    }
}

// The faces each zone's panel moves lie on that part of the body, as the damage words that
// drive the zone say: the nose, the wings, doors and rear wings on their sides (the front-left
// wing is raised by the front-left corner's word), the tail, bonnet, roof and boot lid.
TEST_F(CarPaint, EachZonesFacesLieOnItsPartOfTheBody) {
    set_up();
    struct Region {
        i32 zone;
        i32 side; // +1 the car's left, -1 its right, 0 either
        i32 z_min, z_max, y_min;
    };
    const Region regions[] = {
        {0, 0, 440, 450, -200},    {7, 1, 190, 450, -200},   {1, -1, 190, 450, -200},
        {6, 1, -140, 200, -200},   {2, -1, -140, 200, -200}, {3, 1, -450, -130, -200},
        {5, -1, -450, -130, -200}, {4, 0, -450, -440, -200}, {8, 0, 190, 450, 40},
        {9, 0, -180, 70, 120},     {10, 0, -450, -290, 50},
    };
    const struct {
        i32 car, object;
        void (*dent)(i32, i32, i32, i32);
    } models[2] = {{0, 0, TextureDentHiCar}, {4, 1, TextureDentMidCar}};
    for (const auto& m : models) {
        const Object& o = car_object[m.car][m.object];
        const SVector* points = Shape_Points(o.sub[0].shape);
        for (const Region& r : regions) {
            SCOPED_TRACE(testing::Message() << "car " << m.car << " zone " << r.zone);
            const std::vector<u8> before = packets_of(o);
            m.dent(m.car, r.zone, 0, 1);
            i32 moved = 0;
            for (i32 type : {FACE_3PT_PICT_LIT, FACE_4PT_PICT_LIT}) {
                const Model_Group g = pict_group(o, type);
                const i32 corners = type == FACE_3PT_PICT_LIT ? 3 : 4;
                const i32 at = (i32)(g.prims[0] - prim_buf[0] - o.sub[0].prim_offset);
                for (i32 f = 0; f < g.count; f++) {
                    if (std::memcmp(packet(g, 0, f), before.data() + at + f * g.packet_size,
                                    (size_t)g.packet_size) == 0)
                        continue;
                    moved++;
                    for (i32 k = 0; k < corners; k++) {
                        const SVector& p =
                            points[Read_I16(g.records + f * g.record_size + 12 + 2 * k)];
                        EXPECT_GE(p.vz, r.z_min) << f;
                        EXPECT_LE(p.vz, r.z_max) << f;
                        EXPECT_GE(p.vy, r.y_min) << f;
                        if (r.side) {
                            EXPECT_GE(p.vx * r.side, 0) << f;
                        }
                    }
                }
            }
            EXPECT_GT(moved, 0);
        }
    }
}

// A detached bonnet or boot lid takes the car's first paint in both buffers; one from car 18
// takes back its model's own CLUTs.
TEST_F(CarPaint, DetachedPartsTakeTheCarsPaintAndCar18sKeepTheirOwn) {
    set_up();
    const struct {
        Object* objects;
        void (*paint)(i32, i32);
        i32 type, faces;
    } parts[] = {{bonnetoff_object, Change_Bonnet_Clut, FACE_3PT_TEXT_LIT, 16},
                 {bonnetoff_object, Change_Bonnet_Clut, FACE_4PT_TEXT_LIT, 4},
                 {bootoff_object, Change_Boot_Clut, FACE_4PT_TEXT_LIT, 6}};
    for (const auto& p : parts) {
        SCOPED_TRACE(testing::Message() << "type " << p.type);
        Model_Group g = {};
        for (const Model_Group& each : groups_of(p.objects[5]))
            if ((each.type & ~2) == p.type) g = each;
        ASSERT_GE(g.count, p.faces);
        for (i32 car : {3, UNPAINTED_CAR, 11}) {
            p.paint(car, 5);
            for (i32 f = 0; f < g.count; f++) {
                const u16 record = (u16)Read_I16(g.records + f * g.record_size + 10);
                const u16 want =
                    car == UNPAINTED_CAR || f >= p.faces ? record : hold.paint[car].clut[0];
                EXPECT_EQ(clut_of(g, 0, f), want) << car << " face " << f;
                EXPECT_EQ(clut_of(g, 1, f), want) << car << " face " << f;
            }
        }
    }
}

// The repair highlight shades the face records of its area; areas outside 0..9 do nothing.
TEST_F(CarPaint, TheHighlightShadesTheFacesOfItsArea) {
    set_up();
    const Model_Group tris = pict_group(car_object[0][0], FACE_3PT_PICT_LIT);
    const Model_Group quads = pict_group(car_object[0][0], FACE_4PT_PICT_LIT);
    const std::vector<i32> bonnet_tris = faces_inside(tris, sprite("BON88A"));
    const std::vector<i32> bonnet_quads = faces_inside(quads, sprite("BON88A"));
    ASSERT_EQ(bonnet_tris.size(), 8u);
    ASSERT_EQ(bonnet_quads.size(), 2u);
    Highlight_Area(0, 4, 200);
    for (const Model_Group* g : {&tris, &quads}) {
        const std::vector<i32>& lit = g == &tris ? bonnet_tris : bonnet_quads;
        for (i32 f = 0; f < g->count; f++) {
            const u8* r = g->records + f * g->record_size;
            const bool listed = std::find(lit.begin(), lit.end(), f) != lit.end();
            for (i32 b = 4; b < 7; b++)
                EXPECT_EQ(r[b] == 200, listed) << f;
        }
    }
    std::vector<u8> records(tris.records, tris.records + tris.count * tris.record_size);
    Highlight_Area(0, 10, 50);
    Highlight_Area(0, -1, 50);
    EXPECT_TRUE(std::equal(records.begin(), records.end(), tris.records));
    Highlight_Area(0, 4, 140);
}

} // namespace
