// Debris and flying car parts after a race set-up on the sample bowl: the debris ring, launches
// from a standing car, bounces to rest, the bowl wall, and the live limit that runs on ticks.
#include "game/debris/debris.h"
#include "engine/graphics/3ddraw.h"
#include "engine/libs/libgte.h"
#include "engine/libs/libgtea.h"
#include "game/game.h"
#include "game/graphics/scene.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"
#include "tests/support/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct FlyingParts : ::testing::Test {
    void SetUp() override {
        Race_Driver_Start();
        Race_Script s;
        s.on_tick = [] { quit_flag = 1; };
        Race_Driver_Run(LEVEL_COLOSSEUM, 0, s);
        Init_Debris();
        Init_Flying_Objects();
    }
    void TearDown() override { Race_Driver_Stop(); }
};
using DebrisRing = FlyingParts;

const Vector standing = {0, 0, 0, 0};

// The walk over the ring stops at the slot after the newest piece: a full ring draws 127.
TEST_F(DebrisRing, TheWalkStopsBehindTheNewestPiece) {
    Vector at = car[3].position, vel = standing;
    for (i32 k = 0; k < 11; k++)
        Setup_Debris(&at, &vel, 12, 3);
    for (const Debris_Record& d : Debris)
        ASSERT_EQ(d.life, DEBRIS_LIFE);
    Update_Debris();
    i32 moved = 0;
    for (const Debris_Record& d : Debris)
        moved += d.life == DEBRIS_LIFE - 1;
    EXPECT_EQ(moved, 127);
    EXPECT_EQ(Debris[old_index].life, 0);
}

// Every piece of a launch is thrown, 12 at most, spread in proportion to the count; the ring
// index moves on by the count.
TEST_F(DebrisRing, ALaunchThrowsEveryPieceSpreadByTheCount) {
    const struct { i32 count, thrown; } cases[] = {{2, 2}, {7, 7}, {8, 8}, {12, 12}, {15, 12}};
    Vector at = car[3].position, vel = {40960, 0, -8192, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count);
        const i32 first = old_index;
        Setup_Debris(&at, &vel, c.count, 3);
        EXPECT_EQ(old_index, (first + c.thrown) % MAX_DEBRIS);
        for (i32 k = 0; k < c.thrown; k++) {
            const Debris_Record& d = Debris[(first + k) % MAX_DEBRIS];
            const i64 spread = (i64)c.thrown * 4;
            EXPECT_EQ(d.life, DEBRIS_LIFE);
            EXPECT_EQ(d.x, at.vx);
            EXPECT_GE(d.vx - vel.vx, -16384 * spread);
            EXPECT_LE(d.vx - vel.vx, 16383 * spread);
            EXPECT_EQ((d.vx - vel.vx) % spread, 0);
            EXPECT_GE(d.vy, 0);
            EXPECT_LE(d.vy, 32767 * spread);
            EXPECT_EQ(d.prim[0].clut, debris_cluts[3]);
            EXPECT_EQ(d.prim[1].clut, debris_cluts[3]);
        }
    }
}

// Launch state of a part from a standing car.
struct Trace {
    std::vector<i32> bounces; // the bounce speed after each bounce
    std::vector<i32> rises;   // y steps of the first frames
};

Trace fly(i32 slot, i32 frames) {
    Trace t;
    Flying_Object_Record& f = Flying_Objects[slot];
    t.bounces.push_back(f.launch_velocity.vy);
    for (i32 n = 0; n < frames && f.life > 0; n++) {
        const i32 y = f.position.vy, b = f.launch_velocity.vy;
        Update_Flying_Objects();
        if (f.launch_velocity.vy != b) t.bounces.push_back(f.launch_velocity.vy);
        if (n < 4) t.rises.push_back(f.position.vy - y);
    }
    return t;
}

