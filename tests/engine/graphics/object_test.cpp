/*
 * Checks how shapes are registered, drawn and refused, by reading the bytes that end up in
 * primitive packets. A typical test turns a shape description or patched file bytes into a Shape
 * with Scene_Load, registers it with Create_Object, sets a view and calls Draw_Object. It then
 * looks at the packet through Scene_Packet, and at its place in the ordering table through
 * Scene_Slot, which gives -1 for a packet that was not linked. Setup results can be read straight
 * after Create_Object, but coordinates, shades and slots need a draw into the buffer being read.
 * Globals such as fog, ambient light and matrices are shared state, so tests set them after
 * Scene_Init and before drawing.
 */
#include "engine/graphics/object.h"
#include "tests/support/scene.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Gives every TEST_F below a fresh scene. Several tests that loop over cases call Scene_Init again
// inside the loop, so that packets and table links of one case cannot be taken for those of the
// next. The two plain TESTs work on tables and arithmetic and need no scene.
struct Objects : ::testing::Test {
    void SetUp() override { Scene_Init(); }
};

// Patches a face-record or header field of a built shape.
void patch16(Bytes& b, size_t at, int v) {
    // The cast lets callers pass negative values: -1 is stored as 0xFFFF, which a signed 16-bit
    // field reads back as -1.
    Patch_U16(b, at, (uint16_t)v);
}

// Returns the face list's offset from the start of the shape. The list opens with a 4-byte group
// header (16-bit count, type, record size), so the first face record is at this value plus 4,
// which is how the tests below address record fields.
size_t list_of(const Bytes& b) {
    return Get_U32(b, 40);
}

// Some face types share functions: a depth-cued gouraud type uses the plain gouraud setup, and a
// lit sprite the plain sprite drawer. A new face type therefore needs an entry in each table, even
// where it adds no function of its own.
TEST(FaceTables, SetupDrawAndSquashEntriesFollowTheFaceTypes) {
    EXPECT_EQ(poly_setup_func[FACE_3PT_GOUR_DPQ], setup_face_3pt_gour);
    EXPECT_EQ(poly_setup_func[FACE_4PT_GOUR_DPQ_LIT], setup_face_4pt_gour_lit);
    EXPECT_EQ(poly_setup_func[FACE_3PT_PICT_DPQ_LIT], setup_face_3pt_pict_lit);
    EXPECT_EQ(poly_setup_func[FACE_TILT_BLOB_DPQ_LIT], setup_face_sprite);
    EXPECT_EQ(poly_draw_func[FACE_4PT_TEXT_DPQ], draw_face_4pt_text_dpq);
    EXPECT_EQ(poly_draw_func[FACE_SPRITE_LIT], draw_face_sprite);
    EXPECT_EQ(poly_draw_func[FACE_TILT_SPRITE_DPQ_LIT], draw_face_tilt_sprite_dpq);
    // Pins the numbers as well as the names, because shape files store the type as a byte and the
    // squash list below is written in raw numbers.
    EXPECT_EQ(FACE_4PT_TEXT_DPQ, 14);
    EXPECT_EQ(FACE_TILT_BLOB_DPQ_LIT, 43);
    const int squashed[4] = {8, 10, 12, 14};
    const Poly_Func squash[4] = {draw_face_3pt_text_squash, draw_face_3pt_text_dpq_squash,
                                 draw_face_4pt_text_squash, draw_face_4pt_text_dpq_squash};
    // k moves on only when a listed type is met, so squashed must stay in ascending order; an
    // entry out of order would be passed by and then compared with the ordinary drawer. The k < 4
    // test stops the read past the array once type 14 is done. The increment inside EXPECT_EQ is
    // sound because the macro evaluates its arguments once.
    int k = 0;
    for (int t = 0; t < FACE_TYPES; t++) {
        if (k < 4 && t == squashed[k])
            EXPECT_EQ(squash_poly_draw_func[t], squash[k++]) << t;
        else
            EXPECT_EQ(squash_poly_draw_func[t], poly_draw_func[t]) << t;
    }
    // The tables must agree with the size functions for each type, since a wrong record or packet
    // size would shift every later face of a group.
    for (int t = 0; t < FACE_TYPES; t++) {
        EXPECT_EQ(face_record_size[t], Face_Record_Size(t)) << t;
        EXPECT_EQ(face_packet_size[t], Face_Packet_Size(t)) << t;
    }
}

// Nothing is drawn here: the colour word must already be complete in both buffers after
// Create_Object, as the two are drawn from in turn.
TEST_F(Objects, FlatAndGouraudSetupsCopyTheColourWordAndClearR0InBothBuffers) {
    Object obj{};
    Create_Object(&obj, Scene_Load(Fixture_Flat()));
    ASSERT_EQ(obj.level, 1);
    const u8 codes[4] = {0x20, 0x28, 0x30, 0x38};
    for (int b = 0; b < 2; b++)
        for (int f = 0; f < 4; f++) {
            const u8* p = Scene_Packet(obj, 1, b, f);
            EXPECT_EQ(p[4], 0);
            EXPECT_EQ(p[5], 10);
            EXPECT_EQ(p[6], 20);
            EXPECT_EQ(p[7], codes[f]);
        }
}

TEST_F(Objects, RegistrationRelocatesAShapeOnceAndSharesIt) {
    Shape* s = Scene_Load(Fixture_Flat());
    // Taken before the first registration, so the comparisons below show that relocation leaves
    // these fields as plain offsets, on the first call as well as on the second.
    u32 points = s->points, polys = s->poly_list;
    Object a{}, b{};
    Create_Object(&a, s);
    EXPECT_EQ(s->relocated, 1);
    Create_Object(&b, s);
    EXPECT_EQ(s->points, points);
    EXPECT_EQ(s->poly_list, polys);
    EXPECT_EQ(a.sub[0].shape, b.sub[0].shape);
    EXPECT_EQ(b.level, 1);
    // The shape is shared but the packets are not: each object owns its own allocation, or drawing
    // one would overwrite the coordinates of the other.
    EXPECT_NE(a.sub[0].prim_offset, b.sub[0].prim_offset);
    EXPECT_EQ(a.sub[0].texture_def, gtexture_def);
}

