#include "tools/mkdata/scenery.h"
#include "tools/mkdata/block_markers.h"
#include "tools/mkdata/lzss.h"
#include "tools/mkdata/shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

constexpr double PI = 3.14159265358979323846;
// Unlit, fogged textured faces: ground, walls and buildings; they may be subdivided.
constexpr int QUAD = FAMILY_4PT_TEXT * 4 + MK_FACE_DPQ;
constexpr int WALL_HEIGHT = 260, TUNNEL_HEIGHT = 900;
constexpr int GRASS_WIDTH = 5200, HILL_HEIGHT = 700;
constexpr int STRIPS_PER_ROAD_OBJECT = 3;
// The bowls' floor. No face the camera stands over may be lost: the squash drawers drop a
// face whose mean depth is not above 3, and a subdivided square of 250 units then reaches
// less than 180 ahead, nearer than the bottom edge of the picture. Objects are culled with a
// sphere FLOOR_SPHERE_MARGIN wider than they are, so an object drawn without the squash drawers
// (its centre deeper than that radius) has every corner clear of the near plane (80), and they
// are subdivided FLOOR_SUBDIVISION_AHEAD before they come that near. The floor reaches under
// the wall.
constexpr int FLOOR_FACE = 500, FLOOR_OBJECT = 3, FLOOR_OVERLAP = 30;
constexpr int FLOOR_SPHERE_MARGIN = 150, FLOOR_SUBDIVISION_AHEAD = 500;
constexpr double FLOOR_RADIUS = 15600;

