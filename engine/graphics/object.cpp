/*
 * Turns shapes into GPU packets in two stages. When an object is created, its shape is checked
 * once, packet space is allocated, and the setup functions write the parts of each packet that
 * stay the same into both buffers. When it is drawn, the points are projected once into shared
 * arrays, and the drawers write screen positions and shades into the current buffer's packets and
 * link the visible ones by depth. Both stages walk the same face list through tables indexed by
 * face type, moving the global cursors gpoly and gprim1 as they go, so record and packet sizes
 * must agree in the checker, the setups and the drawers. The setups and drawers test no index
 * themselves; they rely on the check made at registration.
 */
#include "engine/graphics/object.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/misc.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgpu.h"
#include "engine/libs/libgte.h"
#include "engine/system/mem.h"

#include <cstdint>
#include <cstring>

Texture_Def* gtexture;
SVector* gpoints;
SVector* gnormals;
// Read cursor in the face list. Each setup or drawer must leave it just past its group's records,
// where the next group header lies.
u8* gpoly;
// Write cursor: in buffer 0 during setup, in the current display buffer during drawing. gprim2
// follows it in buffer 1 during setup only.
u8* gprim1;
u8* gprim2;
// Depth bias of the object being drawn, added by link to the table index of each face.
i32 got;
// Projected points of the shape being drawn, indexed by the vertex numbers of the face records.
// Shape_Valid refuses shapes with more points than fit here.
Rot_Point rot_points[MAX_SHAPE_POINTS];
i32 rot_flags[MAX_SHAPE_POINTS];
// Projection flags that drop a face: it is skipped when a tested flag word shares any bit with
// this mask.
i32 global_mask = 0x01C66000;
Matrix* light_matrix;

// Bytes per face record, by type. Shape_Valid demands that a group's size equals this entry, so
// the fixed strides in the setups and drawers (REC) stay in step with the list.
const u8 face_record_size[FACE_TYPES] = {
    16, 16, 16, 16, 16, 16, 16, 16,                 // flat
    20, 20, 20, 20, 20, 20, 20, 20,                 // text
    24, 20, 24, 20, 28, 24, 28, 24,                 // gouraud
    28, 24, 28, 24, 32, 28, 32, 28,                 // pict
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, // sprite faces
};
// Bytes per packet, by type. Shape_Valid adds these up against prim_size, so a changed packet
// stride in a setup or drawer needs the same change here.
const u8 face_packet_size[FACE_TYPES] = {
    20, 20, 20, 20, 24, 24, 24, 24,                 // PrimF3, PrimF4
    32, 32, 32, 32, 40, 40, 40, 40,                 // PrimFT3, PrimFT4
    28, 28, 28, 28, 36, 36, 36, 36,                 // PrimG3, PrimG4
    40, 40, 40, 40, 52, 52, 52, 52,                 // PrimGT3, PrimGT4
    40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, // PrimFT4
};

