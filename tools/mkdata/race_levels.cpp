#include "tools/mkdata/race_levels.h"
#include "tools/mkdata/checks.h"
#include "tools/mkdata/level_data.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/race_art.h"
#include "tools/mkdata/shapes.h"
#include "tools/mkdata/sprites.h"
#include "tools/mkdata/textures.h"
#include "tools/mkdata/car_models.h"
#include "tools/mkdata/car_paint.h"
#include "tools/mkdata/tracks.h"

#include <cstdio>

// Level 5's grid needs strips 3..23; the others are as long as the fixed tables of their
// levels require (level 7 also needs strips 434..449 with road in columns 1..5 and a branch
// numbered 570..573; levels 2, 3 and 4 put their grids on lanes numbered 637..656, 516..535 and
// 595..614).
const int MK_CIRCUIT_STRIPS[8] = {0, 268, 637, 516, 595, 40, 244, 570};
const int MK_RACE_LEVELS[11] = {5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};

namespace {

std::string level_dir(int level) {
    char name[8];
    std::snprintf(name, sizeof name, "LEV%X", level);
    return name;
}

// Names of the animated textures and colour tables the level must hold.
std::vector<std::string> animation_names(int level) {
    std::vector<std::string> n;
    auto series = [&](const std::string& stem, int first, int last) {
        for (int i = first; i <= last; i++)
            n.push_back(stem + std::to_string(i));
    };
    switch (level) {
    case 1:
        series("VIDANI", 0, 15);
        break;
    case 5:
        n = {"DUMBA", "DUMBB"};
        series("FLAG", 1, 4);
        break;
    case 6:
        n = {"DOLLAR", "DOLCLUT1", "DOLCLUT2", "SAFENEON", "CASNEON", "J",     "JCLUT1",
             "JCLUT2", "TWIST1",   "TWIST2",   "TWCLUT1",  "TWCLUT2", "ZADRV", "ZDRV",
             "ZDRV2",  "GOSEDUMB", "DUMB1",    "DUMB2",    "DUMB3"};
        series("SAFCLUT", 1, 3);
        series("CASCLUT", 1, 9);
        series("GOOSE", 1, 8);
        series("FLASH", 1, 6);
        break;
    case 11:
        n = {"FLAMDUMB"};
        series("FLAME", 1, 4);
        break;
    }
    return n;
}

Texture_Image image(const std::string& name, int w, int h, uint8_t texel) {
    Texture_Image t;
    t.name = name;
    t.w = w;
    t.h = h;
    t.pixels.assign((size_t)w * h, texel);
    return t;
}

// A square facing -z of the given half size at depth z, one face of the given type.
Shape_Desc square(int half, int z, int type) {
    Shape_Desc s;
    s.points = {{-half, half, z}, {-half, -half, z}, {half, half, z}, {half, -half, z}};
    s.normals = {{0, 0, -4096}};
    Shape_Group g;
    g.type = type;
    Shape_Face f;
    for (int i = 0; i < 4; i++)
        f.index[i] = i;
    g.faces.push_back(f);
    s.groups.push_back(g);
    return s;
}

std::string check(const std::string& error, const std::string& what) {
    return error.empty() ? "" : what + ": " + error;
}

#define TRY(expr, what)                                                                            \
    do {                                                                                           \
        std::string e_ = check((expr), (what));                                                    \
        if (!e_.empty()) return e_;                                                                \
    } while (0)
// For errors that already say where they are.
#define PASS_ON(expr)                                                                              \
    do {                                                                                           \
        std::string e_ = (expr);                                                                   \
        if (!e_.empty()) return e_;                                                                \
    } while (0)

std::string one_level(int level, std::vector<Archive_File>* files, Manifest* manifest) {
    const std::string dir = level_dir(level);
    const Palette pal = Palette_Standard();
    uint8_t row8[256];
    for (int t = 0; t < 256; t++)
        row8[t] = (uint8_t)t;
    std::vector<Clut> cluts = {Clut_From_Row8(pal, row8)};
    const bool race = level != 15;
    if (race) Mk_Car_Cluts(pal, &cluts);
    const uint8_t ground = (uint8_t)Palette_Nearest(pal, 88, 88, 96, true);

    // One texture for every face, one picture per sprite name.
    std::vector<Texture_Image> tex = {image("GROUND", 64, 64, ground)};
    std::vector<std::string> names =
        level == 15 ? std::vector<std::string>{"HELMET"} : animation_names(level);
    for (size_t i = 0; i < names.size(); i++)
        tex.push_back(image(
            names[i], 16, 16,
            (uint8_t)Palette_Nearest(pal, 8 + 24 * (i % 10), 248 - 16 * (i % 15), 128, true)));
    if (race) Race_Art(pal, &tex);
    const size_t plain = tex.size();
    if (race) Mk_Car_Images(&tex);
    TRY(Texture_Pack(tex, 0, 4), dir + " textures");
    std::vector<Bytes> tx_files;
    TRY(Texture_Files(tex, 256 * 1024, &tx_files), dir + " texture files");

    std::vector<Sprite_Entry> sprites;
    for (size_t i = 1; i < plain; i++) {
        sprites.push_back(Sprite_Of_Image(tex[i].name, tex[i], 0, 0));
        // The slider bar's picture is one texel wider than the bar, for the upload.
        if (tex[i].name == "NOTCHES") sprites.back().tw = 73;
    }
    if (race) TRY(Mk_Car_Sprites(tex, &sprites), dir + " car sprites");
    Bytes sprite_table;
    TRY(Sprite_Info_File(sprites, &sprite_table), dir + " sprites");

    const Texture_Image& g = tex[0];
    std::vector<Texture_Def_Desc> defs = {
        Texture_Def_Rect(g.y / MK_PAGE_SIDE, g.x, g.y % MK_PAGE_SIDE, g.w, g.h)};
    Mk_Car_Skins skins;
    if (race) TRY(Mk_Car_Skin_Set(tex, &defs, &skins), dir + " car models");
    std::vector<Bytes> slots(MK_LEVEL_SLOTS);
    slots[MK_SLOT_TEXTURE_DEFS] = Texture_Defs_File(defs);
    auto shape = [&](int slot, const Shape_Desc& s) {
        Shape_Desc d = s;
        d.identity = (uint16_t)slot;
        return check(Shape_Build(d, (int)defs.size(), (int)cluts.size(), &slots[slot]),
                     dir + " slot " + std::to_string(slot));
    };
    const int text_quad = FAMILY_4PT_TEXT * 4;
    Bytes spr;
    if (level == 15) {
        PASS_ON(shape(21, square(160, 0, text_quad)));
        spr = sprite_table;
    } else {
        Bytes s1, s2, s0;
        if (level < 8) {
            const Mk_Track track = Mk_Circuit(level);
            TRY(Mk_Track_Check(track), dir + " strips");
            TRY(Mk_Track_Slots(track, &s1, &s2), dir + " strips");
        } else
            Mk_Bowl_Slots(level, &s1, &s2);
        // One scenery block entry: an empty block (bowls) or an empty stream that no strip
        // ever asks for (circuits).
        Put_U32(s0, 4);
        Put_U32(s0, 0);
        slots[0] = s0;
        slots[1] = s1;
        slots[2] = s2;
        slots[3] = sprite_table;
        const int lit_text_quad = FAMILY_4PT_TEXT * 4 + MK_FACE_LIT;
        for (int slot : {5, 6, 18, 21, 22})
            PASS_ON(shape(slot, square(97, 0, lit_text_quad)));
        for (int slot = 7; slot <= 14; slot++)
            PASS_ON(shape(slot, square(1250, 1250, text_quad)));
        PASS_ON(shape(15, Mk_Car_Model(MK_CAR_LOW, skins.model[MK_CAR_LOW])));
        PASS_ON(shape(16, Mk_Car_Model(MK_CAR_MID, skins.model[MK_CAR_MID])));
        PASS_ON(shape(17, Mk_Car_Model(MK_CAR_HIGH, skins.model[MK_CAR_HIGH])));
        PASS_ON(shape(19, Mk_Bonnet_Part(skins.bonnet, skins.clut)));
        PASS_ON(shape(20, Mk_Boot_Part(skins.boot, skins.clut)));
    }
    Bytes dat = Level_Data_File(slots);
    Bytes pal_file = Palette_File(pal), clt = Clut_File(cluts);
    if (pal_file.size() != 1024) return dir + "\\LEVEL.PAL must be 1024 bytes";
    if (clt.size() > CLUT_SPACE_BYTES) return dir + "\\LEVEL.CLT larger than the CLUT space";

    Level_Load load;
    load.level = dir;
    for (const Bytes& t : tx_files)
        load.textures.push_back(&t);
    load.kept = {&dat};
    if (!spr.empty()) load.kept.push_back(&spr);
    TRY(Check_Level_Buffer(load), dir);

    for (size_t i = 0; i < tx_files.size(); i++)
        files->push_back({dir + "\\LEVEL.TX" + std::to_string(i), tx_files[i]});
    files->push_back({dir + "\\LEVEL.PAL", pal_file});
    files->push_back({dir + "\\LEVEL.CLT", clt});
    files->push_back({dir + "\\LEVEL.DAT", dat});
    if (!spr.empty()) files->push_back({dir + "\\LEVEL.SPR", spr});
    std::string kind = level == 15 ? "results" : level < 8 ? "circuit" : "bowl";
    std::string strips =
        level >= 1 && level < 8 ? " " + std::to_string(MK_CIRCUIT_STRIPS[level]) : "";
    Manifest_Add(*manifest, "level", dir + " " + kind + strips);
    return "";
}

} // namespace

std::string Race_Levels(std::vector<Archive_File>* files, Manifest* manifest) {
    for (int level : MK_RACE_LEVELS)
        PASS_ON(one_level(level, files, manifest));
    return one_level(15, files, manifest);
}