// A face list laid over the header: registration marks the shape relocated, which writes a
// header byte that is also the first group's record size. The list is checked as the marking
// leaves it: here a group of type 0 with records of 1 byte, refused, where the unmarked bytes
// read as an empty list.
TEST_F(Objects, AFaceListOverTheHeaderIsCheckedAsRegistrationLeavesIt) {
    Bytes b = Fixture_Bytes(Fixture_Flat());
    b.resize(64);
    // 27 is chosen so that the list's fourth byte, 27 + 3 = 30, is the low byte of the relocated
    // field. The count is little-endian: byte 27 gives 0 and byte 28 gives 1, so it reads 0x0100 =
    // 256.
    Patch_U32(b, 40, 27); // the list: count (bytes 27, 28), type (29), size (30, relocated)
    patch16(b, 26, 4);    // poly_size; byte 27 its high byte, 0
    patch16(b, 28, 1);    // num_prim_blocks; byte 28 makes the count 256
    patch16(b, 30, 0);    // relocated
    Shape* s = Scene_Load(b);
    Object obj{};
    Create_Object(&obj, s);
    EXPECT_EQ(s->relocated, 1);
    EXPECT_EQ(obj.level, 0);
    // Set_Object goes through the same check but allocates no packets, so a refused shape must
    // leave level 0 on this path too.
    Set_Object(&obj, s);
    EXPECT_EQ(obj.level, 0);
}

// Registration marks a shape relocated, which writes its header: where that header lies over a
// shape checked before (here the mark falls on the other's first face group, making it a group
// of type 0 with 256 more faces), the other shape, read otherwise than it was checked, is
// refused at its next registration.
TEST_F(Objects, AShapeWhoseBytesAnotherShapesMarkChangedIsRefused) {
    const Bytes b = Fixture_Bytes(Fixture_Flat());
    // The relocated field is 16 bits wide. Placing it at list + 1 puts its low byte, 1, on the
    // high byte of the group's count and its high byte, 0, on the group's type. A count of 1 would
    // become 0x0101 = 257.
    const size_t list = list_of(b), mark = offsetof(Shape, relocated);
    // Keeps the overlaid header from starting before the first shape's bytes.
    ASSERT_GE(list + 1, mark);
    Shape* checked = Scene_Load(b);
    Shape* over = (Shape*)((u8*)checked + list + 1 - mark);
    Object first{}, second{}, again{};
    Create_Object(&first, checked);
    // The shape has to pass once; otherwise the refusal at the end would not show that the changed
    // bytes caused it.
    ASSERT_EQ(first.level, 1);
    // Whether this overlaid shape is itself accepted does not matter here; the registration is
    // made only for the mark it writes.
    Create_Object(&second, over);
    Face_Group g;
    // Copied out instead of read through a pointer, because the list need not be aligned for a
    // Face_Group.
    std::memcpy(&g, (const u8*)checked + list, sizeof g);
    ASSERT_EQ(g.type, 0);
    ASSERT_GT(g.count, 256);
    Create_Object(&again, checked);
    EXPECT_EQ(again.level, 0);
}

TEST_F(Objects, SetObjectRegistersWithoutPacketsAndRemoveLeavesTheLevel) {
    Shape* s = Scene_Load(Fixture_Flat());
    Object obj;
    // Filling the record with 0xAA proves that Set_Object writes these fields itself and does not
    // depend on a zeroed object.
    std::memset(&obj, 0xAA, sizeof obj);
    Set_Object(&obj, s);
    EXPECT_EQ(obj.level, 0);
    EXPECT_EQ(obj.remove_count1, 0);
    EXPECT_EQ(obj.remove_count2, 0);
    EXPECT_EQ(obj.in_use, 1);
    EXPECT_EQ(s->relocated, 1);
    i32 free_before = Primitives_Free();
    i32 offset = sub_Create_Object(&obj);
    ASSERT_NE(offset, -1);
    // The pool rounds a request up to 8 bytes and adds an 8-byte header. A prim_size of 36 would
    // cost (36 + 7) / 8 * 8 + 8 = 48 bytes.
    EXPECT_EQ(Primitives_Free(), free_before - (s->prim_size + 7) / 8 * 8 - 8);
    // sub_Create_Object only returns the offset. The level and the offset must both be stored by
    // its caller before Remove_Object can find the packets.
    obj.level = 1;
    obj.sub[0].prim_offset = offset;
    Remove_Object(&obj, 1);
    EXPECT_EQ(obj.level, 1) << "the caller lowers the level";
    EXPECT_EQ(Primitives_Free(), free_before);
    Remove_Object(&obj, 3); // nothing
    // Lowering the level is what tells Remove_Object that the packets are gone. Left at 1, the
    // record would still claim packets already returned to the pool.
    obj.level = 0;
    Remove_Object(&obj, 1); // nothing to free
    EXPECT_EQ(Primitives_Free(), free_before);
}

TEST_F(Objects, AFullPoolLeavesTheObjectUndrawable) {
    Shape* s = Scene_Load(Fixture_Flat());
    // Large requests drain the pool quickly, then 8-byte ones use up the gaps they leave. After
    // both loops not even the smallest packet fits, whatever the shape's size.
    while (Allocate_Primitives(1024) != -1) {
    }
    while (Allocate_Primitives(8) != -1) {
    }
    Object obj{};
    // A stale level has to be cleared when the allocation fails, or Draw_Object would go on to use
    // packets that were never allocated.
    obj.level = 1; // a reused record
    Create_Object(&obj, s);
    EXPECT_EQ(obj.level, 0);
    EXPECT_EQ(obj.in_use, 1);
    Draw_Object(&obj, 1); // nothing happens
    // This is the pattern of a freshly cleared table: a terminator in entry 0 and zeros above. Any
    // linked packet would change one entry.
    for (i32 i = 0; i < otsize; i++)
        EXPECT_EQ(cdb->ot[i], i ? 0u : OT_END_OF_TABLE);
}

// Projects one face of a shape drawn at the origin; returns its packet in buffer 0.
struct One_Face {
    Object obj{};
    u8* packet = nullptr;
    // Needs a shape that passes the check. ASSERT_EQ leaves only this function, so packet stays
    // null when the shape is refused. Buffer 0 is the right one to read because no Double_Buffer
    // call has followed Scene_Init.
    void draw(Shape* s) {
        Create_Object(&obj, s);
        ASSERT_EQ(obj.level, 1);
        Scene_View(0, 0, 0);
        Draw_Object(&obj, 1);
        packet = Scene_Packet(obj, 1, 0, 0);
    }
};

