// The sky pieces, the lens flare and the chequered flag, drawn into the ordering table of a
// small scene with the camera at the origin.
#include "engine/graphics/sprite.h"
#include "game/graphics/flag.h"
#include "game/graphics/lensflre.h"
#include "game/graphics/sky.h"
#include "game/racetype.h"
#include "tests/support/scene.h"
#include "tools/mkdata/sky_art.h"
#include "tools/mkdata/sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Sky_Scene : ::testing::Test {
    void SetUp() override {
        Scene_Init();
        saved_level_ = current_level;
    }
    void TearDown() override { current_level = saved_level_; }
    // Packets linked in the slot, last linked first.
    static std::vector<const void*> slot(i32 s) {
        std::vector<const void*> out;
        for (u32 n = cdb->ot[s]; n != OT_END_OF_SLOT && n != OT_END_OF_TABLE;
             n = ((Prim_Head*)Prim_Pointer(n))->tag)
            out.push_back(Prim_Pointer(n));
        return out;
    }
    static i32 linked() {
        i32 n = 0;
        for (i32 s = 0; s < otsize; s++)
            n += (i32)slot(s).size();
        return n;
    }
    i32 saved_level_ = 0;
};

// A sprite table of 16 x 16 sprites of page 1 with these names, published for the race.
void Publish_Sprites(const std::vector<std::string>& names) {
    static Bytes table;
    std::vector<Sprite_Entry> entries;
    for (size_t i = 0; i < names.size(); i++) {
        Sprite_Entry e;
        e.name = names[i];
        e.tx = 16 * (i32)i;
        e.ty = 256;
        e.tw = e.th = 16;
        entries.push_back(e);
    }
    ASSERT_EQ(Sprite_Info_File(entries, &table), "");
    Load_Sprite_Info((i32*)table.data(), (i32)table.size(), "SPRITES");
}

// One textured quad of 400 x 400 straight ahead at depth 1000, with a depth displacement.
Shape* sky_quad(u16 zsort) {
    Shape_Desc d = Fixture_Face(FAMILY_4PT_TEXT * 4, 0, 0, 1000, 200);
    d.zsort_displace = zsort;
    return Scene_Load(d);
}

// Every face of a visible piece goes into the back slot, whatever its depth displacement:
// a displacement past the table is held at the last slot.
TEST_F(Sky_Scene, FacesLinkAtTheBackSlotWithTheDisplacementHeldInside) {
    for (u16 zsort : {0, 1, 300}) {
        Object obj = {};
        Create_Object(&obj, sky_quad(zsort));
        ASSERT_EQ(obj.level, 1);
        ClearOTagR(cdb->ot, otsize);
        Scene_View(0, 0, 0);
        Draw_Sky_Object(&obj, 0, 0, 1000, 300);
        const u8* packet = Scene_Packet(obj, 1, buffer_num, 0);
        EXPECT_EQ(Scene_Slot(packet), otsize - 1) << zsort;
        EXPECT_EQ(linked(), 1);
        // The four screen points: the quad's corners at +-200 / 1000 of the projection.
        const i32 half = 200 * 256 * SCREEN_SCALE / 1000;
        EXPECT_EQ(Scene_I16(packet, 8), SCREEN_WIDTH / 2 - half);
        EXPECT_EQ(Scene_I16(packet, 32), SCREEN_WIDTH / 2 + half);
        EXPECT_EQ(Scene_I16(packet, 34), SCREEN_HEIGHT / 2 + half);
    }
}

// The four side-plane tests with the piece's own radius cull it; a piece without packets and
// a face with a point behind the camera draw nothing.
TEST_F(Sky_Scene, CulledPiecesPiecesWithoutPacketsAndFacesBehindDrawNothing) {
    Object obj = {};
    Create_Object(&obj, sky_quad(0));
    const struct {
        i32 x, y, z, radius, drawn;
    } cases[] = {
        {0, 0, 1000, 300, 1},    {6000, 0, 1000, 300, 0},  {-6000, 0, 1000, 300, 0},
        {0, 6000, 1000, 300, 0}, {0, -6000, 1000, 300, 0}, {6000, 0, 1000, 6000, 1},
        {0, 0, 10, 300, 1}, // no near test for the sphere
    };
    for (const auto& c : cases) {
        ClearOTagR(cdb->ot, otsize);
        Scene_View(0, 0, 0);
        Draw_Sky_Object(&obj, c.x, c.y, c.z, c.radius);
        EXPECT_EQ(linked(), c.drawn) << c.x << " " << c.y << " " << c.z;
    }
    Object bare = obj;
    bare.level = 0;
    ClearOTagR(cdb->ot, otsize);
    Draw_Sky_Object(&bare, 0, 0, 1000, 300);
    EXPECT_EQ(linked(), 0);
    // The quad moved to z = 50, nearer than half the projection distance: left out.
    Scene_View(0, 0, -950);
    ClearOTagR(cdb->ot, otsize);
    Draw_Sky_Object(&obj, 0, 0, 1000, 3000);
    EXPECT_EQ(linked(), 0);
}

