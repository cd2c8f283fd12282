/*
 * Describes small test shapes, with texture definitions to match, and turns a description into
 * bytes through the shape builder. Most shapes are made in two steps: one helper appends a face's
 * points to the shape and returns the face that indexes them, then another files finished faces
 * under a face type. Texture numbers in the faces are positions in the definition list built here,
 * so reordering that list changes what the shapes show.
 */
#include "tools/mkdata/shape_fixtures.h"

#include <cstdio>
#include <cstdlib>

std::vector<Texture_Def_Desc> Fixture_Texture_Defs() {
    // The first three cover the same rectangle, so a difference between them on screen comes from
    // blending or keying and not from the texels.
    std::vector<Texture_Def_Desc> defs = {
        Texture_Def_Rect(1, 0, 0, 64, 64),
        Texture_Def_Rect(1, 0, 0, 64, 64),
        Texture_Def_Rect(1, 0, 0, 64, 64),
        Texture_Def_Rect(2, 16, 16, 32, 32),
    };
    defs[2].blend = 1;
    // Filled corner by corner because the far corners are to be 64 exactly; a rectangle's
    // definition ends on its last texel, as 16 + 32 ends at 47.
    Texture_Def_Desc tri;
    tri.page = 1;
    const int u[4] = {0, 64, 0, 64}, v[4] = {0, 0, 64, 64};
    for (int i = 0; i < 4; i++) {
        tri.u[i] = u[i];
        tri.v[i] = v[i];
    }
    defs.push_back(tri);
    return defs;
}

Bytes Fixture_Texture_Table() {
    Bytes table = Texture_Defs_File(Fixture_Texture_Defs());
    // The offset skips the 4-byte table header and one 12-byte definition, landing at byte 16 on
    // the page word of definition 1. It must follow any change of record size.
    Patch_U16(table, 4 + 12 * 1, 0x8301); // keyed, texel nibble 3, page 1
    return table;
}

namespace {

// Appends the points of a face spanning (x - w, y - w) .. (x + w, y + w) at depth z, in the
// order top-left, bottom-left, top-right, bottom-right, and returns the face.
Shape_Face square(Shape_Desc& s, int type, int x, int y, int z, int w) {
    Shape_Face f;
    const int px[4] = {x - w, x - w, x + w, x + w}, py[4] = {y - w, y + w, y - w, y + w};
    // A triangle drops the bottom-right point, and its index[3] stays 0. Indices start at the
    // current point count, so one shape can hold many squares.
    int n = Face_Is_Quad(type) ? 4 : 3;
    for (int k = 0; k < n; k++) {
        f.index[k] = (int)s.points.size();
        s.points.push_back({px[k], py[k], z});
    }
    return f;
}

// The faces are copied into the group, so their fields must be set before this call.
void add_group(Shape_Desc& s, int type, const std::vector<Shape_Face>& faces) {
    s.groups.push_back({type, faces});
}

} // namespace

Shape_Desc Fixture_Every_Face_Type() {
    Shape_Desc s;
    s.normals = {{0, 0, -4096}, {0, 0, 4096}};
    for (int type = 0; type < MK_FACE_TYPES; type++) {
        // Type 14, for example, is family 3, variant 2, centred on (-220, 100). Squares 90 wide at
        // steps of 110 leave a gap of 20 between columns.
        int family = type / 4, variant = type % 4;
        Shape_Face f = square(s, type, -550 + 110 * family, -300 + 200 * variant, 1000, 45);
        // Among the textured families below the sprites, triangles are even and take definition 0,
        // quads are odd and take the keyed definition 1.
        f.texture = family & 1 ? 1 : 0;
        if (family >= FAMILY_SPRITE) f.texture = variant & 1 ? 2 : 3;
        f.clut = 1 + (variant & 1);
        f.colour[0] = {(uint8_t)(96 + 40 * variant), 10, 20};
        for (int k = 1; k < 4; k++)
            f.colour[k] = {(uint8_t)(60 * k), 0, 0};
        // Variant 1 of the sprite families also uses the blending definition 2 but keeps the
        // opaque code, so the two settings appear apart as well as together.
        f.blended = family >= FAMILY_SPRITE && variant == 3;
        add_group(s, type, {f});
    }
    return s;
}

Shape_Desc Fixture_Flat() {
    Shape_Desc s;
    // Type 17 is lit, yet no normals are supplied: the builder asks for a face normal only on lit
    // textured and pict types.
    const int types[4] = {0, 4, 17, 20};
    for (int i = 0; i < 4; i++) {
        Shape_Face f = square(s, types[i], -150 + 100 * i, 0, 1000, 40);
        f.colour[0] = {200, 10, 20};
        add_group(s, types[i], {f});
    }
    return s;
}

