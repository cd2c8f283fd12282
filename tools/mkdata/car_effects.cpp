#include "tools/mkdata/car_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const double PI = 3.14159265358979323846;

Texture_Image blank(const std::string& name, int size) {
    Texture_Image t;
    t.name = name;
    t.w = t.h = size;
    t.pixels.assign((size_t)size * size, 0);
    return t;
}

// Distance of texel (x, y) from the picture's centre, 1 at the middle of an edge.
double radius(int x, int y, int size) {
    // The centre falls between texels, at 15.5 for size 32, so the picture is symmetrical. Texel
    // (0, 15) gives about 0.97 and a corner about 1.37, so a test against 1 cuts out a circle.
    const double c = (size - 1) / 2.0;
    return std::hypot(x - c, y - c) / (size / 2.0);
}

// A hub cap: dark tyre ring, light rim and five spokes; blur smears the spokes round into a
// grey disc. Outside the tyre the texels are keyed out.
Texture_Image hub_cap(const Palette& pal, const std::string& name, double blur) {
    Texture_Image t = blank(name, 32);
    const double c = 15.5;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            const double r = radius(x, y, 32);
            if (r > 1.0) continue;
            int grey;
            if (r > 0.72) {
                grey = 40; // tyre
            } else if (r > 0.62) {
                grey = 200; // rim
            } else if (r < 0.16) {
                grey = 168; // hub
            } else {
                const double a = std::atan2(y - c, x - c);
                // The absolute cosine peaks every 72 degrees, which makes five spokes, and the
                // eighth power narrows them. It is 0 at both pi and -pi, so no seam shows where
                // atan2 wraps.
                const double spoke = std::pow(std::fabs(std::cos(a * 2.5)), 8);
                // Grey runs from 72 to 208 for blur 0 and from about 100 to 154 for blur 0.6. At
                // blur 1 the spoke term drops out and leaves a flat 119.
                const double s = spoke * (1 - blur) + 0.35 * blur;
                grey = (int)(72 + 136 * s);
            }
            t.pixels[y * 32 + x] = (uint8_t)Palette_Nearest(pal, grey, grey, grey + 8, true);
        }
    return t;
}

// A soft puff of frame k of 8: it grows and thins as k rises. colour at full strength.
Texture_Image puff(const Palette& pal, const std::string& name, int k, Rgb colour) {
    Texture_Image t = blank(name, 64);
    // Over k = 0..7 reach goes from 0.55 to 1 and strength from 1 to 0.4.
    const double reach = 0.55 + 0.45 * k / 7.0, strength = 1.0 - 0.6 * k / 7.0;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            const double r = radius(x, y, 64) / reach;
            // A lumpy edge so the puff does not look like a disc.
            const double a = std::atan2(y - 31.5, x - 31.5);
            // Whole multiples of a keep the outline continuous where atan2 wraps. k shifts the two
            // waves in opposite directions, so the outline changes between frames. lump stays
            // between 0.8 and 1.2, so it never divides by zero.
            const double lump = 1 + 0.12 * std::sin(a * 5 + k) + 0.08 * std::sin(a * 3 - k);
            // The factor 1.6 gives a core of full strength out to r / lump = 0.375, then a linear
            // fade to 0 at the lumpy edge.
            const double v = std::clamp((1 - r / lump) * 1.6, 0.0, 1.0) * strength;
            if (v <= 0) continue;
            t.pixels[y * 64 + x] = (uint8_t)Palette_Nearest(
                pal, (int)(colour.r * v), (int)(colour.g * v), (int)(colour.b * v));
        }
    return t;
}

} // namespace

std::vector<Texture_Image> Mk_Car_Effect_Images(const Palette& pal) {
    std::vector<Texture_Image> out;
    out.push_back(hub_cap(pal, "WCO", 0));
    out.push_back(hub_cap(pal, "WHEEL2", 0.6));
    out.push_back(hub_cap(pal, "WHEEL3", 1.0));
    for (int k = 0; k < 8; k++)
        out.push_back(puff(pal, "SMOKE" + std::to_string(k + 1), k, {200, 200, 200}));
    for (int k = 0; k < 8; k++)
        out.push_back(puff(pal, "DUST" + std::to_string(k + 1), k,
                           {(uint8_t)248, (uint8_t)(200 - 16 * k), (uint8_t)(96 - 10 * k)}));
    Texture_Image spark = blank("SPARK", 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const double v = std::clamp(1.2 - radius(x, y, 16) * 1.4, 0.0, 1.0);
            if (v > 0)
                spark.pixels[y * 16 + x] =
                    (uint8_t)Palette_Nearest(pal, (int)(255 * v), (int)(220 * v), (int)(120 * v));
        }
    out.push_back(spark);
    // Subtracted from the screen: strongest in the middle, nothing at the edge.
    Texture_Image shadow = blank("SHADOW", 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            const double v = std::clamp((1 - radius(x, y, 64)) * 2.2, 0.0, 1.0);
            if (v > 0) {
                const int g = (int)(208 * v);
                shadow.pixels[y * 64 + x] = (uint8_t)Palette_Nearest(pal, g, g, g);
            }
        }
    out.push_back(shadow);
    Texture_Image tyre = blank("TYRE", 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const int g = (x + y) % 4 == 0 ? 56 : 36;
            tyre.pixels[y * 16 + x] = (uint8_t)Palette_Nearest(pal, g, g, g, true);
        }
    out.push_back(tyre);
    // The inside of the wheel wells and the floor.
    Texture_Image well = blank("WELL", 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            const int g = (x + 2 * y) % 5 == 0 ? 40 : 24;
            well.pixels[y * 8 + x] = (uint8_t)Palette_Nearest(pal, g, g, g + 8, true);
        }
    out.push_back(well);
    return out;
}

