#include "tools/mkdata/car_models.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace {

// Searches on after a match so that a second group of the same type is reported; the last one
// found is returned. The result points into s and is null when no group has the type.
const Shape_Group* group_of(const Shape_Desc& s, int type) {
    const Shape_Group* found = nullptr;
    for (const Shape_Group& g : s.groups)
        if (g.type == type) {
            EXPECT_EQ(found, nullptr) << "two groups of type " << type;
            found = &g;
        }
    return found;
}

// The groups the engine's paint and panel lists address, with exactly their faces; the other
// groups are lit textured faces, which nothing repaints; every point inside the collision box.
TEST(Mkdata, CarModelsHaveThePointsAndPaintGroupsTheEngineTablesAddress) {
    for (Mk_Car_Detail d : {MK_CAR_LOW, MK_CAR_MID, MK_CAR_HIGH}) {
        SCOPED_TRACE(testing::Message() << "detail " << d);
        EXPECT_EQ(Mk_Car_Design_Error(d), "");
        const Shape_Desc s = Mk_Car_Model(d, 0, 0);
        Bytes out;
        EXPECT_EQ(Shape_Build(s, 1, 1, &out), "");
        EXPECT_EQ((int)s.points.size(), MK_CAR_POINTS[d]);
        const Shape_Group* tris = group_of(s, FAMILY_3PT_PICT * 4 + MK_FACE_LIT);
        const Shape_Group* quads = group_of(s, FAMILY_4PT_PICT * 4 + MK_FACE_LIT);
        if (MK_CAR_TRIANGLES[d] == 0) {
            EXPECT_EQ(tris, nullptr);
        } else {
            ASSERT_NE(tris, nullptr);
            EXPECT_EQ((int)tris->faces.size(), MK_CAR_TRIANGLES[d]);
        }
        ASSERT_NE(quads, nullptr);
        EXPECT_EQ((int)quads->faces.size(), MK_CAR_QUADS[d]);
        for (const Shape_Group& g : s.groups)
            EXPECT_TRUE(g.type == 25 || g.type == 29 || g.type == 9 || g.type == 13) << g.type;
        for (const Shape_Point& p : s.points) {
            EXPECT_LE(std::abs(p.x), 186);
            EXPECT_LE(std::abs(p.y), 130);
            EXPECT_LE(std::abs(p.z), 450);
        }
    }
}