TEST_F(Objects, OnlyTheThirdVertexFlagRejectsATriangle) {
    struct Case {
        int far_vertex[3];
        bool drawn;
    } cases[] = {{{1, 1, 0}, true}, {{0, 0, 1}, false}, {{0, 0, 0}, true}, {{1, 0, 1}, false}};
    for (const Case& c : cases) {
        Scene_Init();
        Shape_Desc d = Fixture_Face(FACE_3PT_FLAT, 0, 0, 1000, 100);
        for (int k = 0; k < 3; k++)
            if (c.far_vertex[k]) {
                // x and y grow by the same factor as z (1000 to 30000), so the vertex projects to
                // the same point: -3000 / 30000 equals -100 / 1000. The facing stays as it was,
                // and only the distance flag can reject the triangle.
                d.points[k].x *= 30;
                d.points[k].y *= 30;
                d.points[k].z = 30000; // beyond Z_DISTANCE
            }
        One_Face f;
        f.draw(Scene_Load(d));
        EXPECT_EQ(Scene_Slot(f.packet) != -1, c.drawn);
    }
}

TEST_F(Objects, AQuadIsAlsoRejectedByItsFourthVertex) {
    // Points 0 to 2 stay near and facing the camera, so a drawer that tested only the first three
    // vertices would draw this quad.
    Shape_Desc d = Fixture_Face(FACE_4PT_FLAT, 0, 0, 1000, 100);
    d.points[3].z = 30000;
    One_Face f;
    f.draw(Scene_Load(d));
    EXPECT_EQ(Scene_Slot(f.packet), -1);
}

TEST_F(Objects, AnEdgeOnTriangleIsDrawnAndABackFacingOneIsNot) {
    Shape_Desc edge = Fixture_Face(FACE_3PT_FLAT, 0, 0, 1000, 100);
    // With x = -100 for all three points the triangle has no area. The facing test rejects only
    // values above 0, so 0 counts as visible.
    edge.points[2] = {-100, 300, 1000}; // on the line of the first two: opz 0
    One_Face a;
    a.draw(Scene_Load(edge));
    EXPECT_EQ(_opz, 0);
    EXPECT_NE(Scene_Slot(a.packet), -1);

    Shape_Desc back = Fixture_Face(FACE_3PT_FLAT, 0, 0, 1000, 100);
    // Swapping two vertices reverses the winding. The projected area keeps its size but changes
    // sign, from negative for a face toward the camera to positive.
    std::swap(back.points[1], back.points[2]);
    One_Face b;
    b.draw(Scene_Load(back));
    EXPECT_GT(_opz, 0);
    EXPECT_EQ(Scene_Slot(b.packet), -1);
}

TEST_F(Objects, DrawnFacesGetTheirCoordinatesDepthAndSlot) {
    Shape_Desc d = Fixture_Face(FACE_4PT_GOUR, 0, 0, 1000, 100);
    d.points[3].z = 1100;
    d.zsort_displace = 5;
    One_Face f;
    f.draw(Scene_Load(d));
    // Points (-100, -100), (-100, 100), (100, -100) at 1000 and (100, 100) at 1100.
    const i32 h = 256 * SCREEN_SCALE;
    // The expected values use integer division, which truncates toward zero: at scale 1 the left
    // edge is -25600 / 1000 = -25 from the centre, not -26. Vertices of this packet lie 8 bytes
    // apart, with x at 8, 16, 24 and 32.
    const i32 cx = SCREEN_WIDTH / 2, cy = SCREEN_HEIGHT / 2;
    EXPECT_EQ(Scene_I16(f.packet, 8), -100 * h / 1000 + cx);
    EXPECT_EQ(Scene_I16(f.packet, 10), -100 * h / 1000 + cy);
    EXPECT_EQ(Scene_I16(f.packet, 16), -100 * h / 1000 + cx);
    EXPECT_EQ(Scene_I16(f.packet, 18), 100 * h / 1000 + cy);
    EXPECT_EQ(Scene_I16(f.packet, 32), 100 * h / 1100 + cx);
    // A quad's depth is the mean of its four: (3 * 1000 + 1100) / 4 = 1025. One slot covers four
    // depth units, so the slot is 1025 / 4 = 256 plus the displacement of 5, or 261.
    EXPECT_EQ(_otz, 4100 / 4);
    EXPECT_EQ(Scene_Slot(f.packet), 5 + 1025 / 4);

    Scene_Init();
    One_Face t;
    t.draw(Scene_Load(Fixture_Face(FACE_3PT_FLAT, 0, 0, 999, 100)));
    // A triangle's depth sum is multiplied by 21 / 64 in place of a division by 3, which comes out
    // slightly low: 2997 * 21 / 64 = 983 where the true mean is 999. The slot is then 983 / 4 =
    // 245.
    EXPECT_EQ(_otz, 2997 * 21 / 64);
    EXPECT_EQ(Scene_Slot(t.packet), 2997 * 21 / 64 / 4);
}

TEST_F(Objects, DisplacementPutsTheObjectBehindByItsSlots) {
    Shape_Desc d = Fixture_Face(FACE_3PT_FLAT, 0, 0, 1000, 100);
    Object a{}, b{};
    Create_Object(&a, Scene_Load(d));
    d.zsort_displace = 10;
    Create_Object(&b, Scene_Load(d));
    Scene_View(0, 0, 0);
    Draw_Object(&a, 1);
    Draw_Object(&b, 1);
    // A higher slot lies further back, so adding to the displacement moves an object behind others
    // at the same depth without changing its coordinates.
    EXPECT_EQ(Scene_Slot(Scene_Packet(b, 1, 0, 0)), Scene_Slot(Scene_Packet(a, 1, 0, 0)) + 10);
}

TEST_F(Objects, SkippedFacesKeepTheirPacketsAndDrawingUsesTheCurrentBuffer) {
    Shape_Desc d = Fixture_Face(FACE_3PT_FLAT, 0, 0, 1000, 100);
    Shape_Desc second = Fixture_Face(FACE_3PT_FLAT, 0, 0, 1000, 50);
    std::swap(d.points[1], d.points[2]); // face 0 faces away
    // The second triangle gets its own points, 3 to 5, because swapping points 1 and 2 has turned
    // the first one away.
    for (auto p : second.points)
        d.points.push_back(p);
    Shape_Face f;
    for (int k = 0; k < 3; k++)
        f.index[k] = 3 + k;
    d.groups[0].faces.push_back(f);
    Object obj{};
    Create_Object(&obj, Scene_Load(d));
    Double_Buffer(); // buffer 1
    Scene_View(0, 0, 0);
    Draw_Object(&obj, 1);
    // A rejected face still uses up its place: face 1 must land in packet 1, not in the packet
    // face 0 left unused. Without that step the texture and colour written at setup would go with
    // the wrong face.
    EXPECT_EQ(Scene_Slot(Scene_Packet(obj, 1, 1, 0)), -1);
    EXPECT_NE(Scene_Slot(Scene_Packet(obj, 1, 1, 1)), -1);
    // Vertex coordinates are written only by drawing, so in the buffer that was not current they
    // are still 0.
    EXPECT_EQ(Scene_I16(Scene_Packet(obj, 1, 0, 1), 8), 0) << "buffer 0 untouched";
}

