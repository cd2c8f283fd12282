#include "tools/mkdata/options_art.h"
#include "tools/mkdata/canvas.h"

#include <algorithm>
#include <cstdlib>

// Each row has 14 characters, and the grid loop reads LETTER_COLUMNS of them without checking the
// length. The last two are codes, \x7F for delete and \x01 for end. A hex escape takes in every
// hex digit after it, so a letter such as A placed right behind one would change the code.
const char* const letter_rows[LETTER_ROWS] = {"ABCDEFGHIJKLMN", "OPQRSTUVWXYZab", "cdefghijklmnop",
                                              "qrstuvwxyz1234", "567890!?-., \x7F\x01"};

namespace {

// Stores copies, so the canvas may go out of scope afterwards.
void keep(std::vector<Texture_Image>* images, std::vector<Menu_Sprite>* sprites, const Canvas& p) {
    images->push_back(p.img);
    sprites->push_back({p.img.name, p.img.name});
}

// A small loudspeaker in one colour, 22 x 18.
void speaker(Canvas& p, int x, int y, int c) {
    p.fill(x, y + 6, 6, 6, c);
    // The cone grows from the 6 rows of the box to 16: at k = 7 it starts at y + 6 - 5 = y + 1 and
    // is 6 + 10 = 16 high. Integer division makes it widen in uneven steps.
    for (int k = 0; k < 8; k++)
        p.fill(x + 6 + k, y + 6 - k * 3 / 4, 1, 6 + k * 3 / 2, c);
    // Three sound waves, one texel wide and two apart, each 4 rows taller than the one before and
    // moved up by 2 to stay centred.
    for (int k = 0; k < 3; k++)
        p.fill(x + 16 + 2 * k, y + 6 - 2 * k, 1, 6 + 4 * k, c);
}

void symbol(Canvas& p, const std::string& name, int cx, int cy, int ink, int shade) {
    if (name == "PADCONFG") {
        p.fill(cx - 14, cy - 5, 28, 11, ink);
        p.fill(cx - 10, cy - 3, 2, 7, shade);
        p.fill(cx - 12, cy - 1, 6, 2, shade);
        p.fill(cx + 6, cy - 3, 3, 3, shade);
        p.fill(cx + 9, cy, 3, 3, shade);
    } else if (name == "SOUNDVOL") {
        // Half of 22 x 18 is taken off, because speaker works from its upper left corner and not
        // from the centre.
        speaker(p, cx - 11, cy - 9, ink);
    } else if (name == "CNTRSCRN") {
        p.fill(cx - 9, cy - 10, 18, 20, ink);
        p.fill(cx - 5, cy - 10, 10, 6, shade);
        p.fill(cx - 6, cy + 2, 12, 6, shade);
    } else if (name == "KEYBOARD") {
        p.fill(cx - 16, cy - 8, 32, 16, ink);
        // Each row of keys is shifted right by one texel more than the row above, which gives the
        // stagger of a keyboard.
        for (int row = 0; row < 3; row++)
            for (int k = 0; k < 6; k++)
                p.fill(cx - 14 + k * 5 + row, cy - 6 + row * 5, 3, 3, shade);
    } else if (name == "JOYSTICK") {
        p.fill(cx - 12, cy + 4, 24, 6, ink);
        p.fill(cx - 1, cy - 8, 3, 12, ink);
        // Covers the top two rows of the stick, so it has to be drawn after it.
        p.fill(cx - 4, cy - 12, 9, 6, shade);
    }
}

struct Option_Icon {
    const char *name, *pressed, *label;
    int r, g, b;
    Icon_Size size;
};

// An icon tile and its pressed form (darker, sunk by a texel).
void option_icon(const Palette& pal, const Option_Icon& ic, std::vector<Texture_Image>* images,
                 std::vector<Menu_Sprite>* sprites) {
    const int w = ic.size.w, h = ic.size.h;
    for (int down = 0; down < 2; down++) {
        Canvas p(pal, down ? ic.pressed : ic.name, w, h);
        int face = p.ink(ic.r, ic.g, ic.b), deep = p.ink(ic.r / 3, ic.g / 3, ic.b / 3);
        int rim =
            p.ink(std::min(255, ic.r + 72), std::min(255, ic.g + 72), std::min(255, ic.b + 72));
        int white = p.ink(248, 248, 248);
        // Drawn on the texels a page shows.
        p.fill(0, 0, w, h, down ? deep : face);
        p.frame(0, 0, w - 1, h - 1, 2, down ? face : rim);
        symbol(p, ic.name, w / 2 + down, (h - 12) / 2 + down, down ? rim : white,
               down ? face : deep);
        p.centred(h - 11 + down, 1, ic.label, down ? rim : white);
        p.repeat_edges();
        keep(images, sprites, p);
    }
}

// A page panel: a framed square with a short word.
void panel(const Palette& pal, const std::string& name, const std::string& word,
           std::vector<Texture_Image>* images, std::vector<Menu_Sprite>* sprites) {
    Canvas p(pal, name, 36, 36);
    p.fill(0, 0, 36, 36, p.ink(40, 56, 104));
    p.frame(0, 0, 36, 36, 2, p.ink(200, 200, 216));
    p.centred(14, 1, word, p.ink(248, 248, 248));
    keep(images, sprites, p);
}

} // namespace

