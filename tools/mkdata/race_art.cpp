#include "tools/mkdata/race_art.h"
#include "tools/mkdata/fonts.h"

#include <algorithm>

namespace {

// A word on a black ground (texel 0, which keyed drawing leaves out), one texel of margin
// above and to the left. The pause menu places each word's sprite at x; a sprite reaching as
// far right of the menu's centre line (design x 160) as x lies left of it shows its word
// centred in the menu's box.
Texture_Image word(const std::string& name, const std::string& text, uint8_t ink, int x) {
    Texture_Image t;
    t.name = name;
    const int text_w = (int)text.size() * (GLYPH_W + 1) + 1;
    t.w = std::max((text_w + 2 + 1) & ~1, 2 * (160 - x));
    t.h = GLYPH_H + 2;
    t.pixels.assign((size_t)t.w * t.h, 0);
    Font_Print(t.pixels, t.w, t.h, (t.w - text_w) / 2 + 1, 1, 1, text, ink);
    return t;
}

} // namespace

void Race_Art(const Palette& pal, std::vector<Texture_Image>* images) {
    const uint8_t white = (uint8_t)Palette_Nearest(pal, 255, 255, 255, true);
    const uint8_t yellow = (uint8_t)Palette_Nearest(pal, 255, 224, 0, true);
    const struct {
        const char* name;
        const char* text;
        uint8_t ink;
        int x; // where the pause menu places the word
    } words[] = {
        {"PAUSED", "PAUSED", yellow, 120},
        {"CONTINUE", "CONTINUE", white, 124},
        {"DRAWDIST", "DRAW DIST", white, 124},
        {"SFXVOL", "SFX VOL", white, 128},
        {"RETIRE", "RETIRE", white, 132},
        {"QUIT", "QUIT", white, 144},
        {"RSURE", "RETIRE?", yellow, 112},
        {"SURE", "QUIT?", yellow, 126},
        {"YES", "YES", white, 144},
        {"NO", "NO", white, 143},
    };
    for (const auto& w : words)
        images->push_back(word(w.name, w.text, w.ink, w.x));

    // The slider bar, 73 x 8: eleven notches 7 texels apart, each taller and warmer than the
    // one before, so the visible part's width shows the setting.
    Texture_Image n;
    n.name = "NOTCHES";
    n.w = 74; // even for the upload; the sprite is 73 wide
    n.h = 8;
    n.pixels.assign((size_t)n.w * n.h, 0);
    for (int k = 0; k <= 10; k++) {
        const uint8_t c = (uint8_t)Palette_Nearest(pal, 80 + 17 * k, 255 - 20 * k, 40, true);
        const int height = 3 + k / 2;
        for (int x = 7 * k; x < 7 * k + 5 && x < 73; x++)
            for (int y = 8 - height; y < 8; y++)
                n.pixels[(size_t)y * n.w + x] = c;
    }
    images->push_back(n);

    // The damage indicator: the car's outline from above (31 x 63 inside a 32 x 64 picture)
    // and its six zones, each in seven steps from clean green to wrecked black; step 7 is the
    // last before the maximum, step 6 the maximum itself.
    Texture_Image car;
    car.name = "CAR";
    car.w = 32;
    car.h = 64;
    car.pixels.assign((size_t)car.w * car.h, 0);
    const uint8_t grey = (uint8_t)Palette_Nearest(pal, 160, 160, 160, true);
    for (int y = 0; y < 63; y++)
        for (int x = 0; x < 31; x++)
            if (x == 0 || x == 30 || y == 0 || y == 62) car.pixels[(size_t)y * car.w + x] = grey;
    images->push_back(car);
    const int severity[8] = {0, 0, 1, 2, 3, 4, 6, 5}; // rank of each step, clean 0 to wrecked 6
    const int rgb[7][3] = {{40, 200, 40}, {150, 220, 40}, {240, 220, 40}, {250, 150, 30},
                           {240, 60, 30}, {150, 20, 20},  {40, 40, 40}};
    const struct {
        const char* letters;
        int w, h;
    } zones[] = {{"TL", 10, 30}, {"TR", 10, 30}, {"ML", 12, 22},
                 {"MR", 10, 22}, {"BL", 10, 8},  {"BR", 10, 8}};
    for (const auto& z : zones)
        for (int step = 1; step <= 7; step++) {
            const int* c = rgb[severity[step]];
            Texture_Image t;
            t.name = std::string(z.letters) + std::to_string(step);
            t.w = z.w;
            t.h = z.h;
            t.pixels.assign((size_t)t.w * t.h,
                            (uint8_t)Palette_Nearest(pal, c[0], c[1], c[2], true));
            images->push_back(t);
        }
}
