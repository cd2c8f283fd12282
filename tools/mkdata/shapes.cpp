/*
 * Checks a described shape and writes it as one block: header, points, normals, then groups of
 * fixed-size face records. The builder makes one pass over the groups to validate them and add up
 * the header's totals, and touches the output only when nothing was refused, so a failed call
 * leaves it as it was. The small functions ahead of it give each face family its sizes, packet
 * code and record layout. They have to agree with one another and with the order of the family
 * enum, since the tables are indexed by family.
 */
#include "tools/mkdata/shapes.h"

#include <cmath>

// Drops the lit and depth-cue bits: types 20 to 23 all give family 5.
static int family_of(int type) {
    return type / 4;
}

// The depth-cue bit never changes the size. Each size is a multiple of 4 that holds the last field
// face_record writes: an unlit 4-point pict face has its indices at 24 and fills all 32 bytes.
int Face_Record_Size(int type) {
    bool lit = type & MK_FACE_LIT;
    switch (family_of(type)) {
    case FAMILY_3PT_FLAT:
    case FAMILY_4PT_FLAT:
        return 16;
    case FAMILY_3PT_TEXT:
    case FAMILY_4PT_TEXT:
        return 20;
    case FAMILY_3PT_GOUR:
        return lit ? 20 : 24;
    case FAMILY_4PT_GOUR:
        return lit ? 24 : 28;
    case FAMILY_3PT_PICT:
        return lit ? 24 : 28;
    case FAMILY_4PT_PICT:
        return lit ? 28 : 32;
    default:
        return 20;
    }
}

int Face_Packet_Size(int type) {
    // One entry per family, in enum order. The type must already be within 0..43, which
    // Shape_Build checks before it calls this.
    static const int sizes[11] = {20, 24, 32, 40, 28, 36, 40, 52, 40, 40, 40};
    return sizes[family_of(type)];
}

bool Face_Is_Quad(int type) {
    // The last comparison takes in all three sprite families, and holds only while they stay at
    // the end of the enum.
    int f = family_of(type);
    return f == FAMILY_4PT_FLAT || f == FAMILY_4PT_TEXT || f == FAMILY_4PT_GOUR ||
           f == FAMILY_4PT_PICT || f >= FAMILY_SPRITE;
}

// The packet code a face record carries: the family's, with the semi-transparent bit.
static uint8_t face_code(int type, bool blended) {
    // The sprite families share the code of a textured quad, 0x2C, or 0x2E when blended.
    static const uint8_t codes[11] = {0x20, 0x28, 0x24, 0x2C, 0x30, 0x38,
                                      0x34, 0x3C, 0x2C, 0x2C, 0x2C};
    return (uint8_t)(codes[family_of(type)] | (blended ? 2 : 0));
}

static void put_colour(Bytes& r, size_t at, const Shape_Colour& c, uint8_t code) {
    r[at] = c.r;
    r[at + 1] = c.g;
    r[at + 2] = c.b;
    r[at + 3] = code;
}

// The cast loses nothing: by now each index is known to be below the point count, itself at most
// 1024.
static void put_indices(Bytes& r, size_t at, const Shape_Face& f, int n) {
    for (int i = 0; i < n; i++)
        Patch_U16(r, at + 2 * i, (uint16_t)f.index[i]);
}

