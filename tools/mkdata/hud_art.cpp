#include "tools/mkdata/hud_art.h"
#include "tools/mkdata/fonts.h"

#include <cmath>

namespace {

Texture_Image blank(const std::string& name, int w, int h, uint8_t fill = 0) {
    Texture_Image t;
    t.name = name;
    t.w = w;
    t.h = h;
    t.pixels.assign((size_t)w * h, fill);
    return t;
}

void put(Texture_Image& t, int x, int y, uint8_t c) {
    if (x >= 0 && x < t.w && y >= 0 && y < t.h) t.pixels[(size_t)y * t.w + x] = c;
}

// Character ch with all five glyph columns (digits keep their cells aligned), each glyph pixel
// sx x sy texels.
void glyph(Texture_Image& t, int x, int y, int sx, int sy, char ch, uint8_t ink) {
    for (int r = 0; r < GLYPH_H; r++)
        for (int k = 0; k < GLYPH_W; k++)
            if (Glyph_Row((uint8_t)ch, r) & (0x10 >> k))
                for (int dy = 0; dy < sy; dy++)
                    for (int dx = 0; dx < sx; dx++)
                        put(t, x + k * sx + dx, y + r * sy + dy, ink);
}

// A glyph with a dark rim one texel wide on every side, so it reads over any scenery.
void rimmed_glyph(Texture_Image& t, int x, int y, char ch, uint8_t ink, uint8_t rim) {
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            glyph(t, x + dx, y + dy, 1, 1, ch, rim);
    glyph(t, x, y, 1, 1, ch, ink);
}

// A label: rimmed text on the keyed ground, 10 texels high like the small digits.
Texture_Image label(const std::string& name, const std::string& text, int scale, uint8_t ink,
                    uint8_t rim) {
    const int w = ((int)text.size() * (GLYPH_W + 1) * scale + 3) & ~1;
    Texture_Image t = blank(name, w, GLYPH_H * scale + 3);
    for (int dy = 0; dy <= 2; dy++)
        for (int dx = 0; dx <= 2; dx++)
            Font_Print(t.pixels, t.w, t.h, dx, dy, scale, text, rim);
    Font_Print(t.pixels, t.w, t.h, 1, 1, scale, text, ink);
    return t;
}

// A round lamp of 30 x 30 texels: a disc bright at its centre on black, which adds nothing
// but black's own faint grey when drawn additively.
Texture_Image lamp(const Palette& pal, const std::string& name, int r, int g, int b) {
    Texture_Image t = blank(name, 30, 30);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++) {
            const double d = std::hypot(x - 14.5, y - 14.5) / 13.5;
            if (d > 1) continue;
            const double a = d < 0.5 ? 1 : 1 - (d - 0.5) * 1.2;
            put(t, x, y, (uint8_t)Palette_Nearest(pal, (int)(r * a), (int)(g * a), (int)(b * a)));
        }
    return t;
}

} // namespace

void Hud_Art(const Palette& pal, std::vector<Texture_Image>* images) {
    const uint8_t white = (uint8_t)Palette_Nearest(pal, 248, 248, 248, true);
    const uint8_t yellow = (uint8_t)Palette_Nearest(pal, 248, 216, 40, true);
    const uint8_t rim = (uint8_t)Palette_Nearest(pal, 24, 24, 40, true);
    const uint8_t red = (uint8_t)Palette_Nearest(pal, 232, 40, 40, true);

    // The start lights: an opaque housing with four black sockets, and the lamps, added on.
    Texture_Image sur = blank("LIGHTSUR", 64, 66, (uint8_t)Palette_Nearest(pal, 56, 56, 64));
    const uint8_t edge = (uint8_t)Palette_Nearest(pal, 120, 120, 136);
    const uint8_t socket = (uint8_t)Palette_Nearest(pal, 0, 0, 0);
    for (int y = 0; y < 66; y++)
        for (int x = 0; x < 64; x++) {
            if (x == 0 || x == 63 || y == 0 || y == 65) put(sur, x, y, edge);
            for (int c = 0; c < 4; c++) {
                const double cx = 1 + 32 * (c % 2) + 14.5, cy = 2 + 32 * (c / 2) + 14.5;
                if (std::hypot(x - cx, y - cy) <= 14.5) put(sur, x, y, socket);
            }
        }
    images->push_back(sur);
    images->push_back(lamp(pal, "REDLIGHT", 248, 40, 32));
    images->push_back(lamp(pal, "REDDIM", 88, 16, 16));
    images->push_back(lamp(pal, "GRNLIGHT", 40, 248, 64));
    images->push_back(lamp(pal, "GREENDIM", 16, 80, 24));

    // Markers and labels.
    images->push_back(label("DEMO", "DEMO", 2, yellow, rim));
    images->push_back(label("R", "R", 2, red, rim));
    images->push_back(label("SPEEDIND", "SPEED", 1, white, rim));
    images->push_back(label("KPH", "KPH", 1, white, rim));
    images->push_back(label("STILLRUN", "CARS", 1, white, rim));
    images->push_back(label("RACEPOIN", "POINTS", 1, white, rim));
    images->push_back(label("LAPNUM", "LAP", 1, white, rim));
    images->push_back(label("LAPTIME", "LAST LAP", 1, white, rim));
    images->push_back(label("FASTLAP", "RECORD", 1, white, rim));

    // The position pointers, 32 x 26: a tag with the place over a point aimed at the car.
    const struct {
        const char* name;
        int r, g, b;
    } places[] = {{"1ST", 240, 200, 40}, {"2ND", 192, 192, 208}, {"3RD", 200, 120, 56}};
    for (const auto& p : places) {
        Texture_Image t = blank(p.name, 32, 26);
        const uint8_t fill = (uint8_t)Palette_Nearest(pal, p.r, p.g, p.b, true);
        for (int y = 0; y < 26; y++)
            for (int x = 0; x < 32; x++) {
                const bool tag = y < 15 && x > 0 && x < 31;
                const bool point = y >= 15 && std::abs(2 * x - 31) <= 2 * (25 - y);
                if (tag || point) put(t, x, y, rim);
                const bool inner = (y > 0 && y < 14 && x > 1 && x < 30) ||
                                   (y >= 14 && std::abs(2 * x - 31) < 2 * (24 - y));
                if (inner) put(t, x, y, fill);
            }
        for (int i = 0; i < 3; i++)
            glyph(t, 7 + 6 * i, 4, 1, 1, p.name[i], rim);
        images->push_back(t);
    }

    // Large digits: ten 31 x 29 cells, five to a row 32 texels apart, 4 x 4 texels a glyph
    // pixel with a drop shadow.
    Texture_Image big = blank("POSNUM", 160, 58);
    for (int d = 0; d < 10; d++) {
        const int u = d * 32 % 160, v = d * 32 / 160 * 29;
        glyph(big, u + 6, v + 1, 4, 4, (char)('0' + d), rim);
        glyph(big, u + 5, v, 4, 4, (char)('0' + d), yellow);
    }
    images->push_back(big);

    // Small digits and "/": eleven 11 x 10 cells in a row.
    Texture_Image small = blank("SMALLNUM", 122, 10);
    for (int d = 0; d <= 10; d++)
        rimmed_glyph(small, d * 11 + 3, 1, d == 10 ? '/' : (char)('0' + d), white, rim);
    images->push_back(small);
}