std::string Options_Art(const Palette& pal, std::vector<Texture_Image>* images,
                        std::vector<Menu_Sprite>* sprites) {
    // Each sized for the large ring by where its page puts the ring's corner from the icon's:
    // on the configuration page two up and one unit right, one left or straight above; on the
    // control-method page one up.
    static const Option_Icon icons[] = {
        {"PADCONFG", "PADCNFGP", "CONTROL", 56, 104, 184, Ringed_Icon(RING_LARGE, 1, -2)},
        {"SOUNDVOL", "SOUNDVLP", "VOLUME", 152, 56, 152, Ringed_Icon(RING_LARGE, -1, -2)},
        {"CNTRSCRN", "CNTRSCNP", "SAVE", 40, 152, 72, Ringed_Icon(RING_LARGE, 0, -2)},
        {"KEYBOARD", "KEYBOARP", "KEYS", 200, 136, 24, Ringed_Icon(RING_LARGE, 0, -1)},
        {"JOYSTICK", "JOYSTICP", "STICK", 184, 56, 40, Ringed_Icon(RING_LARGE, -1, -1)},
    };
    for (const Option_Icon& ic : icons)
        option_icon(pal, ic, images, sprites);
    panel(pal, "ICONFIG", "SET", images, sprites);
    panel(pal, "ICONTROL", "PAD", images, sprites);
    panel(pal, "IVOLUME", "VOL", images, sprites);
    panel(pal, "ICHAMP", "NAME", images, sprites);

    // The volume page: the label under the small ring (its corner one unit right and two up
    // from the label's), a notch, the speaker and its shadow, the two arrows (keyed: their
    // clear texels show the page).
    {
        const Icon_Size size = Ringed_Icon(RING_SMALL, 1, -2);
        Canvas label(pal, "SFXVOL", size.w, size.h);
        label.fill(0, 0, size.w, size.h, label.ink(88, 104, 152));
        label.frame(0, 0, size.w - 1, size.h - 1, 1, label.ink(200, 200, 216));
        label.centred(6, 1, "SOUND", label.ink(248, 248, 248));
        label.centred(22, 1, "FX", label.ink(248, 200, 40));
        label.repeat_edges();
        keep(images, sprites, label);
        Canvas notch(pal, "NOTCH", 8, 12);
        notch.fill(0, 0, 8, 12, notch.ink(56, 200, 72));
        notch.frame(0, 0, 8, 12, 1, notch.ink(24, 88, 40));
        keep(images, sprites, notch);
        Canvas loud(pal, "SPEAKER", 22, 18), shadow(pal, "SPEAKERD", 22, 18);
        speaker(loud, 0, 0, loud.ink(248, 248, 248));
        speaker(shadow, 0, 0, shadow.ink(24, 24, 40));
        keep(images, sprites, loud);
        keep(images, sprites, shadow);
        Canvas left(pal, "LARROWA", 12, 12), right(pal, "ARROW", 12, 12);
        left.arrow(0, 5, 12, 5, -1, left.ink(248, 200, 40));
        right.arrow(11, 5, 12, 5, 1, right.ink(248, 200, 40));
        keep(images, sprites, left);
        keep(images, sprites, right);
    }

    // The name page: the letter grid with delete and end in the last two cells, and the
    // cursor framing one cell.
    {
        Canvas grid(pal, "LETTERS", LETTERS_W, LETTERS_H);
        int ink = grid.ink(248, 248, 248), lines = grid.ink(72, 88, 136);
        grid.fill(0, 0, LETTERS_W, LETTERS_H, grid.ink(24, 24, 56));
        for (int r = 0; r < LETTER_ROWS; r++)
            for (int c = 0; c < LETTER_COLUMNS; c++) {
                int x = LETTER_CELL_X + LETTER_CELL_W * c, y = LETTER_CELL_Y + LETTER_CELL_H * r;
                grid.frame(x, y, LETTER_CELL_W, LETTER_CELL_H, 1, lines);
                char ch = letter_rows[r][c];
                int gx = x + LETTER_INSET_X, gy = y + LETTER_INSET_Y;
                if (ch == '\x7F')
                    grid.arrow(gx, gy + 3, 7, 3, -1, grid.ink(232, 72, 72));
                else if (ch == '\x01')
                    grid.fill(gx, gy + 2, 6, 3, grid.ink(72, 216, 88));
                else if (ch == ' ')
                    grid.fill(gx, gy + 6, 5, 1, lines);
                else
                    grid.text(gx, gy, 1, std::string(1, ch), ink);
            }
        keep(images, sprites, grid);
        Canvas cursor(pal, "CURSOR", LETTER_CELL_W, LETTER_CELL_H);
        int gold = cursor.ink(248, 200, 40);
        cursor.frame(0, 0, LETTER_CELL_W, LETTER_CELL_H, 2, gold);
        keep(images, sprites, cursor);
    }
    return "";
}