TEST_F(Objects, AText12QuadDrawsFromItsSecondTriangleAndAPict28QuadDoesNot) {
    for (int type : {FACE_4PT_TEXT, FACE_4PT_TEXT_DPQ, FACE_4PT_TEXT_LIT, FACE_4PT_PICT}) {
        Scene_Init();
        Shape_Desc d = Fixture_Face(type, 0, 0, 1000, 100);
        // First triangle turned away, second toward the camera.
        d.points[0] = {200, -100, 1000};
        One_Face f;
        f.draw(Scene_Load(d));
        // Only these two types try the second triangle when the first faces away; the lit text
        // quad and the PICT quad are dropped at once.
        bool either = type == FACE_4PT_TEXT || type == FACE_4PT_TEXT_DPQ;
        // This holds in both outcomes. Moving point 0 to x = 200 turns triangle 0, 1, 2 away,
        // which gives a positive value. Points 1, 2, 3 taken in that order wind the other way
        // round, so for the second triangle a positive value means that it faces the camera.
        EXPECT_GT(_opz, 0);
        EXPECT_EQ(Scene_Slot(f.packet) != -1, either) << type;
    }
}

TEST_F(Objects, LitAndPlainGouraudQuadsGiveTheSamePacket) {
    One_Face plain, lit;
    plain.draw(Scene_Load(Fixture_Face(FACE_4PT_GOUR, 10, 20, 1000, 100)));
    lit.draw(Scene_Load(Fixture_Face(FACE_4PT_GOUR_LIT, 10, 20, 1000, 100)));
    // The first 4 bytes are left out because they hold the table link, which depends on where a
    // packet was placed. The next 32 are four vertices of colour and position.
    EXPECT_EQ(std::memcmp(plain.packet + 4, lit.packet + 4, 32), 0);
    EXPECT_EQ(face_record_size[FACE_4PT_GOUR], 28);
    EXPECT_EQ(face_record_size[FACE_4PT_GOUR_LIT], 24);
}

TEST_F(Objects, AFaceCodeOfTheSameLayoutIsKeptAndALargerOneRefused) {
    Bytes b = Fixture_Bytes(Fixture_Face(FACE_3PT_FLAT, 0, 0, 1000, 100));
    // Byte 7 of the face record is the primitive code. 0x22 needs no more packet space than the
    // triangle's own code, so it is accepted and copied through.
    b[list_of(b) + 4 + 7] = 0x22;
    Object obj{};
    Create_Object(&obj, Scene_Load(b));
    ASSERT_EQ(obj.level, 1);
    EXPECT_EQ(Scene_Packet(obj, 1, 1, 0)[7], 0x22);
    b[list_of(b) + 4 + 7] = 0x28; // a quad's drawer would read past the triangle's packet
    Object big{};
    Create_Object(&big, Scene_Load(b));
    EXPECT_EQ(big.level, 0);
}

// --- textured faces --------------------------------------------------------------------------

TEST_F(Objects, TextSetupsTakePageCornersAndTheKeyingDecisionOnce) {
    struct Case {
        int type, texture, clut;
        u8 code;
    } cases[] = {
        {FACE_3PT_TEXT, 1, 1, 0x14},     {FACE_4PT_TEXT, 1, 1, 0x1C}, {FACE_3PT_TEXT, 1, 2, 0x24},
        {FACE_4PT_TEXT_LIT, 1, 2, 0x2C}, {FACE_4PT_TEXT, 0, 1, 0x2C}, {FACE_3PT_PICT, 1, 1, 0x34},
        {FACE_4PT_PICT_LIT, 1, 1, 0x3C},
    };
    // In the text rows the code drops by 0x10 only when texture 1 meets CLUT 1: 0x24 becomes 0x14
    // and 0x2C becomes 0x1C. Changing either index alone keeps the higher code. The PICT rows use
    // that same pair and end with 0x34 and 0x3C. No draw is made, so the choice must come from
    // setup.
    for (const Case& c : cases) {
        Shape_Desc d = Fixture_Face(c.type, 0, 0, 1000, 100);
        d.groups[0].faces[0].texture = c.texture;
        d.groups[0].faces[0].clut = c.clut;
        Object obj{};
        Create_Object(&obj, Scene_Load(d));
        ASSERT_EQ(obj.level, 1);
        bool pict = c.type >= FACE_3PT_PICT;
        for (int b = 0; b < 2; b++) {
            const u8* p = Scene_Packet(obj, 1, b, 0);
            EXPECT_EQ(p[7], c.code) << c.type << " " << c.clut;
            EXPECT_EQ(Scene_I16(p, 14), c.clut);
            // The cast to u16 is needed because 0x8301 read as a signed 16-bit value is negative
            // and would not equal the constant. PICT vertices carry a colour word each, so the
            // page word sits at 26 instead of 22.
            EXPECT_EQ((u16)Scene_I16(p, pict ? 26 : 22), c.texture ? 0x8301 : 0x0001);
            // Corners (0, 0), (0, 63), (63, 0), (63, 63).
            const int uv = pict ? 12 : 8;
            EXPECT_EQ(p[12 + uv * 1], 0);
            EXPECT_EQ(p[12 + uv * 1 + 1], 63);
            EXPECT_EQ(p[12 + uv * 2], 63);
        }
    }
}

