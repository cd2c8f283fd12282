#include "tools/mkdata/card_art.h"
#include "tools/mkdata/fonts.h"

namespace {

// A picture in palette indices, clear (index 0) where nothing is drawn. Inks are taken from the
// colours a keyed sprite shows.
struct Picture {
    const Palette& pal;
    Texture_Image img;
    Picture(const Palette& p, const std::string& name, int w, int h) : pal(p) {
        img.name = name;
        img.w = w;
        img.h = h;
        img.pixels.assign((size_t)w * h, 0);
    }
    uint8_t ink(int r, int g, int b) const { return (uint8_t)Palette_Nearest(pal, r, g, b, true); }
    void box(int x, int y, int w, int h, uint8_t c) {
        for (int v = y; v < y + h; v++)
            for (int u = x; u < x + w; u++)
                if (u >= 0 && v >= 0 && u < img.w && v < img.h)
                    img.pixels[(size_t)v * img.w + u] = c;
    }
    void outline(int x, int y, int w, int h, uint8_t c) {
        box(x, y, w, 1, c);
        box(x, y + h - 1, w, 1, c);
        box(x, y, 1, h, c);
        box(x + w - 1, y, 1, h, c);
    }
    void print(int x, int y, const std::string& text, uint8_t c) {
        Font_Print(img.pixels, img.w, img.h, x, y, 1, text, c);
    }
};

// The card page's icons: a disk with an arrow in (load), out of it (save) or a cross (delete),
// and its word below; pressed, the face darkens and sinks by a texel.
void card_icon(const Palette& pal, const std::string& name, const std::string& word, int kind,
               bool pressed, std::vector<Texture_Image>* images) {
    const int w = 44, h = 40, d = pressed ? 1 : 0;
    Picture p(pal, name, w, h);
    uint8_t face = pressed ? p.ink(24, 56, 112) : p.ink(56, 104, 184);
    uint8_t rim = pressed ? p.ink(56, 104, 184) : p.ink(152, 184, 232);
    uint8_t white = p.ink(248, 248, 248), gold = p.ink(248, 200, 40), red = p.ink(232, 40, 40);
    p.box(0, 0, w, h, face);
    p.outline(0, 0, w, h, rim);
    p.outline(1, 1, w - 2, h - 2, rim);
    // The card: a plate with a clipped corner and its contacts.
    p.box(14 + d, 5 + d, 16, 20, white);
    p.box(26 + d, 5 + d, 4, 4, face);
    for (int k = 0; k < 3; k++)
        p.box(17 + d + 4 * k, 19 + d, 2, 4, gold);
    if (kind == 2) {
        for (int k = 0; k < 12; k++) {
            p.box(16 + d + k, 8 + d + k, 2, 2, red);
            p.box(27 + d - k, 8 + d + k, 2, 2, red);
        }
    } else {
        // An arrow down into the card (load) or up out of it (save).
        int tip = kind == 0 ? 17 : 7, dir = kind == 0 ? -1 : 1;
        p.box(21 + d, 8 + d, 3, 10, red);
        for (int k = 0; k < 5; k++)
            p.box(22 + d - k, tip + d + dir * k, 1 + 2 * k, 1, red);
    }
    int width = (int)word.size() * (GLYPH_W + 1) - 1;
    p.print((w - width) / 2 + d, 29 + d, word, white);
    images->push_back(p.img);
}

} // namespace

void Card_Art(const Palette& pal, std::vector<Texture_Image>* images,
              std::vector<Menu_Sprite>* sprites) {
    auto add = [&](const Texture_Image& img) {
        images->push_back(img);
        sprites->push_back({img.name, img.name});
    };
    static const struct {
        const char *name, *pressed, *word;
    } icons[3] = {{"MEMLOAD", "MEMLOADP", "LOAD"},
                  {"MEMSAVE", "MEMSAVEP", "SAVE"},
                  {"MEMDEL", "MEMDELP", "DEL"}};
    for (int k = 0; k < 3; k++)
        for (int pressed = 0; pressed < 2; pressed++) {
            card_icon(pal, pressed ? icons[k].pressed : icons[k].name, icons[k].word, k, pressed,
                      images);
            sprites->push_back({images->back().name, images->back().name});
        }

    // The name entry's letters, A to M over N to Z in cells of 8 x 9 texels, and the cursor
    // that frames one cell.
    {
        Picture letters(pal, "CARDTEXT", 13 * 8, 2 * 9);
        uint8_t ink = letters.ink(24, 40, 104);
        for (int k = 0; k < 26; k++)
            letters.print(8 * (k % 13) + 2, 9 * (k / 13) + 1, std::string(1, (char)('A' + k)), ink);
        add(letters.img);
        Picture cursor(pal, "CARDCURS", 8, 10);
        cursor.outline(0, 0, 8, 10, cursor.ink(232, 40, 40));
        add(cursor.img);
    }
    // Backspace: an arrow pointing left into a bar; accept: a tick.
    {
        Picture back(pal, "BACKSPCE", 24, 20);
        uint8_t ink = back.ink(56, 72, 136);
        back.box(9, 9, 11, 3, ink);
        back.box(20, 5, 2, 11, ink);
        for (int k = 0; k < 6; k++)
            back.box(3 + k, 10 - k, 1, 1 + 2 * k, ink);
        add(back.img);
        Picture tick(pal, "TICK2", 24, 20);
        uint8_t green = tick.ink(56, 216, 72);
        for (int k = 0; k < 5; k++)
            tick.box(4 + k, 9 + k, 3, 3, green);
        for (int k = 0; k < 10; k++)
            tick.box(9 + k, 13 - k, 3, 3, green);
        add(tick.img);
    }
    // The block icon: a helmet of 16 x 16 texels with its visor (its sprite leads the file).
    {
        Picture helmet(pal, "HELMET", 16, 16);
        uint8_t shell = helmet.ink(200, 24, 24), visor = helmet.ink(24, 24, 56);
        for (int v = 0; v < 16; v++)
            for (int u = 0; u < 16; u++) {
                int d2 = (u - 8) * (u - 8) + (v - 9) * (v - 9);
                if (d2 < 7 * 7 && v < 15) helmet.box(u, v, 1, 1, shell);
                if (d2 < 7 * 7 && v >= 7 && v < 10 && u > 5) helmet.box(u, v, 1, 1, visor);
            }
        images->push_back(helmet.img);
    }
}
