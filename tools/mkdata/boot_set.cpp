#include "tools/mkdata/boot_set.h"
#include "tools/mkdata/bmp.h"
#include "tools/mkdata/car_models.h"
#include "tools/mkdata/card_art.h"
#include "tools/mkdata/checks.h"
#include "tools/mkdata/fonts.h"
#include "tools/mkdata/level_data.h"
#include "tools/mkdata/menu_art.h"
#include "tools/mkdata/options_art.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/race_levels.h"
#include "tools/mkdata/shapes.h"
#include "tools/mkdata/sprites.h"
#include "tools/mkdata/stats_art.h"
#include "tools/mkdata/textures.h"

namespace {

// Keeps a reference to the palette, so the palette must outlive it.
struct Art {
    const Palette& pal;
    int ink(int r, int g, int b) const { return Palette_Nearest(pal, r, g, b, true); }
};

// Starts with all texels at 0; the position is left for later.
Texture_Image image(const std::string& name, int w, int h) {
    Texture_Image t;
    t.name = name;
    t.w = w;
    t.h = h;
    t.pixels.assign((size_t)w * h, 0);
    return t;
}

// A square of the given size at the origin's plane, one textured quad.
Shape_Desc quad_shape(int half_w, int half_h, int texture) {
    // The corners run in pairs, left edge then right edge, not round the outline. The arguments
    // are half sizes: 20 and 20 give a quad 40 by 40.
    Shape_Desc s;
    s.points = {
        {-half_w, half_h, 0}, {-half_w, -half_h, 0}, {half_w, half_h, 0}, {half_w, -half_h, 0}};
    Shape_Group g;
    g.type = FAMILY_4PT_TEXT * 4;
    Shape_Face f;
    for (int i = 0; i < 4; i++)
        f.index[i] = i;
    f.texture = texture;
    f.clut = CLUT_ART;
    g.faces.push_back(f);
    s.groups.push_back(g);
    return s;
}

// Puts the name of the failing part before the message; an empty error stays empty, which callers
// take as success.
std::string check(const std::string& error, const std::string& what) {
    return error.empty() ? "" : what + ": " + error;
}

} // namespace

// Returns from the enclosing function on an error, so it fits only where a string is returned. The
// do and while wrapper makes it one statement, usable under an if without braces.
#define TRY(expr, what)                                                                            \
    do {                                                                                           \
        std::string e_ = check((expr), (what));                                                    \
        if (!e_.empty()) return e_;                                                                \
    } while (0)

