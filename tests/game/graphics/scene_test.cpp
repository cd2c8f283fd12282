// Scenery blocks: streaming by the camera car's strip moves, the start-up load, the bowls'
// blocks in place, slot 0 as outside data, the culled draw with its remove counts, and the scene
// lighting.
#include "engine/libs/libgtea.h"
#include "tests/game/graphics/scene_fixture.h"
#include "tests/support/fatal.h"

#include <gtest/gtest.h>

namespace {

// A block of n squares spread in front of the camera, and one as large as the buffer allows.
Bytes squares(i32 n, i32 z = 3000) {
    std::vector<Fixture_Object> objects;
    for (i32 i = 0; i < n; i++)
        objects.push_back({(i % 8) * 300 - 1200, (i / 8) * 300 - 600, z});
    return Fixture_Block(objects);
}

// A 32-object block grown to 16320 bytes by bytes after its shapes that the encoder finds no
// repeats in, so that each step of 1024 bytes ends on a group's end.
Bytes full_block() {
    Bytes b = squares(32);
    u32 x = 12345;
    while (b.size() < 16384 - 64) {
        x = x * 1103515245u + 12345u;
        b.push_back((u8)(x >> 16));
    }
    return b;
}

struct SceneStream : ::testing::Test {
    void SetUp() override { Scene_Init(); }
    void start(const std::vector<Bytes>& blocks, const std::vector<i32>& load,
               const std::vector<i32>& release, i32 strip = 0) {
        Fixture_Load(LEVEL_BLACK_SAIL_VALLEY, Fixture_Slot0(blocks, false), load, release);
        Fixture_Move(strip, 0);
        Init_Scene();
        Init_Scene_Objects();
    }
};

// Blocks 0..3 each needed over a few strips: 1 from strip 2 to 4, 2 from 5 to 7.
const std::vector<i32> LOAD = {-1, -1, 1, -1, -1, 2, -1, -1, -1, -1, -1, -1};
const std::vector<i32> RELEASE = {-1, -1, -1, -1, 1, -1, -1, 2, -1, -1, -1, -1};

TEST_F(SceneStream, CrossingBackReversesCrossingForward) {
    start({squares(4), squares(5), full_block()}, LOAD, RELEASE, 0);
    // From strip 0 the next event of blocks 1 and 2 is their load: the start-up takes both.
    EXPECT_GE(Fixture_Slot_Of(1), 0);
    EXPECT_GE(Fixture_Slot_Of(2), 0);
    EXPECT_EQ(Fixture_Slot_Of(0), -1);
    for (i32 k = 1; k <= 5; k++)
        Fixture_Step(k, 1);
    // Leaving strip 4 forward released block 1; its slot is free from the next tick on.
    const i32 s = Fixture_Slot_Of(SLOT_RELEASE);
    ASSERT_GE(s, 0);
    EXPECT_EQ(Fixture_Slot_Of(1), -1);
    Fixture_Wait(1);
    EXPECT_EQ(active_block_numbers[s], SLOT_FREE);
    // Entering strip 4 backwards loads it again and releases block 2 (loaded entering 5).
    Fixture_Step(4, -1);
    EXPECT_EQ(decrunch_block, 1);
    EXPECT_EQ(Fixture_Slot_Of(2), -1);
    Fixture_Wait(20);
    EXPECT_GE(Fixture_Slot_Of(1), 0);
    // Leaving strip 2 backwards releases it.
    Fixture_Step(3, -1);
    Fixture_Step(2, -1);
    EXPECT_GE(Fixture_Slot_Of(1), 0);
    Fixture_Step(1, -1);
    EXPECT_EQ(Fixture_Slot_Of(1), -1);
    EXPECT_EQ(scene_loads_skipped, 0);
}

// Block 2 is loaded entering strip 1 and released leaving strip 3. Started on strip 2 its
// next event is the release: the start-up leaves it out.
TEST_F(SceneStream, AFullBlockTakesSixteenTicksAfterItsLoad) {
    start({squares(4), squares(5), full_block()}, {-1, 2}, {-1, -1, -1, 2}, 2);
    ASSERT_EQ(Fixture_Slot_Of(2), -1);
    for (i32 k = 3; k <= 13; k++)
        Fixture_Step(k, 1);
    const i32 s = Fixture_Slot_Of(SLOT_DECRUNCH);
    ASSERT_GE(s, 0);
    i32 ticks = 1;
    while (active_block_numbers[s] == SLOT_DECRUNCH && ticks < 40) {
        Fixture_Wait(1);
        ticks++;
    }
    EXPECT_EQ(active_block_numbers[s], 2);
    EXPECT_EQ(ticks, 16);
    EXPECT_EQ(num_scene_objects[s], 32);
}

// The load search counts the block being decompressed as present; a release that finds it
// decompressing takes effect when it completes; loading it again meanwhile cancels that.
TEST_F(SceneStream, ABlockBeingDecompressed) {
    start({squares(4), squares(5), full_block()}, {-1, 2}, {-1, -1, -1, 2}, 2);
    for (i32 k = 3; k <= 13; k++)
        Fixture_Step(k, 1); // the last step enters strip 1 and loads block 2
    ASSERT_EQ(decrunch_block, 2);
    // Back over strip 1 and forward again while it runs: one slot, no second stream.
    Fixture_Step(0, -1);
    EXPECT_EQ(decrunch_release, 1);
    Fixture_Step(1, 1);
    EXPECT_EQ(decrunch_release, 0);
    Fixture_Wait(20);
    i32 holding = 0;
    for (i32 n : active_block_numbers)
        holding += n == 2;
    EXPECT_EQ(holding, 1);
    // Back again: released at once now that it is resident.
    Fixture_Step(0, -1);
    EXPECT_EQ(Fixture_Slot_Of(2), -1);
    // A release while it runs and no load after it: done when it completes, on the 16th step.
    Fixture_Wait(1);
    Fixture_Step(1, 1);
    const i32 s = decrunch_active_block;
    Fixture_Step(0, -1);
    Fixture_Wait(13);
    EXPECT_EQ(active_block_numbers[s], SLOT_DECRUNCH);
    Fixture_Wait(1);
    EXPECT_EQ(active_block_numbers[s], SLOT_RELEASE);
    Fixture_Wait(1);
    EXPECT_EQ(active_block_numbers[s], SLOT_FREE);
}

// All 14 slots taken: a load finds none; the slot released in the same tick is not yet free.
TEST_F(SceneStream, WithNoFreeSlotALoadIsSkipped) {
    std::vector<Bytes> blocks;
    std::vector<i32> load(FIXTURE_STRIPS), release(FIXTURE_STRIPS, -1);
    for (i32 b = 0; b < 15; b++)
        blocks.push_back(squares(1));
    for (i32 k = 0; k < FIXTURE_STRIPS; k++)
        load[k] = k;
    release[5] = 14;
    start(blocks, load, release, 0);
    for (i32 b = 0; b < FIXTURE_STRIPS; b++)
        ASSERT_GE(Fixture_Slot_Of(b), 0) << b;
    active_block_numbers[Fixture_Slot_Of(SLOT_FREE)] = 12;
    active_block_numbers[Fixture_Slot_Of(SLOT_FREE)] = 13;
    Fixture_Move(6, 0);
    Fixture_Step(5, -1); // releases block 6, would load block 14
    EXPECT_EQ(scene_loads_skipped, 1);
    EXPECT_EQ(Fixture_Slot_Of(14), -1);
    EXPECT_EQ(Fixture_Slot_Of(6), -1);
    EXPECT_EQ(decrunch_flag, 0);
}

TEST_F(SceneStream, ABowlWithFortyObjectsUsesTwoSlots) {
    Scene_Init();
    Fixture_Load(LEVEL_THE_PIT, Fixture_Slot0({squares(32), squares(8), squares(3)}, true));
    Init_Scene();
    Init_Scene_Objects();
    EXPECT_EQ(active_block_numbers[0], 0);
    EXPECT_EQ(active_block_numbers[1], 1);
    EXPECT_EQ(active_block_numbers[2], SLOT_FREE);
    EXPECT_EQ(num_scene_objects[0], 32);
    EXPECT_EQ(num_scene_objects[1], 8);
    // Nothing streams in a bowl.
    Fixture_Move(1, 1);
    Update_Scene_Objects();
    EXPECT_EQ(decrunch_flag, 0);
}

TEST(ScenePosition, SplitIntoTheMiddleOfItsCellAndTheRest) {
    Scene_Init();
    const struct {
        i32 v, whole, rel;
    } cases[] = {{0, 16384, -16384},
                 {-1, -16384, 16383},
                 {32767, 16384, 16383},
                 {32768, 49152, -16384},
                 {-40000, -49152, 9152},
                 {100000, 114688, -14688},
                 {0x7FFFFFFF, 0x7FFFC000, 16383}};
    std::vector<Fixture_Object> objects;
    for (const auto& c : cases)
        objects.push_back({c.v, -c.v, c.v});
    objects.push_back({1234, -5678, 99999, 100, 0x80});
    Fixture_Load(LEVEL_THE_PIT, Fixture_Slot0({Fixture_Block(objects)}, true));
    Init_Scene();
    Init_Scene_Objects();
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].v);
        EXPECT_EQ(scene_position[0][i].vx, cases[i].whole);
        EXPECT_EQ(relative_scene_position[0][i].vx, cases[i].rel);
        EXPECT_EQ(scene_position[0][i].vz, cases[i].whole);
        EXPECT_EQ((i64)scene_position[0][i].vy + relative_scene_position[0][i].vy,
                  -(i64)cases[i].v);
    }
    // Unsplit: drawn at the centre itself.
    const size_t u = std::size(cases);
    EXPECT_EQ(scene_position[0][u].vx, 1234);
    EXPECT_EQ(scene_position[0][u].vy, -5678);
    EXPECT_EQ(scene_position[0][u].vz, 99999);
    EXPECT_EQ(relative_scene_position[0][u].vz, 0);
}