struct P {
    double x, y, z;
};
P operator+(P a, P b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P operator*(P a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
P at(const Mk_Vertex& v) {
    return {(double)v.x, (double)v.y, (double)v.z};
}
P unit(P a) {
    double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0 ? a * (1 / l) : P{0, 0, 0};
}
double distance(P a, P b) {
    P d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// One scenery object: its faces in world coordinates, placed on build.
// The ground lies this many ordering-table slots behind what stands on it, so that the cars'
// shadows (64 slots behind their car) still cover it.
constexpr int GROUND_ZSORT = 96;

struct Object_Build {
    std::vector<P> points;
    std::map<int, Shape_Group> groups; // by face type
    bool unsplit = false;
    int subdivision = 0, subdivision_distance = 0;
    int zsort = 0; // ordering-table slots the object lies further back
    // Added to the culling sphere; with subdivision_distance_ahead set, the subdivision
    // distance is the sphere's radius and that much more.
    int sphere_margin = 0, subdivision_distance_ahead = 0;

    // Reuses a point closer than half a unit, so neighbouring faces share their corners. The
    // search goes through the points so far, and an index stays valid because points are only ever
    // added.
    int point(P p) {
        for (size_t i = 0; i < points.size(); i++)
            if (distance(points[i], p) < 0.5) return (int)i;
        points.push_back(p);
        return (int)points.size() - 1;
    }
    // A face seen from its front: top-left, bottom-left, top-right, bottom-right.
    void quad(P tl, P bl, P tr, P br, int texture, int type = QUAD, int clut = 0) {
        Shape_Face f;
        f.index[0] = point(tl);
        f.index[1] = point(bl);
        f.index[2] = point(tr);
        f.index[3] = point(br);
        f.texture = texture;
        f.clut = clut;
        groups[type].type = type;
        groups[type].faces.push_back(f);
    }
    // Both sides of a face.
    void panel(P tl, P bl, P tr, P br, int texture, int clut = 0) {
        // The second face swaps left and right, which turns its front the other way, so the
        // picture reads the right way round from both sides.
        quad(tl, bl, tr, br, texture, QUAD, clut);
        quad(tr, br, tl, bl, texture, QUAD, clut);
    }
    int faces() const {
        int n = 0;
        for (auto& g : groups)
            n += (int)g.second.faces.size();
        return n;
    }
};

struct Placed {
    Bytes shape;
    int x, y, z;
    int radius;
    int faces;
};

// Rounds down to a multiple of 32768 and adds half a cell. 55504 gives 49152; -5 gives -16384,
// since masking two's complement rounds towards minus infinity.
int split_base(int v) {
    return (int)(((uint32_t)v & ~0x7FFFu) + 0x4000u);
}

std::string place(const Object_Build& o, int texture_defs, int clut_ids, Placed* out) {
    if (o.points.empty()) return "an object without points";
    P lo = o.points[0], hi = o.points[0];
    for (const P& p : o.points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const P c = (lo + hi) * 0.5;
    out->x = (int)std::lround(c.x);
    out->y = (int)std::lround(c.y);
    out->z = (int)std::lround(c.z);
    const P base = o.unsplit ? P{(double)out->x, (double)out->y, (double)out->z}
                             : P{(double)split_base(out->x), (double)split_base(out->y),
                                 (double)split_base(out->z)};
    Shape_Desc d;
    d.flags = o.unsplit ? 0x80 : 0;
    d.subdivision_level = (uint8_t)o.subdivision;
    d.subdivision_distance = (uint16_t)o.subdivision_distance;
    d.zsort_displace = (uint16_t)o.zsort;
    double radius = 0;
    for (const P& p : o.points) {
        P q = p - base;
        int x = (int)std::lround(q.x), y = (int)std::lround(q.y), z = (int)std::lround(q.z);
        if (std::abs(x) > 32767 || std::abs(y) > 32767 || std::abs(z) > 32767)
            return "an object too large for its cell";
        d.points.push_back({x, y, z});
        radius = std::max(radius, distance(p, c));
    }
    d.normals = {{0, 4096, 0}};
    for (auto& g : o.groups)
        d.groups.push_back(g.second);
    std::string e = Shape_Build(d, texture_defs, clut_ids, &out->shape);
    if (!e.empty()) return e;
    // The sphere the game culls with stands round the object's centre.
    out->radius = (int)std::ceil(radius) + 1 + o.sphere_margin;
    if (out->radius > 0xFFFF) return "an object larger than its bounding sphere";
    Patch_U16(out->shape, 0, (uint32_t)out->radius);
    if (o.subdivision_distance_ahead > 0) {
        const int d = out->radius + o.subdivision_distance_ahead;
        if (d > 0xFFFF) return "a subdivision distance out of range";
        Patch_U16(out->shape, 6, (uint32_t)d);
    }
    out->faces = o.faces();
    return "";
}

// A block: its count, one entry per object and the shapes on 4-byte boundaries.
Bytes block_bytes(const std::vector<Placed>& objects) {
    // The table takes 4 bytes plus 16 per object, and offsets count from the start of the block.
    // With two objects and a first shape of 50 bytes the offsets are 36 and 88, because 50 is
    // padded to 52. The writing loop has to pad the same way, or the offsets would miss their
    // shapes.
    Bytes b;
    Put_U32(b, (uint32_t)objects.size());
    size_t at = 4 + 16 * objects.size();
    std::vector<size_t> offsets;
    for (const Placed& p : objects) {
        offsets.push_back(at);
        at += (p.shape.size() + 3) & ~(size_t)3;
    }
    for (size_t i = 0; i < objects.size(); i++) {
        Put_U32(b, (uint32_t)offsets[i]);
        Put_I32(b, objects[i].x);
        Put_I32(b, objects[i].y);
        Put_I32(b, objects[i].z);
    }
    for (const Placed& p : objects) {
        Put_Bytes(b, p.shape);
        Pad_To(b, 4);
    }
    return b;
}

// The largest block whose stream still fits the game's buffer with the encoder's padding.
constexpr size_t MAX_RAW_BLOCK = MK_BLOCK_BYTES - 8;

Texture_Image picture(const std::string& name, int w, int h, const std::vector<uint8_t>& px) {
    Texture_Image t;
    t.name = name;
    t.w = w;
    t.h = h;
    t.pixels = px;
    return t;
}

// --- the ground along the strips --------------------------------------------------------------

struct Ground {
    const Mk_Track* track;
    const Mk_Scenery_Textures* t;
    int line_strip;
    std::set<int> tunnel;

    // The faces of one strip: its cells as the cars meet them (tarmac as road, the start
    // line's tarmac chequered, loose cells as verge with a kerb on the road's side), barrier
    // walls on both edges (a branch's inner edge is the main line's wall) and grass rising to
    // hills beyond them, but for the side where a lane runs beside the strip. Every face
    // lying along the strip has its end-edge corners last: the drawers test those two
    // corners against the near plane, so a face the camera stands over is not lost while its
    // end edge lies ahead.
    void strip(Object_Build& o, int k, bool branch, bool lane_beside) const {
        const Mk_Strip& s = track->strips[k];
        const int w = (int)s.row0.size() - 1;
        const P up = {0, WALL_HEIGHT, 0};
        const bool roofed = tunnel.count(k) > 0;
        const P wall_up = roofed ? P{0, TUNNEL_HEIGHT, 0} : up;
        auto loose = [&](int c) {
            return c >= 0 && c < w && c < (int)s.surface.size() && s.surface[c] == MK_LOOSE;
        };
        for (int c = 0; c < w; c++) {
            // The picture's top rows lie along column c + 1's side.
            int tex = k == line_strip ? t->line : t->asphalt;
            if (loose(c)) tex = c + 1 < w && !loose(c + 1) ? t->verge : t->verge_low;
            o.quad(at(s.row0[c + 1]), at(s.row0[c]), at(s.row1[c + 1]), at(s.row1[c]), tex);
            if (roofed)
                o.quad(at(s.row0[c]) + wall_up, at(s.row0[c + 1]) + wall_up,
                       at(s.row1[c]) + wall_up, at(s.row1[c + 1]) + wall_up, t->concrete);
        }
        const P l0 = at(s.row0[w]), l1 = at(s.row1[w]), r0 = at(s.row0[0]), r1 = at(s.row1[0]);
        o.quad(l0 + wall_up, l0, l1 + wall_up, l1, roofed ? t->concrete : t->wall);
        if (!branch) o.quad(r1 + wall_up, r1, r0 + wall_up, r0, roofed ? t->concrete : t->wall);
        if (roofed) return;
        const P hill = {0, HILL_HEIGHT, 0};
        if (!lane_beside) {
            const P out_l0 = unit(l0 - r0) * GRASS_WIDTH + hill;
            const P out_l1 = unit(l1 - r1) * GRASS_WIDTH + hill;
            o.quad(l0 + out_l0, l0, l1 + out_l1, l1, t->grass);
        }
        if (branch) return;
        const P out_r0 = unit(r0 - l0) * GRASS_WIDTH + hill;
        const P out_r1 = unit(r1 - l1) * GRASS_WIDTH + hill;
        o.quad(r0, r0 + out_r0, r1, r1 + out_r1, t->grass);
    }
};

// --- scenery pieces ---------------------------------------------------------------------------

// A box standing on the ground at base, its sides facing out and a roof.
void box(Object_Build& o, P base, double half_x, double half_z, double height, int side, int roof) {
    const P up = {0, height, 0};
    P c[4] = {base + P{-half_x, 0, -half_z}, base + P{half_x, 0, -half_z},
              base + P{half_x, 0, half_z}, base + P{-half_x, 0, half_z}};
    for (int i = 0; i < 4; i++) {
        P a = c[i], b = c[(i + 1) % 4];
        // Seen from outside, the side runs from b (left) to a (right).
        o.quad(b + up, b, a + up, a, side);
    }
    o.quad(c[3] + up, c[0] + up, c[2] + up, c[1] + up, roof);
}

// A tree: two crossed panels.
Object_Build tree(P base, double size, int texture) {
    Object_Build o;
    o.unsplit = true;
    const P up = {0, size * 1.6, 0};
    o.panel(base + P{-size, 0, 0} + up, base + P{-size, 0, 0}, base + P{size, 0, 0} + up,
            base + P{size, 0, 0}, texture);
    o.panel(base + P{0, 0, -size} + up, base + P{0, 0, -size}, base + P{0, 0, size} + up,
            base + P{0, 0, size}, texture);
    return o;
}

// A stand facing the point it looks at: a sloped bank of seats and its back.
Object_Build stand(P base, P toward, double length, int seats, int back) {
    Object_Build o;
    // Height is left out of the direction, so the stand stays upright when the road lies higher or
    // lower. base and toward must differ in plan, since a zero direction would collapse the stand
    // to a line.
    const P f = unit(P{toward.x - base.x, 0, toward.z - base.z});
    const P side = P{-f.z, 0, f.x} * (length / 2);
    const P depth = f * -1200, high = {0, 1100, 0};
    const P a = base - side, b = base + side;
    // The seats, seen from the front: rising away from the road.
    o.quad(b + depth + high, b, a + depth + high, a, seats);
    o.quad(a + depth + high, a + depth, b + depth + high, b + depth, back);
    return o;
}

// --- streaming: markers and their simulation ---------------------------------------------------

struct Block_Data {
    std::vector<Placed> objects;
    Bytes raw, stream;
};

} // namespace

namespace {

// The scenery's pictures are squares of N texels, drawn by a function of the texel.
constexpr int N = 32;
template <class F> Texture_Image square_picture(const std::string& name, F colour) {
    std::vector<uint8_t> px((size_t)N * N);
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++)
            px[(size_t)y * N + x] = colour(x, y);
    return picture(name, N, N, px);
}

} // namespace

std::vector<Texture_Image> Mk_Scenery_Images(const Palette& pal) {
    auto c = [&](int r, int g, int b) { return (uint8_t)Palette_Nearest(pal, r, g, b, true); };
    std::vector<Texture_Image> out;
    auto make = [&](const std::string& name, auto colour) {
        out.push_back(square_picture(name, colour));
    };
    make("ASPHALT", [&](int x, int y) {
        int n = (x * 7 + y * 13 + x * y) % 5;
        return c(72 + n * 6, 72 + n * 6, 80 + n * 6);
    });
    make("KERB", [&](int, int y) { return (y / 8) % 2 ? c(224, 32, 32) : c(240, 240, 240); });
    make("LINE",
         [&](int x, int y) { return ((x / 8) + (y / 8)) % 2 ? c(16, 16, 16) : c(248, 248, 248); });
    make("GRASS", [&](int x, int y) {
        int n = (x * 5 + y * 3 + (x ^ y)) % 4;
        return c(40 + 8 * n, 120 + 12 * n, 40);
    });
    make("WALL", [&](int x, int y) {
        return y < 4 ? c(200, 200, 40) : (x / 16 + y / 8) % 2 ? c(150, 150, 160) : c(120, 120, 130);
    });
    // Trees and fences are keyed: texel 0 is not drawn.
    make("TREE", [&](int x, int y) {
        const int dx = x - N / 2, dy = y - N * 2 / 5;
        if (y > N * 3 / 5) return std::abs(dx) < 3 ? c(96, 64, 32) : (uint8_t)0;
        if (dx * dx + dy * dy > (N * 2 / 5) * (N * 2 / 5)) return (uint8_t)0;
        return c(24 + (x * y) % 24, 96 + (x + y) % 40, 24);
    });
    make("BUILDING",
         [&](int x, int y) { return x % 8 < 5 && y % 8 < 5 ? c(64, 96, 160) : c(184, 168, 140); });
    make("STAND", [&](int x, int y) {
        (void)x;
        return y % 4 == 0                ? c(60, 60, 60)
               : (x * 3 + y * 5) % 7 < 3 ? c(220, 180, 60)
                                         : c(40, 80, 200);
    });
    make("ROOF", [&](int x, int y) { return (x + y) % 6 < 3 ? c(140, 40, 32) : c(120, 32, 24); });
    make("CONCRETE", [&](int x, int y) { return c(160 - (x * y) % 16, 156, 148); });
    make("RAIL", [&](int x, int y) {
        if (y % 16 >= 4 && x % 8 >= 3) return (uint8_t)0;
        return y % 16 < 2 ? c(240, 40, 40) : c(200, 200, 200);
    });
    return out;
}

std::vector<Texture_Image> Mk_Verge_Images(const Palette& pal) {
    auto c = [&](int r, int g, int b) { return (uint8_t)Palette_Nearest(pal, r, g, b, true); };
    // Gravel with a red and white kerb along one side; the kerb's blocks alternate along the
    // picture's rows, which run along a road cell.
    auto verge = [&](bool kerb_on_top) {
        return [&c, kerb_on_top](int x, int y) {
            const bool kerb = kerb_on_top ? y < N / 4 : y >= N - N / 4;
            const int n = (x * 11 + y * 7 + x * y * 3) % 6;
            return kerb ? (x / 8) % 2 ? c(224, 32, 32) : c(240, 240, 240)
                        : c(136 + 8 * n, 120 + 6 * n, 88 + 4 * n);
        };
    };
    return {square_picture("VERGE", verge(true)), square_picture("VERGEB", verge(false))};
}

std::string Mk_Circuit_Scenery(int level, Mk_Track* track, const std::vector<int>& grid,
                               const Mk_Scenery_Textures& t,
                               const std::vector<Mk_Face_Picture>& extra, int texture_defs,
                               int clut_ids, Bytes* slot0, Mk_Scenery_Stats* stats) {
    const int m = track->main_strips;
    const int n = (int)track->strips.size();
    // Blocks of 32 strips; a short circuit's in three, each seen from all of it.
    const int per_block = m <= 64 ? 14 : 32;
    const int blocks = (m + per_block - 1) / per_block;

    Ground ground;
    ground.track = track;
    ground.t = &t;
    ground.line_strip = level >= 2 && level <= 4 ? (level == 2 ? 560 : level == 3 ? 340 : 319) : 0;
    if (level == 2 || level == 4)
        for (int k = 133; k <= 143; k++)
            ground.tunnel.insert(k);

    // Branch strips go with the main strip beside them.
    std::vector<int> beside;
    std::vector<bool> in_branch_span;
    // Main strips with a lane beside them: between a fork and its merge.
    std::vector<bool> lane_beside;
    Mk_Branch_Beside(*track, &beside, &in_branch_span, &lane_beside);

    std::vector<Block_Data> data(blocks);
    std::vector<std::vector<Object_Build>> builds(blocks);
    auto block_of = [&](int main_strip) { return main_strip / per_block; };
    // Road objects.
    for (int b = 0; b < blocks; b++)
        for (int k = b * per_block; k < std::min(m, (b + 1) * per_block);
             k += STRIPS_PER_ROAD_OBJECT) {
            Object_Build o;
            o.subdivision = 2;
            o.subdivision_distance = 2500;
            o.zsort = GROUND_ZSORT;
            for (int j = k; j < std::min({m, k + STRIPS_PER_ROAD_OBJECT, (b + 1) * per_block}); j++)
                ground.strip(o, j, false, lane_beside[j]);
            builds[b].push_back(o);
        }
    for (int k = m; k < n;) {
        Object_Build o;
        o.subdivision = 2;
        o.subdivision_distance = 2500;
        o.zsort = GROUND_ZSORT;
        const int b = block_of(beside[k]);
        for (int i = 0; i < STRIPS_PER_ROAD_OBJECT && k < n && block_of(beside[k]) == b; i++, k++)
            ground.strip(o, k, true, false);
        builds[b].push_back(o);
    }
    // The road and its ground come first in every block and must all fit.
    std::vector<size_t> ground_objects(blocks);
    for (int b = 0; b < blocks; b++)
        ground_objects[b] = builds[b].size();
    // Scenery beside the road: trees and fences on the grass, buildings, stands by the line,
    // and the pieces of each level.
    // Points beyond the road's outer edge (beyond the lane's where one runs beside the strip)
    // and beyond its inner edge, measured straight across the road.
    std::vector<int> lane_of(m, -1);
    for (int j = n - 1; j >= m; j--)
        if (beside[j] >= 0) lane_of[beside[j]] = j;
    auto outer = [&](int k, double beyond, double along, bool past_lane = true) {
        const Mk_Strip& road = track->strips[k];
        const Mk_Strip& s = past_lane && lane_of[k] >= 0 ? track->strips[lane_of[k]] : road;
        const int w = (int)s.row0.size() - 1;
        P a = at(s.row0[w]), b = at(s.row1[w]);
        P e = a + (b - a) * along;
        return e + unit(a - at(road.row0[0])) * beyond;
    };
    auto inner = [&](int k, double beyond, double along) {
        const Mk_Strip& s = track->strips[k];
        P a = at(s.row0[0]), b = at(s.row1[0]);
        P e = a + (b - a) * along;
        return e + unit(a - at(s.row0[s.row0.size() - 1])) * beyond;
    };
    for (int k = 0; k < m; k++) {
        const int b = block_of(k);
        std::vector<Object_Build>& list = builds[b];
        if (ground.tunnel.count(k)) continue;
        if (in_branch_span[k] && level != 5) continue;
        if (k == ground.line_strip) {
            list.push_back(stand(outer(k, 2600, 0.5), inner(k, 0, 0.5), 2400, t.stand, t.wall));
            continue;
        }
        if (k % 12 == 6)
            list.push_back([&] {
                Object_Build o;
                box(o, outer(k, 3400, 0.5) + P{0, HILL_HEIGHT * 0.6, 0}, 700, 700, 1400, t.building,
                    t.roof);
                return o;
            }());
        if (k % 3 == 1) list.push_back(tree(outer(k, 1800 + 600 * (k % 2), 0.3), 320, t.tree));
        if (k % 4 == 2) list.push_back(tree(inner(k, 2000, 0.7), 300, t.tree));
        if (k % 8 == 3) {
            Object_Build o;
            const P a = outer(k, 1000, 0), b2 = outer(k, 1000, 1), up = {0, 220, 0};
            o.panel(a + up, a, b2 + up, b2, t.rail);
            list.push_back(o);
        }
        if (!extra.empty() && k % 6 == 0) {
            Object_Build o;
            const P a = inner(k, 900, 0.2), b2 = inner(k, 900, 0.8), up = {0, 500, 0};
            const Mk_Face_Picture& pic = extra[(k / 6) % extra.size()];
            o.panel(a + up, a, b2 + up, b2, pic.texture, pic.clut);
            list.push_back(o);
        }
    }
    if (level == 5) {
        // The pit building beyond the pit lane, clear of the repair screen's orbiting camera.
        Object_Build o;
        for (int k = 31; k <= 35; k += 2) {
            const Mk_Strip& s = track->strips[k];
            (void)s;
            box(o, outer(k, 2900, 0.5, false) + P{0, 150, 0}, 500, 500, 700, t.concrete, t.roof);
        }
        builds[block_of(33)].push_back(o);
    }
    if (level == 1) {
        // The cowboy's place: a saloon under the head, its video screen beside it.
        Object_Build o;
        box(o, {55504, 0, 9956}, 1400, 1000, 2600, t.building, t.roof);
        const P a = {53700, 600, 8300}, b2 = {53700, 600, 11600}, up = {0, 1800, 0};
        o.panel(a + up, a, b2 + up, b2, extra.empty() ? t.wall : extra[0].texture,
                extra.empty() ? 0 : extra[0].clut);
        int nearest = 0;
        double best = 1e18;
        for (int k = 0; k < m; k++) {
            double d = distance(at(track->strips[k].row0[0]), {55504, 0, 9956});
            if (d < best) best = d, nearest = k;
        }
        builds[block_of(nearest)].push_back(o);
    }
    if (level == 4) {
        // The coaster's track: rails between its points and pillars under them.
        static const int path[][3] = {
            {-64368, 670, 19967},    {-62894, 1487, 18607},   {-61416, 2174, 17318},
            {-59942, 2803, 16016},   {-58464, 3231, 14726},   {-56983, 3553, 13449},
            {-55500, 3772, 12178},   {-54017, 3883, 10906},   {-52534, 3880, 9633},
            {-51052, 3750, 8359},    {-49570, 3471, 7082},    {-48091, 2975, 5798},
            {-46616, 2168, 4501},    {-45146, 1100, 3186},    {-30481, -6382, -10353},
            {-29483, -4619, -14152}, {-28985, -3665, -16052}, {-28487, -2723, -17952},
            {-27988, -1853, -19851}, {-27488, -1100, -21751}, {-26987, -631, -23650},
            {-26481, -757, -25549},  {-25978, -1672, -27444}, {-25476, -2906, -29343}};
        int nearest = 0;
        double best = 1e18;
        for (int k = 0; k < m; k++) {
            double d = distance(at(track->strips[k].row0[0]), {-45000, 0, 0});
            if (d < best) best = d, nearest = k;
        }
        for (int part = 0; part < 2; part++) {
            Object_Build o;
            const int from = part == 0 ? 0 : 14, to = part == 0 ? 13 : 23;
            for (int i = from; i < to; i++) {
                P a = {(double)path[i][0], (double)path[i][1], (double)path[i][2]};
                P b2 = {(double)path[i + 1][0], (double)path[i + 1][1], (double)path[i + 1][2]};
                P side = unit(P{-(b2.z - a.z), 0, b2.x - a.x}) * 150;
                o.quad(b2 - side, a - side, b2 + side, a + side, t.rail);
                o.quad(b2 + side, a + side, b2 - side, a - side, t.rail);
                P foot = {a.x, -7000, a.z};
                o.panel(a + P{-60, 0, 0}, foot + P{-60, 0, 0}, a + P{60, 0, 0}, foot + P{60, 0, 0},
                        t.concrete);
            }
            builds[block_of(nearest)].push_back(o);
        }
    }

    // Blocks: at most 32 objects and the buffer's size, the road first.
    stats->faces = 0;
    stats->objects = 0;
    for (int b = 0; b < blocks; b++) {
        std::vector<Placed>& placed = data[b].objects;
        for (const Object_Build& o : builds[b]) {
            if ((int)placed.size() == MK_BLOCK_OBJECTS) break;
            Placed p;
            std::string e = place(o, texture_defs, clut_ids, &p);
            if (!e.empty()) return "block " + std::to_string(b) + ": " + e;
            placed.push_back(p);
            if (block_bytes(placed).size() > MAX_RAW_BLOCK) {
                placed.pop_back();
                if (placed.empty()) return "block " + std::to_string(b) + ": an object too large";
            }
        }
        if (placed.size() < ground_objects[b])
            return "block " + std::to_string(b) + ": the road does not fit in it";
        data[b].raw = block_bytes(placed);
        data[b].stream = Lzss_Encode(data[b].raw);
        Bytes check;
        std::string e = Lzss_Decode(data[b].stream, &check);
        if (!e.empty() || check.size() > (size_t)MK_BLOCK_BYTES)
            return "block " + std::to_string(b) + ": its stream does not decode into a buffer";
        stats->objects += (int)placed.size();
        for (const Placed& p : placed)
            stats->faces += p.faces;
    }

    // What each strip needs: every block with an object within reach of its middle.
    Mk_Block_Needs needs;
    needs.needed.resize(n);
    for (int k = 0; k < n; k++) {
        const Mk_Strip& s = track->strips[k];
        const P mid = at(s.row0[(s.row0.size() - 1) / 2]);
        for (int b = 0; b < blocks; b++)
            for (const Placed& p : data[b].objects)
                if (distance(mid, {(double)p.x, (double)p.y, (double)p.z}) <=
                    Mk_View_Reach(p.radius)) {
                    needs.needed[k].push_back(b);
                    break;
                }
    }
    for (int b = 0; b < blocks; b++)
        needs.ticks.push_back(((int)data[b].raw.size() + 1023) / 1024);
    // And an empty block, which the markers load to finish a decompression at once.
    Block_Data empty;
    empty.raw = block_bytes({});
    empty.stream = Lzss_Encode(empty.raw);
    data.push_back(empty);
    needs.ticks.push_back(1);
    needs.flush = blocks;
    std::vector<int> twins;
    int resident_max = 0;
    std::string e = Mk_Block_Markers(track, grid, needs, &twins, &resident_max);
    if (!e.empty()) return e;
    const int streams = blocks + 1;
    stats->blocks = streams + (int)twins.size();
    stats->resident_max = resident_max;

    // The table: each block's stream, then a twin's entry pointing at its block's.
    slot0->clear();
    std::vector<uint32_t> offsets;
    uint32_t at = 4 * (uint32_t)(streams + twins.size());
    for (int b = 0; b < streams; b++) {
        offsets.push_back(at);
        at += ((uint32_t)data[b].stream.size() + 3) & ~3u;
    }
    for (int b : twins)
        offsets.push_back(offsets[b]);
    for (uint32_t o : offsets)
        Put_U32(*slot0, o);
    for (int b = 0; b < streams; b++) {
        Put_Bytes(*slot0, data[b].stream);
        Pad_To(*slot0, 4);
    }
    return "";
}

std::string Mk_Bowl_Scenery(int level, const Mk_Scenery_Textures& t,
                            const std::vector<Mk_Face_Picture>& extra, int texture_defs,
                            int clut_ids, Bytes* slot0, Mk_Scenery_Stats* stats) {
    std::vector<Object_Build> builds;
    auto height = [&](double x, double z) { return (double)Mk_Bowl_Height(level, (int)x, (int)z); };
    // The floor, on the surface the cars drive on, in squares of FLOOR_FACE units reaching
    // under the wall, FLOOR_OBJECT x FLOOR_OBJECT squares to an object (32 such objects fill a
    // block).
    const int side = 32000 / FLOOR_FACE;
    for (int by = 0; by * FLOOR_OBJECT < side; by++)
        for (int bx = 0; bx * FLOOR_OBJECT < side; bx++) {
            Object_Build o;
            o.subdivision = 2;
            o.zsort = GROUND_ZSORT;
            o.sphere_margin = FLOOR_SPHERE_MARGIN;
            o.subdivision_distance_ahead = FLOOR_SUBDIVISION_AHEAD;
            const int c0 = bx * FLOOR_OBJECT, r0 = by * FLOOR_OBJECT;
            const int c1 = std::min(side, c0 + FLOOR_OBJECT),
                      r1 = std::min(side, r0 + FLOOR_OBJECT);
            // A corner at lattice point (c, r); the corners on the object's edge reach a little
            // under its neighbours, so that no crack opens between a subdivided object and one
            // that is not.
            auto corner = [&](int c, int r) {
                double x = (double)FLOOR_FACE * c - 16000, z = (double)FLOOR_FACE * r - 16000;
                x += c == c0 ? -FLOOR_OVERLAP : c == c1 ? FLOOR_OVERLAP : 0;
                z += r == r0 ? -FLOOR_OVERLAP : r == r1 ? FLOOR_OVERLAP : 0;
                return P{x, Mk_Bowl_Surface_Height(level, x, z), z};
            };
            for (int r = r0; r < r1; r++)
                for (int c = c0; c < c1; c++) {
                    const double mx = FLOOR_FACE * (c + 0.5) - 16000;
                    const double mz = FLOOR_FACE * (r + 0.5) - 16000;
                    const double near = std::hypot(std::max(0.0, std::fabs(mx) - FLOOR_FACE / 2.0),
                                                   std::max(0.0, std::fabs(mz) - FLOOR_FACE / 2.0));
                    if (near > FLOOR_RADIUS) continue;
                    const int tex = std::hypot(mx, mz) > MK_BOWL_LOOSE_RADIUS ? t.grass : t.asphalt;
                    const P a = corner(c, r), b = corner(c + 1, r), d = corner(c, r + 1),
                            e = corner(c + 1, r + 1);
                    // Seen from above with +z at the top, +x is on the left (as a driver heading
                    // along +z has +x on the left). The last two corners are those of the side
                    // toward the middle of the bowl, where the cars on the grid look.
                    if (std::fabs(mx) >= std::fabs(mz)) {
                        if (mx >= 0)
                            o.quad(e, b, d, a, tex);
                        else
                            o.quad(a, d, b, e, tex);
                    } else if (mz >= 0) {
                        o.quad(d, e, a, b, tex);
                    } else {
                        o.quad(b, a, e, d, tex);
                    }
                }
            if (!o.points.empty()) builds.push_back(o);
        }
    // The wall round the arena in 24 segments, and stands behind it.
    const double wall_r = 15300;
    for (int i = 0; i < 24; i++) {
        double a0 = 2 * PI * i / 24, a1 = 2 * PI * (i + 1) / 24;
        P e0 = {wall_r * std::cos(a0), 0, wall_r * std::sin(a0)};
        P e1 = {wall_r * std::cos(a1), 0, wall_r * std::sin(a1)};
        e0.y = height(e0.x, e0.z);
        e1.y = height(e1.x, e1.z);
        const P up = {0, 700, 0};
        Object_Build o;
        // Seen from the middle: e0 on the left.
        o.quad(e0 + up, e0, e1 + up, e1, t.wall);
        builds.push_back(o);
    }
    for (int i = 0; i < 8; i++) {
        double a = 2 * PI * (i + 0.5) / 8;
        P base = {17500 * std::cos(a), 0, 17500 * std::sin(a)};
        base.y = height(base.x, base.z) + 600;
        builds.push_back(stand(base, {0, 0, 0}, 5000, t.stand, t.wall));
    }
    if (!extra.empty()) {
        Object_Build o;
        const P a = {-3000, 2500, 16800}, b = {3000, 2500, 16800}, up = {0, 1500, 0};
        o.panel(b + up, b, a + up, a, extra[0].texture, extra[0].clut);
        builds.push_back(o);
    }
    std::vector<Placed> placed;
    stats->faces = 0;
    for (const Object_Build& o : builds) {
        Placed p;
        std::string e = place(o, texture_defs, clut_ids, &p);
        if (!e.empty()) return "bowl scenery: " + e;
        placed.push_back(p);
        stats->faces += p.faces;
    }
    stats->objects = (int)placed.size();
    // Blocks of 32 objects and the rest; the last block is the first with fewer.
    std::vector<Bytes> blocks;
    for (size_t i = 0; i <= placed.size(); i += MK_BLOCK_OBJECTS) {
        std::vector<Placed> part(placed.begin() + i,
                                 placed.begin() + std::min(placed.size(), i + MK_BLOCK_OBJECTS));
        blocks.push_back(block_bytes(part));
        if (blocks.back().size() > (size_t)MK_BLOCK_BYTES) return "a bowl block too large";
        if (part.size() < (size_t)MK_BLOCK_OBJECTS) break;
    }
    if (blocks.size() > (size_t)MK_SCENERY_SLOTS) return "more bowl blocks than slots";
    stats->blocks = (int)blocks.size();
    stats->resident_max = (int)blocks.size();
    slot0->clear();
    uint32_t at = 4 * (uint32_t)blocks.size();
    for (const Bytes& b : blocks) {
        Put_U32(*slot0, at);
        at += (uint32_t)b.size();
    }
    for (const Bytes& b : blocks)
        Put_Bytes(*slot0, b);
    return "";
}