struct V {
    double x, y, z;
};
V sub(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V unit(V a) {
    const double l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

// The model's faces as triangles, each with the index of its face in group order.
struct Tri {
    V a, b, c;
    int face;
};
std::vector<Tri> triangles(const Shape_Desc& s) {
    std::vector<Tri> out;
    auto at = [&](int i) {
        const Shape_Point& p = s.points[(size_t)i];
        return V{(double)p.x, (double)p.y, (double)p.z};
    };
    int face = 0;
    for (const Shape_Group& g : s.groups)
        for (const Shape_Face& f : g.faces) {
            out.push_back({at(f.index[0]), at(f.index[1]), at(f.index[2]), face});
            if (Face_Is_Quad(g.type))
                out.push_back({at(f.index[3]), at(f.index[2]), at(f.index[1]), face});
            face++;
        }
    return out;
}
bool facing(const Tri& t, V dir) {
    return dot(cross(sub(t.b, t.a), sub(t.c, t.a)), dir) < 0;
}
// The first triangle a ray meets; of two on the same place (a face shown from both sides) the
// one turned to the ray. Null when it meets none.
const Tri* first_met(const std::vector<Tri>& tris, V o, V dir) {
    double best = 1e18;
    const Tri* first = nullptr;
    for (const Tri& t : tris) {
        const V e1 = sub(t.b, t.a), e2 = sub(t.c, t.a), p = cross(dir, e2);
        const double det = dot(e1, p);
        if (std::fabs(det) < 1e-6) continue;
        const V q = sub(o, t.a);
        const double bu = dot(q, p) / det;
        const V r = cross(q, e1);
        const double bv = dot(dir, r) / det, dist = dot(e2, r) / det;
        if (bu < 0 || bv < 0 || bu + bv > 1 || dist <= 0) continue;
        if (dist > best + 1e-6 || (dist > best - 1e-6 && !facing(t, dir))) continue;
        best = dist;
        first = &t;
    }
    return first;
}

// Seen from outside, from the sides, ends, above, below (a car rolls over) and four ways
// slanting down, the first face each ray meets turns its front to it: no face is wound
// inwards, and there is no hole through which the inside of a face shows.
TEST(Mkdata, EveryCarFaceThatCanBeSeenFacesOutwards) {
    const V dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1},   {0, 0, -1},  {0, -1, 0},
                      {0, 1, 0}, {1, -1, 1}, {-1, -1, 1}, {1, -1, -1}, {-1, -1, -1}};
    for (Mk_Car_Detail d : {MK_CAR_LOW, MK_CAR_MID, MK_CAR_HIGH}) {
        const std::vector<Tri> tris = triangles(Mk_Car_Model(d, 0, 0));
        for (V dir : dirs) {
            dir = unit(dir);
            // Two directions across the ray.
            const V u =
                unit(std::fabs(dir.y) < 0.9 ? cross(dir, V{0, 1, 0}) : cross(dir, V{1, 0, 0}));
            const V w = cross(dir, u);
            int hits = 0, wrong = 0;
            for (int i = -60; i <= 60; i++)
                for (int j = -60; j <= 60; j++) {
                    const V o = {-2000 * dir.x + 8.3 * (i * u.x + j * w.x),
                                 -2000 * dir.y + 8.3 * (i * u.y + j * w.y),
                                 -2000 * dir.z + 8.3 * (i * u.z + j * w.z)};
                    const Tri* first = first_met(tris, o, dir);
                    if (!first) continue;
                    hits++;
                    wrong += !facing(*first, dir);
                }
            EXPECT_GT(hits, 100) << "detail " << d;
            EXPECT_EQ(wrong, 0) << "detail " << d << " seen along " << dir.x << " " << dir.y << " "
                                << dir.z;
        }
    }
}

// A car's shape: seen from the side, each wheel's place shows through an arch (the high and
// mid models' hub faces and wheels are drawn there) or is a tyre (the low model's); ahead of
// the windscreen and behind the rear window the eye meets glass; the cabin is narrower than the
// body below it.
TEST(Mkdata, CarModelsShowTheirWheelsInArchesAndAGlazedCabin) {
    const double wheel_z[2] = {291, -232};
    for (Mk_Car_Detail d : {MK_CAR_LOW, MK_CAR_MID, MK_CAR_HIGH}) {
        SCOPED_TRACE(testing::Message() << "detail " << d);
        const Shape_Desc s = Mk_Car_Model(d, 0, 0);
        const std::vector<Tri> tris = triangles(s);
        const std::vector<Mk_Car_Role> roles = Mk_Car_Face_Roles(d);
        ASSERT_EQ(roles.size(), (size_t)tris.back().face + 1);
        auto role_met = [&](V o, V dir) {
            const Tri* t = first_met(tris, o, unit(dir));
            return t ? roles[(size_t)t->face] : MK_CAR_ROLES;
        };
        for (int side : {1, -1})
            for (double z : wheel_z) {
                const Mk_Car_Role r = role_met({600.0 * side, -60, z}, {-1.0 * side, 0, 0});
                if (d == MK_CAR_LOW)
                    EXPECT_EQ(r, MK_ROLE_TYRE) << side << " " << z;
                else
                    EXPECT_TRUE(r == MK_ROLE_WELL || r == MK_ROLE_TYRE) << side << " " << z;
            }
        // Toward the middles of the windscreen and of the rear window.
        EXPECT_EQ(role_met({0, 300, 1000}, {0, -205, -880}), MK_ROLE_GLASS);
        EXPECT_EQ(role_met({0, 300, -1000}, {0, -205, 768}), MK_ROLE_GLASS);
        double cabin = 0, body = 0;
        for (const Shape_Point& p : s.points) {
            if (p.y > 110) cabin = std::max(cabin, std::fabs((double)p.x));
            if (p.y < 60 && p.y > -100) body = std::max(body, std::fabs((double)p.x));
        }
        EXPECT_LT(cabin, body * 0.8);
    }
}

