// 3D objects: shapes as stored in the level data, objects that own one packet per face in both
// primitive buffers, the three 44-entry face tables and the draw loop that projects a shape's
// points and hands each face group to the drawer of its face type.
#pragma once

#include "engine/types.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#pragma pack(push, 1)
struct Texture_UV {
    u8 u, v;
};
// A texture definition of the level data: page word (page in bits 0-4, blend mode in bits 5-6,
// keyed texture bit 15 and its texel nibble in bits 8-11), flag word and four corners.
struct Texture_Def {
    i16 tpage;
    i16 flag;
    Texture_UV uv[4];
};

// The header of a model in the level data. points, normals and poly_list are byte offsets from
// the first byte of the shape, resolved on use by Shape_Points, Shape_Normals and
// Shape_Poly_List; relocated turns 1 at the shape's first registration.
struct Shape {
    u16 bounding_sphere;
    u16 shape_identity;
    u8 shape_flags;
    u8 subdivision_level;
    u16 subdivision_distance;
    u16 zsort_displace;
    u16 num_points;
    u16 num_normals;
    u16 num_polys;
    u16 num_3pt_polys;
    u16 num_4pt_polys;
    u16 num_3pt_litgour;
    u16 num_4pt_litgour;
    u16 prim_size;
    u16 poly_size;
    u16 num_prim_blocks;
    u16 relocated;
    u32 points;
    u32 normals;
    u32 poly_list;
};

// Opens each group of the face list; a group whose record size is 0 ends the list.
struct Face_Group {
    i16 count;
    u8 type;
    u8 size;
};

#pragma pack(pop)

static_assert(sizeof(Texture_Def) == 12 && offsetof(Texture_Def, uv) == 4);
static_assert(sizeof(Shape) == 44);
static_assert(offsetof(Shape, shape_flags) == 4 && offsetof(Shape, zsort_displace) == 8);
static_assert(offsetof(Shape, num_points) == 10 && offsetof(Shape, num_4pt_litgour) == 22);
static_assert(offsetof(Shape, prim_size) == 24 && offsetof(Shape, relocated) == 30);
static_assert(offsetof(Shape, points) == 32 && offsetof(Shape, poly_list) == 40);
static_assert(sizeof(Face_Group) == 4);

// Face type = family x 4 + depth cue (2) + lit (1).
enum Face_Type {
    FACE_3PT_FLAT,
    FACE_3PT_FLAT_LIT,
    FACE_3PT_FLAT_DPQ,
    FACE_3PT_FLAT_DPQ_LIT,
    FACE_4PT_FLAT,
    FACE_4PT_FLAT_LIT,
    FACE_4PT_FLAT_DPQ,
    FACE_4PT_FLAT_DPQ_LIT,
    FACE_3PT_TEXT,
    FACE_3PT_TEXT_LIT,
    FACE_3PT_TEXT_DPQ,
    FACE_3PT_TEXT_DPQ_LIT,
    FACE_4PT_TEXT,
    FACE_4PT_TEXT_LIT,
    FACE_4PT_TEXT_DPQ,
    FACE_4PT_TEXT_DPQ_LIT,
    FACE_3PT_GOUR,
    FACE_3PT_GOUR_LIT,
    FACE_3PT_GOUR_DPQ,
    FACE_3PT_GOUR_DPQ_LIT,
    FACE_4PT_GOUR,
    FACE_4PT_GOUR_LIT,
    FACE_4PT_GOUR_DPQ,
    FACE_4PT_GOUR_DPQ_LIT,
    FACE_3PT_PICT,
    FACE_3PT_PICT_LIT,
    FACE_3PT_PICT_DPQ,
    FACE_3PT_PICT_DPQ_LIT,
    FACE_4PT_PICT,
    FACE_4PT_PICT_LIT,
    FACE_4PT_PICT_DPQ,
    FACE_4PT_PICT_DPQ_LIT,
    FACE_SPRITE,
    FACE_SPRITE_LIT,
    FACE_SPRITE_DPQ,
    FACE_SPRITE_DPQ_LIT,
    FACE_TILT_SPRITE,
    FACE_TILT_SPRITE_LIT,
    FACE_TILT_SPRITE_DPQ,
    FACE_TILT_SPRITE_DPQ_LIT,
    FACE_TILT_BLOB,
    FACE_TILT_BLOB_LIT,
    FACE_TILT_BLOB_DPQ,
    FACE_TILT_BLOB_DPQ_LIT,
    FACE_TYPES
};

struct Sub_Object {
    Texture_Def* texture_def;
    Shape* shape;
    i32 prim_offset;
};

struct Object {
    Sub_Object sub[2];
    u8 remove_count1;
    u8 remove_count2;
    u8 level; // 0 no packets, 1 packets built, 2 subdivided copy built too
    u8 in_use;
};

// Screen x, y and view depth of a projected point.
struct Rot_Point {
    i32 x, y, z;
};

constexpr i32 MAX_SHAPE_POINTS = 1024;
constexpr i32 SPRITE_GROUP_FACES = 16; // faces a sprite drawer handles in one pass

typedef void (*Poly_Func)(i32 count);

extern Texture_Def* gtexture;
extern SVector* gpoints;
extern SVector* gnormals;
extern u8* gpoly;
extern u8* gprim1;
extern u8* gprim2;
extern i32 got; // ordering-table slot of depth 0 for the shape being drawn: its zsort_displace
extern Rot_Point rot_points[MAX_SHAPE_POINTS];
extern i32 rot_flags[MAX_SHAPE_POINTS];
extern i32 global_mask;
extern Matrix* light_matrix;

extern Poly_Func poly_setup_func[FACE_TYPES];
extern Poly_Func poly_draw_func[FACE_TYPES];
extern Poly_Func squash_poly_draw_func[FACE_TYPES];

