/*
 * Recolours and retextures car models by patching their ready-built draw packets in place.
 * Init_Car_Cluts first looks up the named sprites and stores their CLUTs and texture places in
 * hold; the other functions only read those tables. Change_Clut, the dent and door functions and
 * the part painters pick a face list, and walk visits the object's face groups, handing each one
 * its records and its packets in both buffers. Texture moves are relative shifts, so the stage
 * named as old must be the one the packets show now. Init_Car_Doors therefore needs filled tables
 * and freshly built packets before any door changes.
 */
#include "game/handling/carstuff.h"
#include "engine/graphics/misc.h"
#include "engine/graphics/object.h"
#include "game/debris/debris.h"
#include "game/graphics/drawcar.h"

#include <cstdio>
#include <cstring>

// The number that goes into the sprite names for each car index: car 2 is 7, so its names read
// CLUT07B, SMCL07A, DR07A. Values are padded to two digits and so must stay below 100.
const u8 car_lookup[MAX_CARS] = {1,  0,  7,  13, 17, 35, 37, 40, 42, 47,
                                 50, 52, 53, 64, 66, 69, 77, 82, 88, 99};

// Filled by Init_Car_Cluts. Its scratch sprites are overwritten by every lookup, so nothing may be
// kept there.
Car_Hold hold;
// The stage each door's texture shows now, by car slot and door. Change_Door measures its shift
// from this entry, so it must change together with the packets.
u8 door_stage[MAX_CARS][2];

