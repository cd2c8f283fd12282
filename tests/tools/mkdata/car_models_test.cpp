/*
 * Builds the generated car model at three levels of detail and checks the geometry that is
 * addressed by fixed numbers. The first test counts points and faces, bounds the coordinates and
 * checks which way the faces turn. The second ties single point indices of the high and mid models
 * to places on the body, with +z at the front, +x on the left and +y up. Renumbering the points
 * can therefore fail here even when the car's outline is unchanged.
 */
#include "tools/mkdata/car_models.h"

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

TEST(Mkdata, CarModelsHaveThePointsAndPaintGroupsTheEngineTablesAddress) {
    for (Mk_Car_Detail d : {MK_CAR_LOW, MK_CAR_MID, MK_CAR_HIGH}) {
        const Shape_Desc s = Mk_Car_Model(d, 0, 0);
        Bytes out;
        EXPECT_EQ(Shape_Build(s, 1, 1, &out), "") << d;
        EXPECT_EQ((int)s.points.size(), MK_CAR_POINTS[d]) << d;
        const Shape_Group* tris = group_of(s, FAMILY_3PT_PICT * 4 + MK_FACE_LIT);
        const Shape_Group* quads = group_of(s, FAMILY_4PT_PICT * 4 + MK_FACE_LIT);
        // A detail level without triangles must leave the group out altogether; an empty group
        // fails too.
        if (MK_CAR_TRIANGLES[d] == 0) {
            EXPECT_EQ(tris, nullptr);
        } else {
            ASSERT_NE(tris, nullptr);
            EXPECT_EQ((int)tris->faces.size(), MK_CAR_TRIANGLES[d]) << d;
        }
        ASSERT_NE(quads, nullptr);
        EXPECT_EQ((int)quads->faces.size(), MK_CAR_QUADS[d]) << d;
        for (const Shape_Point& p : s.points) {
            // The high model reaches these limits exactly at the dent points checked in the next
            // test.
            EXPECT_LE(std::abs(p.x), 186);
            EXPECT_LE(std::abs(p.y), 130);
            EXPECT_LE(std::abs(p.z), 450);
        }
        // Every face turns its front outwards.
        for (const Shape_Group& g : s.groups)
            for (const Shape_Face& f : g.faces) {
                const Shape_Point &a = s.points[f.index[0]], &b = s.points[f.index[1]],
                                  &c = s.points[f.index[2]];
                const long ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
                const long vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
                // The cross product of two edges is the face normal, and its dot product with the
                // corner sum is positive when it points away from the origin. For (186,0,0),
                // (186,10,0), (186,0,10) the normal is (100,0,0), the sum has x = 558 and the
                // result is 55800. A quad is judged by its first three corners, and a face without
                // area fails.
                const long nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
                EXPECT_GT(nx * (a.x + b.x + c.x) + ny * (a.y + b.y + c.y) + nz * (a.z + b.z + c.z),
                          0)
                    << d << " type " << g.type;
            }
    }
}

TEST(Mkdata, TheCarPointsThatTheEngineMovesLieWhereItMovesThem) {
    const Shape_Desc high = Mk_Car_Model(MK_CAR_HIGH, 0, 0), mid = Mk_Car_Model(MK_CAR_MID, 0, 0);
    auto p = [](const Shape_Desc& s, int i) { return s.points[(size_t)i]; };
    for (int i : {14, 16})
        EXPECT_EQ(p(high, i).z, 450) << i; // the front, dented backwards
    EXPECT_EQ(p(high, 1).z, -450);         // the rear, dented forwards
    for (int i : {39, 40})
        EXPECT_EQ(p(high, i).x, -186) << i; // the right flank, dented to the left
    for (int i : {38, 41})
        EXPECT_EQ(p(high, i).x, 186) << i;
    EXPECT_EQ(p(high, 106).y, 130); // the roof, dented down
    for (const Shape_Desc* s : {&high, &mid})
        for (int i = 2; i <= 5; i++) { // the boot lid: 3 and 4 on the left
            EXPECT_LE(p(*s, i).z, -350) << i;
            EXPECT_EQ(p(*s, i).y, 60) << i;
            EXPECT_EQ(p(*s, i).x > 0, i == 3 || i == 4) << i;
        }
    for (int i : {44, 49, 50, 51}) {
        EXPECT_LE(p(mid, i).z, -350) << i;
        EXPECT_EQ(p(mid, i).x > 0, i == 44 || i == 49) << i;
    }
    // Each arch lists its points, the sign of x on its side and the z of its middle; -1 fills the
    // place of a fifth point where there are four.
    const struct {
        int points[5], side, z;
    } arches[] = {{{99, 94, 97, 88, -1}, 1, 291},
                  {{71, 90, 69, 93, -1}, 1, -291},
                  {{96, 89, 98, 95, -1}, -1, 291},
                  {{68, 92, 79, 70, 91}, -1, -291}};
    std::set<int> seen;
    for (const auto& a : arches)
        for (int i : a.points) {
            if (i < 0) continue;
            // No point may belong to two arches, or moving one arch would pull at another.
            EXPECT_TRUE(seen.insert(i).second);
            EXPECT_EQ(p(mid, i).x * a.side > 0, true) << i;
            EXPECT_LE(std::abs(p(mid, i).z - a.z), 150) << i;
            EXPECT_LT(p(mid, i).y, -50) << i; // along the sill, where the arch drops
        }
}

} // namespace