Shape_Point point(const Shape_Desc& s, int i) {
    return s.points[(size_t)i];
}

// The points of the engine's fixed tables: the dent lists' given rows on the front (pushed
// back), the rear, the flanks and the roof; the boot lid's corners (3 and 4 on the left); the
// mid model's wheel-arch points, the bottoms of its tyres, which the suspension raises and
// lowers by the wheel.
TEST(Mkdata, TheCarPointsThatTheEngineMovesLieWhereItMovesThem) {
    const Shape_Desc high = Mk_Car_Model(MK_CAR_HIGH, 0, 0), mid = Mk_Car_Model(MK_CAR_MID, 0, 0);
    for (int i : {14, 16}) { // area 0: the front on the car's left
        EXPECT_EQ(point(high, i).z, 450) << i;
        EXPECT_GT(point(high, i).x, 0) << i;
    }
    EXPECT_EQ(point(high, 1).z, -450); // area 5: the rear on the car's right
    EXPECT_LT(point(high, 1).x, 0);
    for (int i : {39, 40}) // area 4: the right flank, pushed to the left
        EXPECT_LE(point(high, i).x, -180) << i;
    for (int i : {38, 41})
        EXPECT_GE(point(high, i).x, 180) << i;
    int top = -1000;
    for (const Shape_Point& p : high.points)
        top = std::max(top, p.y);
    EXPECT_EQ(point(high, 106).y, top); // the top of the roof
    EXPECT_EQ(point(high, 106).x, 0);
    const struct {
        const Shape_Desc* model;
        int left[2], right[2];
    } lids[] = {{&high, {3, 4}, {2, 5}}, {&mid, {44, 49}, {50, 51}}};
    for (const auto& l : lids)
        for (int side = 0; side < 2; side++)
            for (int i : side ? l.right : l.left) {
                SCOPED_TRACE(testing::Message() << "lid point " << i);
                const Shape_Point p = point(*l.model, i);
                EXPECT_LE(p.z, -290);
                EXPECT_GE(p.y, 50); // on the deck, above where the lid sinks (y 26, 27)
                EXPECT_EQ(p.x > 0, side == 0);
            }
    const struct {
        int points[5], side, z;
    } arches[] = {{{99, 94, 97, 88, -1}, 1, 291},
                  {{71, 90, 69, 93, -1}, 1, -232},
                  {{96, 89, 98, 95, -1}, -1, 291},
                  {{68, 92, 70, 91, -1}, -1, -232}};
    std::set<int> seen;
    for (const auto& a : arches)
        for (int i : a.points) {
            if (i < 0) continue;
            SCOPED_TRACE(testing::Message() << "arch point " << i);
            EXPECT_TRUE(seen.insert(i).second);
            const Shape_Point p = point(mid, i);
            EXPECT_GT(p.x * a.side, 100);
            EXPECT_LE(std::abs(p.z - a.z), 60);
            EXPECT_EQ(p.y, -128); // the suspension's rest height
        }
    // Point 79 drops with the rear-right wheel's loss alone: it stays at the sill.
    EXPECT_LT(point(mid, 79).x, 0);
    EXPECT_LE(std::abs(point(mid, 79).z + 232), 150);
    EXPECT_EQ(point(mid, 79).y, -97);
    // The suspension moves the tyres alone: every face on an arch point lies between the sill
    // and the arch points, four faces a tyre.
    int tyre_faces = 0;
    for (const Shape_Group& g : mid.groups)
        for (const Shape_Face& f : g.faces) {
            const int n = Face_Is_Quad(g.type) ? 4 : 3;
            bool on_arch = false;
            for (int k = 0; k < n; k++)
                on_arch |= seen.count(f.index[k]) > 0;
            if (!on_arch) continue;
            tyre_faces++;
            for (int k = 0; k < n; k++) {
                EXPECT_GE(point(mid, f.index[k]).y, -128);
                EXPECT_LE(point(mid, f.index[k]).y, -97);
            }
        }
    EXPECT_EQ(tyre_faces, 16);
}

} // namespace