namespace {

// Being the end mark, 255 can't name a face: a list reaches faces 0 to 254 of a group.
constexpr u8 END = 255;

// --- face lists: indices into one group, ended by 255 ----------------------------------------

const u8 none[] = {END};

// Panel zones of the high model.
const u8 hz0_q[] = {7, 11, 8, 9, 10, 2, END};
const u8 hz1_t[] = {50, 40, 57, 39, 34, 59, 37, 61, 48, END};
const u8 hz1_q[] = {21, END};
const u8 hz2_t[] = {0, 20, 17, 16, 7, 19, 18, 15, END};
const u8 hz3_t[] = {67, 52, 46, 32, 64, 42, 43, 53, END};
const u8 hz3_q[] = {14, 22, END};
const u8 hz4_q[] = {15, 4, END};
const u8 hz5_t[] = {41, 45, 65, 44, 51, 66, END};
const u8 hz5_q[] = {19, 17, 16, END};
const u8 hz6_t[] = {8, 11, 14, 10, 2, 12, 13, 9, END};
const u8 hz7_t[] = {47, 60, 36, 58, 35, 33, 56, 38, 49, END};
const u8 hz7_q[] = {20, END};
const u8 hz8_t[] = {1, 73, 54, 72, 55, 63, 62, 29, END};
const u8 hz8_q[] = {23, 24, END};
const u8 hz9_t[] = {6, 69, 68, 30, 70, 71, 31, 3, END};
const u8 hz10_q[] = {18, 3, END};

// Panel zones of the mid model.
const u8 mz0_q[] = {0, 8, 7, END};
const u8 mz1_t[] = {16, 3, 17, 20, 27, END};
const u8 mz1_q[] = {24, END};
const u8 mz2_q[] = {14, 15, END};
const u8 mz3_t[] = {23, 5, 10, END};
const u8 mz3_q[] = {25, 19, 16, END};
const u8 mz4_q[] = {9, 1, END};
const u8 mz5_t[] = {24, 6, 9, END};
const u8 mz5_q[] = {26, 20, 17, END};
const u8 mz6_q[] = {11, 13, END};
const u8 mz7_t[] = {0, 26, 15, 14, 25, 22, 21, END};
const u8 mz8_t[] = {12, 18, 19, 4, END};
const u8 mz8_q[] = {5, 18, END};
const u8 mz9_q[] = {3, END};
const u8 mz10_q[] = {21, 6, END};

// The faces of one panel at two levels of detail. A zone without triangles or quads points to the
// empty list, never to null, because each_face reads the first byte unconditionally.
struct Zone_Faces {
    const u8 *high_tris, *high_quads, *mid_tris, *mid_quads;
};
// Indexed by zone number, in the same order as zone_table and Panel_Stages. Zone 1, for example,
// is nine triangles and quad 21 on the high model, five triangles and quad 24 on the mid one. The
// door zones, 2 and 6, are triangles only on the high model and quads only on the mid one, which
// Change_Door relies on.
const Zone_Faces zone_faces[PANEL_ZONES] = {
    {none, hz0_q, none, mz0_q},   {hz1_t, hz1_q, mz1_t, mz1_q}, {hz2_t, none, none, mz2_q},
    {hz3_t, hz3_q, mz3_t, mz3_q}, {none, hz4_q, none, mz4_q},   {hz5_t, hz5_q, mz5_t, mz5_q},
    {hz6_t, none, none, mz6_q},   {hz7_t, hz7_q, mz7_t, none},  {hz8_t, hz8_q, mz8_t, mz8_q},
    {hz9_t, none, none, mz9_q},   {none, hz10_q, none, mz10_q},
};

// Paint lists: each entry paints its faces with one of the car's CLUTs.
struct Paint_Entry {
    // Index into Car_Paint's clut array, so one list serves every car.
    u8 clut;
    // Null ends the paint list.
    const u8* faces;
};

// Several of these lists repeat a zone list above; this one holds the same faces as hz8_t. Both
// sets follow the face order of the model, so a model with renumbered faces needs both changed.
const u8 hp_t0[] = {1, 73, 54, 72, 55, 63, 62, 29, END};
const u8 hp_t1[] = {6, 69, 68, 30, 70, 71, 31, 3, END};
const u8 hp_t2[] = {25, 26, 27, 28, 5, END};
const u8 hp_t3[] = {4, 22, 23, 24, 21, END};
const u8 hp_t4[] = {50, 40, 57, 39, 34, 59, 37, 61, 48, END};
const u8 hp_t5[] = {47, 60, 36, 58, 35, 33, 56, 38, 49, END};
const u8 hp_t6[] = {67, 52, 46, 32, 64, 42, 43, 53, END};
const u8 hp_t7[] = {41, 45, 65, 44, 51, 66, END};
const u8 hp_t8[] = {8, 11, 14, 10, 2, 12, 13, 9, END};
const u8 hp_t9[] = {0, 20, 17, 16, 7, 19, 18, 15, END};
const Paint_Entry high_tri_paint[] = {{PAINT_B, hp_t0},    {PAINT_B, hp_t1}, {PAINT_E, hp_t2},
                                      {PAINT_E, hp_t3},    {PAINT_A, hp_t4}, {PAINT_A, hp_t5},
                                      {PAINT_A, hp_t6},    {PAINT_A, hp_t7}, {PAINT_DOOR, hp_t8},
                                      {PAINT_DOOR, hp_t9}, {0, nullptr}};

const u8 hp_q0[] = {23, 24, END};
const u8 hp_q1[] = {7, 11, 8, 9, 10, 2, END};
const u8 hp_q2[] = {15, 4, END};
const u8 hp_q3[] = {18, 3, END};
const u8 hp_q4[] = {0, 1, END};
const u8 hp_q5[] = {5, 13, 12, END};
const u8 hp_q6[] = {6, END};
const u8 hp_q7[] = {21, END};
const u8 hp_q8[] = {20, END};
const u8 hp_q9[] = {14, 22, END};
const u8 hp_q10[] = {19, 17, 16, END};
const Paint_Entry high_quad_paint[] = {{PAINT_B, hp_q0}, {PAINT_A, hp_q1},  {PAINT_A, hp_q2},
                                       {PAINT_B, hp_q3}, {PAINT_B, hp_q4},  {PAINT_D, hp_q5},
                                       {PAINT_C, hp_q6}, {PAINT_A, hp_q7},  {PAINT_A, hp_q8},
                                       {PAINT_A, hp_q9}, {PAINT_A, hp_q10}, {0, nullptr}};

const u8 mp_t0[] = {12, 18, 19, 4, END};
const u8 mp_t1[] = {1, 11, END};
const u8 mp_t2[] = {2, 7, END};
const u8 mp_t3[] = {13, 8, END};
const u8 mp_t4[] = {0, 26, 15, 14, 25, 22, 21, END};
const u8 mp_t5[] = {16, 3, 17, 20, 27, END};
const u8 mp_t6[] = {24, 6, 9, END};
const u8 mp_t7[] = {23, 5, 10, END};
const Paint_Entry mid_tri_paint[] = {{PAINT_B, mp_t0}, {PAINT_D, mp_t1}, {PAINT_E, mp_t2},
                                     {PAINT_E, mp_t3}, {PAINT_A, mp_t4}, {PAINT_A, mp_t5},
                                     {PAINT_A, mp_t6}, {PAINT_A, mp_t7}, {0, nullptr}};

const u8 mp_q0[] = {3, END};
const u8 mp_q1[] = {5, 18, END};
const u8 mp_q2[] = {21, 6, END};
const u8 mp_q3[] = {2, END};
const u8 mp_q4[] = {10, END};
const u8 mp_q5[] = {9, 1, END};
const u8 mp_q6[] = {0, 8, 7, END};
const u8 mp_q7[] = {12, END};
const u8 mp_q8[] = {4, END};
const u8 mp_q9[] = {22, 23, END};
const u8 mp_q10[] = {24, END};
const u8 mp_q11[] = {25, 19, 16, END};
const u8 mp_q12[] = {26, 20, 17, END};
const u8 mp_q13[] = {11, 13, END};
const u8 mp_q14[] = {14, 15, END};
const Paint_Entry mid_quad_paint[] = {
    {PAINT_B, mp_q0},  {PAINT_B, mp_q1},     {PAINT_B, mp_q2},     {PAINT_C, mp_q3},
    {PAINT_D, mp_q4},  {PAINT_A, mp_q5},     {PAINT_A, mp_q6},     {PAINT_E, mp_q7},
    {PAINT_E, mp_q8},  {PAINT_B, mp_q9},     {PAINT_A, mp_q10},    {PAINT_A, mp_q11},
    {PAINT_A, mp_q12}, {PAINT_DOOR, mp_q13}, {PAINT_DOOR, mp_q14}, {0, nullptr}};

// No triangles of the low model are repainted. The lone null entry stops paint at once, and the
// caller needs no special case.
const Paint_Entry low_tri_paint[] = {{0, nullptr}};
const u8 lp_q0[] = {2, END};
const u8 lp_q1[] = {5, END};
const u8 lp_q2[] = {3, END};
const u8 lp_q3[] = {1, END};
const u8 lp_q4[] = {6, END};
const u8 lp_q5[] = {10, END};
const u8 lp_q6[] = {7, END};
const u8 lp_q7[] = {14, 12, 0, 9, END};
const u8 lp_q8[] = {13, 11, 4, 8, END};
const Paint_Entry low_quad_paint[] = {
    {PAINT_SMCL_B, lp_q0}, {PAINT_SMCL_B, lp_q1}, {PAINT_SMCL_B, lp_q2}, {PAINT_SMCL_B, lp_q3},
    {PAINT_SMCL_B, lp_q4}, {PAINT_SMCL_B, lp_q5}, {PAINT_SMCL_B, lp_q6}, {PAINT_SMCL_A, lp_q7},
    {PAINT_SMCL_A, lp_q8}, {0, nullptr}};

// Detached parts: the faces painted in the car's colour.
const u8 bonnet_tri_list[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, END};
const u8 bonnet_quad_list[] = {0, 1, 2, 3, END};
const u8 boot_quad_list[] = {0, 1, 2, 3, 4, 5, END};

// Highlight areas of the pit repair screen (high model): triangle and quad lists.
struct Highlight_Faces {
    const u8 *tris, *quads;
};
// Area numbers run in an order of their own, not that of the zones: area 0 is zone 5, area 3 is
// zone 0, area 9 is zone 10. Zone 9 has no area.
const Highlight_Faces highlight_faces[10] = {
    {hz5_t, hz5_q}, {hz6_t, none}, {hz7_t, hz7_q}, {none, hz0_q}, {hz8_t, hz8_q},
    {hz1_t, hz1_q}, {hz2_t, none}, {hz3_t, hz3_q}, {none, hz4_q}, {none, hz10_q},
};

// --- walking a model's face groups and packets ------------------------------------------------

// Packet bytes of the face families that own packets; the sprite families have none here.
constexpr i32 FAMILY_PACKET[8] = {20, 24, 32, 40, 28, 36, 40, 52};

enum Group_Kind {
    GROUP_OTHER,
    GROUP_TRIS,
    GROUP_QUADS,
    GROUP_TEXT_TRIS,
    GROUP_TEXT_QUADS,
    GROUP_FLAT_LIT_TRIS
};

// Bit 1 of the type is masked off, so two types that differ only there share a kind. They share a
// packet size too, since walk drops the low two bits to get the family.
Group_Kind kind_of(u8 type) {
    switch (type & ~2) {
    case FACE_3PT_PICT_LIT:
        return GROUP_TRIS;
    case FACE_4PT_PICT_LIT:
        return GROUP_QUADS;
    case FACE_3PT_TEXT_LIT:
        return GROUP_TEXT_TRIS;
    case FACE_4PT_TEXT_LIT:
        return GROUP_TEXT_QUADS;
    case FACE_3PT_FLAT_LIT:
        return GROUP_FLAT_LIT_TRIS;
    default:
        return GROUP_OTHER;
    }
}

// One face group as walk hands it out. Face i has its record at records + i * record_size and its
// packet at prims[b] + i * packet size, so one index serves both.
struct Group_View {
    Group_Kind kind;
    i32 count;
    i32 record_size;
    u8* records;
    u8* prims[2]; // the group's first packet in each buffer
};

// Calls act for every group of the object's shape, with its packets in both buffers. An object
// without packets is skipped; the walk stops at the list's end or at a family that has no
// packet size here.
template <class Act> void walk(Object* obj, Act act) {
    if (obj == nullptr || obj->level == 0 || obj->sub[0].shape == nullptr) return;
    Shape* shape = obj->sub[0].shape;
    u8* list = Shape_Poly_List(shape);
    // One offset serves both buffers, as the two hold the same packets in the same order. Changes
    // go to both, or the picture would alternate between old and new as the buffers swap.
    u8* p0 = prim_buf[0] + obj->sub[0].prim_offset;
    u8* p1 = prim_buf[1] + obj->sub[0].prim_offset;
    for (;;) {
        Face_Group g;
        // Copied out because the list is a plain byte pointer with no promise of alignment.
        std::memcpy(&g, list, sizeof g);
        // Tested before the type is looked at, so the type of the end entry doesn't matter.
        if (g.size == 0 || g.count < 0) return;
        const i32 family = g.type >> 2;
        // A larger family would index past FAMILY_PACKET, and without a size the packets of later
        // groups couldn't be located.
        if (family >= 8) return;
        Group_View view = {kind_of(g.type), g.count, g.size, list + 4, {p0, p1}};
        act(view);
        // Records and packets advance in step, also past groups that act ignored; a skipped
        // advance would make every later group patch the wrong packets. Ten faces of family 7 move
        // the packet pointers by 10 * 52 = 520 bytes.
        list += 4 + g.count * g.size;
        p0 += g.count * FAMILY_PACKET[family];
        p1 += g.count * FAMILY_PACKET[family];
    }
}

// Packet layouts of the faces touched here.
constexpr i32 CLUT_AT = 14;
// These must agree with the FAMILY_PACKET entries of the same faces, since walk finds a group's
// start with one and the patching finds a face with the other.
constexpr i32 GT3_SIZE = 40, GT4_SIZE = 52, FT3_SIZE = 32, FT4_SIZE = 40;
constexpr i32 GT_TPAGE = 26;
// Corners lie 12 bytes apart. The fourth offset, 48, is already beyond a 40-byte GT3 packet, so
// triangles must be handled with three corners.
constexpr i32 GT_UV[4] = {12, 24, 36, 48};

// Every face of the list below the group's count, in both buffers.
template <class Act> void each_face(const Group_View& g, const u8* faces, Act act) {
    // Indices count within one group, not the whole object. The bound keeps a list from writing
    // past a smaller group's packets; a list meets every group of its kind.
    for (const u8* f = faces; *f != END; f++)
        if (*f < g.count) act(*f);
}

void set_cluts(const Group_View& g, const u8* faces, i32 packet_size, u16 clut) {
    each_face(g, faces, [&](i32 i) {
        for (u8* p : g.prims)
            Write_I16(p + i * packet_size + CLUT_AT, clut);
    });
}

// Entries run in order, so a face named twice would keep the CLUT of the later entry.
void paint(const Group_View& g, const Paint_Entry* list, i32 packet_size, const Car_Paint& car) {
    for (const Paint_Entry* e = list; e->faces; e++)
        set_cluts(g, e->faces, packet_size, car.clut[e->clut]);
}

void Set_Tri_Cluts(const Group_View& g, const Paint_Entry* list, const Car_Paint& car) {
    paint(g, list, GT3_SIZE, car);
}
void Set_Quad_Cluts(const Group_View& g, const Paint_Entry* list, const Car_Paint& car) {
    paint(g, list, GT4_SIZE, car);
}

// Moves the texture of the listed faces from one sprite's place to another's.
void retexture(const Group_View& g, const u8* faces, i32 packet_size, i32 corners,
               const Panel_Stage& from, const Panel_Stage& to) {
    each_face(g, faces, [&](i32 i) {
        for (u8* base : g.prims) {
            u8* p = base + i * packet_size;
            // Texture page and coordinates move, the CLUT doesn't: a dented panel keeps the car's
            // paint.
            Write_I16(p + GT_TPAGE, to.tpage);
            for (i32 k = 0; k < corners; k++) {
                // The corner keeps its offset inside the picture: u 74 with from.u 64 and to.u 128
                // becomes 138. The cast wraps modulo 256, so a temporarily negative value does no
                // harm. A wrong from leaves an error that later shifts carry along.
                p[GT_UV[k]] = (u8)(p[GT_UV[k]] - from.u + to.u);
                p[GT_UV[k] + 1] = (u8)(p[GT_UV[k] + 1] - from.v + to.v);
            }
        }
    });
}

void Retexture_Tris(const Group_View& g, const u8* faces, const Panel_Stage& from,
                    const Panel_Stage& to) {
    retexture(g, faces, GT3_SIZE, 3, from, to);
}
void Retexture_Quads(const Group_View& g, const u8* faces, const Panel_Stage& from,
                     const Panel_Stage& to) {
    retexture(g, faces, GT4_SIZE, 4, from, to);
}

// The CLUT is carried along although retexture ignores it; texture_dent needs it for the bay
// pictures.
Panel_Stage stage_of(const Sprite& s) {
    return {s.tpage, s.u, s.v, s.clut};
}

// Retextures the triangle and quad lists in every group of the object.
void retexture_object(Object* obj, const u8* tris, const u8* quads, const Panel_Stage& from,
                      const Panel_Stage& to) {
    walk(obj, [&](const Group_View& g) {
        if (g.kind == GROUP_TRIS) Retexture_Tris(g, tris, from, to);
        if (g.kind == GROUP_QUADS) Retexture_Quads(g, quads, from, to);
    });
}

// Flat-lit faces of the car models lose their colour bytes.
void clear_flat_lit(Object* obj) {
    // Changes the shape's face records, not the packets. The three bytes at offset 4 of a record
    // are the colour.
    walk(obj, [](const Group_View& g) {
        if (g.kind != GROUP_FLAT_LIT_TRIS) return;
        for (i32 f = 0; f < g.count; f++)
            std::memset(g.records + f * g.record_size + 4, 0, 3);
    });
}

void look_up(const char* name, Sprite* s) {
    // Scratch sprites are reused, so clearing keeps fields of the previous lookup from showing
    // through where Setup_Sprite writes nothing.
    std::memset(s, 0, sizeof *s);
    Setup_Sprite(nullptr, name, s);
}

// Entry k is the picture of stage k. n may not exceed the length of the table or of hold.scratch.
void fill_table(Panel_Stage* table, const char* const* names, i32 n) {
    for (i32 k = 0; k < n; k++) {
        Sprite& s = hold.scratch[k];
        look_up(names[k], &s);
        table[k] = stage_of(s);
    }
}

const Panel_Stage* zone_table(i32 zone) {
    // Zones 1 and 7 share one set of pictures, as do 3 and 5. The null entries are the doors,
    // whose pictures differ per car and live in hold.paint.
    static Panel_Stage* const tables[PANEL_ZONES] = {hold.frnt, hold.frwn, nullptr,  hold.bkwn,
                                                     hold.bump, hold.bkwn, nullptr,  hold.frwn,
                                                     hold.bon,  hold.roof, hold.boot};
    return zone >= 0 && zone < PANEL_ZONES ? tables[zone] : nullptr;
}

void texture_dent(i32 car, i32 zone, i32 old_stage, i32 new_stage, bool high) {
    if (car < 0 || car >= MAX_CARS) return;
    const i32 level = high ? 0 : 1;
    // Doors leave before the stage checks: old_stage is ignored for them, because door_stage
    // already tells Change_Door what is shown.
    if (zone == ZONE_DOOR_1) return Change_Door(car, car, level, 1, new_stage);
    if (zone == ZONE_DOOR_0) return Change_Door(car, car, level, 0, new_stage);
    const Panel_Stage* table = zone_table(zone);
    const i32 stages = Panel_Stages(zone);
    // Both stages index the table, so both are checked; a bad one leaves the panel as it was.
    if (!table || old_stage < 0 || old_stage >= stages || new_stage < 0 || new_stage >= stages)
        return;
    const Zone_Faces& z = zone_faces[zone];
    const u8* tris = high ? z.high_tris : z.mid_tris;
    const u8* quads = high ? z.high_quads : z.mid_quads;
    Object* obj = &car_object[car][high ? 0 : 1];
    if ((zone == ZONE_BONNET || zone == ZONE_BOOT) && new_stage == 3) {
        // The bay under a lost bonnet or boot lid shows its own picture.
        const u16 clut = (u16)table[3].clut;
        walk(obj, [&](const Group_View& g) {
            if (g.kind == GROUP_TRIS) set_cluts(g, tris, GT3_SIZE, clut);
            if (g.kind == GROUP_QUADS) set_cluts(g, quads, GT4_SIZE, clut);
        });
    }
    retexture_object(obj, tris, quads, table[old_stage], table[new_stage]);
}

// The detached part's listed faces in the car's first paint; car 18's parts take back the
// CLUTs of the model's own face records.
void paint_part(Object* obj, i32 car, const u8* tris, const u8* quads) {
    // Evaluated first so that hold.paint is never indexed with a car outside the table; such a car
    // is treated like the unpainted one.
    const bool own = car == UNPAINTED_CAR || car < 0 || car >= MAX_CARS;
    const u16 clut = own ? 0 : hold.paint[car].clut[PAINT_B];
    walk(obj, [&](const Group_View& g) {
        // Detached parts are built from the TEXT kinds with 32 and 40 byte packets, unlike the
        // body panels, hence the separate sizes.
        const u8* faces = g.kind == GROUP_TEXT_TRIS    ? tris
                          : g.kind == GROUP_TEXT_QUADS ? quads
                                                       : nullptr;
        if (!faces) return;
        const i32 size = g.kind == GROUP_TEXT_TRIS ? FT3_SIZE : FT4_SIZE;
        each_face(g, faces, [&](i32 i) {
            // Offset 10 of the face record holds the model's own CLUT, read per face since faces
            // may differ.
            const u16 c = own ? (u16)Read_I16(g.records + i * g.record_size + 10) : clut;
            for (u8* p : g.prims)
                Write_I16(p + i * size + CLUT_AT, c);
        });
    });
}

} // namespace

