#include "tools/mkdata/car_paint.h"

#include <cstdio>
#include <utility>
#include <map>

namespace {

enum Kind { KIND_B, KIND_A, KIND_D, KIND_C, KIND_E, KIND_SMALL_B, KIND_SMALL_A, KIND_DOOR };
const char kind_letter[MK_PAINT_KINDS] = {'B', 'A', 'D', 'C', 'E', 'b', 'a', 'O'};

constexpr int PANEL_SIDE = 16, DOOR_SIDE = 16, SWATCH_SIDE = 8;

// The damage-stage sprites of the 88 model's panels: name stem, stages and paint kind.
struct Panel {
    const char* names[5];
    int stages;
    Kind kind;
    char role; // the letter of its faces in the face roles below
};
const Panel panels[] = {
    {{"FRNT88A", "FRNT88B", "FRNT88C", "FRNT88D", "FRNT88E"}, 5, KIND_A, 'F'},
    {{"FRWN88A", "FRWN88B", "FRWN88C", "FRWN88D", "FRWN88E"}, 5, KIND_A, 'W'},
    {{"BKWN88A", "BKWN88B", "BKWN88C", "BKWN88D", "BKWN88E"}, 5, KIND_A, 'K'},
    {{"BUMP88A", "BUMP88B", "BUMP88C", "BUMP88D", "BUMP88E"}, 5, KIND_A, 'U'},
    {{"BON88A", "BON88B", "BON88C", "ENGINE"}, 4, KIND_B, 'N'},
    {{"ROOF88A", "ROOF88B", "ROOF88C"}, 3, KIND_B, 'R'},
    {{"BOOT88A", "BOOT88B", "BOOT88C", "BOOT"}, 4, KIND_B, 'T'},
};

// The texture of each face of the models' lit-pict groups, by face index: a panel letter
// (F front, W windscreen, K rear window, U bumper, N bonnet, R roof, T boot lid, O door) or the
// swatch of a paint kind (B, A, D, C, E; b and a for the low model's small kinds). The panel
// faces are those whose texture the damage stages move; the kinds follow the paint lists.
const char* const tri_roles[3] = {
    "",
    "WDEWNKKEEKKDNEWWWWNNWWWKKWWW",
    "ONOREEROOOOOOOOOOOOOOEEEEEEEENRRKWWWWWWWWKKKKKKWWWWKKKNNWWWWWWNNKKKKRRRRNN",
};
const char* const quad_roles[3] = {
    "abbbabbbaabaaaa",
    "FUCRENTFFUDOEOOOKKNKKTBBWKK",
    "BBFTUDCFFFFFDDKUKKTKWWKNN",
};

std::string door_name(int number, int stage) {
    char name[8];
    std::snprintf(name, sizeof name, "DR%02d%c", number, 'A' + stage);
    return name;
}

std::string swatch_name(Kind k) {
    return std::string("SWATCH") + kind_letter[k];
}

// A picture of 16-texel values offset into its kind's columns.
Texture_Image picture(const std::string& name, int side, Kind kind, int (*texel)(int, int, int),
                      int arg) {
    Texture_Image t;
    t.name = name;
    t.w = t.h = side;
    t.pixels.resize((size_t)side * side);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            t.pixels[(size_t)(y * side + x)] =
                (uint8_t)(MK_PAINT_COLUMN * kind + (texel(x, y, arg) & 15));
    return t;
}

// A panel at a damage stage: a smooth shine with more dark dents at each stage.
int panel_texel(int x, int y, int stage) {
    const int h = (x * 7 + y * 13 + x * y) % 11;
    if (h < 2 * stage) return 1 + (x + y) % 3;
    return 9 + (x + 2 * y) % 6;
}
// The bay under a lost bonnet or boot lid: a grid of dark metal.
int bay_texel(int x, int y, int) {
    return (x % 4 == 0 || y % 4 == 0) ? 2 : 8 + (x * y) % 5;
}
// A door: a stripe whose height shows the number, dents by stage.
int door_texel(int x, int y, int arg) {
    const int number = arg & 255, stage = arg >> 8;
    if (panel_texel(x, y, stage) < 4) return 2;
    return y >= 4 && y < 4 + 1 + number % 8 ? 15 : 10 + x % 3;
}
int swatch_texel(int x, int y, int) {
    return 10 + (x + y) % 4;
}

// Paint colours: the car's body colour and its kinds, index i the brightness within a kind.
Rgb scale(Rgb c, int num, int den) {
    auto f = [&](int v) { return std::min(255, v * num / den); };
    return {(uint8_t)f(c.r), (uint8_t)f(c.g), (uint8_t)f(c.b)};
}

Rgb body_colour(int car) {
    static const Rgb colours[MK_CARS] = {
        {232, 40, 40},  {40, 104, 232},  {232, 200, 40},  {40, 200, 72},  {232, 120, 24},
        {168, 40, 216}, {40, 216, 216},  {232, 232, 232}, {120, 72, 40},  {216, 88, 168},
        {88, 152, 40},  {40, 40, 136},   {200, 168, 120}, {136, 8, 8},    {104, 104, 104},
        {24, 136, 136}, {248, 152, 152}, {152, 200, 248}, {216, 216, 40}, {24, 24, 24},
    };
    return colours[car];
}

Clut paint_clut(const Palette& pal, Rgb body) {
    uint8_t row8[256];
    for (int t = 0; t < 256; t++)
        row8[t] = (uint8_t)t;
    const Rgb accent = {(uint8_t)(255 - body.r), (uint8_t)(255 - body.g), (uint8_t)(255 - body.b)};
    const Rgb kinds[MK_PAINT_KINDS] = {
        body, scale(body, 3, 4), scale(body, 2, 5), accent, {200, 200, 200},
        body, scale(body, 3, 4), scale(body, 9, 10)};
    for (int k = 0; k < MK_PAINT_KINDS; k++)
        for (int i = 0; i < 16; i++) {
            const Rgb c = scale(kinds[k], 8 + i, 23);
            row8[MK_PAINT_COLUMN * k + i] = (uint8_t)Palette_Nearest(pal, c.r, c.g, c.b);
        }
    return Clut_From_Row8(pal, row8);
}

const Texture_Image* find(const std::vector<Texture_Image>& images, const std::string& name) {
    for (const Texture_Image& t : images)
        if (t.name == name) return &t;
    return nullptr;
}

int clut_of_car(int car) {
    return MK_CAR_CLUT_FIRST + car;
}

Kind kind_of_letter(char c) {
    for (int k = 0; k < MK_PAINT_KINDS; k++)
        if (kind_letter[k] == c) return (Kind)k;
    return KIND_B;
}

} // namespace