// The generated sky pieces close into one box around the camera: every one of the eight
// pieces is an octant, and looking along any axis some piece covers the screen centre.
TEST_F(Sky_Scene, GeneratedPiecesAreTheOctantsOfOneBox) {
    for (i32 k = 0; k < MK_SKY_PIECES; k++) {
        const Shape_Desc d = Mk_Sky_Piece(k, 0);
        ASSERT_EQ(d.groups.size(), 1u);
        EXPECT_EQ(d.groups[0].faces.size(), 3u * MK_SKY_QUADS * MK_SKY_QUADS);
        i32 lo[3] = {1 << 20, 1 << 20, 1 << 20}, hi[3] = {-(1 << 20), -(1 << 20), -(1 << 20)};
        for (const Shape_Point& p : d.points) {
            const i32 v[3] = {p.x, p.y, p.z};
            for (i32 a = 0; a < 3; a++)
                lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
        }
        // The octant's box has the piece's sphere centre in its middle.
        static const i32 centre[8][3] = {
            {1250, -478, -1250}, {-1250, -478, 1250}, {1250, -478, 1250}, {-1250, -478, -1250},
            {1250, 1250, -1250}, {-1250, 1250, 1250}, {1250, 1250, 1250}, {-1250, 1250, -1250}};
        for (i32 a = 0; a < 3; a++)
            EXPECT_EQ((lo[a] + hi[a]) / 2, centre[k][a]) << "piece " << k << " axis " << a;
        EXPECT_EQ(hi[0] - lo[0], MK_SKY_SIDE);
        EXPECT_EQ(hi[2] - lo[2], MK_SKY_SIDE);
    }
}

struct Lens_Flare : Sky_Scene {
    void SetUp() override {
        Sky_Scene::SetUp();
        Publish_Sprites({"SUN", "FLARE_0", "FLARE_1", "FLARE_2", "FLARE_3", "FLARE_4"});
        current_level = LEVEL_CAPRIO_COUNTY;
        Init_LensFlare();
        ClearOTagR(cdb->ot, otsize);
    }
    // The camera at the origin looking at the point (x, y, z).
    static void look(i32 x, i32 y, i32 z) {
        Vector eye = {0, 0, 0, 0}, at = {x, y, z, 0};
        Set_World_Position(&eye);
        Point_Camera(&at, 2048);
    }
};

// Looking straight at the sun: the sun's 80 x 80 quad centred on the screen just in front of
// the sky, and the eight flares on the centre at full brightness in slot 0, all sized in
// design units times the screen scale.
TEST_F(Lens_Flare, SunAtTheCentre) {
    look(sun_position.vx, sun_position.vy, sun_position.vz);
    DrawLensFlare();
    const i32 S = SCREEN_SCALE;
    const PrimFT4& sun = sun_images[buffer_num];
    EXPECT_EQ(Scene_Slot(&sun), otsize - 3);
    EXPECT_EQ(sun.x0, 120 * S);
    EXPECT_EQ(sun.y0, 80 * S);
    EXPECT_EQ(sun.x3, 200 * S);
    EXPECT_EQ(sun.y3, 160 * S);
    EXPECT_EQ(sun.r0, 64);
    EXPECT_EQ(slot(0).size(), (size_t)NUM_FLARES);
    for (i32 k = 0; k < NUM_FLARES; k++) {
        const PrimFT4& q = flare_images[k][buffer_num];
        const i32 s = flare_info[k].s;
        EXPECT_EQ(Scene_Slot(&q), 0);
        EXPECT_EQ(q.x0, (160 - s / 2) * S) << k;
        EXPECT_EQ(q.y0, (120 - s / 2) * S) << k;
        EXPECT_EQ(q.x3 - q.x0, s * S) << k;
        EXPECT_EQ(q.y2 - q.y0, s * S) << k;
        EXPECT_EQ(q.r0, 40);
        EXPECT_EQ(q.code & PRIM_SEMI_TRANS, PRIM_SEMI_TRANS);
    }
}