TEST_F(Objects, PlainPictSetupsCopyEveryVertexColour) {
    Shape_Desc d = Fixture_Face(FACE_4PT_PICT, 0, 0, 1000, 100);
    for (int k = 0; k < 4; k++)
        d.groups[0].faces[0].colour[k] = {(u8)(10 + k), (u8)(20 + k), 0};
    Object obj{};
    Create_Object(&obj, Scene_Load(d));
    const u8* p = Scene_Packet(obj, 1, 1, 0);
    // Vertex colours lie 12 bytes apart, at 4, 16, 28 and 40. The primitive code takes the fourth
    // byte of the first one only.
    EXPECT_EQ(p[4], 10);
    EXPECT_EQ(p[7], 0x3C);
    EXPECT_EQ(p[16], 11);
    EXPECT_EQ(p[17], 21);
    EXPECT_EQ(p[28], 12);
    EXPECT_EQ(p[40], 13);
    EXPECT_EQ(p[41], 23);
}

// The shade written to r0 for lit faces: intensity i, normal n, ambient.
TEST_F(Objects, LitShadesFollowTheLightRowAndClampAt255) {
    struct Case {
        int type, intensity, normal_z, ambient, r0;
    } cases[] = {
        {FACE_3PT_TEXT_LIT, 255, -4096, 0, 255}, // normal equal to the light
        {FACE_3PT_TEXT_LIT, 128, -4096, 0, 128},
        {FACE_4PT_TEXT_LIT, 200, -2048, 10, 110}, // half the light plus ambient
        {FACE_3PT_PICT_LIT, 255, 4096, 40, 40},   // turned away: the ambient
        {FACE_4PT_PICT_LIT, 255, -4096, 30, 255}, // 285 stored as 255
        {FACE_4PT_TEXT_DPQ_LIT, 200, -2048, 10, 110},
        {FACE_3PT_PICT_DPQ_LIT, 255, 4096, 40, 40},
    };
    // Normals are in units of 1/4096, so -2048 is half strength: 200 * 0.5 + 10 = 110. Light from
    // behind counts as 0, never as a negative amount, which leaves the ambient of 40. The sum is
    // limited last: 255 + 30 = 285 is stored as 255.
    for (const Case& c : cases) {
        Scene_Init();
        _bcrgb = c.ambient;
        Shape_Desc d = Fixture_Face(c.type, 0, 0, 1000, 100);
        d.normals[0] = {0, 0, c.normal_z};
        d.groups[0].faces[0].colour[0].r = (u8)c.intensity;
        One_Face f;
        f.draw(Scene_Load(d));
        EXPECT_EQ(f.packet[4], c.r0) << c.type << " " << c.intensity << " " << c.normal_z;
    }
}

TEST_F(Objects, DepthCuedFacesKeepTheirIntensityNearAndTakeTheFogFar) {
    struct Case {
        int z, r0;
    } cases[] = {{1000, 100}, {1999, 100}, {2500, 100 + (250 - 100) * 375 / 1000}, {5000, 250}};
    for (int type : {FACE_3PT_TEXT_DPQ, FACE_4PT_TEXT_DPQ, FACE_3PT_PICT_DPQ, FACE_4PT_PICT_DPQ})
        for (const Case& c : cases) {
            Scene_Init();
            _fcrgb = 250;
            SetFogNearFar(2000, 3000, 0);
            Shape_Desc d = Fixture_Face(type, 0, 0, c.z, 100);
            d.groups[0].faces[0].colour[0].r = 100;
            One_Face f;
            f.draw(Scene_Load(d));
            ASSERT_NE(Scene_Slot(f.packet), -1);
            bool quad = Face_Is_Quad(type);
            // Fog works on the face's computed depth, not on the z of its points, so triangles and
            // quads differ. At z = 2500 a quad has depth 2500 and shade 100 + 150 * 500 / 1000 =
            // 175, while a triangle has 7500 * 21 / 64 = 2460 and shade 100 + 150 * 460 / 1000 =
            // 169.
            i32 otz = quad ? c.z : 3 * c.z * 21 / 64;
            i32 expect = otz >= 3000  ? 250
                         : otz < 2000 ? 100
                                      : 100 + (250 - 100) * (otz - 2000) / 1000;
            EXPECT_EQ(f.packet[4], expect) << type << " " << c.z;
        }
}

TEST_F(Objects, WithoutALightMatrixUpdateObjectKeepsTheInstalledOne) {
    Shape_Desc d = Fixture_Face(FACE_3PT_TEXT_LIT, 0, 0, 1000, 100);
    d.groups[0].faces[0].colour[0].r = 128;
    Bytes b = Fixture_Bytes(d);
    b[4] = 1; // shape_flags bit 0
    Object obj{};
    Create_Object(&obj, Scene_Load(b));
    Scene_View(0, 0, 0);
    // Remembered so that the test can show Update_Object draws with the matrix already in place:
    // the face keeps its full intensity of 128.
    Matrix* installed = _lmptr;
    Update_Object(&obj);
    EXPECT_EQ(_lmptr, installed);
    EXPECT_EQ(Scene_Packet(obj, 1, 0, 0)[4], 128);

    // The light row points along +z while the face's normal points along -z, so the product is
    // negative and the shade becomes 0.
    Matrix other = {{{0, 0, 4096}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}};
    light_matrix = &other;
    // Two swaps return to buffer 0, so the packet read below is the same one that held 128.
    Double_Buffer();
    Double_Buffer();
    Scene_View(0, 0, 0);
    Update_Object(&obj);
    EXPECT_EQ(_lmptr, &other);
    EXPECT_EQ(Scene_Packet(obj, 1, 0, 0)[4], 0) << "lit from behind";
}

// --- squash drawers --------------------------------------------------------------------------

TEST(Squash, VerticesArePulledOntoTheBoxAlongTheLineFromTheCentre) {
    const i32 s = SCREEN_SCALE;
    struct Case {
        i32 x, y, ex, ey;
    } cases[] = {
        {1160 * s, 120 * s, 660 * s, 120 * s},  // right: x limit
        {160 * s, 620 * s, 160 * s, 370 * s},   // below: y limit
        {1160 * s, 620 * s, 660 * s, 370 * s},  // corner
        {-840 * s, 120 * s, -340 * s, 120 * s}, // left
        {160 * s, -380 * s, 160 * s, -130 * s}, // above
        {100, 100, 100, 100},                   // inside
        {1160 * s, 1120 * s, 410 * s, 370 * s}, // right, then still below
    };
    // The centre is (160, 120) and the limits are 500 across and 250 down, all times the scale. In
    // the last case the offset (1000, 1000) is first halved to (500, 500) by the x limit, then
    // halved again to (250, 250) by the y limit, giving (410, 370). Both coordinates shrink
    // together, so the point stays on its line from the centre.
    for (const Case& c : cases) {
        i32 x = c.x, y = c.y;
        Squash_Point(&x, &y);
        EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
    }
#if SCREEN_SCALE == 2
    // Repeats the corner case in plain numbers, so that an error in how the constants are scaled
    // cannot cancel out on both sides.
    i32 x = 2320, y = 1240;
    Squash_Point(&x, &y);
    EXPECT_EQ(x, 1320);
    EXPECT_EQ(y, 740);
#endif
}