void Mk_Car_Cluts(const Palette& pal, std::vector<Clut>* cluts) {
    for (int car = 0; car < MK_CARS; car++)
        cluts->push_back(paint_clut(pal, body_colour(car)));
    cluts->push_back(paint_clut(pal, {200, 200, 216})); // the amateur's set
    cluts->push_back(paint_clut(pal, {232, 184, 40}));  // the pro's set
    cluts->push_back(paint_clut(pal, {120, 120, 128})); // engine bay
    cluts->push_back(paint_clut(pal, {88, 72, 56}));    // boot bay
}

void Mk_Car_Images(std::vector<Texture_Image>* images) {
    for (const Panel& p : panels)
        for (int s = 0; s < p.stages; s++) {
            const bool bay = s == 3 && p.kind == KIND_B;
            images->push_back(
                picture(p.names[s], PANEL_SIDE, p.kind, bay ? bay_texel : panel_texel, s));
        }
    for (int car = 0; car < MK_CARS; car++)
        for (int s = 0; s < 3; s++)
            images->push_back(picture(door_name(MK_CAR_NUMBERS[car], s), DOOR_SIDE, KIND_DOOR,
                                      door_texel, MK_CAR_NUMBERS[car] | s << 8));
    for (int k = 0; k < MK_PAINT_KINDS; k++)
        images->push_back(picture(swatch_name((Kind)k), SWATCH_SIDE, (Kind)k, swatch_texel, 0));
}