static Bytes face_record(int type, const Shape_Face& f) {
    // Starts zeroed, so padding and fields a family does not use come out as 0.
    Bytes r((size_t)Face_Record_Size(type), 0);
    bool lit = type & MK_FACE_LIT;
    int n = Face_Is_Quad(type) ? 4 : 3;
    uint8_t code = face_code(type, f.blended);
    switch (family_of(type)) {
    case FAMILY_3PT_FLAT:
    case FAMILY_4PT_FLAT:
        put_colour(r, 4, f.colour[0], code);
        put_indices(r, 8, f, n);
        break;
    case FAMILY_3PT_GOUR:
    case FAMILY_4PT_GOUR:
        put_colour(r, 4, f.colour[0], code);
        // A lit record has its indices right after the colour word; an unlit one has them at 16 or
        // 20, with the bytes between left at 0.
        put_indices(r, lit ? 8 : (n == 3 ? 16 : 20), f, n);
        break;
    case FAMILY_3PT_PICT:
    case FAMILY_4PT_PICT:
        if (lit) {
            // Only the red channel is stored, and no packet code, so blended has no effect on a
            // lit pict face. The normal follows the indices, at 18 for a triangle and 20 for a
            // quad.
            r[4] = f.colour[0].r; // intensity
            Patch_U16(r, 8, (uint16_t)f.texture);
            Patch_U16(r, 10, (uint16_t)f.clut);
            put_indices(r, 12, f, n);
            Patch_U16(r, 12 + 2 * n, (uint16_t)f.normal);
        } else {
            // One colour word per corner, the code in the first alone. Later fields move with the
            // corner count: texture, CLUT and indices are at 16, 18 and 20 for a triangle, and at
            // 20, 22 and 24 for a quad.
            for (int i = 0; i < n; i++)
                put_colour(r, 4 + 4 * i, f.colour[i], i == 0 ? code : 0);
            Patch_U16(r, 4 + 4 * n, (uint16_t)f.texture);
            Patch_U16(r, 6 + 4 * n, (uint16_t)f.clut);
            put_indices(r, 8 + 4 * n, f, n);
        }
        break;
    default: // flat-textured and sprite faces
        // Here the normal goes ahead of the colour, unlike in the lit pict record.
        if (lit) Patch_U16(r, 2, (uint16_t)f.normal);
        put_colour(r, 4, f.colour[0], code);
        Patch_U16(r, 8, (uint16_t)f.texture);
        Patch_U16(r, 10, (uint16_t)f.clut);
        put_indices(r, 12, f, n);
        break;
    }
    return r;
}

static bool textured(int type) {
    int f = family_of(type);
    return f == FAMILY_3PT_TEXT || f == FAMILY_4PT_TEXT || f >= FAMILY_3PT_PICT;
}

// Lit Gouraud faces are left out because their record has no place for a face normal.
static bool uses_normal(int type) {
    int f = family_of(type);
    return (type & MK_FACE_LIT) && (f == FAMILY_3PT_TEXT || f == FAMILY_4PT_TEXT ||
                                    f == FAMILY_3PT_PICT || f == FAMILY_4PT_PICT);
}