i32 Panel_Stages(i32 zone) {
    // Has to match the name lists in Init_Car_Cluts: a larger number would let texture_dent use
    // entries that were never filled.
    static const i32 stages[PANEL_ZONES] = {5, 5, DOOR_STAGES, 5, 5, 5, DOOR_STAGES, 5, 4, 3, 4};
    return zone >= 0 && zone < PANEL_ZONES ? stages[zone] : 0;
}

void Init_Car_Cluts() {
    char name[32];
    for (i32 car = 0; car < MAX_CARS; car++) {
        Car_Paint& paint = hold.paint[car];
        std::memset(paint.clut, 0, sizeof paint.clut);
        const i32 n = car_lookup[car];
        // Car 0 takes other sprites while race_car is set. The digit counts down: race_car 1 gives
        // CLT01B3, race_car 3 gives CLT01B1.
        const bool variant = car == 0 && race_car != 0;
        if (car != UNPAINTED_CAR) {
            // A letter's position is the clut slot it fills: B goes to 0, A to 1, D to 2, C to 3,
            // E to 4. Another order would give the paint lists the wrong colours.
            static const char kinds[5] = {'B', 'A', 'D', 'C', 'E'};
            for (i32 k = 0; k < 5; k++) {
                if (variant)
                    std::snprintf(name, sizeof name, "CLT%02d%c%d", n, kinds[k], 4 - race_car);
                else
                    std::snprintf(name, sizeof name, "CLUT%02d%c", n, kinds[k]);
                look_up(name, &hold.scratch[0]);
                paint.clut[k] = (u16)hold.scratch[0].clut;
            }
            std::snprintf(name, sizeof name, "SMCL%02dB", n);
            look_up(name, &hold.scratch[0]);
            paint.clut[PAINT_SMCL_B] = (u16)hold.scratch[0].clut;
            std::snprintf(name, sizeof name, "SMCL%02dA", n);
            look_up(name, &hold.scratch[0]);
            paint.clut[PAINT_SMCL_A] = (u16)hold.scratch[0].clut;
            if (variant) {
                std::snprintf(name, sizeof name, "P1D1T%d", 4 - race_car);
                look_up(name, &hold.scratch[0]);
                paint.clut[PAINT_DOOR] = (u16)hold.scratch[0].clut;
            }
        }
        static const char stages[DOOR_STAGES] = {'A', 'B', 'C'};
        // Done for the unpainted car as well: its stage 0 door is the reference Init_Car_Doors
        // shifts from.
        for (i32 s = 0; s < DOOR_STAGES; s++) {
            std::snprintf(name, sizeof name, "DR%02d%c", n, stages[s]);
            look_up(name, &paint.door[s]);
        }
        // Waits for the door lookups above. The variant already has its door CLUT from the P1D1T
        // sprite, which this would overwrite.
        if (car != UNPAINTED_CAR && !variant) paint.clut[PAINT_DOOR] = (u16)paint.door[0].clut;
    }

    static const char* const frnt[] = {"FRNT88A", "FRNT88B", "FRNT88C", "FRNT88D", "FRNT88E"};
    static const char* const frwn[] = {"FRWN88A", "FRWN88B", "FRWN88C", "FRWN88D", "FRWN88E"};
    static const char* const bkwn[] = {"BKWN88A", "BKWN88B", "BKWN88C", "BKWN88D", "BKWN88E"};
    static const char* const bump[] = {"BUMP88A", "BUMP88B", "BUMP88C", "BUMP88D", "BUMP88E"};
    static const char* const bon[] = {"BON88A", "BON88B", "BON88C", "ENGINE"};
    static const char* const roof[] = {"ROOF88A", "ROOF88B", "ROOF88C"};
    static const char* const boot[] = {"BOOT88A", "BOOT88B", "BOOT88C", "BOOT"};
    // One set serves all cars, because dents only move the texture and the colour comes from each
    // car's CLUTs.
    fill_table(hold.frnt, frnt, 5);
    fill_table(hold.frwn, frwn, 5);
    fill_table(hold.bkwn, bkwn, 5);
    fill_table(hold.bump, bump, 5);
    fill_table(hold.bon, bon, 4);
    fill_table(hold.roof, roof, 3);
    fill_table(hold.boot, boot, 4);
}

