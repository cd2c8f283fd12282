/*
 * Splits small fixture shapes one level finer and checks the copy's points, faces, normals and
 * packets against values worked out by hand. An object starts at level 1; a successful
 * Subdivide_Shape puts the copy in sub[1] and raises the level to 2, and a refusal returns -1. The
 * copy needs a heap block and packets from the primitive pool, so several tests compare both
 * stores before and after. Packets are read by level, buffer and face, at fixed byte offsets.
 */
#include "engine/graphics/subdiv.h"
#include "tests/support/scene.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

struct Subdivision : ::testing::Test {
    void SetUp() override { Scene_Init(); }
};

// The engine heap's free blocks as (offset, units) pairs.
std::set<std::pair<u32, u32>> free_blocks() {
    // A set makes two snapshots comparable even when free_mem_pt stands at a different block of
    // the ring.
    std::set<std::pair<u32, u32>> out;
    if (!free_mem_pt) return out;
    mem_header* p = free_mem_pt;
    do {
        out.insert({(u32)((u8*)p - mem_arena), p->size});
        // next is an offset from mem_arena, not a pointer. The list is circular, so the walk ends
        // on meeting its start again.
        p = (mem_header*)(mem_arena + p->next);
    } while (p != free_mem_pt);
    return out;
}

Object make(const Shape_Desc& d) {
    Object obj{};
    Create_Object(&obj, Scene_Load(d));
    return obj;
}

// Finds a record in the shape's first face group only: past the 4-byte group header, then face
// times the record size. With 20-byte records face 2 is at 4 + 40 = 44. The index isn't checked,
// so it must lie inside that group.
const u8* face_record(const Shape* s, i32 face) {
    const u8* p = (const u8*)s + s->poly_list;
    Face_Group g;
    std::memcpy(&g, p, 4);
    return p + 4 + face * g.size;
}

TEST_F(Subdivision, ATexturedTriangleBecomesFourWithMidpointsAndTheirCorners) {
    Object obj = make(Fixture_Sub_Triangle());
    ASSERT_EQ(obj.level, 1);
    ASSERT_EQ(Subdivide_Shape(&obj), 0);
    EXPECT_EQ(obj.level, 2);
    Shape* c = obj.sub[1].shape;
    EXPECT_EQ(c->num_points, 6);
    EXPECT_EQ(c->num_polys, 4);
    EXPECT_EQ(c->num_3pt_polys, 4);
    EXPECT_EQ(c->num_4pt_polys, 0);
    EXPECT_EQ(c->prim_size, 4 * 32);
    EXPECT_EQ(c->num_prim_blocks, 1);
    const SVector* p = Shape_Points(c);
    // The source's three points come first, then the midpoints of edges 0-1, 0-2 and 1-2 as points
    // 3, 4 and 5.
    const i16 expect[6][3] = {{0, 0, 0},  {100, 0, 0}, {0, 100, 0},
                              {50, 0, 0}, {0, 50, 0},  {50, 50, 0}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(p[i].vx, expect[i][0]) << i;
        EXPECT_EQ(p[i].vy, expect[i][1]) << i;
        EXPECT_EQ(p[i].vz, expect[i][2]) << i;
    }
    // Group header: count x 4, same type and record size; then the closing header.
    const u8* list = Shape_Poly_List(c);
    EXPECT_EQ(Read_I16(list), 4);
    EXPECT_EQ(list[2], FACE_3PT_TEXT);
    EXPECT_EQ(list[3], 20);
    // Four records of 20 bytes follow the 4-byte header, so the closing header is at byte 84 and
    // must be zero.
    EXPECT_EQ(Get_U32(Bytes(list + 4 + 80, list + 88), 0), 0u);
    // Three corner triangles and the middle one, each listed in the source's winding; a reversed
    // order would turn a face around.
    const int faces[4][3] = {{0, 3, 4}, {3, 1, 5}, {5, 4, 3}, {4, 5, 2}};
    const u8* src = face_record(obj.sub[0].shape, 0);
    for (int f = 0; f < 4; f++) {
        const u8* r = face_record(c, f);
        // The first 8 bytes are copied from the source record, while the point indices at byte 12
        // are new.
        EXPECT_EQ(std::memcmp(r, src, 8), 0) << f;
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(Read_I16(r + 12 + 2 * k), faces[f][k]) << f;
    }
    // Face 1's corners take (32, 0), (64, 0), (32, 32); the rest of the packet the source's.
    const u8* from = Scene_Packet(obj, 1, 0, 0);
    // Both buffers need the new texture corners, since drawing alternates between them.
    for (int b = 0; b < 2; b++) {
        const u8* q = Scene_Packet(obj, 2, b, 1);
        EXPECT_EQ(q[12], 32);
        EXPECT_EQ(q[13], 0);
        EXPECT_EQ(q[20], 64);
        EXPECT_EQ(q[21], 0);
        EXPECT_EQ(q[28], 32);
        EXPECT_EQ(q[29], 32);
        EXPECT_EQ(std::memcmp(q + 4, from + 4, 4), 0);
        EXPECT_EQ(Scene_I16(q, 14), 2);
        EXPECT_EQ(Scene_I16(q, 22), 1);
        const u8* q2 = Scene_Packet(obj, 2, b, 2); // mid12, mid02, mid01
        EXPECT_EQ(q2[12], 32);
        EXPECT_EQ(q2[13], 32);
        EXPECT_EQ(q2[20], 0);
        EXPECT_EQ(q2[21], 32);
        EXPECT_EQ(q2[28], 32);
        EXPECT_EQ(q2[29], 0);
    }
}

