#include "tools/mkdata/menu_art.h"
#include "tools/mkdata/canvas.h"
#include "tools/mkdata/fonts.h"
#include "tools/mkdata/shapes.h"

#include <cmath>
#include <cstdio>

namespace {

struct Icon {
    const char* name;
    const char* pressed;
    const char* label;
    int r, g, b; // the icon's colour
    Icon_Size size;
    Sprite_Levels levels = BOTH_LEVELS;
};

// The picture of an icon's sprite: its own name, or for the season screens' own form of an
// icon that the menus show too, the name with a suffix.
std::string icon_image(const char* name, Sprite_Levels levels) {
    return levels == RESULTS_LEVEL ? std::string(name) + "_SEASON" : std::string(name);
}

// The pictogram of an icon, drawn in ink inside the box (x, y, w, h).
void pictogram(Canvas& c, const std::string& name, int x, int y, int w, int h, int ink, int dark) {
    // Symbols are placed around this centre, so one set of offsets serves both tile sizes: a 56 x
    // 48 tile passes a 52 x 34 box at (2, 3) and gets the centre (28, 20), a 44 x 40 tile gets
    // (22, 16). The symbols themselves have fixed sizes and do not scale with the box. A name that
    // matches no branch draws nothing.
    int cx = x + w / 2, cy = y + h / 2;
    if (name == "RACETYPE") {
        // Five by three squares of 6 texels make a 30 x 18 flag; the parity of i + j alternates
        // the colours, starting with ink in the upper left.
        for (int j = 0; j < 3; j++)
            for (int i = 0; i < 5; i++)
                c.fill(cx - 15 + i * 6, cy - 9 + j * 6, 6, 6, (i + j) & 1 ? dark : ink);
    } else if (name == "CAR") {
        c.fill(cx - 16, cy - 2, 32, 8, ink);
        c.fill(cx - 8, cy - 8, 16, 7, ink);
        c.disc(cx - 9, cy + 7, 4, 0, dark);
        c.disc(cx + 9, cy + 7, 4, 0, dark);
    } else if (name == "TRACK") {
        for (int v = -11; v <= 11; v++)
            for (int u = -18; u <= 18; u++) {
                // The ellipse test u*u/324 + v*v/121 <= 1 (half axes 18 and 11), multiplied by 324
                // * 121 to stay in integers. The lower bound is 36 percent of that, a hole 0.6
                // times the size: on the middle row u = 10 gives 12100, below 14113, and stays
                // open, while u = 11 gives 14641 and is drawn.
                int d = (u * u) * 121 + (v * v) * 324;
                if (d <= 324 * 121 && d >= 324 * 121 * 36 / 100) c.dot(cx + u, cy + v, ink);
            }
    } else if (name == "CARD") {
        c.fill(cx - 10, cy - 11, 20, 22, ink);
        c.fill(cx + 4, cy - 11, 6, 5, dark);
        for (int k = 0; k < 4; k++)
            c.fill(cx - 7 + k * 4, cy + 5, 2, 5, dark);
    } else if (name == "LINK") {
        c.disc(cx, cy, 11, 3, ink);
        c.disc(cx, cy, 7, 6, dark);
    } else if (name == "INFO") {
        c.fill(cx - 2, cy - 10, 5, 4, ink);
        c.fill(cx - 2, cy - 4, 5, 14, ink);
    } else if (name == "CONFIG") {
        c.fill(cx - 14, cy - 3, 10, 6, ink);
        c.fill(cx - 12, cy - 5, 6, 10, ink);
        c.disc(cx + 8, cy - 3, 3, 0, ink);
        c.disc(cx + 12, cy + 2, 3, 0, ink);
    } else if (name == "GO") {
        c.centred(cy - 7, 2, "GO", ink);
    } else if (name == "LASTTRCK") {
        c.fill(cx - 12, cy - 7, 3, 15, ink);
        c.arrow(cx - 9, cy, 9, 7, -1, ink);
        c.arrow(cx, cy, 9, 7, -1, ink);
    } else if (name == "PLAY") {
        c.arrow(cx + 8, cy, 16, 9, 1, ink);
    } else if (name == "STOP") {
        c.fill(cx - 7, cy - 7, 15, 15, ink);
    } else if (name == "NEXTTRCK") {
        c.arrow(cx + 9, cy, 9, 7, 1, ink);
        c.arrow(cx, cy, 9, 7, 1, ink);
        c.fill(cx + 10, cy - 7, 3, 15, ink);
    }
}

// An icon and its pressed form: a framed tile with its pictogram and label; pressed, the
// colours swap and the face sinks by a texel.
void icon_pair(const Palette& pal, const Icon& ic, std::vector<Texture_Image>* out,
               std::vector<Menu_Sprite>* sprites) {
    const int w = ic.size.w, h = ic.size.h;
    for (int pressed = 0; pressed < 2; pressed++) {
        const char* name = pressed ? ic.pressed : ic.name;
        Canvas c(pal, icon_image(name, ic.levels), w, h);
        int face = c.ink(ic.r, ic.g, ic.b);
        int light =
            c.ink(std::min(255, ic.r + 80), std::min(255, ic.g + 80), std::min(255, ic.b + 80));
        int dark = c.ink(ic.r / 3, ic.g / 3, ic.b / 3);
        int white = c.ink(248, 248, 248);
        int bg = pressed ? dark : face, fg = pressed ? light : white;
        int d = pressed ? 1 : 0;
        // Drawn on the texels a page shows, vw x vh.
        const int vw = w - 1, vh = h - 1;
        c.fill(0, 0, w, h, bg);
        c.frame(0, 0, vw, vh, 2, pressed ? face : light);
        c.fill(2, vh - 2, vw - 2, 2, pressed ? light : dark);
        pictogram(c, ic.name, 2 + d, 3 + d, vw - 4, vh - 14, fg, pressed ? face : dark);
        int lw = c.text_width(ic.label, 1);
        c.text((vw - lw) / 2 + d, vh - 10 + d, 1, ic.label, fg);
        c.repeat_edges();
        out->push_back(c.img);
        sprites->push_back({name, c.img.name, ic.levels});
    }
}

// A ring of thickness t on the texels a page shows of a w x h sprite, for the additive
// highlight.
Texture_Image ring(const Palette& pal, const std::string& name, Icon_Size size, int t) {
    Canvas c(pal, name, size.w, size.h);
    const int vw = size.w - 1, vh = size.h - 1;
    c.frame(0, 0, vw, vh, t, c.ink(120, 184, 248));
    c.frame(t, t, vw - 2 * t, vh - 2 * t, 1, c.ink(56, 88, 120));
    c.repeat_edges();
    return c.img;
}

// A loading-page picture: the view of the level, its name above and a frame round it.
Texture_Image track_picture(const Palette& pal, const std::string& name, const std::string& title,
                            const Texture_Image& view) {
    Canvas c(pal, name, 128, 96);
    if (view.w == 128 && view.h == 96) c.img.pixels = view.pixels;
    int paint = c.ink(248, 248, 248);
    c.fill(0, 0, 128, 11, c.ink(8, 8, 24));
    c.centred(2, 1, title, paint);
    c.frame(0, 0, 128, 96, 1, c.ink(200, 200, 200));
    return c.img;
}

} // namespace