// slot chooses whose model is patched, car whose paint it gets, so a slot can wear another car's
// colours. The unpainted slot is left alone.
void Change_Clut(i32 slot, i32 car, i32 level) {
    if (slot == UNPAINTED_CAR || slot < 0 || slot >= MAX_CARS || car < 0 || car >= MAX_CARS) return;
    const Paint_Entry* tris = level == 0   ? high_tri_paint
                              : level == 1 ? mid_tri_paint
                                           : low_tri_paint;
    const Paint_Entry* quads = level == 0   ? high_quad_paint
                               : level == 1 ? mid_quad_paint
                                            : low_quad_paint;
    const Car_Paint& paint = hold.paint[car];
    // Levels 0 and 2 both patch object 0, which holds either the high or the low model. The level
    // must name the one loaded there, as the face lists differ.
    walk(&car_object[slot][level == 1 ? 1 : 0], [&](const Group_View& g) {
        if (g.kind == GROUP_TRIS) Set_Tri_Cluts(g, tris, paint);
        if (g.kind == GROUP_QUADS) Set_Quad_Cluts(g, quads, paint);
    });
}

// Moves every door from the place the models are built with to the car's own stage 0 picture. A
// second run on the same packets would shift the doors twice.
void Init_Car_Doors() {
    const i32 cars = num_cars < MAX_CARS ? num_cars : MAX_CARS;
    for (i32 i = 0; i < cars; i++)
        door_stage[i][0] = door_stage[i][1] = 0;
    // The unpainted car's first door picture is where the model's door coordinates point before
    // any shift.
    const Panel_Stage reference = stage_of(hold.paint[UNPAINTED_CAR].door[0]);
    for (i32 i = 0; i < cars; i++) {
        const Panel_Stage own = stage_of(hold.paint[i].door[0]);
        // The high model's door lists belong to the player's high model alone: object 0 of
        // every other car is its low model.
        if (i == current_player_car) {
            retexture_object(&car_object[i][0], zone_faces[ZONE_DOOR_0].high_tris, none, reference,
                             own);
            retexture_object(&car_object[i][0], zone_faces[ZONE_DOOR_1].high_tris, none, reference,
                             own);
        }
        clear_flat_lit(&car_object[i][0]);
    }
    for (i32 i = 0; i < cars; i++) {
        const Panel_Stage own = stage_of(hold.paint[i].door[0]);
        retexture_object(&car_object[i][1], none, zone_faces[ZONE_DOOR_0].mid_quads, reference,
                         own);
        retexture_object(&car_object[i][1], none, zone_faces[ZONE_DOOR_1].mid_quads, reference,
                         own);
        clear_flat_lit(&car_object[i][1]);
    }
}