TEST_F(Objects, SquashDrawersSkipTheFlagTestAndDropSlotZero) {
    // A text triangle drawn straight from rot_points.
    Bytes b = Fixture_Bytes(Fixture_Face(FACE_3PT_TEXT, 0, 0, 1000, 100));
    Object obj{};
    Create_Object(&obj, Scene_Load(b));
    const Shape* s = obj.sub[0].shape;
    struct Case {
        i32 z;
        bool drawn;
    } cases[] = {{-100, false}, {4, false}, {5, true}, {1000, true}};
    for (const Case& c : cases) {
        // The drawer is called directly, so the test fills in what Draw_Object would have
        // prepared: screen points, flags, the face record, the packet and a cleared table.
        rot_points[0] = {SQUASH_CX, SQUASH_CY, c.z};
        rot_points[1] = {SQUASH_CX, SQUASH_CY + 4000, c.z};
        rot_points[2] = {SQUASH_CX + 4000, SQUASH_CY, c.z};
        for (int k = 0; k < 3; k++)
            rot_flags[k] = 0x7FFFFFFF;
        // Skips the 4-byte group header, as the drawer expects to stand on the first face record.
        gpoly = (u8*)s + s->poly_list + 4;
        gprim1 = Scene_Packet(obj, 1, 0, 0);
        got = 0;
        ClearOTagR(cdb->ot, otsize);
        // The drawer moves gprim1 past the 32-byte packet it handles, drawn or not, which is why
        // the checks look at gprim1 - 32. Depth 4 gives slot 4 / 4 = 1, while depth 3 gives slot 0
        // and is dropped.
        draw_face_3pt_text_squash(1);
        // otz = 3z * 21 / 64: 3 for z = 4, 4 for z = 5.
        EXPECT_EQ(Scene_Slot(gprim1 - 32) != -1, c.drawn) << c.z;
        if (c.drawn) {
            EXPECT_EQ(Scene_I16(gprim1 - 32, 16), SQUASH_CX);
            EXPECT_EQ(Scene_I16(gprim1 - 32, 18), SQUASH_CY + SQUASH_H);
            EXPECT_EQ(Scene_I16(gprim1 - 32, 24), SQUASH_CX + SQUASH_W);
        }
    }
}

// --- malformed shapes ------------------------------------------------------------------------

TEST_F(Objects, MalformedShapesAreRefusedAndGetNoPackets) {
    Shape_Desc textured = Fixture_Face(FACE_4PT_TEXT_LIT, 0, 0, 1000, 100);
    const Bytes good = Fixture_Bytes(textured);
    const size_t list = list_of(good), face = list + 4;
    // Each patch spoils one property of a shape known to pass, so a refusal points at that
    // property. The functions receive the offsets as arguments because a lambda that captured them
    // could not convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*patch)(Bytes&, size_t list, size_t face);
    } cases[] = {
        {"face type 44", [](Bytes& b, size_t l, size_t) { b[l + 2] = 44; }},
        {"record size", [](Bytes& b, size_t l, size_t) { b[l + 3] = 16; }},
        {"vertex index", [](Bytes& b, size_t, size_t f) { patch16(b, f + 18, 4); }},
        {"negative vertex", [](Bytes& b, size_t, size_t f) { patch16(b, f + 12, -1); }},
        {"1025 points", [](Bytes& b, size_t, size_t) { patch16(b, 10, 1025); }},
        {"normal index", [](Bytes& b, size_t, size_t f) { patch16(b, f + 2, 2); }},
        {"texture index", [](Bytes& b, size_t, size_t f) { patch16(b, f + 8, 5); }},
        {"CLUT 64", [](Bytes& b, size_t, size_t f) { patch16(b, f + 10, 64); }},
        {"group count -1", [](Bytes& b, size_t l, size_t) { patch16(b, l, -1); }},
        {"count past the list", [](Bytes& b, size_t l, size_t) { patch16(b, l, 2); }},
        {"no terminator",
         [](Bytes& b, size_t, size_t) { patch16(b, 26, (int)Get_U16(b, 26) - 4); }},
        {"prim_size", [](Bytes& b, size_t, size_t) { patch16(b, 24, 39); }},
        {"keyed code",
         [](Bytes& b, size_t, size_t f) {
             patch16(b, f + 8, 1); // keyed texture: 0x4C - 0x10 = 0x3C reads 52 bytes
             b[f + 7] = 0x4C;
         }},
    };
    Object ok{};
    Create_Object(&ok, Scene_Load(good));
    EXPECT_EQ(ok.level, 1);
    for (const Case& c : cases) {
        Bytes b = good;
        c.patch(b, list, face);
        Shape* s = Scene_Load(b);
        i32 free_before = Primitives_Free();
        Object obj{};
        // A level left from earlier use must be reset to 0 by the refusal.
        obj.level = 2;
        Create_Object(&obj, s);
        EXPECT_EQ(obj.level, 0) << c.what;
        EXPECT_EQ(s->relocated, 1) << c.what;
        // The allocation step must refuse by itself too, since it can be called without
        // Create_Object, as the Set_Object test does.
        EXPECT_EQ(sub_Create_Object(&obj), -1) << c.what;
        Object again{};
        Create_Object(&again, s);
        EXPECT_EQ(again.level, 0) << c.what << ": the verdict is kept";
        // Covers all three attempts: none of them may take pool space, not even for a moment that
        // leaves a block behind.
        EXPECT_EQ(Primitives_Free(), free_before) << c.what;
    }
}