// A standing car's bonnet and boot lid fly straight up at 32 and fall back; each bounce lowers
// the bounce speed by its part's share until it is 0, when the part lies flat. A wheel bounces
// until the speed falls below 8 and then lies on its side, the ground still taking its speed.
TEST_F(FlyingParts, PartsOfAStandingCarGoStraightUpBounceAndComeToRest) {
    const struct {
        i32 type;
        std::vector<i32> bounces;
    } cases[] = {
        {FLYING_BONNET, {32, 16, 8, 4, 2, 1, 0}},
        {FLYING_BOOT, {32, 22, 15, 10, 7, 4, 2, 1, 0}},
        {FLYING_WHEEL, {32, 25, 20, 16, 12, 9, 7, 5, 4, 3, 2, 1, 0}}, // lying on the ground
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        Init_Flying_Objects();
        Vector vel = standing;
        Setup_Flying_Objects(c.type, &vel, DRAWN_FRONT_LEFT, 3);
        const Flying_Object_Record& f = Flying_Objects[old_flying_index];
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.velocity.vy, 32);
        const i32 x = f.position.vx, z = f.position.vz;
        if (c.type != FLYING_WHEEL) {
            EXPECT_EQ(f.velocity.vx, 0);
            EXPECT_EQ(f.velocity.vz, 0);
        }
        const Trace t = fly(old_flying_index, 400);
        EXPECT_EQ(t.bounces, c.bounces);
        EXPECT_EQ(t.rises, (std::vector<i32>{28, 24, 20, 16}));
        if (c.type != FLYING_WHEEL) {
            EXPECT_EQ(f.position.vx, x);
            EXPECT_EQ(f.position.vz, z);
            EXPECT_EQ(f.resting, 1);
            EXPECT_EQ(f.angles.vz, 0);
            EXPECT_TRUE(f.angles.vx == 0 || f.angles.vx == 4095) << f.angles.vx;
        } else {
            EXPECT_EQ(f.angles.vx, 0);
            EXPECT_EQ(f.angles.vz, 1024);
        }
        EXPECT_EQ(f.position.vy, f.fd.position.vy); // on the ground
        EXPECT_EQ(f.velocity.vx | f.velocity.vy | f.velocity.vz, 0);
        EXPECT_EQ(f.life, FLYING_LIFE - 400);
    }
}

// A resting lid's pitch settles by 256 a frame onto its face or its back.
TEST_F(FlyingParts, ARestingLidSettlesFlat) {
    const struct {
        i32 x, settled;
    } cases[] = {{0, 0},       {256, 0},     {257, 1},     {2047, 1791}, {2048, 2304},
                 {3839, 4095}, {3840, 4095}, {4095, 4095}, {-1, 4095},   {5000, 648}};
    Flying_Object_Record& f = Flying_Objects[0];
    for (const auto& c : cases) {
        f.angles = {(i16)c.x, 0, 300, 0};
        f.resting = 0;
        Rest_Flying_Object(0);
        EXPECT_EQ(f.angles.vx, (i16)c.x) << "not resting";
        f.resting = 1;
        Rest_Flying_Object(0);
        EXPECT_EQ(f.angles.vx, c.settled) << c.x;
        EXPECT_EQ(f.angles.vz, 0);
    }
}

// Outside the bowl wall a part does not bounce in that frame; the square is taken in 64 bits.
TEST_F(FlyingParts, PastTheBowlWallAPartDoesNotBounce) {
    const struct {
        i32 x, z, outside;
    } cases[] = {
        {15000, 0, 0}, {15001, 0, 1}, {-10607, 10607, 1}, {60000, 60000, 1}, {100, -14999, 0}};
    Vector vel = standing;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        Init_Flying_Objects();
        Setup_Flying_Objects(FLYING_BONNET, &vel, 0, 3);
        const i32 slot = old_flying_index;
        Flying_Object_Record& f = Flying_Objects[slot];
        f.position = {c.x, -100000, c.z, 0};
        f.fd.position = f.position;
        EXPECT_EQ(Flying_Objects_Barrier_Collision(slot), c.outside);
        Flying_Objects_Ground_Collision(slot);
        EXPECT_EQ(f.launch_velocity.vy, c.outside ? 32 : 16);
    }
}

