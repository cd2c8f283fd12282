#include "tools/mkdata/car_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace {

enum Kind { KIND_B, KIND_A, KIND_D, KIND_C, KIND_E, KIND_SMALL_B, KIND_SMALL_A, KIND_DOOR };
const char kind_letter[MK_PAINT_KINDS] = {'B', 'A', 'D', 'C', 'E', 'b', 'a', 'O'};

// The damage-stage sprites of the 88 model's panels: names, stages, paint kind, size and the
// role whose faces show them.
struct Panel {
    const char* names[5];
    int stages;
    Kind kind;
    int w, h;
    Mk_Car_Role role;
};
const Panel panels[] = {
    {{"FRNT88A", "FRNT88B", "FRNT88C", "FRNT88D", "FRNT88E"}, 5, KIND_A, 32, 16, MK_ROLE_FRONT},
    {{"FRWN88A", "FRWN88B", "FRWN88C", "FRWN88D", "FRWN88E"},
     5,
     KIND_A,
     32,
     16,
     MK_ROLE_FRONT_WING},
    {{"BKWN88A", "BKWN88B", "BKWN88C", "BKWN88D", "BKWN88E"}, 5, KIND_A, 32, 16, MK_ROLE_REAR_WING},
    {{"BUMP88A", "BUMP88B", "BUMP88C", "BUMP88D", "BUMP88E"}, 5, KIND_A, 32, 24, MK_ROLE_REAR},
    {{"BON88A", "BON88B", "BON88C", "ENGINE"}, 4, KIND_B, 32, 16, MK_ROLE_BONNET},
    {{"ROOF88A", "ROOF88B", "ROOF88C"}, 3, KIND_B, 32, 16, MK_ROLE_ROOF},
    {{"BOOT88A", "BOOT88B", "BOOT88C", "BOOT"}, 4, KIND_B, 32, 16, MK_ROLE_BOOT},
};
constexpr int DOOR_W = 48, DOOR_H = 24, SWATCH_SIDE = 8, GLASS_SIDE = 16;

std::string door_name(int number, int stage) {
    char name[8];
    std::snprintf(name, sizeof name, "DR%02d%c", number, 'A' + stage);
    return name;
}

std::string swatch_name(Kind k) {
    return std::string("SWATCH") + kind_letter[k];
}

// --- pictures ---------------------------------------------------------------------------------
//
// The panels are drawn in the model's own coordinates, so that a stripe runs on from the
// bonnet over the roof to the boot lid and along the wings and doors.

// A texel's place in model coordinates (a, b along the role's picture axes).
void model_place(Mk_Car_Role role, int w, int h, int x, int y, double* a, double* b) {
    const Mk_Car_Picture_Box box = Mk_Car_Box_Of(role);
    *a = box.a0 + (box.a1 - box.a0) * (x + 0.5) / w;
    *b = box.b0 + (box.b1 - box.b0) * (y + 0.5) / h;
}

// Paint with a little shine; the upper half a shade brighter.
int paint(int x, int y, int h) {
    const int n = (x * 7 + y * 13 + x * y) % 11;
    return (y < h / 2 ? 8 : 7) + (n == 0) - (n == 5);
}

// Dents of a damage stage: more dark hollows at each stage, with a light rim.
int dented(int entry, int x, int y, int stage) {
    if (stage == 0 || entry > 10) return entry;
    const int h = (x * 37 + y * 91 + x * y * 13) % 29;
    if (h < 3 * stage) return 2 + (x + y) % 3;
    if (h == 3 * stage) return 10;
    return entry;
}

bool top_stripe(double x) {
    return std::fabs(x) >= 12 && std::fabs(x) <= 30;
}
bool side_stripe(double y) {
    return y >= -32 && y <= -24;
}