TEST_F(Objects, AShapeMarkedRelocatedInItsFileIsStillChecked) {
    Bytes good = Fixture_Bytes(Fixture_Face(FACE_3PT_FLAT, 0, 0, 1000, 100));
    Bytes bad = good;
    bad[list_of(bad) + 2] = 44;
    // The mark in the file claims the work is done. The check must not rely on it, or a shape
    // could excuse itself.
    patch16(bad, 30, 1);
    Object obj{};
    Create_Object(&obj, Scene_Load(bad));
    EXPECT_EQ(obj.level, 0);

    // New level data over a shape that passed: its verdict is dropped with the old data.
    Shape* s = Scene_Load(good);
    Create_Object(&obj, s);
    EXPECT_EQ(obj.level, 1);
    // Fits in place because bad is a patched copy of good and has the same length. The address
    // stays the same, so a result remembered by address would now describe other bytes.
    std::memcpy(s, bad.data(), bad.size());
    Set_Shape_Data(s, (i32)bad.size());
    Object again{};
    Create_Object(&again, s);
    EXPECT_EQ(again.level, 0);
}

TEST_F(Objects, ShapesInsideTheLevelDataKeepTheirArraysInsideIt) {
    Bytes b = Fixture_Bytes(Fixture_Face(FACE_3PT_FLAT, 0, 0, 1000, 100));
    Shape* s = Scene_Load(b);
    Set_Shape_Data(s, (i32)b.size());
    EXPECT_TRUE(Shape_Valid(s, gtexture_def));
    // The face list ends the file, so taking a single byte off the region already cuts it.
    Set_Shape_Data(s, (i32)b.size() - 1);
    EXPECT_FALSE(Shape_Valid(s, gtexture_def)) << "list end outside";
    Set_Shape_Data(s, (i32)b.size());
    s->points = 0x7FFFFFF0;
    EXPECT_FALSE(Shape_Valid(s, gtexture_def));
    // Puts the points back inside the data, so that the next refusal can come only from the
    // normals, where one normal starting at the very end runs past it.
    s->points = 44;
    s->normals = (u32)b.size();
    s->num_normals = 1;
    EXPECT_FALSE(Shape_Valid(s, gtexture_def));
    Set_Shape_Data(nullptr, 0);
    // With no level region set there is no outer limit, so the same normals offset that was
    // refused above now passes.
    EXPECT_TRUE(Shape_Valid(s, gtexture_def)) << "bounded by its own sizes only";
}

TEST_F(Objects, AnUnalignedShapeIsDrawnLikeAnAlignedOne) {
    Bytes b = Fixture_Bytes(Fixture_Face(FACE_4PT_TEXT, 0, 0, 1000, 100));
    One_Face aligned, odd;
    aligned.draw(Scene_Load(b));
    // Loads the same bytes 3 bytes off alignment, so fields must be read in a way that works at
    // any address. The 36 bytes compared are the textured quad's 40-byte packet without its link.
    odd.draw(Scene_Load(b, 3));
    EXPECT_EQ(std::memcmp(aligned.packet + 4, odd.packet + 4, 36), 0);
}

// --- sprite faces ----------------------------------------------------------------------------

// Screen corners of a drawn sprite packet.
struct Corners {
    i32 x[4], y[4];
};

Corners corners(const u8* p) {
    Corners c;
    for (int k = 0; k < 4; k++) {
        c.x[k] = Scene_I16(p, 8 + 8 * k);
        c.y[k] = Scene_I16(p, 10 + 8 * k);
    }
    return c;
}

TEST_F(Objects, SpriteSetupTakesThePageWithAddBlendAndTheKeyedCode) {
    Object obj{};
    Create_Object(&obj, Scene_Load(Fixture_Sprites()));
    ASSERT_EQ(obj.level, 1);
    for (int b = 0; b < 2; b++) {
        const u8* p = Scene_Packet(obj, 1, b, 0);
        EXPECT_EQ(p[7], 0x1C);
        EXPECT_EQ(Scene_I16(p, 22), 0x22);
        EXPECT_EQ(Scene_I16(p, 14), 1);
        EXPECT_EQ(p[12], 16);
        // Bytes 12 and 37 are the first corner's u and the last corner's v, so together they show
        // that the texture rectangle was taken from both ends.
        EXPECT_EQ(p[37], 47);
        EXPECT_EQ(Scene_Packet(obj, 1, b, 1)[7], 0x1E);
    }
}

TEST_F(Objects, ASpriteStaysUprightWhateverTheObjectsRotation) {
    Shape_Desc d = Fixture_Face(FACE_SPRITE, 0, 0, 0, 10);
    d.groups[0].faces[0].texture = 3;
    Object obj{};
    Create_Object(&obj, Scene_Load(d));
    for (int angle : {0, 300, 1024}) {
        Matrix m;
        SVector a = {(i16)angle, (i16)(angle * 2), (i16)angle, 0};
        Calc_Object_Matrix(&m, &a);
        Scene_View(&m, 0, 0, 1000);
        Draw_Object(&obj, 1);
        Corners c = corners(Scene_Packet(obj, 1, 0, 0));
        // The square's points lie 10 units from its centre at distance 1000, so its half width is
        // 2560 / 1000 = 2 pixels at scale 1 and 5 at scale 2.
        const i32 r = 10 * 256 * SCREEN_SCALE / 1000;
        EXPECT_EQ(c.x[0], SCREEN_WIDTH / 2 - r) << angle;
        EXPECT_EQ(c.y[0], SCREEN_HEIGHT / 2 - r) << angle;
        EXPECT_EQ(c.x[1], c.x[0]);
        EXPECT_EQ(c.y[2], c.y[0]);
        EXPECT_EQ(c.x[3], SCREEN_WIDTH / 2 + r);
        EXPECT_EQ(c.y[3], SCREEN_HEIGHT / 2 + r);
    }
    // With the camera rolled by an eighth of a turn the square becomes a diamond.
    Set_Identity_Rotation(&sprite_matrix);
    // A full turn is 4096, so 512 is 45 degrees. The roll goes into sprite_matrix, which is what
    // sprites follow in place of the object's rotation.
    RotMatrixZ(512, &sprite_matrix);
    Scene_View(0, 0, 1000);
    Draw_Object(&obj, 1);
    Corners c = corners(Scene_Packet(obj, 1, 0, 0));
    EXPECT_NEAR(c.x[0], SCREEN_WIDTH / 2, 1);
    EXPECT_NEAR(c.x[3], SCREEN_WIDTH / 2, 1);
    EXPECT_NEAR(c.y[1], SCREEN_HEIGHT / 2, 1);
    EXPECT_NEAR(c.y[2], SCREEN_HEIGHT / 2, 1);
    // A corner of the square is 10 * 1.414 = 14.1 units from the centre, or about 3.6 pixels per
    // unit of scale, against 2.56 for an upright edge. A square that had not turned would fail
    // here.
    EXPECT_GT(std::abs(c.y[0] - SCREEN_HEIGHT / 2), 3 * SCREEN_SCALE);
}