namespace {

inline i32 rd16(const u8* p) {
    return Read_I16(p);
}
inline void wr16(u8* p, i32 v) {
    Write_I16(p, v);
}

inline void put_xy(u8* p, i32 x, i32 y) {
    wr16(p, x);
    wr16(p + 2, y);
}

inline u8* current_prims() {
    return (u8*)prim_buf[buffer_num];
}

// The table index is a quarter of the depth plus the object's bias: otz 1000 with got 5 gives 250
// + 5 = 255.
inline void link(u8* packet, i32 otz) {
    Link_Prim(cdb->ot, otsize, got + otz / 4, packet);
}

// Winding of the screen triangle a, b, c: drawn faces have opz <= 0.
inline i32 winding(const Rot_Point& a, const Rot_Point& b, const Rot_Point& c) {
    // For a (0,0), b (0,10), c (10,0) this gives 0 - 100 = -100, a drawn face; swapping b and c
    // gives 100, a dropped one. Points on one line give 0 and still count as drawn.
    return (a.x - b.x) * (a.y - c.y) - (a.x - c.x) * (a.y - b.y);
}

// Depths are summed with the engine's 32-bit wrap before the truncating divisions.
inline i32 tri_depth(i32 a, i32 b, i32 c) {
    // 21/64 stands in for a third: three depths of 300 give 900 * 21 / 64 = 295. Multiplying
    // unsigned keeps the wrap defined; the cast back makes the division signed.
    return (i32)(((u32)a + (u32)b + (u32)c) * 21u) / 64;
}
inline i32 quad_depth(i32 a, i32 b, i32 c, i32 d) {
    return (i32)((u32)a + (u32)b + (u32)c + (u32)d) / 4;
}

// --- shape checks ----------------------------------------------------------------------------

const u8* data_start;
// Zero together with a null data_start when no data range is set.
i32 data_bytes;

// The verdicts of the shapes checked so far. A shape without a verdict is checked at its next
// registration whatever its relocated field says (a file may hold any value there); when the
// table is full the oldest verdicts make room.
struct Verdict {
    const Shape* shape;
    bool valid;
};
constexpr i32 MAX_VERDICTS = 1024;
Verdict verdicts[MAX_VERDICTS];
// verdict_next is the slot to overwrite next, used only once the table is full.
i32 verdict_count, verdict_next;

// Linear search by address. The pointer stays good only until Set_Shape_Data, which moves entries.
Verdict* verdict_of(const Shape* s) {
    for (i32 i = 0; i < verdict_count; i++)
        if (verdicts[i].shape == s) return &verdicts[i];
    return nullptr;
}

bool in_data(const u8* p) {
    return data_start && p >= data_start && p < data_start + data_bytes;
}

// Whether the check of s read the byte at p: its header, points, normals or face list.
bool read_by_check(const Shape* s, const u8* p) {
    if ((uintptr_t)p < (uintptr_t)s) return false;
    const u64 at = (u64)((uintptr_t)p - (uintptr_t)s);
    // Testing at >= start first keeps the subtraction from wrapping, and start + bytes is never
    // formed, so large offsets from the file cannot overflow the test.
    auto in = [at](u64 start, u64 bytes) { return at >= start && at - start < bytes; };
    return in(0, sizeof(Shape)) || in(s->points, 8ull * s->num_points) ||
           in(s->normals, 8ull * s->num_normals) || in(s->poly_list, s->poly_size);
}

// Bytes that a drawer of this code reads from its packet.
i32 code_bytes(u32 code) {
    // Callers may have taken 0x10 from a small code, which wraps in 32 bits; the low byte is what
    // the packet's own byte would hold.
    code &= 0xFF;
    if (code >= 0x14 && code <= 0x17) return 32;
    if (code >= 0x1C && code <= 0x1F) return 40;
    if (code >= 0x20 && code <= 0x3F) {
        // Four neighbouring codes share a size: 0x2C gives (0x2C - 0x20) >> 2 = 3, so 40 bytes.
        // The two ranges above are codes 0x24 to 0x27 and 0x2C to 0x2F lowered by 0x10, with
        // unchanged sizes.
        static const u8 sizes[8] = {20, 32, 24, 40, 28, 40, 36, 52};
        return sizes[(code - 0x20) >> 2];
    }
    if (code <= 0x43 && code >= 0x40) return 16;
    if (code == 0x60) return 16;
    return 8;
}

i32 face_vertices(i32 type) {
    if (type >= FACE_SPRITE) return 4;
    // Below the sprites, each run of eight types holds four triangles and then four quads, so bit
    // 2 decides: type 13 is 0b1101, a quad.
    return (type >> 2) & 1 ? 4 : 3;
}

// Offset of the first vertex index in a record of this type.
i32 vertex_offset(i32 type) {
    // Must match the IDX argument of the drawer that the tables give for each type, since
    // check_face tests exactly the indices found here.
    static const u8 offsets[FACE_TYPES] = {
        8,  8, 8,  8,  8,  8,  8,  8,  12, 12, 12, 12, 12, 12, 12, 12, 16, 8,  16, 8,  20, 8,
        20, 8, 20, 12, 20, 12, 24, 12, 24, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    };
    return offsets[type];
}

// Offset of the normal index, or 0 when the type reads none.
i32 normal_offset(i32 type) {
    // Flat and gouraud lit types are absent because their drawers use no shading and so read no
    // normal. The offsets match the NORMAL arguments of the lit text and pict drawers.
    switch (type) {
    case FACE_3PT_TEXT_LIT:
    case FACE_3PT_TEXT_DPQ_LIT:
    case FACE_4PT_TEXT_LIT:
    case FACE_4PT_TEXT_DPQ_LIT:
        return 2;
    case FACE_3PT_PICT_LIT:
    case FACE_3PT_PICT_DPQ_LIT:
        return 18;
    case FACE_4PT_PICT_LIT:
    case FACE_4PT_PICT_DPQ_LIT:
        return 20;
    default:
        return 0;
    }
}

bool textured(i32 type) {
    return (type >= FACE_3PT_TEXT && type < FACE_3PT_GOUR) || type >= FACE_3PT_PICT;
}

// Offset of the texture index (the CLUT id follows it).
i32 texture_offset(i32 type) {
    // Unlit pict records carry one colour word per corner from offset 4, which puts the texture
    // index at 4 + 4 * 3 = 16 for triangles and 4 + 4 * 4 = 20 for quads. Odd types in this range
    // are lit and have no such words.
    if (type >= FACE_3PT_PICT && type < FACE_SPRITE) {
        bool lit = type & 1;
        bool quad = type >= FACE_4PT_PICT;
        return lit ? 8 : quad ? 20 : 16;
    }
    return 8;
}

bool inside(const u8* p, u64 bytes, const u8* lo, const u8* hi) {
    // Compares with the bytes left rather than forming p + bytes, which could run past the address
    // range. Zero bytes exactly at hi are accepted.
    return p >= lo && p <= hi && bytes <= (u64)(hi - p);
}

// Tests every index and the code byte that the setups and drawers will later use without a test.
// One bad face refuses the whole shape.
bool check_face(const u8* rec, i32 type, const Shape* s, const Texture_Def* table, i32 textures) {
    i32 vo = vertex_offset(type);
    for (i32 k = 0; k < face_vertices(type); k++) {
        i32 i = rd16(rec + vo + 2 * k);
        if (i < 0 || i >= s->num_points) return false;
    }
    if (i32 no = normal_offset(type)) {
        i32 n = rd16(rec + no);
        if (n < 0 || n >= s->num_normals) return false;
    }
    // The setups copy the record's colour word, including this byte, over the code they have just
    // written, so the record decides which packet the GPU drawer sees.
    u32 code = rec[7];
    i32 packet = face_packet_size[type];
    if (textured(type)) {
        i32 to = texture_offset(type);
        i32 t = rd16(rec + to), clut = rd16(rec + to + 2);
        // This limit also covers the lookup in setup_text: its largest offset within a CLUT's 4096
        // is 2048 + 127 * 16 = 4080.
        if (t < 0 || t >= textures || clut < 0 || clut >= CLUT_SPACE_SIZE / 4096) return false;
        bool text = type < FACE_3PT_GOUR;
        bool sprite = type >= FACE_SPRITE;
        bool pict_lit = !text && !sprite && (type & 1);
        // Lit pict setups copy no colour word, so the constant code stays in the packet and the
        // record's byte does not matter.
        if (pict_lit) code = type >= FACE_4PT_PICT ? PRIM_GT4 : PRIM_GT3;
        if (sprite) code -= 0x10;
        // setup_text lowers the code only if a CLUT entry is zero at that time. Both outcomes must
        // fit: the lowered code is tested here and the unchanged one at the return. Sprites are
        // always lowered, so only that code is tested for them.
        if (text && (table[t].tpage & 0x8000) && code_bytes(code - 0x10) > packet) return false;
    }
    return code_bytes(code) <= packet;
}

} // namespace

// Call it when a block of shape data is loaded, before its shapes are registered. A null start
// clears the range and keeps the verdicts already held.
void Set_Shape_Data(const void* start, i32 bytes) {
    data_start = (const u8*)start;
    data_bytes = start ? bytes : 0;
    // New data: verdicts on shapes that lay in these bytes no longer hold.
    for (i32 i = 0; i < verdict_count; i++) {
        const u8* at = (const u8*)verdicts[i].shape;
        // The last verdict fills the hole and i steps back so that it is tested too: with five
        // entries and a hit at 2, entry 4 moves to 2, the count becomes 4 and slot 2 is looked at
        // again.
        if (at >= data_start && at < data_start + data_bytes)
            verdicts[i--] = verdicts[--verdict_count];
    }
    verdict_next = 0;
}

