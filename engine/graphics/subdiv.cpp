/*
 * Splits every face of a level-1 shape into four, building the new shape in a single heap block. A
 * first pass over the face list counts the faces and refuses unsuitable types, so that all sizes
 * are known before anything is allocated. A second pass walks the source faces and their packets
 * in step, appends the midpoints to the point array and writes four faces and four packets for
 * each one. Colours and texture data come from the source packets, which must therefore be filled
 * in beforehand. The object itself is changed only at the very end, so a failure leaves it as it
 * was.
 */
#include "engine/graphics/subdiv.h"
#include "engine/graphics/misc.h"
#include "engine/system/mem.h"

#include <cstring>

namespace {

struct Face_Counts {
    i32 tris, quads, packet_bytes, list_bytes;
};

// Counts the faces of a list of flat and flat-textured groups; false for any other face type.
bool count_faces(const u8* list, Face_Counts* c) {
    *c = {0, 0, 0, 4};
    // The list has no stored length: a group header with size 0 ends it.
    for (const u8* p = list;;) {
        Face_Group g;
        std::memcpy(&g, p, 4);
        if (g.size == 0) return true;
        if (g.type >= FACE_3PT_GOUR) return false;
        bool quad = (g.type >> 2) & 1;
        (quad ? c->quads : c->tris) += g.count;
        c->packet_bytes += g.count * face_packet_size[g.type];
        // A group keeps one 4-byte header while its face records quadruple: two faces of 20 bytes
        // need 4 + 160 bytes. The starting value of 4 is the closing header.
        c->list_bytes += 4 + 4 * g.count * g.size;
        p += 4 + g.count * g.size;
    }
}

// Division rounds towards zero, so -3 and 0 give -1, where a right shift would give -2.
inline i32 mid(i32 a, i32 b) {
    return (a + b) / 2;
}

// Appends point index n as the mean of the listed source points (two or four).
void add_point(SVector* pts, i32 n, const SVector* a, const SVector* b, const SVector* c = nullptr,
               const SVector* d = nullptr) {
    // The sums are formed in 32 bits, so they cannot overflow, and a mean of i16 values fits i16
    // again. When c is given, d must be too.
    SVector& p = pts[n];
    if (c) {
        p.vx = (i16)((a->vx + b->vx + c->vx + d->vx) / 4);
        p.vy = (i16)((a->vy + b->vy + c->vy + d->vy) / 4);
        p.vz = (i16)((a->vz + b->vz + c->vz + d->vz) / 4);
    } else {
        p.vx = (i16)mid(a->vx, b->vx);
        p.vy = (i16)mid(a->vy, b->vy);
        p.vz = (i16)mid(a->vz, b->vz);
    }
    p.pad = 0;
}

struct UV {
    i32 u, v;
};

// The four new faces of a triangle and of a quad: entries 0..NV-1 are the corners, the rest
// the new points in the order they are appended.
constexpr u8 TRI_FACES[4][3] = {{0, 3, 4}, {3, 1, 5}, {5, 4, 3}, {4, 5, 2}};
// New points are 4 on edge 0-1, 5 on 0-2, 6 in the centre, 7 on 1-3 and 8 on 2-3. The add_point
// and mid_uv calls must keep this order. Each small face lists its corners in the same turning
// direction as the source face, so its facing is kept.
constexpr u8 QUAD_FACES[4][4] = {{0, 4, 5, 6}, {4, 1, 6, 7}, {5, 6, 2, 8}, {6, 7, 8, 3}};

} // namespace

