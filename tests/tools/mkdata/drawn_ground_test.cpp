// The circuits as they are drawn: every cell a car can be on (main strips, grid lanes, the pit
// lane and their tapers) has a scenery face on it showing its surface (tarmac as road, loose
// ground as verge), and no other face lies on it or stands on it below a car's height.
#include "engine/compress/compress.h"
#include "engine/graphics/object.h"
#include "engine/graphics/sprite.h"
#include "game/follow/follow.h"
#include "game/initcode/init.h"
#include "tests/game/follow/track_fixture.h"
#include "tools/mkdata/level_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Faces up to this high over a cell stand in a car's way; a tunnel's roof is higher.
constexpr double CLEAR = 600;
// A face within this of the cell's surface lies on it.
constexpr double ON = 40;
constexpr double BUCKET = 2000;
// A face of another cell that meets a sample only at its edge does not lie on the cell.
constexpr double EDGE = 2;

struct V3 {
    double x, y, z;
};

// One scenery face in world space, as triangles, with the picture it shows.
struct Face {
    std::vector<V3> corners; // 3 or 4, in record order
    std::string picture;
};

struct Ground_Faces {
    std::vector<Face> faces;
    std::map<std::pair<int, int>, std::vector<int>> buckets; // xz buckets of face bounds
};

double cross(double ax, double az, double bx, double bz) {
    return ax * bz - az * bx;
}

// Height of triangle abc at (x, z) if the point lies inside its xz shadow.
bool height_in(const V3& a, const V3& b, const V3& c, double x, double z, double* y) {
    const double d = cross(b.x - a.x, b.z - a.z, c.x - a.x, c.z - a.z);
    if (std::fabs(d) < 1e-6) return false;
    const double u = cross(x - a.x, z - a.z, c.x - a.x, c.z - a.z) / d;
    const double v = cross(b.x - a.x, b.z - a.z, x - a.x, z - a.z) / d;
    if (u < -1e-9 || v < -1e-9 || u + v > 1 + 1e-9) return false;
    *y = a.y + u * (b.y - a.y) + v * (c.y - a.y);
    return true;
}

// How far (x, z) lies inside the face's outline (negative outside).
double inside_by(const Face& f, double x, double z) {
    // The outline: corners 0, 2, 3, 1 for a quad (its records hold them in Z order).
    std::vector<V3> ring = f.corners;
    if (ring.size() == 4) ring = {f.corners[0], f.corners[2], f.corners[3], f.corners[1]};
    double area = 0;
    for (size_t i = 0; i < ring.size(); i++) {
        const V3 &a = ring[i], &b = ring[(i + 1) % ring.size()];
        area += cross(a.x, a.z, b.x, b.z);
    }
    double least = 1e18;
    for (size_t i = 0; i < ring.size(); i++) {
        const V3 &a = ring[i], &b = ring[(i + 1) % ring.size()];
        const double len = std::hypot(b.x - a.x, b.z - a.z);
        if (len < 1e-9) continue;
        const double d = cross(b.x - a.x, b.z - a.z, x - a.x, z - a.z) / len;
        least = std::min(least, area > 0 ? d : -d);
    }
    return least;
}

// The quad's two triangles as the rasteriser splits it (0, 1, 2 and 1, 3, 2).
std::vector<std::array<int, 3>> triangles(const Face& f) {
    if (f.corners.size() == 3) return {{0, 1, 2}};
    return {{0, 1, 2}, {1, 3, 2}};
}

// The names of the scenery pictures, by the corner (u, page row) their definitions start at.
std::map<std::pair<int, int>, std::string> picture_names() {
    std::map<std::pair<int, int>, std::string> names;
    for (const char* n : {"ASPHALT", "LINE", "VERGE", "VERGEB", "GRASS", "KERB"}) {
        const Sprite_Info* s = Search_For_Sprite(n);
        if (s) names[{s->tx, s->ty}] = n;
    }
    return names;
}