// Reads only; marking and caching are done by register_shape. The header is tested for room before
// its fields are used, and the counts and offsets before the data they describe.
bool Shape_Valid(const Shape* s, const Texture_Def* table) {
    const u8* base = (const u8*)s;
    const u8* lo = base;
    // Stays null for a shape outside the data range; the range tests then do not apply, while the
    // tests of counts, faces and packet space still do.
    const u8* hi = nullptr;
    if (data_start && base >= data_start && base < data_start + data_bytes) {
        lo = data_start;
        hi = data_start + data_bytes;
        if (!inside(base, sizeof(Shape), lo, hi)) return false;
    }
    if (s->num_points > MAX_SHAPE_POINTS) return false;
    const u8* list = base + s->poly_list;
    if (hi) {
        if (!inside(base + s->points, 8ull * s->num_points, lo, hi) ||
            !inside(base + s->normals, 8ull * s->num_normals, lo, hi) ||
            !inside(list, s->poly_size, lo, hi))
            return false;
    }
    i32 textures = 0;
    // The number of textures is stored in the four bytes before the table. Without a table the
    // count is 0, so any shape with a textured face is refused.
    if (table) std::memcpy(&textures, (const u8*)table - 4, 4);
    const u8* end = list + s->poly_size;
    i64 packets = 0;
    for (const u8* p = list;;) {
        // A list must end in a header of size 0 inside poly_size; one that runs out first is
        // refused here. A list with nothing but that header is valid and needs no packets.
        if (end - p < 4) return false;
        Face_Group g;
        std::memcpy(&g, p, 4);
        p += 4;
        if (g.size == 0) break;
        // The type must be tested before it indexes the size table. The product is formed in 64
        // bits, so a large count cannot wrap to a small one.
        if (g.type >= FACE_TYPES || g.size != face_record_size[g.type] || g.count < 0 ||
            (i64)g.count * g.size > end - p)
            return false;
        for (i32 f = 0; f < g.count; f++, p += g.size)
            if (!check_face(p, g.type, s, table, textures)) return false;
        packets += (i64)g.count * face_packet_size[g.type];
    }
    // prim_size is what sub_Create_Object allocates, so the packets of all groups must fit in it:
    // 5 flat triangles and 10 text triangles need 5 * 20 + 10 * 32 = 420 bytes.
    return packets <= s->prim_size;
}

// The first registration of a shape relocates it and checks it; returns whether the shape may
// get packets.
static bool register_shape(Shape* shape, Texture_Def* table) {
    Verdict* v = verdict_of(shape);
    // A cached verdict counts only while the mark is set. If the field is zero again, the shape is
    // checked anew and its entry is rewritten in place.
    if (v && shape->relocated) return v->valid;
    // Marked before the check: bytes of a face list laid over the header are checked as they
    // will be read. A mark that changes the data may also fall in the bytes of a sound shape of
    // the data checked before, which its check read otherwise: that shape is refused.
    if (shape->relocated != 1) {
        shape->relocated = 1;
        const u8* mark = (const u8*)&shape->relocated;
        for (i32 i = 0; i < verdict_count && in_data(mark); i++) {
            const Verdict& other = verdicts[i];
            if (other.valid && other.shape != shape && in_data((const u8*)other.shape) &&
                (read_by_check(other.shape, mark) || read_by_check(other.shape, mark + 1)))
                verdicts[i].valid = false;
        }
    }
    // A shape with an old verdict keeps its slot, so a shape never takes up two entries.
    if (!v) {
        if (verdict_count < MAX_VERDICTS) {
            v = &verdicts[verdict_count++];
        } else {
            v = &verdicts[verdict_next];
            verdict_next = (verdict_next + 1) % MAX_VERDICTS;
        }
    }
    *v = {shape, Shape_Valid(shape, table)};
    return v->valid;
}

// Uses the texture table current at the time of the call. On failure the object stays in use at
// level 0, so Draw_Object skips it and Remove_Object frees no packets for it.
void Create_Object(Object* obj, Shape* shape) {
    obj->in_use = 1;
    obj->sub[0].shape = shape;
    obj->sub[0].texture_def = gtexture_def;
    if (!register_shape(shape, gtexture_def)) {
        obj->level = 0;
        return;
    }
    i32 offset = sub_Create_Object(obj);
    if (offset == -1) {
        // A reused record must not keep the level of packets it no longer owns.
        obj->level = 0;
        return;
    }
    obj->level = 1;
    obj->sub[0].prim_offset = offset;
}

// Prepares the record without allocating packets; at level 0 nothing is drawn. The verdict is not
// needed here, because sub_Create_Object asks for it again before it allocates.
void Set_Object(Object* obj, Shape* shape) {
    obj->level = 0;
    obj->remove_count1 = 0;
    obj->remove_count2 = 0;
    obj->in_use = 1;
    obj->sub[0].shape = shape;
    obj->sub[0].texture_def = gtexture_def;
    register_shape(shape, gtexture_def);
}

// Returns the packet offset, or -1 if the shape is refused or the pool is full. It changes neither
// level nor prim_offset; the caller must store them. The check comes before the allocation, so a
// refused shape takes no pool space.
i32 sub_Create_Object(Object* obj) {
    Shape* shape = obj->sub[0].shape;
    if (!register_shape(shape, obj->sub[0].texture_def)) return -1;
    i32 offset = Allocate_Primitives(shape->prim_size);
    if (offset == -1) return -1;
    gtexture = obj->sub[0].texture_def;
    gpoly = Shape_Poly_List(shape);
    gprim1 = (u8*)prim_buf[0] + offset;
    gprim2 = (u8*)prim_buf[1] + offset;
    for (;;) {
        Face_Group g;
        std::memcpy(&g, gpoly, 4);
        if (g.size == 0) break;
        gpoly += 4;
        // The setup moves gpoly past its g.count records and both packet cursors past its packets,
        // which is what lets the loop read the next header.
        poly_setup_func[g.type](g.count);
    }
    return offset;
}

// level names the sub-object to release, and the object's own level tells whether its packets
// exist. Level 2 also frees that sub-object's shape, level 1 only packets. obj->level is not
// lowered here, so the caller must do so before the object is drawn or removed again.
void Remove_Object(Object* obj, i32 level) {
    if (level == 1) {
        if (obj->level > 0) Free_Primitives(obj->sub[0].prim_offset);
    } else if (level == 2) {
        if (obj->level > 1) {
            Free_Primitives(obj->sub[1].prim_offset);
            TRX_free(obj->sub[1].shape);
        }
    }
}