i32 Subdivide_Shape(Object* obj) {
    if (obj->level != 1) return -1;
    Shape* src = obj->sub[0].shape;
    Face_Counts c;
    if (!count_faces(Shape_Poly_List(src), &c)) return -1;
    // Midpoints are not shared between neighbouring faces; each face appends its own. Eight points
    // and six quads thus become 8 + 30 = 38 points.
    i32 points = src->num_points + 3 * c.tris + 5 * c.quads;
    i32 normals = src->num_normals + 3 * c.tris + 5 * c.quads;
    if (points > MAX_SHAPE_POINTS) return -1;

    // The face list area as the header's sizes give it, and never less than the list needs
    // with its closing header.
    i32 list_bytes = (src->poly_size - 3 * src->num_prim_blocks) * 4;
    // poly_size counts bytes, and quadrupling it counts each block's header four times, hence the
    // 3 * 4 bytes taken off per block. One block of two 20-byte faces with size 44 gives 164, but
    // the list needs 168 with its closing header.
    if (list_bytes < c.list_bytes) list_bytes = c.list_bytes;
    i32 bytes = (i32)sizeof(Shape) + list_bytes + 8 * points + 8 * normals;
    u8* block = (u8*)TRX_malloc(bytes);
    if (!block) return -1;
    i32 offset = Allocate_Primitives(4 * src->prim_size);
    // The one offset serves both primitive buffers. The heap block is already held here, so it has
    // to be given back.
    if (offset == -1) {
        TRX_free(block);
        return -1;
    }

    Shape* copy = (Shape*)block;
    // Clearing the block also zeroes the added normals, since only the source normals are copied
    // in.
    std::memset(block, 0, bytes);
    copy->num_points = (u16)points;
    copy->num_normals = (u16)normals;
    copy->num_polys = (u16)(4 * src->num_polys);
    copy->num_3pt_polys = (u16)(4 * c.tris);
    copy->num_4pt_polys = (u16)(4 * c.quads);
    copy->num_3pt_litgour = (u16)(4 * c.tris);
    copy->num_4pt_litgour = (u16)(4 * c.quads);
    copy->prim_size = (u16)(4 * src->prim_size);
    copy->poly_size = (u16)list_bytes;
    copy->num_prim_blocks = src->num_prim_blocks;
    copy->relocated = 1;
    // These are offsets from the start of the block, which holds header, face list, points and
    // normals in that order.
    copy->poly_list = sizeof(Shape);
    copy->points = sizeof(Shape) + list_bytes;
    copy->normals = copy->points + 8 * points;

    SVector* pts = Shape_Points(copy);
    std::memcpy(pts, Shape_Points(src), 8 * src->num_points);
    std::memcpy(Shape_Normals(copy), Shape_Normals(src), 8 * src->num_normals);

    const u8* in = Shape_Poly_List(src);
    u8* out = Shape_Poly_List(copy);
    // Source packets are read from buffer 0 alone and must lie in face-list order, as the pointer
    // simply advances by one packet per face.
    const u8* from = prim_buf[0] + obj->sub[0].prim_offset;
    u8* to = prim_buf[0] + offset;
    u8* to1 = prim_buf[1] + offset;
    // Next free point index; source points keep their indices, so the corner indices remain valid
    // in the copy.
    i32 m = src->num_points;
    for (;;) {
        Face_Group g;
        std::memcpy(&g, in, 4);
        if (g.size == 0) break;
        Face_Group ng = {(i16)(g.count * 4), g.type, g.size};
        std::memcpy(out, &ng, 4);
        in += 4;
        out += 4;
        const bool quad = (g.type >> 2) & 1;
        const bool text = g.type >= FACE_3PT_TEXT;
        const i32 nv = quad ? 4 : 3;
        const i32 vo = text ? 12 : 8;
        const i32 pkt = face_packet_size[g.type];
        for (i32 f = 0; f < g.count; f++, in += g.size, from += pkt) {
            // Corners and new points, their indices and texture coordinates.
            i32 idx[9];
            UV uv[9];
            const SVector* p[4];
            for (i32 k = 0; k < nv; k++) {
                idx[k] = Read_I16(in + vo + 2 * k);
                p[k] = &pts[idx[k]];
                uv[k] = {from[12 + 8 * k], from[13 + 8 * k]};
            }
            auto mid_uv = [&](i32 a, i32 b) {
                return UV{(uv[a].u + uv[b].u) >> 1, (uv[a].v + uv[b].v) >> 1};
            };
            if (quad) {
                add_point(pts, m, p[0], p[1]);
                add_point(pts, m + 1, p[0], p[2]);
                add_point(pts, m + 2, p[0], p[1], p[2], p[3]);
                add_point(pts, m + 3, p[1], p[3]);
                add_point(pts, m + 4, p[2], p[3]);
                uv[4] = mid_uv(0, 1);
                uv[5] = mid_uv(0, 2);
                // The sum of four bytes reaches 1020, which is why UV holds i32 and is narrowed
                // only when stored.
                uv[6] = {(uv[0].u + uv[1].u + uv[2].u + uv[3].u) >> 2,
                         (uv[0].v + uv[1].v + uv[2].v + uv[3].v) >> 2};
                uv[7] = mid_uv(1, 3);
                uv[8] = mid_uv(2, 3);
                for (i32 k = 0; k < 5; k++)
                    idx[4 + k] = m + k;
                m += 5;
            } else {
                add_point(pts, m, p[0], p[1]);
                add_point(pts, m + 1, p[0], p[2]);
                add_point(pts, m + 2, p[1], p[2]);
                uv[3] = mid_uv(0, 1);
                uv[4] = mid_uv(0, 2);
                uv[5] = mid_uv(1, 2);
                for (i32 k = 0; k < 3; k++)
                    idx[3 + k] = m + k;
                m += 3;
            }
            for (i32 n = 0; n < 4; n++, out += g.size, to += pkt, to1 += pkt) {
                const u8* corners = quad ? QUAD_FACES[n] : TRI_FACES[n];
                std::memcpy(out, in, 8);
                // Tag and screen coordinates stay zero here; only the colour and code word, and
                // the texture fields if present, are carried over.
                std::memset(to, 0, pkt);
                std::memcpy(to + 4, from + 4, 4);
                if (text) {
                    std::memcpy(to + 14, from + 14, 2); // clut
                    std::memcpy(to + 22, from + 22, 2); // tpage
                }
                for (i32 k = 0; k < nv; k++) {
                    i32 v = corners[k];
                    Write_I16(out + vo + 2 * k, idx[v]);
                    if (text) {
                        to[12 + 8 * k] = (u8)uv[v].u;
                        to[13 + 8 * k] = (u8)uv[v].v;
                    }
                }
                std::memcpy(to1, to, pkt);
            }
        }
    }
    // The size-0 header ends the new list for anyone walking it.
    std::memset(out, 0, 4);

    // From here on nothing can fail. Level 2 also makes a second call on the same object return
    // -1.
    obj->sub[1].texture_def = obj->sub[0].texture_def;
    obj->sub[1].shape = copy;
    obj->sub[1].prim_offset = offset;
    obj->level = 2;
    return 0;
}
