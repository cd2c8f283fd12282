/*
 * Builds the race levels' files in memory and records what they hold in the manifest. Race_Levels
 * runs one_level for each entry of MK_RACE_LEVELS. That function works in one direction: colour
 * tables and pictures first, then packing, then the sprites and texture definitions that read the
 * packed positions, then the models and scenery that refer to those definitions by number, and
 * last the size checks and the output. Errors travel up as strings, empty for success, and the
 * first one ends the run. As a by-product each level leaves its menu picture in level_views, which
 * Race_Level_Views hands out, running the whole build itself if none has completed yet.
 */
#include "tools/mkdata/race_levels.h"
#include "tools/mkdata/car_effects.h"
#include "tools/mkdata/checks.h"
#include "tools/mkdata/level_data.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/scenery.h"
#include "tools/mkdata/race_art.h"
#include "tools/mkdata/hud_art.h"
#include "tools/mkdata/shapes.h"
#include "tools/mkdata/sky_art.h"
#include "tools/mkdata/sprites.h"
#include "tools/mkdata/textures.h"
#include "tools/mkdata/car_models.h"
#include "tools/mkdata/car_paint.h"
#include "tools/mkdata/track_view.h"
#include "tools/mkdata/tracks.h"

#include <cmath>
#include <map>
#include <cstdio>

// Level 5's grid needs strips 3..23; the others are as long as the fixed tables of their
// levels require (level 7 also needs strips 434..449 with road in columns 1..5 and a branch
// numbered 570..573; levels 2, 3 and 4 put their grids on lanes numbered 637..656, 516..535 and
// 595..614).
const int MK_CIRCUIT_STRIPS[8] = {0, 268, 637, 516, 595, 40, 244, 570};
const int MK_RACE_LEVELS[11] = {5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};