// Eight live wheels refuse a ninth until 512 ticks have passed since the first, however many
// frames are drawn meanwhile; a freed slot has type -1.
TEST_F(FlyingParts, ANinthWheelIsRefusedUntilOneHasLived512Ticks) {
    Vector vel = standing;
    game_frame = 1000;
    for (i32 k = 0; k < PART_OBJECTS; k++) {
        ASSERT_EQ(Request_Flying_Object(FLYING_WHEEL), 1) << k;
        Setup_Flying_Objects(FLYING_WHEEL, &vel, k % 4, 3);
        if (k == 0) game_frame = 1100;
    }
    EXPECT_EQ(wheel_objects_count, 8);
    EXPECT_EQ(Request_Flying_Object(FLYING_WHEEL), 0);
    EXPECT_EQ(Request_Flying_Object(FLYING_BONNET), 1);
    for (i32 n = 0; n < FLYING_LIFE; n++)
        Update_Flying_Objects();
    EXPECT_EQ(wheel_objects_count, 0); // no longer drawn
    for (const Flying_Object_Record& f : Flying_Objects)
        EXPECT_EQ(f.type, FLYING_FREE);
    const struct {
        i32 tick, answer;
    } ticks[] = {{1100, 0}, {1511, 0}, {1512, 1}, {1611, 1}, {0, 1}};
    for (const auto& t : ticks) {
        game_frame = t.tick;
        EXPECT_EQ(Request_Flying_Object(FLYING_WHEEL), t.answer) << t.tick;
    }
    game_frame = 1100;
    Init_Flying_Objects();
    EXPECT_EQ(Request_Flying_Object(FLYING_WHEEL), 1);
    EXPECT_EQ(Request_Flying_Object(3), 0);
}

// When the frames are few, a launch a type's limit allows can take over the model of a part
// still drawn: the newest part shows it, the older one flies on undrawn, and no model is
// drawn by two parts.
TEST_F(FlyingParts, ANewPartTakesOverTheModelOfOneStillDrawn) {
    Vector vel = standing;
    game_frame = 1000;
    for (i32 k = 0; k < PART_OBJECTS; k++)
        Setup_Flying_Objects(FLYING_WHEEL, &vel, k % 4, 3);
    game_frame = 1000 + FLYING_LIVE_TICKS;
    ASSERT_EQ(Request_Flying_Object(FLYING_WHEEL), 1);
    Setup_Flying_Objects(FLYING_WHEEL, &vel, 0, 3);
    const Flying_Object_Record& older = Flying_Objects[0]; // the first launch after set-up
    const Flying_Object_Record& newest = Flying_Objects[old_flying_index];
    EXPECT_EQ(older.life, FLYING_LIFE);
    EXPECT_EQ(older.object.level, 0);
    EXPECT_GT(newest.object.level, 0);
    std::vector<i32> drawn;
    for (const Flying_Object_Record& f : Flying_Objects)
        if (f.life > 0 && f.object.level > 0) drawn.push_back(f.object.sub[0].prim_offset);
    EXPECT_EQ(drawn.size(), (size_t)PART_OBJECTS);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end());
}

// A camera 3000 units above p looking straight down: view x along world x, view y along
// world z, depth down.
void look_down_at(const Vector& p) {
    world_matrix = {{{4096, 0, 0}, {0, 0, 4096}, {0, -4096, 0}}, {p.vx, p.vy + 3000, p.vz}};
}

i32 linked_packets() {
    i32 n = 0;
    for (i32 s = 0; s < otsize; s++)
        for (u32 h = cdb->ot[s]; h != OT_END_OF_SLOT && h != OT_END_OF_TABLE;
             h = ((Prim_Head*)Prim_Pointer(h))->tag)
            n++;
    return n;
}

// The first lit text face of a shape: its index in the face list, intensity and normal.
struct Lit_Face {
    i32 index = -1, intensity = 0;
    SVector normal = {};
};
Lit_Face first_lit_face(Shape* shape) {
    Lit_Face lit;
    const u8* p = Shape_Poly_List(shape);
    for (i32 base = 0;;) {
        Face_Group g;
        std::memcpy(&g, p, 4);
        if (g.size == 0) return lit;
        if (g.count > 0 && (g.type == FACE_3PT_TEXT_LIT || g.type == FACE_4PT_TEXT_LIT)) {
            const u8* rec = p + 4;
            lit.index = base;
            lit.intensity = rec[4];
            lit.normal = Shape_Normals(shape)[Read_I16(rec + 2)];
            return lit;
        }
        base += g.count;
        p += 4 + g.count * g.size;
    }
}