Shape_Desc Fixture_Face(int type, int x, int y, int z, int w) {
    Shape_Desc s;
    s.normals = {{0, 0, -4096}, {0, 0, 4096}};
    add_group(s, type, {square(s, type, x, y, z, w)});
    return s;
}

Shape_Desc Fixture_Sprites() {
    Shape_Desc s;
    // Even types only, so none is lit. An odd i gives 34, 38 and 42, which makes the blended faces
    // exactly the depth-cued ones.
    const int types[6] = {32, 34, 36, 38, 40, 42};
    for (int i = 0; i < 6; i++) {
        Shape_Face f = square(s, types[i], -250 + 100 * i, -100, 1000, 10);
        f.texture = 3;
        f.clut = 1;
        f.blended = i & 1;
        add_group(s, types[i], {f});
    }
    Shape_Face second = square(s, 32, 0, 100, 1000, 10);
    second.texture = 3;
    add_group(s, 32, {second});
    Shape_Face small = square(s, 32, -100, 200, 1000, 10), big = square(s, 32, 100, 200, 1000, 30);
    small.texture = big.texture = 3;
    add_group(s, 32, {small, big});
    return s;
}

Shape_Desc Fixture_Sprite_Row(int n, int z) {
    Shape_Desc s;
    std::vector<Shape_Face> faces;
    for (int i = 0; i < n; i++) {
        // For n = 4 the centres are -60, -30, 0 and 30. The builder accepts 1 to 16 faces in a
        // sprite group, so other values of n abort in Fixture_Bytes.
        Shape_Face f = square(s, 32, 30 * i - 15 * n, 0, z, 10);
        f.texture = 3;
        faces.push_back(f);
    }
    add_group(s, 32, faces);
    return s;
}

Shape_Desc Fixture_Sub_Triangle() {
    Shape_Desc s;
    s.subdivision_level = 1;
    s.points = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
    Shape_Face f;
    f.index[0] = 0;
    f.index[1] = 1;
    f.index[2] = 2;
    f.texture = 4;
    f.clut = 2;
    add_group(s, 8, {f});
    return s;
}

Shape_Desc Fixture_Sub_Quad() {
    Shape_Desc s;
    s.subdivision_level = 2;
    // These points must go in before square() is called: the first quad uses indices 0 to 3
    // directly, and the big one then gets 4 to 7.
    s.points = {{-1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    Shape_Face centre;
    for (int k = 0; k < 4; k++)
        centre.index[k] = k;
    Shape_Face big = square(s, 12, 0, 0, 300, 200);
    big.clut = 2;
    add_group(s, 12, {centre, big});
    return s;
}

Shape_Desc Fixture_Textured_Grid(int cols, int rows, int z) {
    Shape_Desc s;
    s.normals = {{0, 0, -4096}};
    // Points are stored row by row, cols + 1 to a row. The builder's limit of 1024 points makes 31
    // x 31 cells the largest square grid.
    for (int r = 0; r <= rows; r++)
        for (int c = 0; c <= cols; c++)
            s.points.push_back({-cols * 10 + 20 * c, -rows * 10 + 20 * r, z});
    std::vector<Shape_Face> faces;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            // Corners top-left, bottom-left, top-right, bottom-right of the cell, two triangles.
            const int tl = r * (cols + 1) + c, bl = tl + cols + 1;
            // With cols = 2, the cell at r = 1, c = 0 has tl = 3 and bl = 6, giving triangles (3,
            // 6, 4) and (4, 6, 7), both wound the same way.
            const int tri[2][3] = {{tl, bl, tl + 1}, {tl + 1, bl, bl + 1}};
            for (const auto& t : tri) {
                Shape_Face f;
                for (int k = 0; k < 3; k++)
                    f.index[k] = t[k];
                f.clut = 1 + (r + c) % 2;
                f.colour[0] = {200, 0, 0};
                faces.push_back(f);
            }
        }
    s.groups.push_back({9, faces});
    return s;
}

Bytes Fixture_Bytes(const Shape_Desc& shape) {
    Bytes out;
    // Three CLUT ids allow 0 to 2; faces that leave the field alone use 0.
    std::string error = Shape_Build(shape, (int)Fixture_Texture_Defs().size(), 3, &out);
    if (!error.empty()) {
        std::fprintf(stderr, "fixture shape: %s\n", error.c_str());
        std::abort();
    }
    return out;
}
