/*
 * Lofts a body through repeated cross-sections, renumbers some of its points, then deals its faces
 * into up to three groups. Faces refer to points by index, so a renumbering has to change both
 * together. The steps depend on their order: spare points are added first so that the highest
 * indices exist, fixed points are placed before faces are copied out, and quads are sorted before
 * some are split into triangles. A face's place in its group picks its texture from the skin, so a
 * change to the sort or the split moves textures to other parts of the body.
 */
#include "tools/mkdata/car_models.h"

#include <algorithm>
#include <cmath>

namespace {

struct P {
    double x, y, z;
};
P sub(P a, P b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P cross(P a, P b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(P a, P b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Cross-sections from the bottom on the car's left over the roof to the bottom on its right.
const double section_high[10][2] = {{150, -130}, {186, -60}, {186, 20},  {150, 60},   {90, 130},
                                    {-90, 130},  {-150, 60}, {-186, 20}, {-186, -60}, {-150, -130}};
// Six points, because the ends of this body are closed by two quads that name ring positions 0 to
// 5. Four stations of it give the low model's 24 points.
const double section_low[6][2] = {{186, -130}, {186, 40},  {100, 110},
                                  {-100, 110}, {-186, 40}, {-186, -130}};

struct Body {
    std::vector<P> points;
    std::vector<std::vector<int>> tris, quads; // outward-facing vertex orders
};

P at(const Body& b, int i) {
    return b.points[(size_t)i];
}

// Orders a face so that (p1 - p0) x (p2 - p0) points along out; a quad's vertex 3 is opposite
// vertex 0.
std::vector<int> facing(const Body& b, std::vector<int> f, P out) {
    P n = cross(sub(at(b, f[1]), at(b, f[0])), sub(at(b, f[2]), at(b, f[0])));
    // Exchanging the two middle vertices reverses the turn while 0 and 3 stay opposite, so this
    // works for triangles and quads alike.
    if (dot(n, out) < 0) std::swap(f[1], f[2]);
    return f;
}

P centre(const Body& b, const std::vector<int>& f) {
    P c = {0, 0, 0};
    for (int i : f) {
        c.x += at(b, i).x / f.size();
        c.y += at(b, i).y / f.size();
        c.z += at(b, i).z / f.size();
    }
    return c;
}

// A body lofted through `stations` cross-sections from the rear (z -450) to the front (450);
// at the two ends on each side the upper points come down to bonnet and boot height.
Body loft(const double (*section)[2], int ring, int stations, bool fan_caps) {
    Body b;
    for (int s = 0; s < stations; s++) {
        // Ten stations lie 100 apart and four lie 300 apart, so stations must be at least 2.
        double z = -450 + 900.0 * s / (stations - 1);
        for (int j = 0; j < ring; j++) {
            double y = section[j][1];
            // With ten stations this lowers those at -450, -350, 350 and 450, while the ones at
            // -250 and 250 keep the full roof height. With four, only the two ends are lowered.
            if (std::fabs(z) > 250 && y > 60) y = 60;
            b.points.push_back({section[j][0], y, z});
        }
    }
    for (int s = 0; s + 1 < stations; s++)
        for (int j = 0; j < ring; j++) {
            // Point j of station s has index s * ring + j. The modulo closes the ring, so the last
            // quad joins the two bottom points and forms the underside.
            int a = s * ring + j, bb = s * ring + (j + 1) % ring;
            std::vector<int> q = {a, bb, a + ring, bb + ring};
            P c = centre(b, q);
            // The section surrounds the z axis, so the direction from that axis to the face's
            // centre points outward. Dropping z keeps the test independent of the station.
            b.quads.push_back(facing(b, q, {c.x, c.y, 0}));
        }
    for (int end = 0; end < 2; end++) {
        const int first = end == 0 ? 0 : (stations - 1) * ring;
        const P out = {0, 0, end == 0 ? -1.0 : 1.0};
        if (fan_caps) {
            const int mid = (int)b.points.size();
            // The centre point is added after all the ring points, so their index formula still
            // holds.
            b.points.push_back({0, 0, end == 0 ? -450.0 : 450.0});
            for (int j = 0; j < ring; j++)
                b.tris.push_back(facing(b, {mid, first + j, first + (j + 1) % ring}, out));
        } else { // a six-sided end in two quads
            // Each quad lists two neighbouring points and then the two across from them, which
            // keeps vertex 3 opposite vertex 0. The offsets fit only a ring of 6.
            b.quads.push_back(facing(b, {first + 0, first + 1, first + 5, first + 4}, out));
            b.quads.push_back(facing(b, {first + 1, first + 2, first + 4, first + 3}, out));
        }
    }
    return b;
}

// Exchanges two points and renames them in every face, so the body's shape is unchanged and only
// the numbering differs. Equal indices change nothing.
void swap_points(Body* b, int i, int j) {
    std::swap(b->points[(size_t)i], b->points[(size_t)j]);
    for (auto* list : {&b->tris, &b->quads})
        for (auto& f : *list)
            for (int& v : f)
                v = v == i ? j : v == j ? i : v;
}

Shape_Face face_of(const Body& b, const std::vector<int>& f, int texture, int clut,
                   std::vector<Shape_Point>* normals) {
    Shape_Face out;
    for (size_t i = 0; i < f.size(); i++)
        out.index[i] = f[i];
    out.texture = texture;
    out.clut = clut;
    out.colour[0].r = 140; // intensity
    P n = cross(sub(at(b, f[1]), at(b, f[0])), sub(at(b, f[2]), at(b, f[0])));
    double len = std::sqrt(dot(n, n));
    // A face without area would divide by zero; this gives it a zero normal instead.
    if (len == 0) len = 1;
    // Every face appends a normal of its own, so neighbouring faces share none and the list grows
    // in the order faces are made.
    out.normal = (int)normals->size();
    normals->push_back({(int)std::lround(4096 * n.x / len), (int)std::lround(4096 * n.y / len),
                        (int)std::lround(4096 * n.z / len)});
    return out;
}

} // namespace

const std::vector<Mk_Car_Point>& Mk_Car_Fixed_Points(Mk_Car_Detail detail) {
    // The boot lid: 3 and 4 on the left, 2 and 5 on the right of the rear deck.
    static const std::vector<Mk_Car_Point> boot = {
        {3, {150, 60, -450}}, {4, {150, 60, -350}}, {2, {-150, 60, -450}}, {5, {-150, 60, -350}}};
    static std::vector<Mk_Car_Point> high, mid;
    static const std::vector<Mk_Car_Point> none;
    // The lists are filled on the first call and kept, so the returned reference stays valid and
    // later calls don't append again.
    if (high.empty()) {
        high = boot;
        high.insert(high.end(), {
                                    {14, {186, -60, 450}},  // front
                                    {16, {-186, -60, 450}}, // front
                                    {1, {0, -130, -450}},   // rear
                                    {39, {-186, 20, 50}},   // right flank
                                    {40, {-186, -60, -50}}, // right flank
                                    {38, {186, 20, 50}},    // left flank
                                    {41, {186, -60, -50}},  // left flank
                                    {106, {90, 130, 50}},   // roof
                                });
        mid = boot;
        mid.insert(mid.end(), {
                                  // Boot-lid edges that drop when the lid comes off.
                                  {44, {186, 20, -450}},
                                  {49, {186, 20, -350}},
                                  {50, {-186, 20, -450}},
                                  {51, {-186, 20, -350}},
                                  // Wheel arches: front-left, rear-left, front-right, rear-right.
                                  {99, {150, -130, 250}},
                                  {94, {186, -60, 250}},
                                  {97, {186, -60, 350}},
                                  {88, {150, -130, 350}},
                                  {71, {150, -130, -250}},
                                  {90, {186, -60, -250}},
                                  {69, {186, -60, -350}},
                                  {93, {150, -130, -350}},
                                  {96, {-150, -130, 250}},
                                  {89, {-186, -60, 250}},
                                  {98, {-186, -60, 350}},
                                  {95, {-150, -130, 350}},
                                  {68, {-150, -130, -250}},
                                  {92, {-186, -60, -250}},
                                  {79, {-186, -60, -350}},
                                  {70, {-150, -130, -350}},
                                  {91, {-150, -130, -150}},
                              });
    }
    // The low model has no fixed points, so its loft numbering stays as it is.
    return detail == MK_CAR_HIGH ? high : detail == MK_CAR_MID ? mid : none;
}

Shape_Desc Mk_Car_Model(Mk_Car_Detail detail, int texture, int clut) {
    Mk_Car_Skin skin;
    skin.tris.assign((size_t)MK_CAR_TRIANGLES[detail], texture);
    skin.quads.assign((size_t)MK_CAR_QUADS[detail], texture);
    skin.rest = texture;
    skin.clut = clut;
    return Mk_Car_Model(detail, skin);
}

Shape_Desc Mk_Car_Model(Mk_Car_Detail detail, const Mk_Car_Skin& skin) {
    const int clut = skin.clut;
    auto texture_of = [](const std::vector<int>& list, size_t i, int rest) {
        return i < list.size() ? list[i] : rest;
    };
    // Ten stations of ten points and two cap centres make 102 points, exactly the mid model's
    // count. The high model needs five more, which the loop below adds.
    Body b =
        detail == MK_CAR_LOW ? loft(section_low, 6, 4, false) : loft(section_high, 10, 10, true);
    // The high model's last points run along the underside; nothing draws them.
    while ((int)b.points.size() < MK_CAR_POINTS[detail])
        b.points.push_back({0, -130, -200.0 + 100 * (b.points.size() % 5)});

    std::vector<bool> fixed(b.points.size(), false);
    for (const Mk_Car_Point& f : Mk_Car_Fixed_Points(detail)) {
        int best = -1;
        double best_d = 0;
        for (size_t i = 0; i < b.points.size(); i++) {
            // A point that already has its final index is passed over, so a later entry can't move
            // it away. Entries are served in list order.
            if (fixed[i]) continue;
            P d = sub(b.points[i], {(double)f.near.x, (double)f.near.y, (double)f.near.z});
            // The nearest point need not match exactly. Entry 1 asks for (0, -130, -450) and gets
            // the rear cap's centre at (0, 0, -450), 130 away, since the bottom corners are 150
            // away.
            if (best < 0 || dot(d, d) < best_d) {
                best = (int)i;
                best_d = dot(d, d);
            }
        }
        // The point that held the wanted index takes the vacated one. In the high model the roof
        // point 54 goes to 106, and the spare point there moves to 54.
        swap_points(&b, f.index, best);
        fixed[(size_t)f.index] = true;
    }

    // Triangles: the end caps and then quads split in two, front and rear first.
    const int want_tris = MK_CAR_TRIANGLES[detail], want_quads = MK_CAR_QUADS[detail];
    std::vector<std::vector<int>> quads = b.quads, tris = b.tris;
    // Faces nearest the two ends come first. The sort is stable, so at equal distance the rear
    // ones, lofted earlier, precede the front ones.
    std::stable_sort(quads.begin(), quads.end(), [&](const auto& p, const auto& q) {
        return std::fabs(centre(b, p).z) > std::fabs(centre(b, q).z);
    });
    size_t next = 0;
    // The caps already give 20 triangles, so the mid model splits 4 quads to reach 28 and the high
    // model 27 to reach 74. The low model wants none.
    while ((int)tris.size() < want_tris && next < quads.size()) {
        const auto& q = quads[next++];
        tris.push_back({q[0], q[1], q[2]});
        // Starting from the opposite corner and running back along the shared diagonal makes this
        // half face the same way as the first.
        tris.push_back({q[3], q[2], q[1]});
    }

    Shape_Desc s;
    // The coordinates are whole numbers, so the casts lose nothing, and keeping the order keeps
    // the face indices valid.
    for (const P& p : b.points)
        s.points.push_back({(int)p.x, (int)p.y, (int)p.z});
    Shape_Group pict_tris, pict_quads, rest;
    pict_tris.type = FAMILY_3PT_PICT * 4 + MK_FACE_LIT;
    pict_quads.type = FAMILY_4PT_PICT * 4 + MK_FACE_LIT;
    rest.type = FAMILY_4PT_TEXT * 4 + MK_FACE_LIT;
    for (int i = 0; i < want_tris && i < (int)tris.size(); i++)
        pict_tris.faces.push_back(face_of(
            b, tris[(size_t)i], texture_of(skin.tris, (size_t)i, skin.rest), clut, &s.normals));
    // Carries on after the split quads, so no quad is drawn twice. In the high model 63 remain: 25
    // fill the pict group and 38 go to the rest.
    for (; next < quads.size(); next++) {
        const bool pict = (int)pict_quads.faces.size() < want_quads;
        Shape_Group& g = pict ? pict_quads : rest;
        // The group's size before the push is the new face's index, which is also its place in the
        // skin's list.
        const int texture =
            pict ? texture_of(skin.quads, pict_quads.faces.size(), skin.rest) : skin.rest;
        g.faces.push_back(face_of(b, quads[next], texture, clut, &s.normals));
    }
    // Empty groups are left out, so the low model, with no triangles, starts with its pict quads.
    for (Shape_Group* g : {&pict_tris, &pict_quads, &rest})
        if (!g->faces.empty()) s.groups.push_back(*g);
    return s;
}