std::string Boot_Set(std::vector<Archive_File>* files, Manifest* manifest) {
    const Palette pal = Palette_Standard();
    const Art art{pal};
    const int black = 0, white = Palette_Nearest(pal, 248, 248, 248);

    // CLUTs: the art's identity, the font's white glyphs, the drop shadow's grey, a second ink.
    std::vector<Clut> cluts;
    uint8_t row8[256];
    for (int t = 0; t < 256; t++)
        row8[t] = (uint8_t)t;
    cluts.push_back(Clut_From_Row8(pal, row8));
    const int font_inks[3] = {white, Palette_Nearest(pal, 56, 56, 56),
                              Palette_Nearest(pal, 152, 216, 248)};
    for (int ink : font_inks) {
        row8[FONT_BACKGROUND] = (uint8_t)black;
        row8[FONT_GLYPH] = row8[FONT_SHADOW] = (uint8_t)ink;
        cluts.push_back(Clut_From_Row8(pal, row8));
    }
    Manifest_Add(*manifest, "clut", "LEV0 0 art (identity)");
    Manifest_Add(*manifest, "clut", "LEV0 1 font");
    Manifest_Add(*manifest, "clut", "LEV0 2 font shadow");
    Manifest_Add(*manifest, "clut", "LEV0 3 font second ink");
    // The class colours: Rookie green, Pro red, Amateur blue.
    static const int car_inks[3][3] = {{56, 200, 72}, {216, 40, 40}, {56, 104, 232}};
    for (int t = 0; t < 256; t++)
        row8[t] = (uint8_t)t;
    for (int k = 0; k < 3; k++) {
        for (int t = 1; t <= CAR_SKIN_TEXELS; t++) {
            int f = 60 + t * 40 / CAR_SKIN_TEXELS;
            row8[t] = (uint8_t)Palette_Nearest(pal, car_inks[k][0] * f / 100,
                                               car_inks[k][1] * f / 100, car_inks[k][2] * f / 100);
        }
        cluts.push_back(Clut_From_Row8(pal, row8));
        Manifest_Add(*manifest, "clut",
                     "LEV0 " + std::to_string(CLUT_CAR1 + k) + " CAR" + std::to_string(k + 1) +
                         " class colour");
    }

    // Textures. The placeholder mark sits where a missing sprite looks (page 0 at 0, 0).
    std::vector<Texture_Image> tex;
    Texture_Image mark = image("PLACEHOLDER", 12, 12);
    for (int v = 0; v < 12; v++)
        for (int u = 0; u < 12; u++)
            mark.pixels[v * 12 + u] =
                (uint8_t)(((u / 3 + v / 3) & 1) ? art.ink(248, 8, 248) : art.ink(248, 248, 8));
    mark.x = 0;
    mark.y = 0;
    tex.push_back(mark);
    Texture_Image solid = image("SOLID", 64, 64);
    for (int v = 0; v < 64; v++)
        for (int u = 0; u < 64; u++)
            solid.pixels[v * 64 + u] = (uint8_t)art.ink(8 + u * 3, 8 + v * 3, 152);
    tex.push_back(solid);
    Texture_Image keyed = image("KEYED", 32, 32);
    for (int v = 0; v < 32; v++)
        for (int u = 0; u < 32; u++) {
            int d2 = (u - 16) * (u - 16) + (v - 16) * (v - 16);
            keyed.pixels[v * 32 + u] =
                (uint8_t)(d2 < 15 * 15 && d2 > 9 * 9 ? art.ink(248, 200, 8) : 0);
        }
    tex.push_back(keyed);
    // The car page's car: its paint in raw texels 1..15, coloured by the car CLUTs (an even
    // shine, the lighting shapes it), and its glass and tyres in the art's colours.
    Texture_Image skin = image("CARSKIN", 16, 16);
    for (int v = 0; v < 16; v++)
        for (int u = 0; u < 16; u++)
            skin.pixels[v * 16 + u] = (uint8_t)(CAR_SKIN_TEXELS - 3 + (u * 7 + v * 5) % 4);
    tex.push_back(skin);
    Texture_Image glass = image("MCGLASS", 8, 8), tyre = image("MCTYRE", 8, 8);
    for (int v = 0; v < 8; v++)
        for (int u = 0; u < 8; u++) {
            glass.pixels[v * 8 + u] =
                (uint8_t)(v < 2 ? art.ink(168, 192, 216) : art.ink(120, 152, 184));
            tyre.pixels[v * 8 + u] = (uint8_t)art.ink(32, 32, 40);
        }
    tex.push_back(glass);
    tex.push_back(tyre);
    TRY(Menu_Board_Art(pal, &tex), "LEV0 board");
    std::vector<Menu_Sprite> menu_sprites;
    TRY(Menu_Art(pal, &tex, &menu_sprites, Race_Level_Views()), "LEV0 menu pictures");
    TRY(Stats_Art(pal, &tex, &menu_sprites), "LEV0 statistics pictures");
    Card_Art(pal, &tex, &menu_sprites);
    // The file manager's block quads reach one texel past the helmet's 16, as u8 texture
    // coordinates: it stays clear of its page's last column and row, beside the mark.
    for (Texture_Image& t : tex)
        if (t.name == "HELMET") t.x = 16, t.y = 0;
    TRY(Options_Art(pal, &tex, &menu_sprites), "LEV0 option pages");
    Font_Atlas atlases[3];
    const char* font_names[3] = {"FONT", "FONT2", "FONT3"};
    // Titles and captions in bold strokes with shadows that reach back to the glyph (their
    // shadow fonts, CFONT and CFONT2, are drawn three units right and down); tables and dialogs
    // in narrow glyphs, spaced by the font's own space width.
    TRY(Font_Draw({ALPHABET_MENU, 2, true, 0, 2, 2}, &atlases[0]), "FONT");
    TRY(Font_Draw({ALPHABET_MENU, 1, true, 2, 1, 2}, &atlases[1]), "FONT2");
    TRY(Font_Draw({ALPHABET_TABLE, 1, false, 0, 0, 0}, &atlases[2]), "FONT3");
    for (int i = 0; i < 3; i++) {
        Texture_Image t = image(font_names[i], atlases[i].w, atlases[i].h);
        t.pixels = atlases[i].pixels;
        tex.push_back(t);
    }
    TRY(Texture_Pack(tex, 0, 16), "LEV0 textures");
    auto find = [&](const std::string& name) -> const Texture_Image& {
        for (const Texture_Image& t : tex)
            if (t.name == name) return t;
        return tex[0];
    };
    for (const Texture_Image& t : tex)
        Manifest_Add(*manifest, "texture",
                     "LEV0 " + t.name + " " + std::to_string(t.x) + " " + std::to_string(t.y) +
                         " " + std::to_string(t.w) + " " + std::to_string(t.h));
    std::vector<Bytes> tx_files;
    TRY(Texture_Files(tex, 256 * 1024, &tx_files), "LEV0 texture files");

    // Sprites: the card page's helmet, the six fonts (the shadows and the second ink reuse the
    // glyphs of FONT and FONT2 through other CLUTs) and the menu pictures.
    std::vector<Sprite_Entry> sprites;
    auto sprite = [&](const std::string& name, const Texture_Image& t, int clut) {
        sprites.push_back(Sprite_Of_Image(name, t, 0, clut));
    };
    sprite("HELMET", find("HELMET"), CLUT_ART);
    sprite("FONT", find("FONT"), CLUT_FONT);
    sprite("FONT2", find("FONT2"), CLUT_FONT);
    sprite("FONT3", find("FONT3"), CLUT_FONT);
    sprite("CFONT", find("FONT"), CLUT_FONT_SHADOW);
    sprite("CFONT2", find("FONT2"), CLUT_FONT_SHADOW);
    sprite("CFONT2A", find("FONT2"), CLUT_FONT_ALT);
    sprite("CAR1", find("CARSKIN"), CLUT_CAR1);
    sprite("CAR2", find("CARSKIN"), CLUT_CAR2);
    sprite("CAR3", find("CARSKIN"), CLUT_CAR3);
    // The menus' sprite file and the season screens' (level 15): the same but for the icons
    // that the two levels' pages ring differently.
    Bytes spr, results_spr;
    const struct {
        const char* file;
        Sprite_Levels own;
        Bytes* out;
    } sprite_files[2] = {{"LEV0\\LEVEL.SPR", MENU_LEVEL, &spr},
                         {"LEVF\\LEVEL.SPR", RESULTS_LEVEL, &results_spr}};
    for (const auto& f : sprite_files) {
        std::vector<Sprite_Entry> listed = sprites;
        for (const Menu_Sprite& m : menu_sprites)
            if (m.levels == BOTH_LEVELS || m.levels == f.own)
                listed.push_back(Sprite_Of_Image(m.name, find(m.image), 0, CLUT_ART));
        for (const Sprite_Entry& s : listed) {
            if (s.cy >= (int)cluts.size()) return "sprite " + s.name + " uses an undefined CLUT";
            Manifest_Add(*manifest, "sprite",
                         std::string(f.file) + " " + s.name + " " + std::to_string(s.tx) + " " +
                             std::to_string(s.ty) + " " + std::to_string(s.tw) + " " +
                             std::to_string(s.th) + " " + std::to_string(s.cx) + " " +
                             std::to_string(s.cy));
        }
        TRY(Sprite_Info_File(listed, f.out), f.file);
    }
    Bytes fonts = Font_Bank_File({atlases[0].table, atlases[1].table, atlases[2].table});
    for (int i = 0; i < 3; i++)
        Manifest_Add(*manifest, "font", std::to_string(i) + " " + font_names[i]);

    // Level data: the texture definitions and fifteen small models, the menu board in slot 21.
    std::vector<Texture_Def_Desc> defs;
    for (const char* name : {"SOLID", "KEYED", "BOARD", "EDGE", "CARSKIN", "MCGLASS", "MCTYRE"}) {
        const Texture_Image& t = find(name);
        defs.push_back(Texture_Def_Rect(t.y / MK_PAGE_SIDE, t.x, t.y % MK_PAGE_SIDE, t.w, t.h));
    }
    std::vector<Bytes> slots(MK_LEVEL_SLOTS);
    slots[MK_SLOT_TEXTURE_DEFS] = Texture_Defs_File(defs);
    for (int slot : {7, 8, 9, 10, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27, 28}) {
        Mk_Menu_Car_Skin car;
        car.paint = 4, car.glass = 5, car.tyre = car.well = 6;
        car.clut = CLUT_CAR1, car.plain_clut = CLUT_ART;
        Shape_Desc s = slot == 21   ? Menu_Board_Shape(2, 3, CLUT_ART)
                       : slot == 27 ? Mk_Menu_Car_Model(car)
                                    : quad_shape(20, 20, 0);
        s.identity = (uint16_t)slot;
        TRY(Shape_Build(s, (int)defs.size(), (int)cluts.size(), &slots[slot]),
            "LEV0 slot " + std::to_string(slot));
    }
    Bytes dat = Level_Data_File(slots);

    // The two full-screen pictures.
    Bytes pictures[2];
    const char* titles[2] = {"ARENA", "LOADING"};
    for (int k = 0; k < 2; k++) {
        Bytes px((size_t)BMP_W * BMP_H);
        for (int y = 0; y < BMP_H; y++)
            for (int x = 0; x < BMP_W; x++)
                px[y * BMP_W + x] = (uint8_t)art.ink(8, 8, 40 + y / 2);
        int scale = k == 0 ? 6 : 4;
        int width = (int)std::string(titles[k]).size() * 6 * scale;
        Font_Print(px, BMP_W, BMP_H, (BMP_W - width) / 2, 80, scale, titles[k], (uint8_t)white);
        if (k == 0)
            Font_Print(px, BMP_W, BMP_H, 40, 180, 2, "Sample data made by code",
                       (uint8_t)art.ink(152, 216, 248));
        TRY(Bmp_File(pal, px, &pictures[k]), titles[k]);
    }

    Bytes pal_file = Palette_File(pal), clt = Clut_File(cluts);
    if (pal_file.size() != 1024) return "LEV0\\LEVEL.PAL must be 1024 bytes";
    if (clt.size() > CLUT_SPACE_BYTES) return "LEV0\\LEVEL.CLT larger than the CLUT space";

    Level_Load load;
    load.level = "LEV0";
    for (const Bytes& t : tx_files)
        load.textures.push_back(&t);
    load.kept = {&dat, &spr};
    load.parsed = {&fonts};
    TRY(Check_Level_Buffer(load), "LEV0");
    load.level = "LEVF";
    load.kept = {&dat, &results_spr};
    TRY(Check_Level_Buffer(load), "LEVF");

    std::vector<Archive_File>& out = *files;
    for (size_t i = 0; i < tx_files.size(); i++)
        out.push_back({"LEV0\\LEVEL.TX" + std::to_string(i), tx_files[i]});
    out.push_back({"LEV0\\LEVEL.PAL", pal_file});
    out.push_back({"LEV0\\LEVEL.CLT", clt});
    out.push_back({"LEV0\\LEVEL.DAT", dat});
    out.push_back({"LEV0\\LEVEL.SPR", spr});
    out.push_back({"LEV0\\FONT.BNK", fonts});
    // Level 15, the season screens, runs on the same art, board and sprite names, with its own
    // forms of a few icons; its fonts come from LEV0\FONT.BNK.
    for (size_t i = 0; i < tx_files.size(); i++)
        out.push_back({"LEVF\\LEVEL.TX" + std::to_string(i), tx_files[i]});
    out.push_back({"LEVF\\LEVEL.PAL", pal_file});
    out.push_back({"LEVF\\LEVEL.CLT", clt});
    out.push_back({"LEVF\\LEVEL.DAT", dat});
    out.push_back({"LEVF\\LEVEL.SPR", results_spr});
    out.push_back({"LEV0\\COPYRIGH.BMP", pictures[0]});
    out.push_back({"LEV0\\LOADING.BMP", pictures[1]});
    return "";
}