// Projects each point once with the matrix now installed, so faces sharing a point share the
// result. n must not exceed MAX_SHAPE_POINTS.
void Pre_Rotate(i32 n) {
    const SVector* p = gpoints;
    for (i32 i = 0; i < n; i++) {
        _vr0.vx = p[i].vx;
        _vr0.vy = p[i].vy;
        _vr0.vz = p[i].vz;
        GTERPS();
        rot_points[i] = {_sxyz0.vx, _sxyz0.vy, _sxyz0.vz};
        rot_flags[i] = _flg;
    }
}

// The caller must have installed the object's matrix. Textures and depth bias come from sub-object
// 0 at both levels; points, faces and packets come from the chosen level.
static void draw_sub(Object* obj, i32 level, Poly_Func* table) {
    gtexture = obj->sub[0].texture_def;
    got = obj->sub[0].shape->zsort_displace;
    Sub_Object* s = &obj->sub[level - 1];
    Shape* shape = s->shape;
    gpoints = Shape_Points(shape);
    gnormals = Shape_Normals(shape);
    gpoly = Shape_Poly_List(shape);
    gprim1 = current_prims() + s->prim_offset;
    Pre_Rotate(shape->num_points);
    for (;;) {
        Face_Group g;
        std::memcpy(&g, gpoly, 4);
        if (g.size == 0) break;
        gpoly += 4;
        table[g.type](g.count);
    }
}

// An object is drawn only at a level whose packets exist.
void Draw_Object(Object* obj, i32 level) {
    if (level < 1 || level > 2 || level > obj->level) return;
    draw_sub(obj, level, poly_draw_func);
}

// Needs level 2 packets. Only unlit text faces are squashed; the other types go through their
// ordinary drawers.
void Draw_Subdiv_Object(Object* obj) {
    if (obj->level < 2) return;
    draw_sub(obj, 2, squash_poly_draw_func);
}

// light_matrix is never set by the game: without one the light matrix already installed stays.
void Update_Object(Object* obj) {
    if ((obj->sub[0].shape->shape_flags & 1) && light_matrix) _lmptr = light_matrix;
    Draw_Object(obj, obj->level);
}

// --- setups ----------------------------------------------------------------------------------

namespace {

// Flat and gouraud faces: code, then the colour word over r0, g0, b0, code, then r0 = 0, in the
// packets of both buffers.
template <i32 REC, i32 PKT, u8 CODE> void setup_untextured(i32 count) {
    for (i32 f = 0; f < count; f++) {
        u8* both[2] = {gprim1, gprim2};
        for (u8* p : both) {
            p[7] = CODE;
            std::memcpy(p + 4, gpoly + 4, 4);
            p[4] = 0;
        }
        gpoly += REC;
        gprim1 += PKT;
        gprim2 += PKT;
    }
}

inline const Texture_Def& texture_of(const u8* rec, i32 off) {
    return gtexture[rd16(rec + off)];
}

// Texture page and CLUT words and the corner coordinates; uv_at[k] is the offset of corner k.
template <i32 NV>
inline void put_texture(u8* p, const Texture_Def& td, i32 clut, i32 tpage_at, const i32* uv_at) {
    // The CLUT word sits at 14 in both packet families, while the texture page word moves with the
    // second corner: 22 without corner colours, 26 with them.
    wr16(p + 14, clut);
    wr16(p + tpage_at, td.tpage);
    for (i32 k = 0; k < NV; k++) {
        p[uv_at[k]] = td.uv[k].u;
        p[uv_at[k] + 1] = td.uv[k].v;
    }
}

// Each pair lies four bytes after its corner's x, y, which the drawers write at 8 + STEP * k.
// Corner 2 is at 8 + 8 * 2 + 4 = 28 here and, with a step of 12, at 36 below.
constexpr i32 FT_UV[4] = {12, 20, 28, 36};
constexpr i32 GT_UV[4] = {12, 24, 36, 48};

template <i32 NV> void setup_text(i32 count) {
    constexpr i32 PKT = NV == 3 ? 32 : 40;
    for (i32 f = 0; f < count; f++) {
        u8* p = gprim1;
        p[7] = NV == 3 ? PRIM_FT3 : PRIM_FT4;
        std::memcpy(p + 4, gpoly + 4, 4);
        const Texture_Def& td = texture_of(gpoly, 8);
        i32 clut = rd16(gpoly + 10);
        put_texture<NV>(p, td, clut, 22, FT_UV);
        // Unsigned, so that the shift by 8 brings in no sign bits when bit 15 is set.
        u16 tpage = (u16)td.tpage;
        // With bit 15 set, bits 8 to 14 pick an entry in the CLUT's second half: tpage 0x8500 and
        // clut 2 read 2 * 4096 + 2048 + 5 * 16 = 10320. The code is lowered only if that entry is
        // zero at setup; later changes to it have no effect on the packet.
        if ((tpage & 0x8000) &&
            _clutspace[(u16)clut * 4096 + 2048 + ((tpage >> 8) & 0x7F) * 16] == 0)
            p[7] -= 0x10;
        // Copies the finished packet, so both buffers start out equal. Positions are still open
        // here; the drawers write them.
        std::memcpy(gprim2, p, PKT);
        gpoly += 20;
        gprim1 += PKT;
        gprim2 += PKT;
    }
}

template <i32 NV, bool LIT> void setup_pict(i32 count) {
    constexpr i32 PKT = NV == 3 ? 40 : 52;
    constexpr i32 REC = NV == 3 ? (LIT ? 24 : 28) : (LIT ? 28 : 32);
    constexpr i32 TEX = LIT ? 8 : 4 + 4 * NV;
    for (i32 f = 0; f < count; f++) {
        u8* p = gprim1;
        p[7] = NV == 3 ? PRIM_GT3 : PRIM_GT4;
        // An unlit record brings one colour word per corner, the first also replacing the code
        // byte set above. Lit records have none, and their drawer computes a shade instead.
        if (!LIT) {
            static const i32 colour_at[4] = {4, 16, 28, 40};
            for (i32 k = 0; k < NV; k++)
                std::memcpy(p + colour_at[k], gpoly + 4 + 4 * k, 4);
        }
        put_texture<NV>(p, texture_of(gpoly, TEX), rd16(gpoly + TEX + 2), 26, GT_UV);
        std::memcpy(gprim2, p, PKT);
        gpoly += REC;
        gprim1 += PKT;
        gprim2 += PKT;
    }
}

} // namespace