void Menu_Icon_Pair(const Palette& pal, const char* name, const char* pressed, const char* label,
                    Rgb colour, Icon_Size size, Sprite_Levels levels,
                    std::vector<Texture_Image>* images, std::vector<Menu_Sprite>* sprites) {
    icon_pair(pal, Icon{name, pressed, label, colour.r, colour.g, colour.b, size, levels}, images,
              sprites);
}

std::string Menu_Art(const Palette& pal, std::vector<Texture_Image>* images,
                     std::vector<Menu_Sprite>* sprites,
                     const std::vector<Texture_Image>& track_views) {
    // Title icons, each sized for the ring its pages put on it: on the first row the large
    // ring's corner stands one unit left of the icon's and two up, on the second row the small
    // ring's the same, on the GO and CD buttons two straight up. The season pages put the small
    // ring on their file icon one unit right and two up.
    const Icon_Size large = Ringed_Icon(RING_LARGE, -1, -2),
                    small = Ringed_Icon(RING_SMALL, -1, -2),
                    button = Ringed_Icon(RING_SMALL, 0, -2);
    const Icon title_icons[] = {
        {"RACETYPE", "RACTYPEP", "RACE", 184, 56, 40, large},
        {"CAR", "CARP", "CAR", 200, 136, 24, large},
        {"TRACK", "TRACKP", "TRACK", 40, 136, 72, large},
        {"CARD", "CARDP", "FILES", 56, 104, 184, large, MENU_LEVEL},
        {"CARD", "CARDP", "FILES", 56, 104, 184, Ringed_Icon(RING_SMALL, 1, -2), RESULTS_LEVEL},
        {"LINK", "LINKP", "CD", 136, 72, 184, small},
        {"INFO", "INFOP", "INFO", 40, 152, 168, small},
        {"CONFIG", "CONFIGP", "SETUP", 152, 152, 56, small},
        {"GO", "GOP", "RACE", 40, 168, 40, button},
        {"LASTTRCK", "LASTTRKP", "PREV", 88, 104, 152, button},
        {"PLAY", "PLAYP", "PLAY", 40, 152, 72, button},
        {"STOP", "STOPP", "STOP", 184, 56, 56, button},
        {"NEXTTRCK", "NEXTTRKP", "NEXT", 88, 104, 152, button},
    };
    for (const Icon& ic : title_icons)
        icon_pair(pal, ic, images, sprites);

    auto add = [&](const Texture_Image& img) {
        images->push_back(img);
        sprites->push_back({img.name, img.name});
    };
    add(ring(pal, "RING", RING_LARGE, 3));
    add(ring(pal, "RINGS", RING_SMALL, 3));
    // The dialogs' ring stands on the answer icon's corner and frames it.
    add(ring(pal, "SMALRING", RING_DIALOG, 2));

    // The logo across the top of the title page: 256 texels on the left, 64 on the right, two
    // plates with the board between them. A sprite shows its width less one, so neither half
    // shows column 255 and the board shows through there: the gap around it takes the colour
    // the board shows at rest.
    {
        Canvas whole(pal, "LOGO", 320, 48);
        int gold = whole.ink(248, 200, 40), red = whole.ink(200, 40, 24);
        whole.fill(0, 40, 320, 4, red);
        whole.centred(2, 5, "ARENA", gold);
        whole.fill(252, 0, 8, 48, whole.ink(56, 56, 104));
        whole.text(263, 14, 3, "KX2", whole.ink(248, 248, 248));
        Canvas left(pal, "KX2L1", 256, 48), right(pal, "KX2L2", 64, 48);
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 320; x++) {
                uint8_t p = whole.img.pixels[(size_t)y * 320 + x];
                if (x < 256)
                    left.img.pixels[(size_t)y * 256 + x] = p;
                else
                    right.img.pixels[(size_t)y * 64 + x - 256] = p;
            }
        add(left.img);
        add(right.img);
    }
    {
        Canvas c(pal, "REDCROSS", 24, 24);
        c.x_mark(3, 3, 20, 20, 4, c.ink(232, 24, 24));
        add(c.img);
    }

    // The quit dialog: a light box its question is printed on, a question mark, the tick and
    // the cross.
    {
        add(framed(pal, "CARD_ERR", 128, 60, {200, 200, 216}, {56, 72, 136}, 2).img);
        Canvas label(pal, "CARD_YN", 30, 24);
        label.disc(12, 12, 11, 9, label.ink(56, 72, 136));
        label.text(8, 5, 2, "?", label.ink(56, 72, 136));
        add(label.img);
        Canvas tick(pal, "CARDTICK", 24, 20);
        int green = tick.ink(56, 216, 72);
        tick.line(4, 10, 9, 15, 3, green);
        tick.line(9, 15, 19, 4, 3, green);
        add(tick.img);
        Canvas cross(pal, "CARDCROS", 24, 20);
        cross.x_mark(6, 4, 17, 15, 3, cross.ink(232, 40, 40));
        add(cross.img);
    }

    // The loading page: its panel icon, the bar's frame and the pictures.
    {
        Canvas panel = framed(pal, "ILOAD", 36, 36, {40, 56, 104}, {200, 200, 216}, 2);
        panel.disc(18, 18, 12, 5, panel.ink(216, 216, 232));
        panel.disc(18, 18, 3, 0, panel.ink(248, 200, 40));
        add(panel.img);
        Canvas bar(pal, "LOADBAR", 256, 16);
        bar.frame(0, 0, 256, 16, 2, bar.ink(200, 200, 216));
        add(bar.img);
        Canvas cam(pal, "CAMCORDR", 128, 96);
        cam.fill(0, 0, 128, 96, cam.ink(24, 24, 40));
        cam.fill(24, 30, 64, 36, cam.ink(72, 72, 88));
        cam.frame(24, 30, 64, 36, 2, cam.ink(152, 152, 168));
        cam.disc(100, 48, 14, 6, cam.ink(152, 152, 168));
        cam.disc(100, 48, 5, 0, cam.ink(88, 152, 232));
        cam.fill(30, 22, 20, 8, cam.ink(152, 152, 168));
        cam.disc(36, 40, 3, 0, cam.ink(232, 40, 40));
        cam.centred(78, 1, "LOADING", cam.ink(248, 248, 248));
        add(cam.img);
    }
    static const char* const pictures[11][2] = {
        {"PINEHILL", "PINE HILLS"}, {"CHALKCAN", "CHALK CANYON"}, {"BLAKSAIL", "BLACK SAIL"},
        {"ULTDEST", "ULTIMATE"},    {"CAPRIO", "CAPRIO COUNTY"},  {"LIBCITY", "LIBERTY CITY"},
        {"MOTRPLEX", "MOTORPLEX"},  {"COLOSEUM", "COLOSSEUM"},    {"THEPIT", "THE PIT"},
        {"REDPIKE", "RED PIKE"},    {"DETHBOWL", "DEATH BOWL"}};
    if (track_views.size() < 11) return "a view of each race level is needed";
    for (int k = 0; k < 11; k++)
        add(track_picture(pal, pictures[k][0], pictures[k][1], track_views[(size_t)k]));

    // The set-up pages: the race mode and type icons, the page icons, the rating notch, the
    // track page's pictures (by level, the loading pictures) and name plates.
    // Each sized for the large ring by where its pages put the ring's corner from the icon's:
    // one unit left, straight above, or one or two units right, always two up.
    const Icon_Size left = Ringed_Icon(RING_LARGE, -1, -2), on = Ringed_Icon(RING_LARGE, 0, -2),
                    right = Ringed_Icon(RING_LARGE, 1, -2),
                    two_right = Ringed_Icon(RING_LARGE, 2, -2);
    const Icon setup_icons[] = {
        {"WRECKIN", "WRECKINP", "WRECK", 200, 72, 40, left},
        {"STOCK", "STOCKP", "STOCK", 56, 104, 184, right},
        {"KX", "KXP", "BOWL", 152, 56, 152, right},
        {"CHAMP", "CHAMPP", "CHAMP", 200, 168, 40, left, MENU_LEVEL},
        // The season pages' league icon (the two levels list their sprites in one order).
        {"CHAMP", "CHAMPP", "CHAMP", 200, 168, 40, right, RESULTS_LEVEL},
        {"PRACTICE", "PRACTICP", "PRACT", 40, 152, 72, left},
        {"TMETRIAL", "TMETRILP", "TIME", 88, 104, 152, left},
        {"MULTI", "MULTIP", "MULTI", 184, 56, 40, left},
        {"KXPRACT", "KXPRACTP", "PRACT", 40, 136, 136, left},
        {"TOTLDEST", "TOTLDSTP", "TOTAL", 184, 40, 40, left},
        {"VIEWREP", "VIEWREPP", "VIEW", 56, 104, 184, two_right},
        {"SAVREP", "SAVREPP", "SAVE", 40, 152, 72, on},
        // The season pages and the file options.
        {"SAVEGAME", "SAVGAMEP", "GAME", 200, 136, 24, two_right},
        {"SAVREPLY", "SAVRPLYP", "REPLAY", 40, 152, 72, on},
        {"RESULTS", "RESULTSP", "RESULT", 56, 104, 184, right},
        {"REPLAY", "REPLAYP", "REPLAY", 136, 72, 184, right},
    };
    for (const Icon& ic : setup_icons)
        icon_pair(pal, ic, images, sprites);
    static const char* const page_icons[][2] = {{"IRACMODE", "MODE"},
                                                {"ICAR", "CAR"},
                                                {"ITRACK", "TRACK"},
                                                {"IMEMCARD", "CARD"},
                                                {"IRESULTS", "RES"}};
    for (const auto& pi : page_icons) {
        Canvas panel = framed(pal, pi[0], 36, 36, {40, 56, 104}, {200, 200, 216}, 2);
        panel.centred(14, 1, pi[1], panel.ink(248, 248, 248));
        add(panel.img);
    }
    {
        Canvas cross(pal, "SCROSS", 16, 16);
        cross.x_mark(2, 2, 13, 13, 3, cross.ink(232, 24, 24));
        add(cross.img);
    }
    {
        Canvas notch = framed(pal, "SNOTCH", 8, 12, {248, 200, 40}, {136, 88, 8}, 1);
        add(notch.img);
    }
    static const char* const plates[11] = {"PINE HILLS", "CHALK CANYON", "BLACK SAIL", "ULTIMATE",
                                           "CAPRIO",     "LIBERTY CITY", "MOTORPLEX",  "COLOSSEUM",
                                           "THE PIT",    "RED PIKE",     "DEATH BOWL"};
    for (int k = 0; k < 11; k++) {
        char name[24];
        std::snprintf(name, sizeof name, "TRACK%02d", k + 1);
        sprites->push_back({name, pictures[k][0]});
        std::snprintf(name, sizeof name, "TRACK%02dL", k + 1);
        Canvas plate = framed(pal, name, 128, 20, {24, 24, 56}, {200, 200, 216}, 1);
        plate.centred(6, 1, plates[k], plate.ink(248, 248, 248));
        add(plate.img);
    }
    return "";
}