// The entry of a panel texel at a stage; a, b are its model coordinates.
int panel_entry(Mk_Car_Role role, int x, int y, int w, int h, int stage) {
    double a, b;
    model_place(role, w, h, x, y, &a, &b);
    const bool broken = stage >= 3;
    int e = paint(x, y, h);
    switch (role) {
    case MK_ROLE_FRONT: // a = x, b = y
        if (b > 8) {
            if (std::fabs(a) > 105 && std::fabs(a) < 168 && b < 40)
                e = broken ? MK_PAINT_DARK : std::fabs(a) > 160 ? MK_PAINT_WHITE : MK_PAINT_LAMP;
            else if (std::fabs(a) < 85 && b < 38)
                e = x % 2 ? MK_PAINT_BLACK : MK_PAINT_DARK;
        } else if (b > -45) {
            if (b > 0) e = MK_PAINT_DARK;
            if (std::fabs(a) < 34 && b < -6 && b > -34) e = MK_PAINT_WHITE;
        } else {
            e = std::fabs(a) < 120 && b > -80 ? MK_PAINT_BLACK : MK_PAINT_DARK;
            if (std::fabs(a) > 140 && std::fabs(a) < 160 && b > -70 && b < -55)
                e = broken ? MK_PAINT_DARK : MK_PAINT_LAMP;
        }
        break;
    case MK_ROLE_REAR: { // a = x, b = y
        // Tail lamps in a black surround, so that they show on a red car too.
        auto lamp = [&](int tx, int ty) {
            double la, lb;
            model_place(role, w, h, tx, ty, &la, &lb);
            return lb > 4 && lb < 46 && std::fabs(la) > 92;
        };
        if (lamp(x, y)) {
            const bool edge = !lamp(x - 1, y) || !lamp(x + 1, y) || !lamp(x, y - 1) ||
                              !lamp(x, y + 1) || x == 0 || x == w - 1;
            e = edge                           ? MK_PAINT_BLACK
                : std::fabs(a) < 112 && b < 22 ? MK_PAINT_WHITE
                                               : MK_PAINT_TAIL;
            if (broken && !edge) e = MK_PAINT_DARK;
        } else if (b > 20 && top_stripe(a)) {
            e = MK_PAINT_WHITE;
        } else if (b <= 0 && b > -8) {
            e = MK_PAINT_DARK;
        } else if (b < -8 && b > -36 && std::fabs(a) < 38) {
            e = MK_PAINT_WHITE;
        } else if (b < -50) {
            e = std::fabs(a) > 85 && std::fabs(a) < 110 && b < -70 ? MK_PAINT_BLACK : MK_PAINT_DARK;
        }
        break;
    }
    case MK_ROLE_FRONT_WING:
    case MK_ROLE_REAR_WING: // a = z, b = y
        if (side_stripe(b)) e = MK_PAINT_WHITE;
        if (b < -80) e = MK_PAINT_DARK; // the sill
        break;
    case MK_ROLE_BONNET:
    case MK_ROLE_ROOF:
    case MK_ROLE_BOOT: // a = x, b = z
        if (top_stripe(a)) e = MK_PAINT_WHITE;
        break;
    default:
        break;
    }
    return dented(e, x, y, stage);
}

// The bay under a lost bonnet or boot lid: a grid of dark metal.
int bay_entry(int x, int y) {
    return (x % 4 == 0 || y % 4 == 0) ? 2 : 6 + (x * y) % 4;
}

