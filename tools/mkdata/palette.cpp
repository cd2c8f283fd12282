/*
 * Builds the 256-colour palette, searches it for nearest colours, derives 16-shade CLUTs from it
 * and turns both into file bytes. The CLUT builders fill their tables with indices found by
 * Palette_Nearest, so a CLUT fits only the palette it was built with. Moving a palette colour
 * therefore means building the CLUTs again.
 */
#include "tools/mkdata/palette.h"

#include <set>

static int cell(int v) {
    return 8 + 16 * v;
}

Palette Palette_Standard() {
    Palette p{};
    std::set<int> used;
    int n = 0;
    auto add = [&](int r, int g, int b) {
        if (n < 256 && used.insert(r << 16 | g << 8 | b).second)
            p.colour[n++] = {(uint8_t)r, (uint8_t)g, (uint8_t)b};
    };
    for (int k = 0; k < 16; k++)
        add(cell(k), cell(k), cell(k));
    add(136, 200, 216); // loading bar, remaining part
    add(40, 200, 216);  // card blocks
    add(136, 8, 8);     // highlighted card block
    add(152, 216, 248); // light blue of the menu table rules
    const int levels[6] = {0, 3, 6, 9, 12, 15};
    for (int r : levels)
        for (int g : levels)
            for (int b : levels)
                add(cell(r), cell(g), cell(b));
    // 1237 is odd, so stepping by it modulo 4096 visits all 4096 cells before repeating, and the
    // loop is sure to reach 256 colours. The first try is c = 611, which gives (40, 104, 56).
    for (int i = 0; n < 256;) { // add() counts the colours in n
        int c = (i++ * 1237 + 611) % 4096;
        add(cell(c >> 8), cell(c >> 4 & 15), cell(c & 15));
    }
    return p;
}

Bytes Palette_File(const Palette& p) {
    Bytes out;
    for (const Rgb& c : p.colour) {
        Put_U8(out, c.b);
        Put_U8(out, c.g);
        Put_U8(out, c.r);
        Put_U8(out, 0);
    }
    return out;
}

int Palette_Nearest(const Palette& p, int r, int g, int b, bool unkeyed) {
    int best = -1;
    long best_d = 0;
    for (int i = 0; i < 256; i++) {
        if (unkeyed && (i & 15) == 0) continue;
        long dr = p.colour[i].r - r, dg = p.colour[i].g - g, db = p.colour[i].b - b;
        long d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

Clut Clut_From_Row8(const Palette& p, const uint8_t row8[256]) {
    Clut c{};
    for (int s = 0; s < MK_CLUT_SHADES; s++)
        for (int t = 0; t < 256; t++) {
            const Rgb& k = p.colour[row8[t]];
            // Shade 8 gives the colour back and shade 15 nearly doubles it: 248 becomes 465, past
            // a byte, and the search settles on the closest palette colour.
            c.row[s][t] =
                (uint8_t)Palette_Nearest(p, (k.r * s) >> 3, (k.g * s) >> 3, (k.b * s) >> 3);
        }
    return c;
}

Clut Clut_Identity(const Palette& p) {
    uint8_t row8[256];
    for (int t = 0; t < 256; t++)
        row8[t] = (uint8_t)t;
    return Clut_From_Row8(p, row8);
}

Bytes Clut_File(const std::vector<Clut>& cluts) {
    Bytes out;
    for (const Clut& c : cluts)
        Put_Bytes(out, c.row, sizeof c.row);
    return out;
}