// Shifts one door from its recorded stage to the new one. slot names the model and its record, car
// the door pictures, so the shift only fits if the door already shows that car's pictures.
void Change_Door(i32 slot, i32 car, i32 level, i32 door, i32 stage) {
    if (slot < 0 || slot >= MAX_CARS || car < 0 || car >= MAX_CARS || door < 0 || door > 1 ||
        stage < 0 || stage >= DOOR_STAGES)
        return;
    // Returns before door_stage is written, so a high-model call for another car leaves the record
    // in line with its mid model.
    if (level == 0 && slot != current_player_car) return;
    const Car_Paint& paint = hold.paint[car];
    // Read before the next line overwrites the record. Asking for the stage already shown gives a
    // shift of zero.
    const Panel_Stage from = stage_of(paint.door[door_stage[slot][door]]);
    door_stage[slot][door] = (u8)stage;
    const Panel_Stage to = stage_of(paint.door[stage]);
    const i32 zone = door == 0 ? ZONE_DOOR_0 : ZONE_DOOR_1;
    if (level == 0)
        retexture_object(&car_object[slot][0], zone_faces[zone].high_tris, none, from, to);
    else
        retexture_object(&car_object[slot][1], none, zone_faces[zone].mid_quads, from, to);
}

void TextureDentHiCar(i32 car, i32 zone, i32 old_stage, i32 new_stage) {
    texture_dent(car, zone, old_stage, new_stage, true);
}