// Racing numbers: 3 x 5 digits, rows top first, bit 2 the left column.
const uint8_t digit_rows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// A door of a car number at a stage: its seams, handle, the side stripe and a white roundel
// with the number.
int door_entry(int x, int y, int number, int stage) {
    double z, yy;
    model_place(MK_ROLE_DOOR, DOOR_W, DOOR_H, x, y, &z, &yy);
    int e = paint(x, y, DOOR_H);
    if (x == 0 || x == DOOR_W - 1 || y == 0) e = MK_PAINT_DARK;
    if (yy < -80) e = MK_PAINT_DARK;
    if (side_stripe(yy)) e = MK_PAINT_WHITE;
    if (x >= 38 && x <= 41 && y == 4) e = MK_PAINT_BLACK;
    const double cx = DOOR_W / 2.0 - 0.5, cy = 9.5;
    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 6.3 * 6.3) {
        e = MK_PAINT_WHITE;
        const int digits[2] = {number / 10, number % 10};
        for (int d = 0; d < 2; d++) {
            const int gx = x - (DOOR_W / 2 - 4 + 4 * d), gy = y - 7;
            if (gx >= 0 && gx < 3 && gy >= 0 && gy < 5 &&
                (digit_rows[digits[d]][gy] >> (2 - gx) & 1))
                e = MK_PAINT_BLACK;
        }
    }
    return dented(e, x, y, stage);
}

// Glass: dark, with a bright band of reflection across it.
int glass_entry(int x, int y) {
    const int d = (x + 2 * (GLASS_SIDE - 1 - y)) % 24;
    if (d >= 9 && d < 13) return 7 + (d == 10 || d == 11);
    return 2 + y / 6;
}

Texture_Image picture(const std::string& name, int w, int h, Kind kind) {
    Texture_Image t;
    t.name = name;
    t.w = w;
    t.h = h;
    t.pixels.assign((size_t)w * h, (uint8_t)(MK_PAINT_COLUMN * kind + 7));
    return t;
}
void put(Texture_Image& t, Kind kind, int x, int y, int entry) {
    t.pixels[(size_t)(y * t.w + x)] = (uint8_t)(MK_PAINT_COLUMN * kind + entry);
}

// --- colours ----------------------------------------------------------------------------------

Rgb scale(Rgb c, double k) {
    auto f = [&](int v) { return (uint8_t)std::clamp((int)std::lround(v * k), 0, 255); };
    return {f(c.r), f(c.g), f(c.b)};
}

Rgb body_colour(int car) {
    static const Rgb colours[MK_CARS] = {
        {232, 40, 40},  {40, 104, 232},  {232, 200, 40},  {40, 200, 72},  {232, 120, 24},
        {168, 40, 216}, {40, 216, 216},  {232, 232, 232}, {120, 72, 40},  {216, 88, 168},
        {88, 152, 40},  {40, 40, 136},   {200, 168, 120}, {136, 8, 8},    {104, 104, 104},
        {24, 136, 136}, {248, 152, 152}, {152, 200, 248}, {216, 216, 40}, {40, 40, 40},
    };
    return colours[car];
}