void setup_face_3pt_flat(i32 count) {
    setup_untextured<16, 20, PRIM_F3>(count);
}
void setup_face_4pt_flat(i32 count) {
    setup_untextured<16, 24, PRIM_F4>(count);
}
void setup_face_3pt_gour(i32 count) {
    setup_untextured<24, 28, PRIM_G3>(count);
}
void setup_face_3pt_gour_lit(i32 count) {
    setup_untextured<20, 28, PRIM_G3>(count);
}
void setup_face_4pt_gour(i32 count) {
    setup_untextured<28, 36, PRIM_G4>(count);
}
void setup_face_4pt_gour_lit(i32 count) {
    setup_untextured<24, 36, PRIM_G4>(count);
}
void setup_face_3pt_text(i32 count) {
    setup_text<3>(count);
}
void setup_face_4pt_text(i32 count) {
    setup_text<4>(count);
}
void setup_face_3pt_pict(i32 count) {
    setup_pict<3, false>(count);
}
void setup_face_3pt_pict_lit(i32 count) {
    setup_pict<3, true>(count);
}
void setup_face_4pt_pict(i32 count) {
    setup_pict<4, false>(count);
}
void setup_face_4pt_pict_lit(i32 count) {
    setup_pict<4, true>(count);
}

void setup_face_sprite(i32 count) {
    for (i32 f = 0; f < count; f++) {
        u8* p = gprim1;
        std::memcpy(p + 4, gpoly + 4, 4);
        // Always lowered, unlike text faces, and after the copy, since the code comes from the
        // record.
        p[7] -= 0x10;
        // Works on a copy, because the table entry is shared with other faces. Only the low five
        // bits of the page survive: 0x8085 becomes 5 | 0x20 = 0x25.
        Texture_Def td = texture_of(gpoly, 8);
        td.tpage = (i16)((td.tpage & 31) | 0x20);
        put_texture<4>(p, td, rd16(gpoly + 10), 22, FT_UV);
        std::memcpy(gprim2, p, 40);
        gpoly += 20;
        gprim1 += 40;
        gprim2 += 40;
    }
}

// --- drawers ---------------------------------------------------------------------------------

namespace {

enum Shade { SHADE_NONE, SHADE_LIT, SHADE_DPQ, SHADE_DPQ_LIT };

// The lit shade of intensity i for the normal n: the light direction is row 0 of _lmptr.
inline i32 lit_shade(i32 i, const SVector& n) {
    // 4096 stands for 1. With i 128, a light row of (4096, 0, 0) and a normal of (2048, 0, 0), d
    // is 2048 and s is 64; a _bcrgb of 32 makes it 96. A face turned away is cut to 0 before
    // _bcrgb is added, so it still gets that base.
    const Matrix& l = *_lmptr;
    i32 d = (l.m[0][0] * n.vx + l.m[0][1] * n.vy + l.m[0][2] * n.vz) / 4096;
    i32 s = i * d / 4096;
    if (s < 0) s = 0;
    s += _bcrgb;
    return s < 255 ? s : 255;
}

template <Shade SHADE, i32 NORMAL> inline void shade_face(u8* packet, const u8* rec, i32 otz) {
    if (SHADE == SHADE_NONE) return;
    // Taken from the record, not the packet, so that each frame starts from the same shade instead
    // of darkening the last result.
    i32 intensity = rec[4];
    if (SHADE == SHADE_DPQ) {
        _rgb0 = intensity;
        _otz = otz;
        gte_dpcs();
        packet[4] = (u8)_rgb0;
        return;
    }
    if (!_lmptr) return; // no light installed: the face keeps its shade
    const SVector& n = gnormals[rd16(rec + NORMAL)];
    if (SHADE == SHADE_LIT) {
        packet[4] = (u8)lit_shade(intensity, n);
    } else {
        _rgb0 = intensity;
        _vr0.vx = n.vx;
        _vr0.vy = n.vy;
        _vr0.vz = n.vz;
        _otz = otz;
        gte_ncds();
        packet[4] = (u8)_rgb0;
    }
}

// One drawer for every triangle and quad of the flat, gouraud, text and pict families and the
// squash drawers. IDX: offset of i0 in the record; STEP: bytes from one vertex's x, y in the
// packet to the next; EITHER: quads also drawn when their second triangle faces the camera.
template <i32 NV, i32 IDX, i32 REC, i32 PKT, i32 STEP, Shade SHADE, i32 NORMAL, bool EITHER,
          bool SQUASH>
void draw_faces(i32 count) {
    // The cursors are kept in locals and written back after the loop.
    const u8* rec = gpoly;
    u8* packet = gprim1;
    const i32 mask = global_mask;
    // Record and packet advance in the loop header, so a face skipped by continue keeps later
    // faces matched to the packets that setup filled for them. A skipped packet is simply not
    // linked.
    for (i32 f = 0; f < count; f++, rec += REC, packet += PKT) {
        i32 idx[4];
        for (i32 k = 0; k < NV; k++)
            idx[k] = rd16(rec + IDX + 2 * k);
        // The third vertex's flags stand for the triangle; quads also test the fourth below.
        // Squashed faces skip both tests, since their points are pulled into the screen area.
        if (!SQUASH && (rot_flags[idx[2]] & mask)) continue;
        const Rot_Point& p0 = rot_points[idx[0]];
        const Rot_Point& p1 = rot_points[idx[1]];
        const Rot_Point& p2 = rot_points[idx[2]];
        i32 opz = winding(p0, p1, p2);
        _opz = opz;
        i32 otz;
        if constexpr (NV == 3) {
            if (opz > 0) continue;
            otz = tri_depth(p0.z, p1.z, p2.z);
        } else {
            const Rot_Point& p3 = rot_points[idx[3]];
            // The second triangle is taken as p3, p1, p2, which runs the other way round, so its
            // visible sign is reversed. For the square (0,0), (0,10), (10,0), (10,10) the first
            // winding is -100 and the second 100. A bent quad with either half visible is drawn.
            if (opz > 0 && !(EITHER && winding(p3, p1, p2) >= 0)) continue;
            if (!SQUASH && (rot_flags[idx[3]] & mask)) continue;
            otz = quad_depth(p0.z, p1.z, p2.z, p3.z);
        }
        _otz = otz;
        // Without flag tests, depth alone drops squashed faces too near or behind the viewer: otz
        // 3 gives 0 and is dropped, 4 gives 1 and is drawn.
        if (SQUASH && otz / 4 <= 0) continue;
        for (i32 k = 0; k < NV; k++) {
            // Squashing works on copies, because other faces use the same rotated points.
            i32 x = rot_points[idx[k]].x, y = rot_points[idx[k]].y;
            if (SQUASH) Squash_Point(&x, &y);
            put_xy(packet + 8 + STEP * k, x, y);
        }
        link(packet, otz);
        shade_face<SHADE, NORMAL>(packet, rec, otz);
    }
    // Leaves the cursors at the next group header and its first packet.
    gpoly = (u8*)rec;
    gprim1 = packet;
}

} // namespace