std::string Mk_Car_Sprites(const std::vector<Texture_Image>& images,
                           std::vector<Sprite_Entry>* sprites) {
    const int model_clut = clut_of_car(MK_MODEL_CAR);
    for (const Panel& p : panels)
        for (int s = 0; s < p.stages; s++) {
            const Texture_Image* t = find(images, p.names[s]);
            if (!t) return std::string("no image ") + p.names[s];
            const bool bay = s == 3 && p.kind == KIND_B;
            const int clut = !bay                   ? model_clut
                             : p.names[s][1] == 'N' ? MK_ENGINE_CLUT
                                                    : MK_BOOT_BAY_CLUT;
            sprites->push_back(Sprite_Of_Image(p.names[s], *t, MK_PAINT_COLUMN * p.kind, clut));
        }
    for (int car = 0; car < MK_CARS; car++)
        for (int s = 0; s < 3; s++) {
            const std::string name = door_name(MK_CAR_NUMBERS[car], s);
            const Texture_Image* t = find(images, name);
            if (!t) return "no image " + name;
            sprites->push_back(
                Sprite_Of_Image(name, *t, MK_PAINT_COLUMN * KIND_DOOR, clut_of_car(car)));
        }
    // The paint CLUTs: only their CLUT id and column are read; their rectangle is the kind's
    // swatch.
    auto paint_sprite = [&](const std::string& name, Kind k, int clut) {
        const Texture_Image* t = find(images, swatch_name(k));
        if (t) sprites->push_back(Sprite_Of_Image(name, *t, MK_PAINT_COLUMN * k, clut));
    };
    char name[12];
    for (int car = 0; car < MK_CARS; car++) {
        if (car == MK_MODEL_CAR) continue;
        const int n = MK_CAR_NUMBERS[car];
        for (Kind k : {KIND_B, KIND_A, KIND_D, KIND_C, KIND_E}) {
            std::snprintf(name, sizeof name, "CLUT%02d%c", n, kind_letter[k]);
            paint_sprite(name, k, clut_of_car(car));
        }
        std::snprintf(name, sizeof name, "SMCL%02dB", n);
        paint_sprite(name, KIND_SMALL_B, clut_of_car(car));
        std::snprintf(name, sizeof name, "SMCL%02dA", n);
        paint_sprite(name, KIND_SMALL_A, clut_of_car(car));
    }
    for (int set : {3, 2}) {
        const int clut = set == 3 ? MK_PLAYER_SET_3_CLUT : MK_PLAYER_SET_2_CLUT;
        for (Kind k : {KIND_B, KIND_A, KIND_D, KIND_C, KIND_E}) {
            std::snprintf(name, sizeof name, "CLT%02d%c%d", MK_CAR_NUMBERS[0], kind_letter[k], set);
            paint_sprite(name, k, clut);
        }
        std::snprintf(name, sizeof name, "P1D1T%d", set);
        paint_sprite(name, KIND_DOOR, clut);
    }
    return "";
}