std::string Shape_Build(const Shape_Desc& s, int texture_defs, int clut_ids, Bytes* out) {
    if (s.flags & 1) return "shape flag bit 0 must be clear";
    if (s.points.size() > 1024) return "shape has more than 1024 points";
    // Plain ints, so that prim and poly can pass 65535 and be caught after the loop instead of
    // wrapping in their 16-bit fields.
    int polys = 0, tris = 0, quads = 0, lit_tris = 0, lit_quads = 0, prim = 0, poly = 0;
    for (const Shape_Group& g : s.groups) {
        if (g.type < 0 || g.type >= MK_FACE_TYPES) return "face type out of range";
        if (g.faces.empty() || g.faces.size() > 32767) return "face group of bad size";
        if (family_of(g.type) >= FAMILY_SPRITE && g.faces.size() > 16)
            return "sprite-face group of more than 16 faces";
        if (s.subdivision_level && g.type >= 16)
            return "subdivided shape with a face type above 15";
        for (const Shape_Face& f : g.faces) {
            for (int i = 0; i < (Face_Is_Quad(g.type) ? 4 : 3); i++)
                if (f.index[i] < 0 || f.index[i] >= (int)s.points.size())
                    return "face index out of range";
            if (textured(g.type) && (f.texture < 0 || f.texture >= texture_defs))
                return "face texture out of range";
            if (textured(g.type) && (f.clut < 0 || f.clut >= clut_ids))
                return "face CLUT out of range";
            if (uses_normal(g.type) && (f.normal < 0 || f.normal >= (int)s.normals.size()))
                return "face normal out of range";
        }
        int n = (int)g.faces.size();
        polys += n;
        (Face_Is_Quad(g.type) ? quads : tris) += n;
        // Only lit Gouraud types are counted here, and they are counted in tris or quads as well.
        if (g.type == 17 || g.type == 19) lit_tris += n;
        if (g.type == 21 || g.type == 23) lit_quads += n;
        prim += n * Face_Packet_Size(g.type);
        poly += 4 + n * Face_Record_Size(g.type);
    }
    // A shape of one type-0 face therefore has poly = 4 + 16 + 4 = 24 and prim = 20.
    poly += 4; // the closing group header counts
    if (prim > 0xFFFF || poly > 0xFFFF) return "shape too large for its size fields";
    for (const auto* list : {&s.points, &s.normals})
        for (const Shape_Point& p : *list)
            if (p.x < -32768 || p.x > 32767 || p.y < -32768 || p.y > 32767 || p.z < -32768 ||
                p.z > 32767)
                return "shape coordinate outside 16 bits";
    int radius = 0;
    for (const Shape_Point& p : s.points) {
        // Distance is measured from the shape's origin, not from the middle of its points, and
        // rounded up so the sphere still encloses them: (1, 1, 0) gives 2.
        double d = std::sqrt((double)p.x * p.x + (double)p.y * p.y + (double)p.z * p.z);
        if ((int)std::ceil(d) > radius) radius = (int)std::ceil(d);
    }
    if (radius > 0xFFFF) return "shape larger than its bounding sphere field";
    Bytes& o = *out;
    // The offsets below count from the start of the buffer, so it has to be empty before the
    // header is written.
    o.clear();
    // Points and normals take 8 bytes each, three coordinates and a zero. With 4 points and 2
    // normals the three offsets are 44, 76 and 92.
    const uint32_t points_at = SHAPE_HEADER, normals_at = points_at + 8 * (uint32_t)s.points.size();
    const uint32_t polys_at = normals_at + 8 * (uint32_t)s.normals.size();
    // The order and widths of these writes are the header's layout. They must add up to
    // SHAPE_HEADER, with prim landing on byte 24 and poly on 26.
    Put_U16(o, radius);
    Put_U16(o, s.identity);
    Put_U8(o, s.flags);
    Put_U8(o, s.subdivision_level);
    Put_U16(o, s.subdivision_distance);
    Put_U16(o, s.zsort_displace);
    Put_U16(o, (uint32_t)s.points.size());
    Put_U16(o, (uint32_t)s.normals.size());
    Put_U16(o, polys);
    Put_U16(o, tris);
    Put_U16(o, quads);
    Put_U16(o, lit_tris);
    Put_U16(o, lit_quads);
    Put_U16(o, prim);
    Put_U16(o, poly);
    Put_U16(o, (uint32_t)s.groups.size());
    Put_U16(o, 0); // relocated
    Put_U32(o, points_at);
    Put_U32(o, normals_at);
    Put_U32(o, polys_at);
    for (const auto* list : {&s.points, &s.normals})
        for (const Shape_Point& p : *list) {
            Put_I16(o, p.x);
            Put_I16(o, p.y);
            Put_I16(o, p.z);
            Put_I16(o, 0);
        }
    for (const Shape_Group& g : s.groups) {
        // The 4-byte group header carries the record size, so a whole group can be stepped over as
        // 4 + count x size bytes.
        Put_I16(o, (int)g.faces.size());
        Put_U8(o, g.type);
        Put_U8(o, Face_Record_Size(g.type));
        for (const Shape_Face& f : g.faces)
            Put_Bytes(o, face_record(g.type, f));
    }
    // These are the 4 bytes already added to poly; the size field and the list must change
    // together.
    Put_U32(o, 0); // end of the list: record size 0
    return "";
}