void TextureDentMidCar(i32 car, i32 zone, i32 old_stage, i32 new_stage) {
    texture_dent(car, zone, old_stage, new_stage, false);
}

// index picks the detached bonnet object, car only the colour.
void Change_Bonnet_Clut(i32 car, i32 index) {
    if (index < 0 || index >= PART_OBJECTS) return;
    paint_part(&bonnetoff_object[index], car, bonnet_tri_list, bonnet_quad_list);
}

// The boot lid has no triangles to paint, hence the empty list.
void Change_Boot_Clut(i32 car, i32 index) {
    if (index < 0 || index >= PART_OBJECTS) return;
    paint_part(&bootoff_object[index], car, none, boot_quad_list);
}

// Sets the colour bytes in the face records, not in the packets. memset uses the low byte of value
// for all three, so 128 gives an even grey of 128, 128, 128. The lists are those of the high
// model, so object 0 must hold it.
void Highlight_Area(i32 car, i32 area, i32 value) {
    if (car < 0 || car >= MAX_CARS || area < 0 || area >= 10) return;
    const Highlight_Faces& h = highlight_faces[area];
    walk(&car_object[car][0], [&](const Group_View& g) {
        const u8* faces = g.kind == GROUP_TRIS ? h.tris : g.kind == GROUP_QUADS ? h.quads : nullptr;
        if (!faces) return;
        each_face(g, faces,
                  [&](i32 i) { std::memset(g.records + i * g.record_size + 4, value, 3); });
    });
}