// Record and packet bytes of each face type.
extern const u8 face_record_size[FACE_TYPES];
extern const u8 face_packet_size[FACE_TYPES];

// Little-endian int16 fields of face records and packets, at any alignment.
inline i32 Read_I16(const u8* p) {
    i16 v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void Write_I16(u8* p, i32 v) {
    i16 s = (i16)v;
    std::memcpy(p, &s, 2);
}

// points may also lie before the shape (a car's own copy of its model's points): the field
// then holds the negative distance, kept to 32 bits.
inline SVector* Shape_Points(Shape* s) {
    return (SVector*)((u8*)s + (i32)s->points);
}
// Points the shape at points held elsewhere in static storage (within 2 GB of the shape).
inline void Set_Shape_Points(Shape* s, SVector* points) {
    const std::ptrdiff_t d = (u8*)points - (u8*)s;
    assert(d == (i32)d);
    s->points = (u32)(i32)d;
}
inline SVector* Shape_Normals(Shape* s) {
    return (SVector*)((u8*)s + s->normals);
}
inline u8* Shape_Poly_List(Shape* s) {
    return (u8*)s + s->poly_list;
}

// The bytes that the shapes registered from now on lie in (the loaded level data or a scenery
// block); a shape inside them must keep its points, normals and face list inside them too.
// A null start forgets the extent: shapes are then bounded by their own sizes only.
void Set_Shape_Data(const void* start, i32 bytes);

// Whether the shape may be drawn with this texture table: face types and record sizes, vertex,
// normal, texture and CLUT indices, the list terminator inside poly_size, prim_size and the
// packet codes. The table's int32 count stands in the four bytes before its first record, as in
// the level data; a null table has no entries.
bool Shape_Valid(const Shape* shape, const Texture_Def* table);

void Create_Object(Object* obj, Shape* shape);
void Set_Object(Object* obj, Shape* shape);
i32 sub_Create_Object(Object* obj);
void Remove_Object(Object* obj, i32 level);
void Pre_Rotate(i32 n);
void Draw_Object(Object* obj, i32 level);
void Draw_Subdiv_Object(Object* obj);
void Update_Object(Object* obj);

// Face setups and drawers.
void setup_face_3pt_flat(i32 count);
void setup_face_4pt_flat(i32 count);
void setup_face_3pt_gour(i32 count);
void setup_face_3pt_gour_lit(i32 count);
void setup_face_4pt_gour(i32 count);
void setup_face_4pt_gour_lit(i32 count);
void setup_face_3pt_text(i32 count);
void setup_face_4pt_text(i32 count);
void setup_face_3pt_pict(i32 count);
void setup_face_3pt_pict_lit(i32 count);
void setup_face_4pt_pict(i32 count);
void setup_face_4pt_pict_lit(i32 count);
void setup_face_sprite(i32 count);

void draw_face_3pt_flat(i32 count);
void draw_face_3pt_flat_lit(i32 count);
void draw_face_3pt_flat_dpq(i32 count);
void draw_face_3pt_flat_dpq_lit(i32 count);
void draw_face_4pt_flat(i32 count);
void draw_face_4pt_flat_lit(i32 count);
void draw_face_4pt_flat_dpq(i32 count);
void draw_face_4pt_flat_dpq_lit(i32 count);
void draw_face_3pt_gour(i32 count);
void draw_face_3pt_gour_lit(i32 count);
void draw_face_3pt_gour_dpq(i32 count);
void draw_face_3pt_gour_dpq_lit(i32 count);
void draw_face_4pt_gour(i32 count);
void draw_face_4pt_gour_lit(i32 count);
void draw_face_4pt_gour_dpq(i32 count);
void draw_face_4pt_gour_dpq_lit(i32 count);
void draw_face_3pt_text(i32 count);
void draw_face_3pt_text_lit(i32 count);
void draw_face_3pt_text_dpq(i32 count);
void draw_face_3pt_text_dpq_lit(i32 count);
void draw_face_4pt_text(i32 count);
void draw_face_4pt_text_lit(i32 count);
void draw_face_4pt_text_dpq(i32 count);
void draw_face_4pt_text_dpq_lit(i32 count);
void draw_face_3pt_pict(i32 count);
void draw_face_3pt_pict_lit(i32 count);
void draw_face_3pt_pict_dpq(i32 count);
void draw_face_3pt_pict_dpq_lit(i32 count);
void draw_face_4pt_pict(i32 count);
void draw_face_4pt_pict_lit(i32 count);
void draw_face_4pt_pict_dpq(i32 count);
void draw_face_4pt_pict_dpq_lit(i32 count);
void draw_face_3pt_text_squash(i32 count);
void draw_face_3pt_text_dpq_squash(i32 count);
void draw_face_4pt_text_squash(i32 count);
void draw_face_4pt_text_dpq_squash(i32 count);
void draw_face_sprite(i32 count);
void draw_face_sprite_dpq(i32 count);
void draw_face_tilt_sprite(i32 count);
void draw_face_tilt_sprite_dpq(i32 count);
void draw_face_tilt_blob(i32 count);
void draw_face_tilt_blob_dpq(i32 count);

// The squash box: vertices of a very near subdivided face are pulled toward the screen centre
// onto a box of half-width SQUASH_W and half-height SQUASH_H.
constexpr i32 SQUASH_CX = 160 * SCREEN_SCALE;
constexpr i32 SQUASH_CY = 120 * SCREEN_SCALE;
constexpr i32 SQUASH_W = 500 * SCREEN_SCALE;
constexpr i32 SQUASH_H = 250 * SCREEN_SCALE;
void Squash_Point(i32* x, i32* y);
