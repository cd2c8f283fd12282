#include "tools/mkdata/sky_art.h"
#include "tools/mkdata/fonts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SKY_W = 8;
// Rows of the gradient: the cap, four rows of upper wall, four rows of lower wall, the floor.
constexpr int CAP_ROWS = 8, UPPER_ROWS = 10, LOWER_ROWS = 4, FLOOR_ROWS = 4;
constexpr int SKY_H = CAP_ROWS + 4 * UPPER_ROWS + 4 * LOWER_ROWS + FLOOR_ROWS;

struct Mood {
    Rgb zenith, horizon, below;
};

// Colours on the palette's cube (steps of 48 from 8), so that every row of the gradient finds
// a colour of the same hue.
Mood mood(int level) {
    switch (level) {
    case 6: // night
        return {{8, 8, 56}, {56, 56, 104}, {8, 8, 8}};
    case 3: // grey haze, the fog's shade
        return {{104, 104, 104}, {152, 152, 152}, {104, 104, 104}};
    case 4: // dark haze
        return {{8, 8, 8}, {56, 56, 56}, {8, 8, 8}};
    default:
        return {{56, 104, 200}, {152, 200, 248}, {104, 152, 104}};
    }
}

// The colour a of the way t toward b, each channel at the nearest level of the palette's cube
// (the sky is seen magnified: bands look better than a dither).
uint8_t mix(const Palette& pal, Rgb a, Rgb b, double t) {
    auto m = [&](int x, int y) {
        const double c = (x + (y - x) * t - 8) / 48;
        return 8 + 48 * std::clamp((int)std::lround(c), 0, 5);
    };
    return (uint8_t)Palette_Nearest(pal, m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), true);
}

} // namespace

Texture_Image Mk_Sky_Image(int level, const Palette& pal) {
    const Mood m = mood(level);
    Texture_Image t;
    t.name = "SKY";
    t.w = SKY_W;
    t.h = SKY_H;
    t.pixels.assign((size_t)SKY_W * SKY_H, 0);
    for (int v = 0; v < SKY_H; v++) {
        uint8_t c;
        if (v < CAP_ROWS)
            c = mix(pal, m.zenith, m.zenith, 0);
        else if (v < CAP_ROWS + 4 * UPPER_ROWS)
            c = mix(pal, m.zenith, m.horizon, (v - CAP_ROWS) / (4.0 * UPPER_ROWS - 1));
        else if (v < SKY_H - FLOOR_ROWS)
            c = mix(pal, m.horizon, m.below,
                    (v - CAP_ROWS - 4 * UPPER_ROWS + 1) / (4.0 * LOWER_ROWS));
        else
            c = mix(pal, m.below, m.below, 0);
        std::fill(t.pixels.begin() + v * SKY_W, t.pixels.begin() + (v + 1) * SKY_W, c);
    }
    return t;
}

// Definition 0 the cap, 1..4 the upper wall rows from the top, 5..8 the lower wall rows, 9 the
// floor.
std::vector<Texture_Def_Desc> Mk_Sky_Defs(const Texture_Image& sky) {
    const int page = sky.y / MK_PAGE_SIDE, u = sky.x, v = sky.y % MK_PAGE_SIDE;
    std::vector<Texture_Def_Desc> d;
    d.push_back(Texture_Def_Rect(page, u, v, SKY_W, CAP_ROWS));
    for (int r = 0; r < 4; r++)
        d.push_back(Texture_Def_Rect(page, u, v + CAP_ROWS + r * UPPER_ROWS, SKY_W, UPPER_ROWS));
    for (int r = 0; r < 4; r++)
        d.push_back(Texture_Def_Rect(page, u, v + CAP_ROWS + 4 * UPPER_ROWS + r * LOWER_ROWS, SKY_W,
                                     LOWER_ROWS));
    d.push_back(Texture_Def_Rect(page, u, v + SKY_H - FLOOR_ROWS, SKY_W, FLOOR_ROWS));
    return d;
}

