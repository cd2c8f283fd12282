#include "tools/mkdata/card_art.h"
#include "tools/mkdata/canvas.h"
#include "tools/mkdata/fonts.h"

namespace {

// The card page's icons: a disk with an arrow in (load), out of it (save) or a cross (delete),
// and its word below; pressed, the face darkens and sinks by a texel.
void card_icon(const Palette& pal, const std::string& name, const std::string& word, int kind,
               bool pressed, std::vector<Texture_Image>* images) {
    // The small ring's corner stands on the icon's, two units up.
    const Icon_Size size = Ringed_Icon(RING_SMALL, 0, -2);
    const int w = size.w, h = size.h, d = pressed ? 1 : 0;
    Canvas p(pal, name, w, h);
    int face = pressed ? p.ink(24, 56, 112) : p.ink(56, 104, 184);
    int rim = pressed ? p.ink(56, 104, 184) : p.ink(152, 184, 232);
    int white = p.ink(248, 248, 248), gold = p.ink(248, 200, 40), red = p.ink(232, 40, 40);
    // Drawn on the texels a page shows.
    p.fill(0, 0, w, h, face);
    p.frame(0, 0, w - 1, h - 1, 2, rim);
    // The card: a plate with a clipped corner and its contacts, centred (x from the middle).
    const int x = w / 2 + d;
    p.fill(x - 8, 5 + d, 16, 20, white);
    p.fill(x + 4, 5 + d, 4, 4, face);
    for (int k = 0; k < 3; k++)
        p.fill(x - 5 + 4 * k, 19 + d, 2, 4, gold);
    if (kind == 2) {
        for (int k = 0; k < 12; k++) {
            p.fill(x - 6 + k, 8 + d + k, 2, 2, red);
            p.fill(x + 5 - k, 8 + d + k, 2, 2, red);
        }
    } else {
        // An arrow down into the card (load) or up out of it (save).
        int tip = kind == 0 ? 17 : 7, dir = kind == 0 ? -1 : 1;
        p.fill(x - 1, 8 + d, 3, 10, red);
        for (int k = 0; k < 5; k++)
            p.fill(x - k, tip + d + dir * k, 1 + 2 * k, 1, red);
    }
    int width = (int)word.size() * (GLYPH_W + 1) - 1;
    p.text((w - 1 - width) / 2 + d, 29 + d, 1, word, white);
    p.repeat_edges();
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
        Canvas letters(pal, "CARDTEXT", 13 * 8, 2 * 9);
        int ink = letters.ink(24, 40, 104);
        for (int k = 0; k < 26; k++)
            letters.text(8 * (k % 13) + 2, 9 * (k / 13) + 1, 1, std::string(1, (char)('A' + k)),
                         ink);
        add(letters.img);
        Canvas cursor(pal, "CARDCURS", 8, 10);
        cursor.frame(0, 0, 8, 10, 1, cursor.ink(232, 40, 40));
        add(cursor.img);
    }
    // Backspace: an arrow pointing left into a bar; accept: a tick.
    {
        Canvas back(pal, "BACKSPCE", 24, 20);
        int ink = back.ink(56, 72, 136);
        back.fill(9, 9, 11, 3, ink);
        back.fill(20, 5, 2, 11, ink);
        for (int k = 0; k < 6; k++)
            back.fill(3 + k, 10 - k, 1, 1 + 2 * k, ink);
        add(back.img);
        Canvas tick(pal, "TICK2", 24, 20);
        int green = tick.ink(56, 216, 72);
        for (int k = 0; k < 5; k++)
            tick.fill(4 + k, 9 + k, 3, 3, green);
        for (int k = 0; k < 10; k++)
            tick.fill(9 + k, 13 - k, 3, 3, green);
        add(tick.img);
    }
    // The block icon: a helmet of 16 x 16 texels with its visor (its sprite leads the file).
    {
        Canvas helmet(pal, "HELMET", 16, 16);
        int shell = helmet.ink(200, 24, 24), visor = helmet.ink(24, 24, 56);
        for (int v = 0; v < 16; v++)
            for (int u = 0; u < 16; u++) {
                int d2 = (u - 8) * (u - 8) + (v - 9) * (v - 9);
                if (d2 < 7 * 7 && v < 15) helmet.fill(u, v, 1, 1, shell);
                if (d2 < 7 * 7 && v >= 7 && v < 10 && u > 5) helmet.fill(u, v, 1, 1, visor);
            }
        images->push_back(helmet.img);
    }
}