Shape_Desc Mk_Wheel_Model(int tyre) {
    constexpr int N = 12, R = 97, HALF_WIDTH = 30;
    Shape_Desc s;
    // Point order matters to the face loops: 0..11 is the ring at -x, 12..23 the ring at +x, and
    // 24 and 25 are the side centres.
    for (int side = 0; side < 2; side++)
        for (int i = 0; i < N; i++) {
            const double a = 2 * PI * i / N;
            s.points.push_back({side ? HALF_WIDTH : -HALF_WIDTH, (int)std::lround(R * std::cos(a)),
                                (int)std::lround(R * std::sin(a))});
        }
    s.points.push_back({-HALF_WIDTH, 0, 0});
    s.points.push_back({HALF_WIDTH, 0, 0});
    for (int i = 0; i < N; i++) {
        // The half step points each normal at the middle of its tread face, 15 degrees for face 0.
        // A length of 4096 stands for 1.
        const double a = 2 * PI * (i + 0.5) / N;
        s.normals.push_back(
            {0, (int)std::lround(4096 * std::cos(a)), (int)std::lround(4096 * std::sin(a))});
    }
    s.normals.push_back({-4096, 0, 0});
    s.normals.push_back({4096, 0, 0});
    // Faces are wound as the drawers expect a face seen from outside: with corners A, B, C
    // (top-left, bottom-left, top-right), (C - A) x (B - A) points into the model.
    auto wound = [&](int a, int b, int c, int n) {
        const Shape_Point &pa = s.points[a], &pb = s.points[b], &pc = s.points[c];
        const double ux = pc.x - pa.x, uy = pc.y - pa.y, uz = pc.z - pa.z;
        const double vx = pb.x - pa.x, vy = pb.y - pa.y, vz = pb.z - pa.z;
        const Shape_Point& nn = s.normals[n];
        const double dot =
            (uy * vz - uz * vy) * nn.x + (uz * vx - ux * vz) * nn.y + (ux * vy - uy * vx) * nn.z;
        return dot < 0;
    };
    Shape_Group tread;
    tread.type = FAMILY_4PT_TEXT * 4 + MK_FACE_LIT;
    for (int i = 0; i < N; i++) {
        const int j = (i + 1) % N;
        Shape_Face f;
        f.texture = tyre;
        f.normal = i;
        int q[4] = {i, N + i, j, N + j};
        // Swapping both pairs mirrors the quad without twisting it. Face 0 starts as 0, 12, 1, 13,
        // fails the test and becomes 1, 13, 0, 12.
        if (!wound(q[0], q[1], q[2], i)) {
            std::swap(q[0], q[2]);
            std::swap(q[1], q[3]);
        }
        for (int k = 0; k < 4; k++)
            f.index[k] = q[k];
        tread.faces.push_back(f);
    }
    s.groups.push_back(tread);
    Shape_Group sides;
    sides.type = FAMILY_3PT_TEXT * 4 + MK_FACE_LIT;
    for (int side = 0; side < 2; side++)
        for (int i = 0; i < N; i++) {
            Shape_Face f;
            f.texture = tyre;
            f.normal = N + side;
            int c = 2 * N + side, a = side * N + i, b = side * N + (i + 1) % N;
            // The same ring order turns opposite ways seen from the two sides, so only one side
            // swaps: face 0 becomes 24, 1, 0 at -x but stays 25, 12, 13 at +x.
            if (!wound(c, a, b, f.normal)) std::swap(a, b);
            f.index[0] = c;
            f.index[1] = a;
            f.index[2] = b;
            sides.faces.push_back(f);
        }
    s.groups.push_back(sides);
    return s;
}