// Pulls a point outside the rectangle around the centre to its edge, along the line to the centre,
// so edges keep their direction from there. With centre (0,0), w 160 and h 120, (320,300) first
// becomes (160,150) and then (128,120). The y stage must follow the x stage, as the scaled y may
// still lie outside.
void Squash_Point(i32* px, i32* py) {
    i32 x = (i16)*px, y = (i16)*py;
    const i32 cx = SQUASH_CX, cy = SQUASH_CY, w = SQUASH_W, h = SQUASH_H;
    if (x >= cx + w) {
        y = (y - cy) * w / (x - cx) + cy;
        x = cx + w;
    } else if (x <= cx - w) {
        // x - cx is negative on this side, so the term is subtracted to keep y on its own side of
        // the centre; the upper edge below does the same for x.
        y = cy - (y - cy) * w / (x - cx);
        x = cx - w;
    }
    x = (i16)x;
    y = (i16)y;
    if (y >= cy + h) {
        x = (x - cx) * h / (y - cy) + cx;
        y = cy + h;
    } else if (y <= cy - h) {
        x = cx - (x - cx) * h / (y - cy);
        y = cy - h;
    }
    *px = (i16)x;
    *py = (i16)y;
}

// All flat variants run the same unshaded drawer, so the colour written at setup stays in the
// packet.
void draw_face_3pt_flat(i32 n) {
    draw_faces<3, 8, 16, 20, 4, SHADE_NONE, 0, false, false>(n);
}
void draw_face_3pt_flat_lit(i32 n) {
    draw_faces<3, 8, 16, 20, 4, SHADE_NONE, 0, false, false>(n);
}
void draw_face_3pt_flat_dpq(i32 n) {
    draw_faces<3, 8, 16, 20, 4, SHADE_NONE, 0, false, false>(n);
}
void draw_face_3pt_flat_dpq_lit(i32 n) {
    draw_faces<3, 8, 16, 20, 4, SHADE_NONE, 0, false, false>(n);
}
void draw_face_4pt_flat(i32 n) {
    draw_faces<4, 8, 16, 24, 4, SHADE_NONE, 0, false, false>(n);
}
void draw_face_4pt_flat_lit(i32 n) {
    draw_faces<4, 8, 16, 24, 4, SHADE_NONE, 0, false, false>(n);
}
void draw_face_4pt_flat_dpq(i32 n) {
    draw_faces<4, 8, 16, 24, 4, SHADE_NONE, 0, false, false>(n);
}
void draw_face_4pt_flat_dpq_lit(i32 n) {
    draw_faces<4, 8, 16, 24, 4, SHADE_NONE, 0, false, false>(n);
}

// Vertex indices start at 16, or 20 for quads, in plain and dpq records but at 8 in lit ones. The
// step is 8 because a colour word lies between the corners of the packet. None of the gouraud
// drawers computes a shade.
void draw_face_3pt_gour(i32 n) {
    draw_faces<3, 16, 24, 28, 8, SHADE_NONE, 0, false, false>(n);
}
void draw_face_3pt_gour_lit(i32 n) {
    draw_faces<3, 8, 20, 28, 8, SHADE_NONE, 0, false, false>(n);
}
void draw_face_3pt_gour_dpq(i32 n) {
    draw_faces<3, 16, 24, 28, 8, SHADE_NONE, 0, false, false>(n);
}
void draw_face_3pt_gour_dpq_lit(i32 n) {
    draw_faces<3, 8, 20, 28, 8, SHADE_NONE, 0, false, false>(n);
}
void draw_face_4pt_gour(i32 n) {
    draw_faces<4, 20, 28, 36, 8, SHADE_NONE, 0, false, false>(n);
}
void draw_face_4pt_gour_lit(i32 n) {
    draw_faces<4, 8, 24, 36, 8, SHADE_NONE, 0, false, false>(n);
}
void draw_face_4pt_gour_dpq(i32 n) {
    draw_faces<4, 20, 28, 36, 8, SHADE_NONE, 0, false, false>(n);
}
void draw_face_4pt_gour_dpq_lit(i32 n) {
    draw_faces<4, 8, 24, 36, 8, SHADE_NONE, 0, false, false>(n);
}

// Text records share one layout, with the normal index at 2 and the vertices at 12, so the
// triangle variants differ only in shading.
void draw_face_3pt_text(i32 n) {
    draw_faces<3, 12, 20, 32, 8, SHADE_NONE, 0, false, false>(n);
}
void draw_face_3pt_text_lit(i32 n) {
    draw_faces<3, 12, 20, 32, 8, SHADE_LIT, 2, false, false>(n);
}
void draw_face_3pt_text_dpq(i32 n) {
    draw_faces<3, 12, 20, 32, 8, SHADE_DPQ, 0, false, false>(n);
}
void draw_face_3pt_text_dpq_lit(i32 n) {
    draw_faces<3, 12, 20, 32, 8, SHADE_DPQ_LIT, 2, false, false>(n);
}
// Unlit text quads, here and in the dpq version, are also drawn when only their second half is
// visible; lit ones go by the first half alone.
void draw_face_4pt_text(i32 n) {
    draw_faces<4, 12, 20, 40, 8, SHADE_NONE, 0, true, false>(n);
}
void draw_face_4pt_text_lit(i32 n) {
    draw_faces<4, 12, 20, 40, 8, SHADE_LIT, 2, false, false>(n);
}
void draw_face_4pt_text_dpq(i32 n) {
    draw_faces<4, 12, 20, 40, 8, SHADE_DPQ, 0, true, false>(n);
}
void draw_face_4pt_text_dpq_lit(i32 n) {
    draw_faces<4, 12, 20, 40, 8, SHADE_DPQ_LIT, 2, false, false>(n);
}