TEST_F(Subdivision, QuadsTakeTruncatedMidpointsAndCentres) {
    Object obj = make(Fixture_Sub_Quad());
    ASSERT_EQ(Subdivide_Shape(&obj), 0);
    Shape* c = obj.sub[1].shape;
    // Each of the two quads adds four edge midpoints and a centre of its own: 8 + 2 x 5 = 18
    // points.
    EXPECT_EQ(c->num_points, 8 + 10);
    EXPECT_EQ(c->num_4pt_polys, 8);
    const SVector* p = Shape_Points(c);
    // Face 0: (-1, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 0): midpoints and centre truncate to 0.
    for (int i = 8; i < 13; i++)
        EXPECT_EQ(p[i].vx, 0) << i;
    // Face 1: the 400 x 400 square at z 300: corners TL, BL, TR, BR.
    const i16 expect[5][2] = {{-200, 0}, {0, -200}, {0, 0}, {0, 200}, {200, 0}};
    // Face 1's new points start at 8 + 5 = 13, in the order edge 0-1, edge 0-2, centre, edge 1-3,
    // edge 2-3.
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(p[13 + i].vx, expect[i][0]) << i;
        EXPECT_EQ(p[13 + i].vy, expect[i][1]) << i;
        EXPECT_EQ(p[13 + i].vz, 300) << i;
    }
    const int faces[4][4] = {{4, 13, 14, 15}, {13, 5, 15, 16}, {14, 15, 6, 17}, {15, 16, 17, 7}};
    for (int f = 0; f < 4; f++)
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(Read_I16(face_record(c, 4 + f) + 12 + 2 * k), faces[f][k]) << f;
    // Texture corners (0, 0), (0, 63), (63, 0), (63, 63): face 3 gets centre, right, bottom.
    const u8* q = Scene_Packet(obj, 2, 1, 7);
    EXPECT_EQ(q[12], 31);
    EXPECT_EQ(q[13], 31);
    EXPECT_EQ(q[20], 31);
    EXPECT_EQ(q[21], 63);
    EXPECT_EQ(q[28], 63);
    EXPECT_EQ(q[29], 31);
    EXPECT_EQ(q[36], 63);
    EXPECT_EQ(q[37], 63);
}

TEST_F(Subdivision, TheCopyIsDrawnAndSquashedAndRemovedWithItsBlock) {
    Object obj = make(Fixture_Sub_Quad());
    // Both snapshots are taken after the object has its level-1 packets, so they measure what the
    // subdivision alone takes and returns.
    auto heap_before = free_blocks();
    i32 pool_before = Primitives_Free();
    ASSERT_EQ(Subdivide_Shape(&obj), 0);
    Scene_View(0, 0, 0);
    Draw_Object(&obj, 2);
    i32 linked = 0;
    for (int f = 0; f < 8; f++)
        linked += Scene_Slot(Scene_Packet(obj, 2, 0, f)) != -1;
    EXPECT_EQ(linked, 4) << "the four faces of the large quad";
    // Two swaps lead back to buffer 0, whose packets are read again below.
    Double_Buffer();
    Double_Buffer();
    Scene_View(0, 0, -200); // the quad 100 in front of the camera: corners off screen
    Draw_Subdiv_Object(&obj);
    const u8* q = Scene_Packet(obj, 2, 0, 4);
    ASSERT_NE(Scene_Slot(q), -1);
    // Packet 4 is the large quad's top-left quarter, so its first corner is the one pushed against
    // the left and top limits.
    EXPECT_GE(Scene_I16(q, 8), SQUASH_CX - SQUASH_W);
    EXPECT_GE(Scene_I16(q, 10), SQUASH_CY - SQUASH_H);
    Remove_Object(&obj, 2);
    EXPECT_EQ(obj.level, 2) << "the caller lowers the level";
    EXPECT_EQ(free_blocks(), heap_before);
    EXPECT_EQ(Primitives_Free(), pool_before);
}