std::string Menu_Board_Art(const Palette& pal, std::vector<Texture_Image>* images) {
    // The board's face, top row first: its first corner is the board's upper left. One texel
    // covers two page points. The face is one even colour, so no band of the palette's
    // rounding crosses it.
    Canvas face(pal, "BOARD", 160, 128);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 160; x++) {
            int shade = 64 + (x * 7 + y * 13) % 9;
            face.dot(x, y, face.ink(shade * 3 / 5, shade * 4 / 5, 120));
        }
    for (int x = 8; x < 152; x += 16)
        for (int y = 8; y < 120; y += 16)
            face.dot(x, y, face.ink(72, 88, 136));
    face.frame(0, 0, 160, 128, 2, face.ink(200, 200, 216));
    face.frame(3, 3, 154, 122, 1, face.ink(104, 120, 168));
    images->push_back(face.img);
    Canvas edge(pal, "EDGE", 16, 16);
    edge.fill(0, 0, 16, 16, edge.ink(136, 136, 152));
    edge.fill(0, 7, 16, 2, edge.ink(88, 88, 104));
    images->push_back(edge.img);
    return "";
}

Shape_Desc Menu_Board_Shape(int board, int edge, int clut) {
    const int w = 160, h = 128, front = -22, back = -10;
    Shape_Desc s;
    // Each face lists its corners as its texture's upper left, lower left, upper right and lower
    // right, in the order that keeps it facing out of the board (y grows down the screen), so
    // only the front shows when the board stands flat.
    const Shape_Point faces[5][4] = {
        {{-w, -h, front}, {-w, h, front}, {w, -h, front}, {w, h, front}}, // front
        {{-w, -h, back}, {-w, -h, front}, {w, -h, back}, {w, -h, front}}, // top edge
        {{-w, h, front}, {-w, h, back}, {w, h, front}, {w, h, back}},     // bottom edge
        {{-w, h, front}, {-w, -h, front}, {-w, h, back}, {-w, -h, back}}, // left edge
        {{w, -h, front}, {w, h, front}, {w, -h, back}, {w, h, back}},     // right edge
    };
    Shape_Group g;
    g.type = FAMILY_4PT_TEXT * 4;
    for (int f = 0; f < 5; f++) {
        Shape_Face face;
        for (int i = 0; i < 4; i++) {
            face.index[i] = (int)s.points.size();
            s.points.push_back(faces[f][i]);
        }
        face.texture = f == 0 ? board : edge;
        face.clut = clut;
        g.faces.push_back(face);
    }
    s.groups.push_back(g);
    return s;
}