void draw_face_3pt_pict(i32 n) {
    draw_faces<3, 20, 28, 40, 12, SHADE_NONE, 0, false, false>(n);
}
// Lit records keep the normal index right behind the vertex indices: 12 + 2 * 3 = 18 for
// triangles, 12 + 2 * 4 = 20 for quads.
void draw_face_3pt_pict_lit(i32 n) {
    draw_faces<3, 12, 24, 40, 12, SHADE_LIT, 18, false, false>(n);
}
void draw_face_3pt_pict_dpq(i32 n) {
    draw_faces<3, 20, 28, 40, 12, SHADE_DPQ, 0, false, false>(n);
}
void draw_face_3pt_pict_dpq_lit(i32 n) {
    draw_faces<3, 12, 24, 40, 12, SHADE_DPQ_LIT, 18, false, false>(n);
}
void draw_face_4pt_pict(i32 n) {
    draw_faces<4, 24, 32, 52, 12, SHADE_NONE, 0, false, false>(n);
}
void draw_face_4pt_pict_lit(i32 n) {
    draw_faces<4, 12, 28, 52, 12, SHADE_LIT, 20, false, false>(n);
}
void draw_face_4pt_pict_dpq(i32 n) {
    draw_faces<4, 24, 32, 52, 12, SHADE_DPQ, 0, false, false>(n);
}
void draw_face_4pt_pict_dpq_lit(i32 n) {
    draw_faces<4, 12, 28, 52, 12, SHADE_DPQ_LIT, 20, false, false>(n);
}

// Same records and packets as the ordinary text drawers, so the setups serve both; only the tests
// and the final positions differ.
void draw_face_3pt_text_squash(i32 n) {
    draw_faces<3, 12, 20, 32, 8, SHADE_NONE, 0, false, true>(n);
}
void draw_face_3pt_text_dpq_squash(i32 n) {
    draw_faces<3, 12, 20, 32, 8, SHADE_DPQ, 0, false, true>(n);
}
void draw_face_4pt_text_squash(i32 n) {
    draw_faces<4, 12, 20, 40, 8, SHADE_NONE, 0, true, true>(n);
}
void draw_face_4pt_text_dpq_squash(i32 n) {
    draw_faces<4, 12, 20, 40, 8, SHADE_DPQ, 0, true, true>(n);
}

// --- sprite faces ----------------------------------------------------------------------------

namespace {

// Upright and tilted sprites turn each face about its own centre, with different matrices. Blobs
// use the points as they are, under the tilt rotation.
enum Sprite_Kind { SPRITE_UPRIGHT, SPRITE_TILT, SPRITE_BLOB };

inline void load_point(Vector& v, i32 x, i32 y, i32 z) {
    v.vx = x;
    v.vy = y;
    v.vz = z;
}

// Projects the corner offsets (or, for blobs, the points) of one face with the current matrix,
// writes corners 0..2 and then 3 and links the face unless a projection is flagged.
template <bool DPQ> inline void sprite_corners(u8* packet, const u8* rec, const Vector* c) {
    _vr0 = c[0];
    _vr1 = c[1];
    _vr2 = c[2];
    GTERPT();
    if (_flg & global_mask) return;
    // Saved now, because projecting the fourth corner overwrites _sxyz0.
    i32 z0 = _sxyz0.vz, z1 = _sxyz1.vz, z2 = _sxyz2.vz;
    put_xy(packet + 8, _sxyz0.vx, _sxyz0.vy);
    put_xy(packet + 16, _sxyz1.vx, _sxyz1.vy);
    put_xy(packet + 24, _sxyz2.vx, _sxyz2.vy);
    _vr0 = c[3];
    GTERPS();
    i32 otz = quad_depth(z0, z1, z2, _sxyz0.vz);
    _otz = otz;
    // Corners 0 to 2 are already written at this point, which does no harm because the packet is
    // not linked.
    if (_flg & global_mask) return;
    put_xy(packet + 32, _sxyz0.vx, _sxyz0.vy);
    link(packet, otz);
    if (DPQ) {
        _rgb0 = rec[4];
        gte_dpcs();
        packet[4] = (u8)_rgb0;
    }
}

template <Sprite_Kind KIND, bool DPQ> void draw_sprites(i32 count) {
    const Matrix start = _globmat; // restored at the end, for the next group of the object
    const u8* rec = gpoly;
    u8* packet = gprim1;
    if (KIND == SPRITE_BLOB) {
        // Replaces only the rotation; the object's translation stays in force for all blobs of the
        // group.
        gte_SetRotMatrix(&tilt_sprite_matrix);
        for (i32 f = 0; f < count; f++, rec += 20, packet += 40) {
            Vector c[4];
            for (i32 k = 0; k < 4; k++) {
                const SVector& p = gpoints[rd16(rec + 12 + 2 * k)];
                load_point(c[k], p.vx, p.vy, p.vz);
            }
            sprite_corners<DPQ>(packet, rec, c);
        }
    } else {
        Matrix* turn = KIND == SPRITE_UPRIGHT ? &sprite_matrix : &tilt_sprite_matrix;
        // Works in batches so that the matrix changes once between all centres and all corners,
        // not twice for each face. The last batch takes what is left of count.
        for (i32 first = 0; first < count; first += SPRITE_GROUP_FACES) {
            i32 n = count - first < SPRITE_GROUP_FACES ? count - first : SPRITE_GROUP_FACES;
            Vector offsets[SPRITE_GROUP_FACES][4];
            Vector centre[SPRITE_GROUP_FACES];
            // The batch before left the turn rotation and its last centre in the matrix, which
            // would misplace the new centres.
            _globmat = start;
            if (KIND == SPRITE_TILT) gte_SetRotMatrix(&world_matrix);
            for (i32 f = 0; f < n; f++) {
                const u8* r = rec + 20 * f;
                const SVector* p[4];
                for (i32 k = 0; k < 4; k++)
                    p[k] = &gpoints[rd16(r + 12 + 2 * k)];
                // The offsets are taken from this same truncated centre, so nothing is lost: x
                // values 0, 10, 10, 1 give 21 / 4 = 5 and offsets -5, 5, 5, -4.
                i32 cx = (p[0]->vx + p[1]->vx + p[2]->vx + p[3]->vx) / 4;
                i32 cy = (p[0]->vy + p[1]->vy + p[2]->vy + p[3]->vy) / 4;
                i32 cz = (p[0]->vz + p[1]->vz + p[2]->vz + p[3]->vz) / 4;
                for (i32 k = 0; k < 4; k++)
                    load_point(offsets[f][k], p[k]->vx - cx, p[k]->vy - cy, p[k]->vz - cz);
                load_point(_vr0, cx, cy, cz);
                GTERT();
                // GTERT leaves the transformed centre in _vr0, which the next face overwrites.
                centre[f] = _vr0;
            }
            gte_SetRotMatrix(turn);
            for (i32 f = 0; f < n; f++) {
                // With the centre as translation, the corners turn around it, and the object's own
                // rotation affects where the sprite stands but not how it faces.
                _globmat.t[0] = centre[f].vx;
                _globmat.t[1] = centre[f].vy;
                _globmat.t[2] = centre[f].vz;
                sprite_corners<DPQ>(packet + 40 * f, rec + 20 * f, offsets[f]);
            }
            rec += 20 * n;
            packet += 40 * n;
        }
    }
    _globmat = start;
    gpoly = (u8*)rec;
    gprim1 = packet;
}

} // namespace