std::string Mk_Car_Skin_Set(const std::vector<Texture_Image>& images,
                            std::vector<Texture_Def_Desc>* defs, Mk_Car_Skins* skins) {
    std::map<std::string, int> made;
    std::string error;
    auto def_of = [&](const std::string& name) {
        auto it = made.find(name);
        if (it != made.end()) return it->second;
        const Texture_Image* t = find(images, name);
        if (!t) {
            error = "no image " + name;
            return 0;
        }
        defs->push_back(
            Texture_Def_Rect(t->y / MK_PAGE_SIDE, t->x, t->y % MK_PAGE_SIDE, t->w, t->h));
        return made[name] = (int)defs->size() - 1;
    };
    auto texture_of_role = [&](char role) {
        for (const Panel& p : panels)
            if (p.role == role) return def_of(p.names[0]);
        if (role == 'O') return def_of(door_name(88, 0));
        if (role == 'b') return def_of(swatch_name(KIND_SMALL_B));
        if (role == 'a') return def_of(swatch_name(KIND_SMALL_A));
        return def_of(swatch_name(kind_of_letter(role)));
    };
    skins->clut = clut_of_car(MK_MODEL_CAR);
    for (int d = 0; d < 3; d++) {
        Mk_Car_Skin& s = skins->model[d];
        s = {};
        for (const char* c = tri_roles[d]; *c; c++)
            s.tris.push_back(texture_of_role(*c));
        for (const char* c = quad_roles[d]; *c; c++)
            s.quads.push_back(texture_of_role(*c));
        s.rest = def_of(swatch_name(d == MK_CAR_LOW ? KIND_SMALL_B : KIND_B));
        s.clut = skins->clut;
        if ((int)s.tris.size() != MK_CAR_TRIANGLES[d] || (int)s.quads.size() != MK_CAR_QUADS[d])
            return "car model " + std::to_string(d) + ": face roles do not match its groups";
    }
    skins->bonnet = def_of("BON88A");
    skins->boot = def_of("BOOT88A");
    return error;
}

namespace {

// A flat panel of nx x nz cells at height 0, centred on the origin, lit text faces on both
// sides: the top side's groups first, then the same faces wound the other way for the
// underside, so a tumbling part shows whichever side faces the camera.
Shape_Desc part_panel(int half_x, int half_z, int nx, int nz, int tris, int texture, int clut) {
    Shape_Desc s;
    for (int j = 0; j <= nz; j++)
        for (int i = 0; i <= nx; i++)
            s.points.push_back({half_x - 2 * half_x * i / nx, 0, -half_z + 2 * half_z * j / nz});
    s.normals = {{0, 4096, 0}, {0, -4096, 0}};
    Shape_Group tri_group, quad_group;
    tri_group.type = FAMILY_3PT_TEXT * 4 + MK_FACE_LIT;
    quad_group.type = FAMILY_4PT_TEXT * 4 + MK_FACE_LIT;
    int cells = 0;
    for (int j = 0; j < nz; j++)
        for (int i = 0; i < nx; i++, cells++) {
            const int a = j * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
            Shape_Face f;
            f.texture = texture;
            f.clut = clut;
            f.colour[0].r = 140;
            if (cells < tris / 2) {
                // Two triangles facing up: (a, b, c) and (d, c, b) turn the same way.
                f.index[0] = a, f.index[1] = b, f.index[2] = c;
                tri_group.faces.push_back(f);
                f.index[0] = d, f.index[1] = c, f.index[2] = b;
                tri_group.faces.push_back(f);
            } else {
                f.index[0] = a, f.index[1] = b, f.index[2] = c, f.index[3] = d;
                quad_group.faces.push_back(f);
            }
        }
    if (!tri_group.faces.empty()) s.groups.push_back(tri_group);
    if (!quad_group.faces.empty()) s.groups.push_back(quad_group);
    const size_t top_groups = s.groups.size();
    for (size_t g = 0; g < top_groups; g++) {
        Shape_Group under = s.groups[g];
        for (Shape_Face& f : under.faces) {
            f.normal = 1;
            if (under.type == tri_group.type) {
                std::swap(f.index[1], f.index[2]);
            } else {
                std::swap(f.index[0], f.index[1]);
                std::swap(f.index[2], f.index[3]);
            }
        }
        s.groups.push_back(under);
    }
    return s;
}

} // namespace

Shape_Desc Mk_Bonnet_Part(int texture, int clut) {
    return part_panel(150, 120, 4, 3, 16, texture, clut); // 12 cells: 8 split, 4 whole
}

Shape_Desc Mk_Boot_Part(int texture, int clut) {
    return part_panel(150, 60, 3, 2, 0, texture, clut); // 6 quads
}