// Off the centre the flares string out on the line from the sun through the centre, dimmer
// with the distance; behind the camera, or on a level without a sun, nothing is drawn.
TEST_F(Lens_Flare, FlaresOnTheLineThroughTheCentre) {
    look(sun_position.vx + 1500, sun_position.vy - 1500, sun_position.vz + 1000);
    DrawLensFlare();
    const PrimFT4& sun = sun_images[buffer_num];
    ASSERT_EQ(Scene_Slot(&sun), otsize - 3);
    const double sx = sun.x0 / (double)SCREEN_SCALE + 40, sy = sun.y0 / (double)SCREEN_SCALE + 40;
    const double d = std::hypot(sx - 160, sy - 120);
    ASSERT_GT(d, 40);
    ASSERT_LT(d, 500);
    for (i32 k = 0; k < NUM_FLARES; k++) {
        const PrimFT4& q = flare_images[k][buffer_num];
        const double cx = (q.x0 + q.x3) / (2.0 * SCREEN_SCALE),
                     cy = (q.y0 + q.y3) / (2.0 * SCREEN_SCALE);
        // Distance of the flare's centre from the line, in design units: the truncated steps.
        const double off = ((cx - 160) * (sy - 120) - (cy - 120) * (sx - 160)) / d;
        EXPECT_LT(std::fabs(off), 3.0) << k;
        EXPECT_NEAR(q.r0, 40 - d * 40 / 500, 1.0);
    }
    // Flare 0 lies beyond the centre, flare 7 toward the sun.
    const PrimFT4& f0 = flare_images[0][buffer_num];
    const PrimFT4& f7 = flare_images[7][buffer_num];
    EXPECT_LT(((f0.x0 + f0.x3) / 2.0 / SCREEN_SCALE - 160) * (sx - 160), 0);
    EXPECT_GT(((f7.x0 + f7.x3) / 2.0 / SCREEN_SCALE - 160) * (sx - 160), 0);

    ClearOTagR(cdb->ot, otsize);
    look(-sun_position.vx, -sun_position.vy, -sun_position.vz);
    DrawLensFlare();
    EXPECT_EQ(linked(), 0);

    for (i32 level : {1, 2, 3, 4, 6, 8}) {
        current_level = level;
        ClearOTagR(cdb->ot, otsize);
        look(sun_position.vx, sun_position.vy, sun_position.vz);
        DrawLensFlare();
        EXPECT_EQ(linked(), 0) << level;
    }
}

struct Flag : Sky_Scene {
    void SetUp() override {
        Sky_Scene::SetUp();
        Publish_Sprites({"RACE", "OVER"});
        Init_Flag();
        ClearOTagR(cdb->ot, otsize);
    }
};

// From 4000 the flag's depth falls by a truncated fifteenth a tick and rests at 14 after 90
// ticks, while the wave phase runs on by 96 a tick.
TEST_F(Flag, ZoomsInOverNinetyTicks) {
    const struct { i32 ticks, z; } marks[] = {{1, 3734}, {2, 3486}, {89, 15}, {90, 14}, {200, 14}};
    i32 t = 0;
    for (const auto& m : marks) {
        for (; t < m.ticks; t++)
            UpdateFlag();
        EXPECT_EQ(ZValue, m.z) << m.ticks;
    }
    EXPECT_EQ(Zoom, 1);
    EXPECT_EQ(time_phase_shift, (200 * 96) & 0xFFF);
}

// Everything goes into slot 0: drawn last-linked first, the dummy packet that sets the half
// blend, the cells from 59 down to 0, then "OVER", then "RACE".
TEST_F(Flag, SlotZeroOrder) {
    DrawFlagObject();
    const std::vector<const void*> order = slot(0);
    ASSERT_EQ(order.size(), 63u);
    EXPECT_EQ(order[0], &DummyPoly);
    for (i32 c = 0; c < 60; c++)
        EXPECT_EQ(order[1 + c], &FlagPolys[59 - c][buffer_num]);
    EXPECT_EQ(order[61], &OverPoly[buffer_num]);
    EXPECT_EQ(order[62], &RacePoly[buffer_num]);
    EXPECT_EQ(FlagPolys[0][buffer_num].code, PRIM_F4 | PRIM_SEMI_TRANS);
}

// Far away every cell is black; once in, the white cells darken where the wave bends them
// toward the camera.
TEST_F(Flag, CellsDarkenWhereTheWaveBendsTowardTheCamera) {
    DrawFlagObject();
    for (i32 c = 0; c < 60; c++)
        EXPECT_EQ(FlagPolys[c][buffer_num].r0, rgb_lookup[0]) << c;
    for (i32 t = 0; t < 90; t++)
        UpdateFlag();
    DrawFlagObject();
    i32 lighter = 0, darker = 0;
    for (i32 r = 0; r < FLAG_ROWS; r++)
        for (i32 j = 0; j < FLAG_COLUMNS; j++) {
            if ((r + j) % 2) continue;
            const i32 z = vVertexList[r][j].vz;
            const i32 v = std::clamp(128 - 4 * z, 0, 128);
            EXPECT_EQ(FlagPolys[r * FLAG_COLUMNS + j][buffer_num].r0, rgb_lookup[(v / 16) * 0x111]);
            if (z > 14) darker++;
            if (z < 14) lighter++;
        }
    EXPECT_GT(darker, 0);
    EXPECT_GT(lighter, 0);
}

} // namespace