void draw_face_sprite(i32 n) {
    draw_sprites<SPRITE_UPRIGHT, false>(n);
}
void draw_face_sprite_dpq(i32 n) {
    draw_sprites<SPRITE_UPRIGHT, true>(n);
}
void draw_face_tilt_sprite(i32 n) {
    draw_sprites<SPRITE_TILT, false>(n);
}
void draw_face_tilt_sprite_dpq(i32 n) {
    draw_sprites<SPRITE_TILT, true>(n);
}
void draw_face_tilt_blob(i32 n) {
    draw_sprites<SPRITE_BLOB, false>(n);
}
void draw_face_tilt_blob_dpq(i32 n) {
    draw_sprites<SPRITE_BLOB, true>(n);
}

// --- the face tables -------------------------------------------------------------------------

Poly_Func poly_setup_func[FACE_TYPES] = {
    setup_face_3pt_flat, setup_face_3pt_flat,     setup_face_3pt_flat, setup_face_3pt_flat,
    setup_face_4pt_flat, setup_face_4pt_flat,     setup_face_4pt_flat, setup_face_4pt_flat,
    setup_face_3pt_text, setup_face_3pt_text,     setup_face_3pt_text, setup_face_3pt_text,
    setup_face_4pt_text, setup_face_4pt_text,     setup_face_4pt_text, setup_face_4pt_text,
    setup_face_3pt_gour, setup_face_3pt_gour_lit, setup_face_3pt_gour, setup_face_3pt_gour_lit,
    setup_face_4pt_gour, setup_face_4pt_gour_lit, setup_face_4pt_gour, setup_face_4pt_gour_lit,
    setup_face_3pt_pict, setup_face_3pt_pict_lit, setup_face_3pt_pict, setup_face_3pt_pict_lit,
    setup_face_4pt_pict, setup_face_4pt_pict_lit, setup_face_4pt_pict, setup_face_4pt_pict_lit,
    setup_face_sprite,   setup_face_sprite,       setup_face_sprite,   setup_face_sprite,
    setup_face_sprite,   setup_face_sprite,       setup_face_sprite,   setup_face_sprite,
    setup_face_sprite,   setup_face_sprite,       setup_face_sprite,   setup_face_sprite,
};

// The entries must follow the face type numbers. The arguments fill types 8, 10, 12 and 14, the
// unlit text faces, the only places where the two tables differ. Each sprite drawer appears twice
// in a row, because lit and unlit sprites are drawn alike.
#define FACE_DRAWERS(t8, t10, t12, t14)                                                            \
    {                                                                                              \
        draw_face_3pt_flat, draw_face_3pt_flat_lit, draw_face_3pt_flat_dpq,                        \
            draw_face_3pt_flat_dpq_lit, draw_face_4pt_flat, draw_face_4pt_flat_lit,                \
            draw_face_4pt_flat_dpq, draw_face_4pt_flat_dpq_lit, t8, draw_face_3pt_text_lit, t10,   \
            draw_face_3pt_text_dpq_lit, t12, draw_face_4pt_text_lit, t14,                          \
            draw_face_4pt_text_dpq_lit, draw_face_3pt_gour, draw_face_3pt_gour_lit,                \
            draw_face_3pt_gour_dpq, draw_face_3pt_gour_dpq_lit, draw_face_4pt_gour,                \
            draw_face_4pt_gour_lit, draw_face_4pt_gour_dpq, draw_face_4pt_gour_dpq_lit,            \
            draw_face_3pt_pict, draw_face_3pt_pict_lit, draw_face_3pt_pict_dpq,                    \
            draw_face_3pt_pict_dpq_lit, draw_face_4pt_pict, draw_face_4pt_pict_lit,                \
            draw_face_4pt_pict_dpq, draw_face_4pt_pict_dpq_lit, draw_face_sprite,                  \
            draw_face_sprite, draw_face_sprite_dpq, draw_face_sprite_dpq, draw_face_tilt_sprite,   \
            draw_face_tilt_sprite, draw_face_tilt_sprite_dpq, draw_face_tilt_sprite_dpq,           \
            draw_face_tilt_blob, draw_face_tilt_blob, draw_face_tilt_blob_dpq,                     \
            draw_face_tilt_blob_dpq,                                                               \
    }

Poly_Func poly_draw_func[FACE_TYPES] = FACE_DRAWERS(draw_face_3pt_text, draw_face_3pt_text_dpq,
                                                    draw_face_4pt_text, draw_face_4pt_text_dpq);
Poly_Func squash_poly_draw_func[FACE_TYPES] =
    FACE_DRAWERS(draw_face_3pt_text_squash, draw_face_3pt_text_dpq_squash,
                 draw_face_4pt_text_squash, draw_face_4pt_text_dpq_squash);
#undef FACE_DRAWERS