// Slot 0 is outside data: each fault ends in a fatal error that names the file and the block.
TEST(SceneSlotZero, DamagedSlotZeroIsRefused) {
    Bytes good = squares(3);
    Bytes many = squares(32);
    Patch_U32(many, 0, 33);
    Bytes outside = squares(2);
    Patch_U32(outside, 4 + 16, (u32)outside.size() - 20);
    Bytes big = good;
    big.resize(16400, 0);
    std::vector<Bytes> fifteen(15, squares(32));
    const struct {
        const char* what;
        i32 level;
        Bytes slot0;
        std::vector<i32> load;
        const char* caption;
        const char* message;
    } cases[] = {
        {"a strip names a block past the table",
         LEVEL_BLACK_SAIL_VALLEY,
         Fixture_Slot0({good, good}, false),
         {5},
         "Decrunch_Object_Block",
         "LEV3\\LEVEL.DAT: scenery block 5 is not in the table"},
        {"a stream larger than the buffer",
         LEVEL_BLACK_SAIL_VALLEY,
         Fixture_Slot0({big}, false),
         {0},
         "Decompress:",
         "LEV3\\LEVEL.DAT scenery block 0: stream larger than its output"},
        {"more than 32 objects",
         LEVEL_BLACK_SAIL_VALLEY,
         Fixture_Slot0({good, many}, false),
         {1},
         "Setup_Object_Block",
         "LEV3\\LEVEL.DAT: scenery block 1 has more than 32 objects"},
        {"a shape outside its block",
         LEVEL_BLACK_SAIL_VALLEY,
         Fixture_Slot0({outside}, false),
         {0},
         "Setup_Object_Block",
         "LEV3\\LEVEL.DAT: scenery block 0 has a shape outside the block"},
        {"a bowl block with more than 32 objects",
         LEVEL_THE_PIT,
         Fixture_Slot0({many}, true),
         {},
         "Setup_Object_Block",
         "LEV9\\LEVEL.DAT: scenery block 0 has more than 32 objects"},
        {"a fifteenth bowl block",
         LEVEL_THE_PIT,
         Fixture_Slot0(fifteen, true),
         {},
         "Init_Bowl_Objects",
         "LEV9\\LEVEL.DAT: scenery block 14 is one block too many"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene_Init();
        Fixture_Load(c.level, c.slot0, c.load);
        Fixture_Move(0, 0);
        Init_Scene();
        EXPECT_FATAL(Init_Scene_Objects(), c.caption, c.message);
    }
}

// The culled draw: in view the object gets its packets and is drawn; out of view for one
// drawn frame it keeps them, for two it gives them back.
struct SceneDraw : ::testing::Test {
    Object* obj = nullptr;
    void SetUp() override {
        Scene_Init();
        Fixture_Load(LEVEL_THE_PIT,
                     Fixture_Slot0({Fixture_Block({{0, 0, 3000, 200, 0x80, 1, 1500}})}, true));
        Init_Scene();
        Init_Scene_Objects();
        obj = &scene_objects[0][0];
    }
    void frame(i32 z) {
        scene_position[0][0].vz = z;
        Draw_Scene();
    }
};

TEST_F(SceneDraw, RemoveCountsKeepPacketsOneFrameOutOfView) {
    frame(3000);
    EXPECT_EQ(obj->level, 1);
    EXPECT_EQ(scene_objects_drawn, 1);
    frame(-3000); // behind the camera
    EXPECT_EQ(obj->level, 1);
    EXPECT_EQ(scene_objects_drawn, 0);
    frame(3000);
    EXPECT_EQ(obj->level, 1);
    EXPECT_EQ(obj->remove_count1, 0);
    frame(-3000);
    frame(-3000);
    EXPECT_EQ(obj->level, 0);
    // Near: subdivided, and back to level 1 two frames beyond the subdivision distance.
    frame(1000);
    EXPECT_EQ(obj->level, 2);
    frame(3000);
    EXPECT_EQ(obj->level, 2);
    frame(3000);
    EXPECT_EQ(obj->level, 1);
}

// VVDraw_Object: strict side tests, and nothing for an object without packets.
TEST_F(SceneDraw, CulledDrawOfMovingObjects) {
    Object fresh = {};
    Set_Object(&fresh, obj->sub[0].shape);
    const i32 r = obj->sub[0].shape->bounding_sphere;
    Vector ahead = {0, 0, 5000, 0};
    Set_Object_View(nullptr, &ahead);
    EXPECT_EQ(VVDraw_Object(&fresh), 0);
    Create_Object(&fresh, obj->sub[0].shape);
    ASSERT_EQ(fresh.level, 1);
    EXPECT_EQ(VVDraw_Object(&fresh), 1);
    // On the near plane's edge: cz + r = near_z_clip is out, one more is in.
    for (i32 dz : {0, 1}) {
        Vector p = {0, 0, near_z_clip - r + dz, 0};
        Set_Object_View(nullptr, &p);
        EXPECT_EQ(VVDraw_Object(&fresh), dz) << dz;
    }
    Vector behind = {0, 0, -5000, 0};
    Set_Object_View(nullptr, &behind);
    EXPECT_EQ(VVDraw_Object(&fresh), 0);
}

TEST(SceneLight, FogAndLightByLevel) {
    const struct { i32 level, fog; } cases[] = {{2, 128}, {3, 80}, {7, 128}, {9, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Scene_Init();
        Fixture_Load(c.level >= 8 ? c.level : LEVEL_BLACK_SAIL_VALLEY,
                     Fixture_Slot0({squares(1)}, c.level >= 8));
        current_level = c.level;
        Init_Scene();
        EXPECT_EQ(_fcrgb, c.fog);
        EXPECT_EQ(_bcrgb, 64);
        EXPECT_EQ(scene_light_matrix.m[0][0], 2096);
        EXPECT_EQ(scene_light_matrix.m[0][1], 2096);
        EXPECT_EQ(scene_light_matrix.m[0][2], 0);
        EXPECT_EQ(scene_light_matrix.m[1][0] | scene_light_matrix.m[2][1], 0);
    }
    EXPECT_EQ(fog_col[3].r, 32);
    EXPECT_EQ(fog_col[5].r, 0);
    EXPECT_EQ(scene_colour_vectors[5].vx, 0);
}

} // namespace