namespace {

// The number is written in hexadecimal, so level 10 gives LEVA, 11 gives LEVB and 15 gives LEVF.
std::string level_dir(int level) {
    char name[8];
    std::snprintf(name, sizeof name, "LEV%X", level);
    return name;
}

// Names of the animated textures and colour tables the level must hold.
std::vector<std::string> animation_names(int level) {
    std::vector<std::string> n;
    // Both ends are included: series("VIDANI", 0, 15) adds sixteen names, VIDANI0 to VIDANI15.
    auto series = [&](const std::string& stem, int first, int last) {
        for (int i = first; i <= last; i++)
            n.push_back(stem + std::to_string(i));
    };
    // A level without a case here gets an empty list, and so no animated pictures. Where a case
    // assigns a list to n, the assignment must stay ahead of the series calls, since it replaces
    // what n held.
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

// A picture of one texel value throughout; its position stays unset until Texture_Pack has run.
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

// A box of half sizes (x, y, z) round the origin, its six faces lit, facing out.
Shape_Desc solid(int hx, int hy, int hz, int type, int texture) {
    Shape_Desc s;
    // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
    // is therefore (hx, -hy, hz). The face table below depends on this numbering: its first row
    // uses 7, 5, 3 and 1, the corners with bit 0 set, which form the +x side and take normal 0.
    for (int i = 0; i < 8; i++)
        s.points.push_back({i & 1 ? hx : -hx, i & 2 ? hy : -hy, i & 4 ? hz : -hz});
    s.normals = {{4096, 0, 0},  {-4096, 0, 0}, {0, 4096, 0},
                 {0, -4096, 0}, {0, 0, 4096},  {0, 0, -4096}};
    // Per face: top-left, bottom-left, top-right, bottom-right seen from outside, and its normal.
    const int faces[6][5] = {{7, 5, 3, 1, 0}, {2, 0, 6, 4, 1}, {6, 7, 2, 3, 2},
                             {1, 5, 0, 4, 3}, {6, 4, 7, 5, 4}, {3, 1, 2, 0, 5}};
    Shape_Group g;
    g.type = type;
    for (const auto& q : faces) {
        Shape_Face f;
        for (int i = 0; i < 4; i++)
            f.index[i] = q[i];
        f.normal = q[4];
        f.texture = texture;
        g.faces.push_back(f);
    }
    s.groups.push_back(g);
    return s;
}

// The strips the cars start on, by level (the grid's slots, front first).
std::vector<int> grid_strips(int level, int main_strips) {
    // The order matters, because one_level takes the first element as the front of the grid. The
    // table of front strips ends at level 7, so this must not be called for a bowl. Level 5 counts
    // down from 22 to 3.
    std::vector<int> g;
    const int front[8] = {0, 266, 0, 0, 0, 22, 242, 449};
    // These grids lie on a lane numbered after the main line: with 637 main strips, level 2 gets
    // 656 down to 637.
    if (level >= 2 && level <= 4) {
        for (int i = 19; i >= 0; i--)
            g.push_back(main_strips + i);
    } else {
        // Level 7 splits its twenty places: sixteen on the main line, 449 down to 434, then four
        // on the branch, which with 570 main strips are 573 down to 570.
        for (int i = 0; i < (level == 7 ? 16 : 20); i++)
            g.push_back(front[level] - i);
        if (level == 7)
            for (int i = 3; i >= 0; i--)
                g.push_back(main_strips + i);
    }
    return g;
}

// An empty error stays empty, so success is never turned into a message by the prefix.
std::string check(const std::string& error, const std::string& what) {
    return error.empty() ? "" : what + ": " + error;
}

// Evaluates expr once and, on an error, returns from the enclosing function, which must itself
// return a string. The do/while wrapper makes it a single statement, so it can be the unbraced
// body of an if or a for.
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

// The levels' views, made by the first Race_Levels.
std::vector<Texture_Image> level_views(11);
// Set only when every level has been built, so that a run which stopped halfway does not pass for
// a full set of views.
bool views_made = false;

// Builds one level and appends its files only after the last check has passed, so a failing level
// adds none. Its sprite and scenery lines may already be in the manifest by then, and its view in
// level_views.
std::string one_level(int level, std::vector<Archive_File>* files, Manifest* manifest) {
    const std::string dir = level_dir(level);
    const Palette pal = Palette_Standard();
    uint8_t row8[256];
    for (int t = 0; t < 256; t++)
        row8[t] = (uint8_t)t;
    // Id 0 maps each texel to the palette entry of the same number. Pictures without a table of
    // their own use it, which is why 0 serves as the fallback id further down.
    std::vector<Clut> cluts = {Clut_From_Row8(pal, row8)};
    const bool race = level != 15;
    if (race) Mk_Car_Cluts(pal, &cluts);
    // Level 6's colour-table animations: every base and frame sprite has a CLUT of its own
    // whose entries 1..15 hold its colours, and the bases' texels use those entries alone.
    std::map<std::string, int> clut_of;
    // The bases are compared as whole names, which a short one such as J needs; the frames are
    // recognised by CLUT anywhere in the name.
    auto colour_cycled = [](const std::string& n) {
        static const char* bases[] = {"DOLLAR", "SAFENEON", "CASNEON", "J", "TWIST1", "TWIST2"};
        for (const char* b : bases)
            if (n == b) return true;
        return n.find("CLUT") != std::string::npos;
    };
    if (level == 6)
        for (const std::string& n : animation_names(level)) {
            if (!colour_cycled(n)) continue;
            uint8_t r8[256];
            // The id is the table's place in cluts, so it has to be read before the push_back
            // below and nothing may be inserted ahead of it later.
            const int k = (int)cluts.size();
            for (int t = 0; t < 256; t++)
                r8[t] = (uint8_t)t;
            // Entry 0 is left alone, so texel 0 keeps its meaning in keyed drawing. The components
            // fall in 40..239 and vary with both k and e, which gives the tables different
            // colours: k = 10, e = 1 asks for (163, 239, 177).
            for (int e = 1; e < 16; e++)
                r8[e] = (uint8_t)Palette_Nearest(pal, 40 + (k * 71 + e * 13) % 200,
                                                 40 + (k * 37 + e * 29) % 200,
                                                 40 + (k * 113 + e * 7) % 200, true);
            clut_of[n] = k;
            cluts.push_back(Clut_From_Row8(pal, r8));
        }
    const uint8_t ground = (uint8_t)Palette_Nearest(pal, 88, 88, 96, true);

    // One texture for every face, one picture per sprite name.
    std::vector<Texture_Image> tex = {image("GROUND", 64, 64, ground)};
    std::vector<std::string> names =
        level == 15 ? std::vector<std::string>{"HELMET"} : animation_names(level);
    // Red goes through ten steps and green through fifteen, so a colour pair returns only after 30
    // names. Name 11 asks for red 32 and green 72.
    for (size_t i = 0; i < names.size(); i++) {
        tex.push_back(image(
            names[i], 16, 16,
            (uint8_t)Palette_Nearest(pal, 8 + 24 * (i % 10), 248 - 16 * (i % 15), 128, true)));
        // Pictures with their own table get 4 x 4 blocks in diagonal bands instead of one colour.
        // The values run from 1 to 7 across the 16 x 16 texels, inside the entries 1..15 that the
        // table replaces, so changing the table changes the picture.
        if (clut_of.count(names[i]))
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++)
                    tex.back().pixels[(size_t)y * 16 + x] = (uint8_t)((x / 4 + y / 4) % 15 + 1);
    }
    if (level != 15) {
        tex.push_back(Mk_Sky_Image(level, pal));
        for (const Texture_Image& t : Mk_Presentation_Sprites(pal))
            tex.push_back(t);
        for (const Texture_Image& t : Mk_Scenery_Images(pal))
            tex.push_back(t);
        for (const Texture_Image& t : Mk_Car_Effect_Images(pal))
            tex.push_back(t);
        Race_Art(pal, &tex);
        Hud_Art(pal, &tex);
        for (const Texture_Image& t : Mk_Verge_Images(pal))
            tex.push_back(t);
    }
    // Pictures before this mark get a sprite of their own name in the loop below. The car's
    // pictures come after it and are left to Mk_Car_Sprites, so the count must be taken before
    // they are added.
    const size_t plain = tex.size();
    if (race) Mk_Car_Images(&tex);
    // Every picture has to be in tex by now: the sprites and texture definitions below copy the
    // positions x and y, and would not follow a later move.
    TRY(Texture_Pack(tex, 0, 4), dir + " textures");
    std::vector<Bytes> tx_files;
    TRY(Texture_Files(tex, 256 * 1024, &tx_files), dir + " texture files");

    std::vector<Sprite_Entry> sprites;
    // Starts at 1 because picture 0, GROUND, is used on faces only and has no sprite.
    for (size_t i = 1; i < plain; i++) {
        Sprite_Entry s;
        s.name = tex[i].name;
        s.tx = tex[i].x;
        s.ty = tex[i].y;
        s.tw = tex[i].w;
        s.th = tex[i].h;
        // The sprite's cy carries the id of its colour table; the others keep the default.
        if (clut_of.count(s.name)) s.cy = clut_of[s.name];
        sprites.push_back(s);
        // The slider bar's and the small digits' pictures are one texel wider than their
        // sprites, for the upload.
        if (s.name == "NOTCHES" || s.name == "SMALLNUM") sprites.back().tw = s.tw - 1;
    }
    if (race) TRY(Mk_Car_Sprites(tex, &sprites), dir + " car sprites");
    Bytes sprite_table;
    TRY(Sprite_Info_File(sprites, &sprite_table), dir + " sprites");
    if (race)
        for (const Sprite_Entry& s : sprites)
            Manifest_Add(*manifest, "sprite",
                         dir + "\\LEVEL.DAT " + s.name + " " + std::to_string(s.tx) + " " +
                             std::to_string(s.ty) + " " + std::to_string(s.tw) + " " +
                             std::to_string(s.th) + " " + std::to_string(s.cx) + " " +
                             std::to_string(s.cy));

    // GROUND becomes definition 0, the one def_of falls back on. A packed y counts through the
    // pages one below another, so the quotient is the page and the remainder the row within it.
    const Texture_Image& g = tex[0];
    std::vector<Texture_Def_Desc> defs = {
        Texture_Def_Rect(g.y / MK_PAGE_SIDE, g.x, g.y % MK_PAGE_SIDE, g.w, g.h)};
    // Read before the sky's definitions are appended: they follow one another from this number,
    // and Mk_Sky_Piece is given it as their base.
    const int first_sky_def = (int)defs.size();
    for (const Texture_Image& t : tex)
        if (t.name == "SKY")
            for (const Texture_Def_Desc& d : Mk_Sky_Defs(t))
                defs.push_back(d);
    // The scenery's pictures and the animated sprites shown on scenery faces.
    auto def_of = [&](const std::string& name) {
        // Each successful call appends a new definition, even for a name asked for before, so keep
        // the number rather than calling again. A name with no picture gives 0, the plain ground;
        // on level 15 that is the result for all the scenery names below.
        for (const Texture_Image& t : tex)
            if (t.name == name) {
                defs.push_back(
                    Texture_Def_Rect(t.y / MK_PAGE_SIDE, t.x, t.y % MK_PAGE_SIDE, t.w, t.h));
                return (int)defs.size() - 1;
            }
        return 0;
    };
    Mk_Scenery_Textures scenery_tex = {
        def_of("ASPHALT"), def_of("KERB"),     def_of("LINE"),  def_of("GRASS"), def_of("WALL"),
        def_of("TREE"),    def_of("BUILDING"), def_of("STAND"), def_of("ROOF"),  def_of("CONCRETE"),
        def_of("RAIL"),    def_of("VERGE"),    def_of("VERGEB")};
    std::vector<Mk_Face_Picture> animated;
    // This list, not the order of names, decides the order of animated. The scenery code gives its
    // first entry special use: the screen beside the saloon on level 1 and the panel above a
    // bowl's wall.
    for (const char* base :
         {"VIDANI1", "DUMBB", "DUMBA", "DOLLAR", "SAFENEON", "CASNEON", "ZADRV", "J", "TWIST1",
          "TWIST2", "GOSEDUMB", "DUMB1", "DUMB2", "DUMB3", "FLAMDUMB"})
        for (const std::string& nm : names)
            if (nm == base) animated.push_back({def_of(base), clut_of.count(nm) ? clut_of[nm] : 0});
    const int tyre_def = race ? def_of("TYRE") : 0;
    Mk_Car_Skins skins;
    if (race) TRY(Mk_Car_Skin_Set(tex, &defs, &skins), dir + " car models");
    std::vector<Bytes> slots(MK_LEVEL_SLOTS);
    // The definitions must be complete here. The slot is written from them once, and the shape and
    // scenery builders below are given their count.
    slots[MK_SLOT_TEXTURE_DEFS] = Texture_Defs_File(defs);
    // Builds a model into its slot, on a copy that carries the slot number as its identity. The
    // error already names level and slot, so callers use PASS_ON instead of TRY.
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
        // The results level keeps its sprite table out of the slots and writes it as LEVEL.SPR;
        // the race levels put theirs in slot 3 and leave spr empty.
        spr = sprite_table;
    } else {
        Bytes s1, s2, s0;
        Mk_Scenery_Stats st;
        Mk_Level_Look look;
        look.level = level;
        look.data = {&tex, &defs, &cluts};
        // Only the address is stored, so s0 must be filled before Mk_Track_View reads the look.
        look.scenery = &s0;
        look.first_sky_def = first_sky_def;
        Mk_Track track;
        if (level < 8) {
            track = Mk_Circuit(level);
            TRY(Mk_Track_Check(track), dir + " strips");
            const std::vector<int> grid = grid_strips(level, track.main_strips);
            TRY(Mk_Circuit_Scenery(level, &track, grid, scenery_tex, animated, (int)defs.size(),
                                   (int)cluts.size(), &s0, &st),
                dir + " scenery");
            // Has to follow Mk_Circuit_Scenery, which works out the block markers and is given the
            // track to change; slots written earlier would lack what it adds.
            TRY(Mk_Track_Slots(track, &s1, &s2), dir + " strips");
            look.track = &track;
            look.grid_front = grid.front();
        } else {
            Mk_Bowl_Slots(level, &s1, &s2);
            TRY(Mk_Bowl_Scenery(level, scenery_tex, animated, (int)defs.size(), (int)cluts.size(),
                                &s0, &st),
                dir + " scenery");
        }
        level_views[(size_t)(level - 1)] = Mk_Track_View(look);
        Manifest_Add(*manifest, "scenery",
                     dir + " blocks " + std::to_string(st.blocks) + " objects " +
                         std::to_string(st.objects) + " faces " + std::to_string(st.faces) +
                         " resident_max " + std::to_string(st.resident_max));
        slots[0] = s0;
        slots[1] = s1;
        slots[2] = s2;
        slots[3] = sprite_table;
        const int lit_text_quad = FAMILY_4PT_TEXT * 4 + MK_FACE_LIT;
        // Slots 5 and 6: the wheel models, drawn under the car's own light; slot 18 the same
        // wheel when it has come off.
        for (int slot : {5, 6, 18})
            PASS_ON(shape(slot, Mk_Wheel_Model(tyre_def)));
        // Slots 21 and 22: the cowboy's head and cigar on level 1, the coaster's front car
        // and its other cars on level 4.
        if (level == 1) {
            PASS_ON(shape(21, solid(700, 800, 650, lit_text_quad, scenery_tex.building)));
            PASS_ON(shape(22, solid(60, 60, 400, lit_text_quad, scenery_tex.roof)));
        } else if (level == 4) {
            PASS_ON(shape(21, solid(260, 220, 420, lit_text_quad, scenery_tex.kerb)));
            PASS_ON(shape(22, solid(260, 180, 380, lit_text_quad, scenery_tex.rail)));
        } else {
            for (int slot : {21, 22})
                PASS_ON(shape(slot, square(97, 0, lit_text_quad)));
        }
        // Eight slots take sky pieces 0 to 7.
        for (int slot = 7; slot <= 14; slot++)
            PASS_ON(shape(slot, Mk_Sky_Piece(slot - 7, first_sky_def)));
        PASS_ON(shape(15, skins.model[MK_CAR_LOW]));
        PASS_ON(shape(16, skins.model[MK_CAR_MID]));
        PASS_ON(shape(17, skins.model[MK_CAR_HIGH]));
        PASS_ON(shape(19, skins.bonnet));
        PASS_ON(shape(20, skins.boot));
    }
    Bytes dat = Level_Data_File(slots);
    Bytes pal_file = Palette_File(pal), clt = Clut_File(cluts);
    // 256 entries of 4 bytes make 1024.
    if (pal_file.size() != 1024) return dir + "\\LEVEL.PAL must be 1024 bytes";
    // The number of tables differs by level, with level 6 adding one per base and frame, so the
    // size is tested on the finished image.
    if (clt.size() > CLUT_SPACE_BYTES) return dir + "\\LEVEL.CLT larger than the CLUT space";

    Level_Load load;
    load.level = dir;
    // The load description holds pointers into tx_files, dat and spr, so none of them may be
    // resized or moved until Check_Level_Buffer has run.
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
    // Only circuits give a strip count, so the manifest reads "LEV1 circuit 268" but "LEVA bowl".
    std::string strips =
        level >= 1 && level < 8 ? " " + std::to_string(MK_CIRCUIT_STRIPS[level]) : "";
    Manifest_Add(*manifest, "level", dir + " " + kind + strips);
    return "";
}

} // namespace

// Stops at the first failing level; the files of the levels before it remain in the list.
std::string Race_Levels(std::vector<Archive_File>* files, Manifest* manifest) {
    for (int level : MK_RACE_LEVELS)
        PASS_ON(one_level(level, files, manifest));
    views_made = true;
    return "";
}

// When no full build has been made, one is run here into a local file list and manifest that are
// then dropped; only the views are kept. The reference is to the shared vector, whose pictures are
// replaced if Race_Levels runs again.
const std::vector<Texture_Image>& Race_Level_Views() {
    if (!views_made) {
        std::vector<Archive_File> files;
        Manifest manifest;
        Race_Levels(&files, &manifest);
    }
    return level_views;
}