Ground_Faces read_faces() {
    Ground_Faces g;
    const auto names = picture_names();
    const u8* defs = Level_Slot(MK_SLOT_TEXTURE_DEFS) + 4;
    auto picture = [&](int texture) {
        const u8* d = defs + 12 * texture;
        i16 page;
        std::memcpy(&page, d, 2);
        auto it = names.find({d[4], (page & 31) * 256 + d[5]});
        return it == names.end() ? std::string("other") : it->second;
    };
    static u8 block[16384];
    for (i32 b = 0;; b++) {
        u32 first, offset;
        std::memcpy(&first, Level_Slot(0), 4);
        if ((u32)(4 * b) >= first) break;
        std::memcpy(&offset, Level_Slot(0) + 4 * b, 4);
        DecompressState s;
        Decompress_Start(&s, Level_Slot(0) + offset, Level_Slot_Room(0) - (i32)offset, block,
                         sizeof block, sizeof block, "scenery");
        Decompress(&s);
        u32 count;
        std::memcpy(&count, block, 4);
        for (u32 i = 0; i < count; i++) {
            u32 at;
            i32 c[3];
            std::memcpy(&at, block + 4 + 16 * i, 4);
            std::memcpy(c, block + 8 + 16 * i, 12);
            Shape* sh = (Shape*)(block + at);
            double base[3];
            for (int k = 0; k < 3; k++)
                base[k] =
                    sh->shape_flags & 0x80 ? c[k] : (double)(i32)(((u32)c[k] & ~0x7FFFu) + 0x4000u);
            const SVector* pts = Shape_Points(sh);
            const u8* list = Shape_Poly_List(sh);
            for (;;) {
                Face_Group grp;
                std::memcpy(&grp, list, 4);
                if (grp.size == 0) break;
                list += 4;
                const bool text = grp.type >= 8 && grp.type < 16;
                const int n = grp.type % 8 < 4 ? 3 : 4;
                for (i16 f = 0; f < grp.count; f++, list += grp.size) {
                    if (!text) continue;
                    Face face;
                    for (int k = 0; k < n; k++) {
                        i16 idx;
                        std::memcpy(&idx, list + 12 + 2 * k, 2);
                        face.corners.push_back(
                            {base[0] + pts[idx].vx, base[1] + pts[idx].vy, base[2] + pts[idx].vz});
                    }
                    i16 texture;
                    std::memcpy(&texture, list + 8, 2);
                    face.picture = picture(texture);
                    const int id = (int)g.faces.size();
                    double x0 = 1e18, x1 = -1e18, z0 = 1e18, z1 = -1e18;
                    for (const V3& p : face.corners) {
                        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                        z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
                    }
                    for (int bx = (int)std::floor(x0 / BUCKET); bx <= (int)std::floor(x1 / BUCKET);
                         bx++)
                        for (int bz = (int)std::floor(z0 / BUCKET);
                             bz <= (int)std::floor(z1 / BUCKET); bz++)
                            g.buckets[{bx, bz}].push_back(id);
                    g.faces.push_back(face);
                }
            }
        }
    }
    return g;
}