// As a bonnet tumbles under the fixed scenery light, the shade of its lit face follows the
// light turned into the part's frame: row 0 of the scenery light times the part's rotation,
// each product shifted down 12 as the geometry engine multiplies.
TEST_F(FlyingParts, ATumblingPartIsLitInItsOwnFrame) {
    Vector vel = standing;
    Setup_Flying_Objects(FLYING_BONNET, &vel, 0, 3);
    const i32 slot = old_flying_index;
    Flying_Object_Record& f = Flying_Objects[slot];
    const Lit_Face face = first_lit_face(f.object.sub[0].shape);
    ASSERT_GE(face.index, 0) << "the bonnet has a lit face";
    const Vector above = {car[3].position.vx, car[3].position.vy + 2000, car[3].position.vz, 0};
    look_down_at(above);
    const struct {
        i16 x, z; // the part's pitch and roll; one of them is 0
    } turns[] = {{0, 0}, {256, 0}, {512, 0}, {-640, 0}, {0, 300}, {0, -300}, {0, 700}};
    std::vector<i32> shades;
    for (const auto& t : turns) {
        SCOPED_TRACE(testing::Message() << "pitch " << t.x << ", roll " << t.z);
        // The rotation: about x by the pitch, or about z by the roll.
        const i32 c = rcos(t.x ? t.x : t.z), s = rsin(t.x ? t.x : t.z);
        const i32 m[3][3] = {{t.x ? 4096 : c, t.x ? 0 : -s, 0},
                             {t.x ? 0 : s, c, t.x ? -s : 0},
                             {0, t.x ? s : 0, t.x ? c : 4096}};
        i32 light[3];
        for (i32 j = 0; j < 3; j++) {
            light[j] = 0;
            for (i32 k = 0; k < 3; k++)
                light[j] += (scene_light_matrix.m[0][k] * m[k][j]) >> 12;
        }
        const i32 d =
            (light[0] * face.normal.vx + light[1] * face.normal.vy + light[2] * face.normal.vz) /
            4096;
        const i32 expected = std::min(255, std::max(0, face.intensity * d / 4096) + _bcrgb);

        f.position = above;
        f.angles = {t.x, 0, t.z, 0};
        f.life = FLYING_LIFE;
        ClearOTagR(cdb->ot, otsize);
        Update_Flying_Objects();
        const u8* packet = Scene_Packet(f.object, 1, buffer_num, face.index);
        ASSERT_NE(Scene_Slot(packet), -1) << "the face is drawn";
        EXPECT_EQ((i32)packet[4], expected);
        EXPECT_EQ(_cmptr, &scene_colour_matrix);
        shades.push_back(packet[4]);
    }
    std::sort(shades.begin(), shades.end());
    EXPECT_GE(std::unique(shades.begin(), shades.end()) - shades.begin(), 5) << "the shade turns";
}

// A part outside the view links none of its faces, to the side or beyond the far clip; the
// same part in front of the camera is drawn.
TEST_F(FlyingParts, APartOutOfViewLinksNothing) {
    Vector vel = standing;
    Setup_Flying_Objects(FLYING_BONNET, &vel, 0, 3);
    Flying_Object_Record& f = Flying_Objects[old_flying_index];
    const Vector at = {car[3].position.vx, car[3].position.vy + 2000, car[3].position.vz, 0};
    look_down_at(at);
    const struct {
        const char* where;
        i32 x, depth; // view x and the depth below the camera
        bool drawn;
    } places[] = {{"in front", 0, 3000, true},
                  {"to the side", 12000, 3000, false},
                  {"beyond the far clip", 0, far_z_clip + 1000, false}};
    for (const auto& p : places) {
        f.position = {at.vx + p.x, at.vy + 3000 - p.depth, at.vz, 0};
        f.angles = {0, 0, 0, 0};
        f.life = FLYING_LIFE;
        ClearOTagR(cdb->ot, otsize);
        Update_Flying_Objects();
        if (p.drawn)
            EXPECT_GT(linked_packets(), 0) << p.where;
        else
            EXPECT_EQ(linked_packets(), 0) << p.where;
    }
}

} // namespace