Clut paint_clut(const Palette& pal, Rgb body) {
    uint8_t row8[256];
    for (int t = 0; t < 256; t++)
        row8[t] = (uint8_t)t;
    const Rgb accent = {(uint8_t)(255 - body.r), (uint8_t)(255 - body.g), (uint8_t)(255 - body.b)};
    const Rgb details[5] = {
        {16, 16, 24}, {56, 56, 64}, {232, 232, 232}, {248, 240, 184}, {216, 24, 24}};
    for (int k = 0; k < MK_PAINT_KINDS; k++)
        for (int i = 1; i < 16; i++) {
            Rgb c;
            if (i > 10) {
                c = details[i - 11];
            } else if (k == KIND_E) { // glass: blue-grey, darkest first
                const double t = (i - 1) / 9.0;
                c = {(uint8_t)(24 + 120 * t), (uint8_t)(32 + 136 * t), (uint8_t)(56 + 144 * t)};
            } else {
                const Rgb base = k == KIND_D ? scale(body, 0.4) : k == KIND_C ? accent : body;
                c = scale(base, 0.5 + 0.08 * i);
            }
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
            Texture_Image t = picture(p.names[s], p.w, p.h, p.kind);
            const bool bay = s == 3 && p.kind == KIND_B;
            for (int y = 0; y < p.h; y++)
                for (int x = 0; x < p.w; x++)
                    put(t, p.kind, x, y,
                        bay ? bay_entry(x, y) : panel_entry(p.role, x, y, p.w, p.h, s));
            images->push_back(t);
        }
    for (int car = 0; car < MK_CARS; car++)
        for (int s = 0; s < 3; s++) {
            Texture_Image t = picture(door_name(MK_CAR_NUMBERS[car], s), DOOR_W, DOOR_H, KIND_DOOR);
            for (int y = 0; y < DOOR_H; y++)
                for (int x = 0; x < DOOR_W; x++)
                    put(t, KIND_DOOR, x, y, door_entry(x, y, MK_CAR_NUMBERS[car], s));
            images->push_back(t);
        }
    for (int k = 0; k < MK_PAINT_KINDS; k++) {
        Texture_Image t = picture(swatch_name((Kind)k), SWATCH_SIDE, SWATCH_SIDE, (Kind)k);
        for (int y = 0; y < SWATCH_SIDE; y++)
            for (int x = 0; x < SWATCH_SIDE; x++)
                put(t, (Kind)k, x, y, k == KIND_E ? 3 : paint(x, y, SWATCH_SIDE));
        images->push_back(t);
    }
    Texture_Image glass = picture("GLASS", GLASS_SIDE, GLASS_SIDE, KIND_E);
    for (int y = 0; y < GLASS_SIDE; y++)
        for (int x = 0; x < GLASS_SIDE; x++)
            put(glass, KIND_E, x, y, glass_entry(x, y));
    images->push_back(glass);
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
                            std::vector<Texture_Def_Desc>* defs, Mk_Car_Skins* out) {
    Mk_Car_Skin skin;
    skin.clut = out->clut = clut_of_car(MK_MODEL_CAR);
    skin.plain_clut = 0;
    const std::pair<Mk_Car_Role, std::string> pictures[] = {
        {MK_ROLE_DOOR, door_name(88, 0)},
        {MK_ROLE_GLASS, "GLASS"},
        {MK_ROLE_BODY, swatch_name(KIND_B)},
        {MK_ROLE_TRIM, swatch_name(KIND_D)},
        {MK_ROLE_TYRE, "TYRE"},
        {MK_ROLE_WELL, "WELL"},
    };
    auto rect_of = [&](Mk_Car_Role role, const std::string& name) {
        const Texture_Image* t = find(images, name);
        if (!t) return false;
        Mk_Car_Skin::Rect& r = skin.rect[role];
        r = {t->y / MK_PAGE_SIDE, t->x, t->y % MK_PAGE_SIDE, t->w, t->h};
        return true;
    };
    for (const Panel& p : panels)
        if (!rect_of(p.role, p.names[0])) return std::string("no image ") + p.names[0];
    for (const auto& [role, name] : pictures)
        if (!rect_of(role, name)) return "no image " + name;
    for (int d = 0; d < 3; d++) {
        const std::string e = Mk_Car_Build((Mk_Car_Detail)d, skin, defs, &out->model[d]);
        if (!e.empty()) return "car model " + std::to_string(d) + ": " + e;
    }
    out->bonnet = Mk_Bonnet_Part(skin.rect[MK_ROLE_BONNET], skin.clut, defs);
    out->boot = Mk_Boot_Part(skin.rect[MK_ROLE_BOOT], skin.clut, defs);
    return "";
}