TEST_F(Subdivision, NoPacketsGivesTheBlockBackAndNoBlockTakesNoPackets) {
    Object obj = make(Fixture_Sub_Triangle());
    auto heap_before = free_blocks();
    std::vector<i32> taken;
    // Drains the pool until a request for 64 fails, which leaves the copy's packets no room while
    // the heap still has some.
    for (i32 o; (o = Allocate_Primitives(64)) != -1;)
        taken.push_back(o);
    EXPECT_EQ(Subdivide_Shape(&obj), -1);
    EXPECT_EQ(obj.level, 1);
    EXPECT_EQ(free_blocks(), heap_before);
    for (i32 o : taken)
        Free_Primitives(o);

    i32 pool_before = Primitives_Free();
    std::vector<void*> blocks;
    // The reverse case: the heap is drained, and the pool must come out unchanged.
    for (void* b; (b = TRX_malloc(64)) != nullptr;)
        blocks.push_back(b);
    EXPECT_EQ(Subdivide_Shape(&obj), -1);
    EXPECT_EQ(Primitives_Free(), pool_before);
    for (void* b : blocks)
        TRX_free(b);
}

TEST_F(Subdivision, ShapesItCannotSplitAreRefused) {
    Object gour = make(Fixture_Face(FACE_4PT_GOUR, 0, 0, 1000, 100));
    EXPECT_EQ(Subdivide_Shape(&gour), -1);
    EXPECT_EQ(gour.level, 1);

    // Faces don't share midpoints, even when they are identical: every added face costs three
    // points. Unused points count toward the limit of 1024 too.
    Shape_Desc big = Fixture_Face(FACE_3PT_FLAT, 0, 0, 1000, 100);
    while (big.points.size() < 1000)
        big.points.push_back({0, 0, 0});
    for (int i = 0; i < 8; i++)
        big.groups[0].faces.push_back(big.groups[0].faces[0]);
    // Three points over the limit, so this shape is refused; dropping one face below brings it to
    // exactly 1024.
    Object fits = make(big); // 1000 + 9 x 3 = 1027 points
    EXPECT_EQ(Subdivide_Shape(&fits), -1);
    big.groups[0].faces.pop_back();
    Object at_limit = make(big); // 1000 + 8 x 3 = 1024
    EXPECT_EQ(Subdivide_Shape(&at_limit), 0);

    Object none{};
    // Set_Object attaches the shape without making packets, unlike Create_Object in make().
    Set_Object(&none, Scene_Load(Fixture_Sub_Triangle()));
    EXPECT_EQ(Subdivide_Shape(&none), -1) << "no level-1 packets to copy";
}

TEST_F(Subdivision, LitTextFacesShareTheSourceNormal) {
    Shape_Desc d = Fixture_Face(FACE_4PT_TEXT_LIT, 0, 0, 1000, 100);
    d.normals[0] = {0, 0, -2048};
    d.groups[0].faces[0].colour[0].r = 200;
    Object obj = make(d);
    ASSERT_EQ(Subdivide_Shape(&obj), 0);
    // The copy adds one normal for each of the five new points to the source's two.
    EXPECT_EQ(obj.sub[1].shape->num_normals, 2 + 5);
    Scene_View(0, 0, 0);
    Draw_Object(&obj, 2);
    // Byte 4 is the packet's red. Every quarter gets 100, half the face's 200, so the new normals
    // light like the source's.
    for (int f = 0; f < 4; f++)
        EXPECT_EQ(Scene_Packet(obj, 2, 0, f)[4], 100) << f;
}

} // namespace