Shape_Desc Mk_Sky_Piece(int k, int first_def) {
    // Octant signs of x and z, and whether the piece is above the camera.
    static const int sign[MK_SKY_PIECES][2] = {{1, -1}, {-1, 1}, {1, 1}, {-1, -1},
                                               {1, -1}, {-1, 1}, {1, 1}, {-1, -1}};
    const int sx = sign[k][0], sz = sign[k][1];
    const bool upper = k >= 4;
    const int y_top = upper ? MK_SKY_SIDE : 0, y_bottom = upper ? 0 : MK_SKY_FLOOR;
    const int n = MK_SKY_QUADS, S = MK_SKY_SIDE;
    Shape_Desc s;
    s.normals = {{0, 4096, 0}};
    Shape_Group g;
    g.type = FAMILY_4PT_TEXT * 4;
    // A face of (n + 1) x (n + 1) points: corner(i, j) for i across, j down.
    auto face = [&](auto corner, bool rows_by_height) {
        const int base = (int)s.points.size();
        for (int j = 0; j <= n; j++)
            for (int i = 0; i <= n; i++)
                s.points.push_back(corner(i, j));
        for (int j = 0; j < n; j++)
            for (int i = 0; i < n; i++) {
                Shape_Face f;
                f.index[0] = base + j * (n + 1) + i;           // top-left
                f.index[1] = base + (j + 1) * (n + 1) + i;     // bottom-left
                f.index[2] = base + j * (n + 1) + i + 1;       // top-right
                f.index[3] = base + (j + 1) * (n + 1) + i + 1; // bottom-right
                if (rows_by_height)
                    f.texture = first_def + (upper ? 1 + j : 5 + j);
                else
                    f.texture = first_def + (upper ? 0 : 9);
                f.colour[0] = {128, 128, 128};
                g.faces.push_back(f);
            }
    };
    auto height = [&](int j) { return y_top + (y_bottom - y_top) * j / n; };
    // The wall at x = sx S, across z from 0 to sz S.
    face([&](int i, int j) { return Shape_Point{sx * S, height(j), sz * S * i / n}; }, true);
    // The wall at z = sz S, across x.
    face([&](int i, int j) { return Shape_Point{sx * S * i / n, height(j), sz * S}; }, true);
    // The cap above or the floor below.
    const int cap_y = upper ? MK_SKY_SIDE : MK_SKY_FLOOR;
    face([&](int i, int j) { return Shape_Point{sx * S * i / n, cap_y, sz * S * j / n}; }, false);
    s.groups.push_back(g);
    return s;
}

std::vector<Texture_Image> Mk_Presentation_Sprites(const Palette& pal) {
    std::vector<Texture_Image> out;
    // Round glows: the sun white-yellow, the flares tinted rings and discs.
    struct Glow {
        const char* name;
        int size;
        Rgb colour;
        double ring; // 0: a disc fading outward; else the radius of a ring, 0..1
    };
    const Glow glows[] = {
        {"SUN", 32, {248, 248, 200}, 0},      {"FLARE_0", 32, {120, 88, 40}, 0.8},
        {"FLARE_1", 16, {72, 120, 72}, 0},    {"FLARE_2", 16, {88, 72, 120}, 0},
        {"FLARE_3", 32, {104, 104, 56}, 0.6}, {"FLARE_4", 16, {56, 88, 120}, 0.5},
    };
    for (const Glow& g : glows) {
        Texture_Image t;
        t.name = g.name;
        t.w = t.h = g.size;
        t.pixels.assign((size_t)g.size * g.size, 0);
        const double c = (g.size - 1) / 2.0;
        for (int y = 0; y < g.size; y++)
            for (int x = 0; x < g.size; x++) {
                const double r = std::hypot(x - c, y - c) / (g.size / 2.0);
                double a = g.ring > 0 ? 1 - std::fabs(r - g.ring) * 5 : 1 - r;
                if (g.ring == 0 && r < 0.35) a = 1;
                a = std::clamp(a, 0.0, 1.0);
                // Added to the screen: the dark surround is index 0, which adds least.
                t.pixels[y * g.size + x] = (uint8_t)Palette_Nearest(
                    pal, (int)(g.colour.r * a), (int)(g.colour.g * a), (int)(g.colour.b * a));
            }
        out.push_back(t);
    }
    // The words on the flag: white letters, keyed background.
    const uint8_t ink = (uint8_t)Palette_Nearest(pal, 248, 248, 248, true);
    const uint8_t edge = (uint8_t)Palette_Nearest(pal, 136, 8, 8, true);
    for (const char* word : {"RACE", "OVER"}) {
        Texture_Image t;
        t.name = word;
        t.w = 48;
        t.h = 18;
        t.pixels.assign((size_t)t.w * t.h, 0);
        Font_Print(t.pixels, t.w, t.h, 1, 2, 2, word, edge);
        Font_Print(t.pixels, t.w, t.h, 0, 1, 2, word, ink);
        out.push_back(t);
    }
    return out;
}