namespace {

// A panel of nx x nz cells at height y, centred on the origin and rising by crown toward its
// middle line, lit text faces on both sides; cell (i, j) shows that part of the picture at
// rect. The top side's groups come first, then the same faces wound the other way for the
// underside, so a tumbling part shows whichever side faces the camera.
Shape_Desc part_panel(int half_x, int half_z, int nx, int nz, int tris, int crown,
                      const Mk_Car_Skin::Rect& rect, int clut,
                      std::vector<Texture_Def_Desc>* defs) {
    Shape_Desc s;
    for (int j = 0; j <= nz; j++)
        for (int i = 0; i <= nx; i++) {
            const int x = half_x - 2 * half_x * i / nx;
            s.points.push_back(
                {x, crown - crown * std::abs(x) / half_x, half_z - 2 * half_z * j / nz});
        }
    s.normals = {{0, 4096, 0}, {0, -4096, 0}};
    Shape_Group tri_group, quad_group;
    tri_group.type = FAMILY_3PT_TEXT * 4 + MK_FACE_LIT;
    quad_group.type = FAMILY_4PT_TEXT * 4 + MK_FACE_LIT;
    int cells = 0;
    for (int j = 0; j < nz; j++)
        for (int i = 0; i < nx; i++, cells++) {
            // Corners: front-left, rear-left, front-right, rear-right of the cell, on the
            // picture as they lie on the model (its u across from the left, v from the front).
            const int a = j * (nx + 1) + i, b = a + nx + 1, c = a + 1, d = b + 1;
            auto u = [&](int k) { return rect.u + (rect.w - 1) * k / nx; };
            auto v = [&](int k) { return rect.v + (rect.h - 1) * k / nz; };
            Texture_Def_Desc def;
            def.page = rect.page;
            const int us[4] = {u(i), u(i), u(i + 1), u(i + 1)},
                      vs[4] = {v(j), v(j + 1), v(j), v(j + 1)};
            for (int k = 0; k < 4; k++)
                def.u[k] = us[k], def.v[k] = vs[k];
            Shape_Face f;
            f.clut = clut;
            f.colour[0].r = 140;
            if (cells < tris / 2) {
                // Two triangles facing up that turn the same way: (a, b, c) and (d, c, b).
                Texture_Def_Desc second = def;
                for (int k = 0; k < 3; k++) {
                    const int from = 3 - k;
                    second.u[k] = us[from], second.v[k] = vs[from];
                }
                second.u[3] = us[0], second.v[3] = vs[0];
                defs->push_back(def);
                f.texture = (int)defs->size() - 1;
                f.index[0] = a, f.index[1] = b, f.index[2] = c;
                tri_group.faces.push_back(f);
                defs->push_back(second);
                f.texture = (int)defs->size() - 1;
                f.index[0] = d, f.index[1] = c, f.index[2] = b;
                tri_group.faces.push_back(f);
            } else {
                defs->push_back(def);
                f.texture = (int)defs->size() - 1;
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
            // The corners and their texture points turn round together.
            Texture_Def_Desc def = (*defs)[(size_t)f.texture];
            f.normal = 1;
            if (under.type == tri_group.type) {
                std::swap(f.index[1], f.index[2]);
                std::swap(def.u[1], def.u[2]), std::swap(def.v[1], def.v[2]);
            } else {
                std::swap(f.index[0], f.index[1]);
                std::swap(f.index[2], f.index[3]);
                std::swap(def.u[0], def.u[1]), std::swap(def.v[0], def.v[1]);
                std::swap(def.u[2], def.u[3]), std::swap(def.v[2], def.v[3]);
            }
            defs->push_back(def);
            f.texture = (int)defs->size() - 1;
        }
        s.groups.push_back(under);
    }
    return s;
}

} // namespace

// The bonnet runs 360 across and from the nose back to the windscreen, 258; the boot lid 300
// across and 160 long.
Shape_Desc Mk_Bonnet_Part(const Mk_Car_Skin::Rect& rect, int clut,
                          std::vector<Texture_Def_Desc>* defs) {
    return part_panel(180, 129, 4, 3, 16, 8, rect, clut, defs); // 12 cells: 8 split, 4 whole
}

Shape_Desc Mk_Boot_Part(const Mk_Car_Skin::Rect& rect, int clut,
                        std::vector<Texture_Def_Desc>* defs) {
    return part_panel(150, 80, 3, 2, 0, 0, rect, clut, defs); // 6 quads
}