TEST_F(Objects, EverySpriteGroupOfAnObjectIsPlacedAtItsOwnCentre) {
    Object obj{};
    Create_Object(&obj, Scene_Load(Fixture_Sprites()));
    Matrix m;
    SVector a = {0, 200, 0, 0};
    Calc_Object_Matrix(&m, &a);
    Scene_View(&m, 0, 0, 0);
    // Drawing sprites replaces the rotation for a while. Unless it is put back, later groups would
    // be placed with the sprite's rotation instead of the object's.
    const Matrix view = _globmat;
    Draw_Object(&obj, 1);
    EXPECT_EQ(std::memcmp(&_globmat, &view, sizeof view), 0) << "the rotation is restored";
    // Each group's face centre goes through the object's view; the corners stay square.
    const struct {
        int face, cx, cy, cz, w;
    } faces[] = {{0, -250, -100, 1000, 10},
                 {6, 0, 100, 1000, 10},
                 {7, -100, 200, 1000, 10},
                 {8, 100, 200, 1000, 30}};
    for (const auto& f : faces) {
        // The expected centre is worked out with the same transform: GTERT takes the point from
        // _vr0 and leaves the result there. The half width is then added after the rotation, which
        // is what keeps the sprite square to the screen.
        _globmat = view;
        _vr0 = {f.cx, f.cy, f.cz, 0};
        GTERT();
        Vector centre = _vr0;
        const i32 h = 256 * SCREEN_SCALE;
        Corners c = corners(Scene_Packet(obj, 1, 0, f.face));
        i32 x0 = (centre.vx - f.w) * h / centre.vz + SCREEN_WIDTH / 2;
        i32 x3 = (centre.vx + f.w) * h / centre.vz + SCREEN_WIDTH / 2;
        EXPECT_NEAR(c.x[0], x0, 1) << f.face;
        EXPECT_NEAR(c.x[3], x3, 1) << f.face;
        EXPECT_NEAR(c.y[3] - c.y[0], c.x[3] - c.x[0], 1) << f.face;
    }
}

TEST_F(Objects, ATiltSpriteIsPlacedWhereTheUnrotatedObjectPutsItsCentre) {
    Shape_Desc d = Fixture_Face(FACE_TILT_SPRITE, 100, 50, 200, 10);
    d.groups[0].faces[0].texture = 3;
    Object turned{}, plain{};
    Create_Object(&turned, Scene_Load(d));
    Create_Object(&plain, Scene_Load(d));
    Matrix m;
    SVector a = {200, 1000, 300, 0};
    Calc_Object_Matrix(&m, &a);
    Scene_View(&m, 0, 0, 1000);
    Draw_Object(&turned, 1);
    Scene_View(0, 0, 1000);
    Draw_Object(&plain, 1);
    // Compares from byte 8 on, the four corners with their texture words, leaving out the link and
    // the colour.
    EXPECT_EQ(std::memcmp(Scene_Packet(turned, 1, 0, 0) + 8, Scene_Packet(plain, 1, 0, 0) + 8, 32),
              0);
    // Without this check two sprites that were both rejected would also compare equal.
    EXPECT_NE(Scene_Slot(Scene_Packet(turned, 1, 0, 0)), -1);
}

TEST_F(Objects, ASpriteWithAFarFourthCornerIsNotLinkedButKeepsCorners0To2) {
    for (int type : {FACE_SPRITE, FACE_TILT_BLOB}) {
        Scene_Init();
        Shape_Desc d = Fixture_Face(type, 0, 0, 1000, 10);
        d.points[3].z = 28000;
        d.groups[0].faces[0].texture = 3;
        One_Face f;
        f.draw(Scene_Load(d));
        EXPECT_EQ(Scene_Slot(f.packet), -1) << type;
        // Corners 0 to 2 are projected and stored before the fourth is tested, so a rejected
        // sprite has new coordinates there and still 0 at offset 32. Such a packet must not be
        // taken as unchanged.
        EXPECT_NE(Scene_I16(f.packet, 8), 0) << type;
        EXPECT_EQ(Scene_I16(f.packet, 32), 0) << type;
    }
}

TEST_F(Objects, SpriteGroupsOfMoreThanSixteenFacesAreDrawnWhole) {
    Shape_Desc d = Fixture_Sprite_Row(17, 1000);
    Bytes bytes;
    ASSERT_NE(Shape_Build(d, 5, 3, &bytes), "") << "the generator keeps groups to 16";
    d.groups[0].faces.resize(16);
    bytes = Fixture_Bytes(d);
    // Add a 17th face by hand: the shape's own points 0..3 again.
    Bytes big = bytes;
    const size_t list = list_of(big);
    std::vector<u8> face(big.begin() + (long)list + 4, big.begin() + (long)list + 24);
    // Records of this type are 20 bytes, so the copy goes in after the sixteenth, at list + 4 +
    // 320, ahead of the terminator. The count, the packet size (17 * 40 = 680) and the list size
    // must all grow with it, or the shape would be refused.
    big.insert(big.begin() + (long)list + 4 + 16 * 20, face.begin(), face.end());
    patch16(big, list, 17);
    patch16(big, 24, 17 * 40);
    patch16(big, 26, (int)Get_U16(big, 26) + 20);
    One_Face f;
    f.draw(Scene_Load(big));
    const u8* last = Scene_Packet(f.obj, 1, 0, 16);
    // The added face uses the same points as face 0, so its corners must match. A drawer that
    // stopped at sixteen or lost its transformed points in between would differ.
    EXPECT_EQ(std::memcmp(last + 8, f.packet + 8, 32), 0);
    EXPECT_NE(Scene_Slot(last), -1);
}

TEST_F(Objects, DepthCuedSpritesShadeByTheirDepth) {
    _fcrgb = 0;
    SetFogNearFar(500, 1500, 0);
    Shape_Desc d = Fixture_Face(FACE_SPRITE_DPQ, 0, 0, 1000, 10);
    d.groups[0].faces[0].texture = 3;
    d.groups[0].faces[0].colour[0].r = 200;
    One_Face f;
    f.draw(Scene_Load(d));
    // Depth 1000 is halfway between 500 and 1500, so the shade moves half the way from 200 to the
    // fog's 0 and ends at 100.
    EXPECT_EQ(f.packet[4], 200 - 200 * 500 / 1000);
}

} // namespace