// Whether segment pq crosses the inside of the convex cell (its corners in order, shrunk).
bool crosses_cell(const V3& p, const V3& q, const std::vector<V3>& cell) {
    // Clip the segment against each edge's inner side.
    double t0 = 0, t1 = 1;
    for (size_t i = 0; i < cell.size(); i++) {
        const V3& a = cell[i];
        const V3& b = cell[(i + 1) % cell.size()];
        const double fp = cross(b.x - a.x, b.z - a.z, p.x - a.x, p.z - a.z);
        const double fq = cross(b.x - a.x, b.z - a.z, q.x - a.x, q.z - a.z);
        if (fp < 0 && fq < 0) return false;
        if (fp < 0 || fq < 0) {
            const double t = fp / (fp - fq);
            if (fp < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    return t0 < t1;
}

struct Cell_Check {
    const Ground_Faces* g;
    std::string fault;

    void check(u32 strip, i32 column) {
        if (!fault.empty()) return;
        const Follow_Data fd = Follow_At(strip, column);
        const Track_Strip* s = Strip_At(strip);
        const bool loose = Surface_Type(&Strip_Cells(Strip_At(strip))[column]) == 1;
        const Track_Vertex* v = strip_vertex;
        auto corner = [&](i32 i) { return V3{(double)v[i].x, (double)v[i].y, (double)v[i].z}; };
        // Corners in order round the cell, and the cell shrunk toward its middle.
        std::vector<V3> quad = {corner(fd.row0), corner(fd.row0 + 1), corner(fd.row1 + 1),
                                corner(fd.row1)};
        V3 mid = {0, 0, 0};
        for (const V3& p : quad)
            mid = {mid.x + p.x / 4, mid.y + p.y / 4, mid.z + p.z / 4};
        std::vector<V3> inner;
        for (const V3& p : quad)
            inner.push_back({mid.x + (p.x - mid.x) * 0.9, 0, mid.z + (p.z - mid.z) * 0.9});
        // If the cell is wound the other way, reverse it for the inside test.
        if (cross(inner[1].x - inner[0].x, inner[1].z - inner[0].z, inner[2].x - inner[0].x,
                  inner[2].z - inner[0].z) < 0)
            std::swap(inner[1], inner[3]);
        const std::string where = "strip " + std::to_string(Strip_Number(s)) + " column " +
                                  std::to_string(column) + (loose ? " (loose)" : " (tarmac)");
        // Samples: the middles of the cell's two halves across its diagonal, and its middle.
        const V3 samples[3] = {
            mid,
            {(quad[0].x + quad[1].x + quad[3].x) / 3, 0, (quad[0].z + quad[1].z + quad[3].z) / 3},
            {(quad[1].x + quad[2].x + quad[3].x) / 3, 0, (quad[1].z + quad[2].z + quad[3].z) / 3}};
        std::set<int> near_faces;
        for (const V3& p : inner) {
            auto it =
                g->buckets.find({(int)std::floor(p.x / BUCKET), (int)std::floor(p.z / BUCKET)});
            if (it != g->buckets.end()) near_faces.insert(it->second.begin(), it->second.end());
        }
        for (const V3& sp : samples) {
            // The cell's surface there: its triangle A (row0[c], row0[c + 1], row1[c]) or B.
            double road = 0;
            if (!height_in(quad[0], quad[1], quad[3], sp.x, sp.z, &road))
                height_in(quad[1], quad[2], quad[3], sp.x, sp.z, &road);
            bool shown = false;
            for (int id : near_faces) {
                const Face& f = g->faces[id];
                for (const auto& t : triangles(f)) {
                    double y;
                    if (!height_in(f.corners[t[0]], f.corners[t[1]], f.corners[t[2]], sp.x, sp.z,
                                   &y))
                        continue;
                    if (y < road - ON || y > road + CLEAR) continue;
                    const bool surface = loose ? f.picture == "VERGE" || f.picture == "VERGEB"
                                               : f.picture == "ASPHALT" || f.picture == "LINE";
                    if (surface && std::fabs(y - road) <= ON) {
                        shown = true;
                    } else if (inside_by(f, sp.x, sp.z) > EDGE) {
                        fault = where + ": a face showing " + f.picture + " lies " +
                                std::to_string((int)(y - road)) + " over it";
                        return;
                    }
                }
            }
            if (!shown) {
                fault = where + ": nothing drawn on it shows its surface";
                return;
            }
        }
        // Faces standing upright: none may cross the cell below a car's height.
        for (int id : near_faces) {
            const Face& f = g->faces[id];
            const V3 &a = f.corners[0], &b = f.corners[1], &c = f.corners[2];
            if (std::fabs(cross(b.x - a.x, b.z - a.z, c.x - a.x, c.z - a.z)) > 1) continue;
            double lo = 1e18, hi = -1e18;
            for (const V3& p : f.corners)
                lo = std::min(lo, p.y), hi = std::max(hi, p.y);
            if (hi < mid.y || lo > mid.y + CLEAR) continue;
            for (size_t i = 0; i < f.corners.size(); i++)
                for (size_t j = i + 1; j < f.corners.size(); j++)
                    if (crosses_cell(f.corners[i], f.corners[j], inner)) {
                        fault = where + ": an upright face showing " + f.picture + " stands on it";
                        return;
                    }
        }
    }
};

TEST(DrawnGround, EveryCellACarCanBeOnShowsItsSurfaceAndNothingLiesOnIt) {
    for (int level = 1; level <= 7; level++) {
        SCOPED_TRACE(level);
        Load_Track_Dat(level, Generated_Dat(level));
        Load_Sprite_Info((i32*)Level_Slot(3), Level_Slot_Room(3), "LEVEL.DAT");
        const Ground_Faces g = read_faces();
        Cell_Check check;
        check.g = &g;
        // The main line, then each branch from its fork to its merge.
        std::vector<u32> forks;
        u32 at = 0;
        do {
            const Track_Strip* s = Strip_At(at);
            for (i32 c = 0; c < s->width; c++)
                check.check(at, c);
            const u32 branch = s->branch; // a packed field
            if (s->type == STRIP_FORK) forks.push_back(branch);
            at = s->next;
        } while (at != 0);
        for (u32 b : forks)
            for (u32 k = b; Strip_At(k)->type != STRIP_MERGE; k = Strip_At(k)->next)
                for (i32 c = 0; c < Strip_At(k)->width; c++)
                    check.check(k, c);
        EXPECT_EQ(check.fault, "");
        // Levels 2 to 5 and 7 have lanes: the grid's, the pit lane, a branch by the grid.
        EXPECT_EQ(forks.empty(), level == 1 || level == 6);
    }
}

} // namespace
