/*
 * Animates the scenery that moves on some levels: sprites that change picture or palette, a
 * swaying head and cigar on level 1 and a rollercoaster on level 4. The Init functions must run
 * first, as they look up the sprites and build the objects. Update_Other_Objects then steps the
 * sway and the frame counters, and Draw_Other_Objects draws the objects and copies the chosen
 * frames over the base sprites. The coaster is different: its cars move on as part of being drawn,
 * so each draw call is one step for them.
 */
#include "game/graphics/dynamics.h"
#include "engine/graphics/3ddraw.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgpu.h"
#include "engine/libs/libgte.h"
#include "engine/libs/libgtea.h"
#include "engine/system/debug.h"
#include "game/game.h"
#include "game/graphics/scene.h"
#include "game/initcode/init.h"
#include "game/racetype.h"

#include <cstdio>
#include <cstring>

// Entry 0 is the base sprite, entries 1 onward are its frames, and a null pointer ends the list;
// hence the two extra places.
Sprite_Info* animation_lists[MAX_LEVEL_ANIMATIONS][MAX_ANIMATION_FRAMES + 2];
// The first index is the level number. A counter still at 0 selects the base, which is then copied
// onto itself.
i32 animation_counters[12][MAX_LEVEL_ANIMATIONS];

Object head_object, cigar_object;
Vector cowpoke_position = {55504, 3240, 9956, 0};
Vector cigar_position = {55504, 3240, 9956, 0};
SVector cowpoke_angles = {512, 0, 0, 0};
SVector cigar_angles = {512, 0, 0, 0};
Object coaster_car_object[COASTER_CARS];
Coaster_Car roller[COASTER_CARS];

// These stand in vx in place of a coordinate, so a real point of the track must not have either
// value there.
constexpr i32 END_FIRST_SECTION = -1, END_CIRCUIT = -2;

// Points 0 to 13 form the first section and 15 to 24 the second; entries 14 and 25 are markers,
// not places on the track.
const Vector track_position[COASTER_PATH] = {
    {-64368, 670, 19967, 0},    {-62894, 1487, 18607, 0},   {-61416, 2174, 17318, 0},
    {-59942, 2803, 16016, 0},   {-58464, 3231, 14726, 0},   {-56983, 3553, 13449, 0},
    {-55500, 3772, 12178, 0},   {-54017, 3883, 10906, 0},   {-52534, 3880, 9633, 0},
    {-51052, 3750, 8359, 0},    {-49570, 3471, 7082, 0},    {-48091, 2975, 5798, 0},
    {-46616, 2168, 4501, 0},    {-45146, 1100, 3186, 0},    {END_FIRST_SECTION, 0, 0, 0},
    {-30481, -6382, -10353, 0}, {-29483, -4619, -14152, 0}, {-28985, -3665, -16052, 0},
    {-28487, -2723, -17952, 0}, {-27988, -1853, -19851, 0}, {-27488, -1100, -21751, 0},
    {-26987, -631, -23650, 0},  {-26481, -757, -25549, 0},  {-25978, -1672, -27444, 0},
    {-25476, -2906, -29343, 0}, {END_CIRCUIT, 0, 0, 0}};

namespace {

constexpr i32 SLOT_HEAD = 21, SLOT_CIGAR = 22;
constexpr i32 FIRST_SECTION_HEADING = 3546, SECOND_SECTION_HEADING = 3928;
constexpr i32 SECOND_SECTION = 15;

const Animation level1[] = {
    {"VIDANI1",
     {"VIDANI0", "VIDANI2", "VIDANI3", "VIDANI4", "VIDANI5", "VIDANI6", "VIDANI7", "VIDANI8",
      "VIDANI9", "VIDANI10", "VIDANI11", "VIDANI12", "VIDANI13", "VIDANI14", "VIDANI15"},
     4,
     false}};
const Animation level5[] = {{"DUMBB", {"FLAG1", "FLAG2", "FLAG3", "FLAG4"}, 6, false},
                            {"DUMBA", {"FLAG3", "FLAG4", "FLAG1", "FLAG2"}, 10, false}};
// DUMB1, DUMB2 and DUMB3 run through one cycle of seven pictures from different starting places,
// and FLASH6 is listed twice so that it is held for two turns.
const Animation level6[] = {
    {"DOLLAR", {"DOLCLUT1", "DOLCLUT2"}, 16, true},
    {"SAFENEON", {"SAFCLUT1", "SAFCLUT2", "SAFCLUT3"}, 24, true},
    {"CASNEON",
     {"CASCLUT1", "CASCLUT2", "CASCLUT3", "CASCLUT4", "CASCLUT5", "CASCLUT6", "CASCLUT7",
      "CASCLUT8", "CASCLUT9"},
     24,
     true},
    {"ZADRV", {"ZDRV", "ZDRV2"}, 64, false},
    {"J", {"JCLUT1", "JCLUT2"}, 48, true},
    {"TWIST1", {"TWCLUT1", "TWCLUT2"}, 64, true},
    {"TWIST2", {"TWCLUT1", "TWCLUT2"}, 48, true},
    {"GOSEDUMB",
     {"GOOSE1", "GOOSE2", "GOOSE3", "GOOSE4", "GOOSE5", "GOOSE6", "GOOSE7", "GOOSE8"},
     4,
     false},
    {"DUMB1", {"FLASH6", "FLASH6", "FLASH5", "FLASH4", "FLASH3", "FLASH2", "FLASH1"}, 4, false},
    {"DUMB2", {"FLASH4", "FLASH3", "FLASH2", "FLASH1", "FLASH6", "FLASH6", "FLASH5"}, 4, false},
    {"DUMB3", {"FLASH2", "FLASH1", "FLASH6", "FLASH6", "FLASH5", "FLASH4", "FLASH3"}, 4, false}};
const Animation level11[] = {{"FLAMDUMB", {"FLAME1", "FLAME2", "FLAME3", "FLAME4"}, 6, false}};

[[noreturn]] void sprite_error(const char* caption, const char* name, const char* what) {
    static char message[120];
    std::snprintf(message, sizeof message, "LEV%X: animation sprite %s %s", (unsigned)current_level,
                  name, what);
    System_Error(caption, message, __FILE__, __LINE__);
}

Sprite_Info* find(const char* caption, const char* name) {
    Sprite_Info* s = Search_For_Sprite(name);
    if (!s) sprite_error(caption, name, "is missing");
    return s;
}

// Texture_Animation copies the frame's full size to the base's place, so a larger frame would
// overwrite the texels beside the base.
void check_texels(const char* caption, const Sprite_Info* s, const Sprite_Info* base) {
    if (s->tw != base->tw || s->th != base->th)
        sprite_error(caption, s->name, "is not the size of its base");
    if (s->tx < 0 || s->ty < 0 || s->tw < 0 || s->th < 0 || s->tx + s->tw > 256 ||
        s->ty + s->th > TEXTURE_SPACE_SIZE / 256)
        sprite_error(caption, s->name, "lies outside the texture space");
}

void check_clut(const char* caption, const Sprite_Info* s) {
    if (s->cx < 0 || s->cx > 256 - 16 || s->cy < 0 || (s->cy + 1) * 16 > CLUT_ROWS)
        sprite_error(caption, s->name, "lies outside the CLUT space");
}

void look_up(bool clut, const char* caption) {
    i32 count;
    const Animation* a = Level_Animations(current_level, &count);
    for (i32 k = 0; k < count; k++) {
        // Each Init function fills only the entries of its own kind. An entry keeps its table
        // index k, by which Update_Other_Objects and animate pair list and table.
        if (a[k].clut != clut) continue;
        Sprite_Info** list = animation_lists[k];
        list[0] = find(caption, a[k].base);
        if (clut) check_clut(caption, list[0]);
        i32 n = 0;
        for (; n < MAX_ANIMATION_FRAMES && a[k].frames[n]; n++) {
            list[n + 1] = find(caption, a[k].frames[n]);
            if (clut)
                check_clut(caption, list[n + 1]);
            else
                check_texels(caption, list[n + 1], list[0]);
        }
        list[n + 1] = nullptr;
    }
}

bool is_marker(const Vector& v) {
    return v.vx == END_FIRST_SECTION || v.vx == END_CIRCUIT;
}

// The pitch of a car running from a toward b.
i16 pitch(const Vector& a, const Vector& b) {
    i32 dx = b.vx - a.vx, dz = b.vz - a.vz;
    return (i16)Arc_Tan(b.vy - a.vy, SquareRoot0(dx * dx + dz * dz));
}

void enter_segment(Coaster_Car* c) {
    c->from = track_position[c->point];
    c->to = track_position[c->point + 1];
    c->angles.vx = pitch(c->from, c->to);
}

// A car reaches the last point of a section: it waits, then starts the next one.
void end_section(Coaster_Car* c, i32 marker) {
    bool first = marker == END_FIRST_SECTION;
    // run_coaster draws only moving cars, so the car is not seen during the wait. The heading is
    // set once here, as enter_segment changes only the pitch.
    c->point = first ? SECOND_SECTION : 0;
    c->moving = 0;
    c->step = c->fraction = 0;
    c->delay = first ? 256 : 512;
    c->angles.vy = (i16)(first ? SECOND_SECTION_HEADING : FIRST_SECTION_HEADING);
    enter_segment(c);
}

void run_coaster() {
    for (i32 i = 0; i < COASTER_CARS; i++) {
        Coaster_Car* c = &roller[i];
        if (c->moving) {
            // A segment takes six draws, steps 0 to 5; at 6 the car goes on to the next segment
            // before the marker test, which must look at the new point.
            if (c->step == 6) {
                c->point++;
                c->step = 0;
                enter_segment(c);
            }
            const Vector& next = track_position[c->point + 1];
            if (is_marker(next)) {
                c->position = track_position[c->point];
                Draw_Dynamic_Objects(&coaster_car_object[i], &c->angles, &c->position);
                end_section(c, next.vx);
            } else {
                // 682 is about a sixth of 4096. On the first segment step 3 gives 2046, so vx is
                // -64368 + 1474 * 2046 / 4096 = -63632.
                c->fraction = c->step * 682;
                c->position.vx = c->from.vx + (c->to.vx - c->from.vx) * c->fraction / 4096;
                c->position.vy = c->from.vy + (c->to.vy - c->from.vy) * c->fraction / 4096;
                c->position.vz = c->from.vz + (c->to.vz - c->from.vz) * c->fraction / 4096;
                c->step++;
                Draw_Dynamic_Objects(&coaster_car_object[i], &c->angles, &c->position);
            }
        }
        // The countdown also runs in the call that ended a section, so a delay of 256 becomes 255
        // at once. Once it has run out, the car is drawn from the next call on.
        if (c->delay < 1) {
            c->moving = 1;
        } else {
            c->moving = 0;
            c->delay--;
        }
    }
}

Shape* model(i32 slot) {
    if (Level_Slot_Room(slot) < (i32)sizeof(Shape)) {
        static char message[80];
        std::snprintf(message, sizeof message,
                      "LEV%X\\LEVEL.DAT: the model of slot %d runs past the file",
                      (unsigned)current_level, (int)slot);
        System_Error("Init_Scene", message, __FILE__, __LINE__);
    }
    return (Shape*)Level_Slot(slot);
}

void animate(i32 k, const Animation& a) {
    if (!animation_lists[k][0]) return;
    if (a.clut)
        CLUT_Animation(animation_lists[k], &animation_counters[current_level][k]);
    else
        Texture_Animation(animation_lists[k], &animation_counters[current_level][k]);
}

void animate_level() {
    i32 count;
    const Animation* a = Level_Animations(current_level, &count);
    for (i32 k = 0; k < count; k++)
        animate(k, a[k]);
}

} // namespace

const Animation* Level_Animations(i32 level, i32* count) {
    switch (level) {
    case 1:
        *count = 1;
        return level1;
    case 5:
        *count = 2;
        return level5;
    case 6:
        *count = 11;
        return level6;
    case 11:
        *count = 1;
        return level11;
    default:
        *count = 0;
        return nullptr;
    }
}

void Init_Cowpoke() {
    Create_Object(&head_object, model(SLOT_HEAD));
    Create_Object(&cigar_object, model(SLOT_CIGAR));
}

void Init_Rollercoaster() {
    for (i32 i = 0; i < COASTER_CARS; i++) {
        Coaster_Car* c = &roller[i];
        c->position = {0, 0, 0, 0};
        c->from = track_position[0];
        c->to = track_position[1];
        c->angles = {0, FIRST_SECTION_HEADING, 0, 0};
        c->point = c->step = c->fraction = c->moving = 0;
        // Cars start two calls apart and, as all wait equally long at the section ends, keep that
        // gap.
        c->delay = 2 * i;
        Create_Object(&coaster_car_object[i], model(i == 0 ? SLOT_HEAD : SLOT_CIGAR));
    }
}

void Init_CLUT_Animation() {
    std::memset(animation_lists, 0, sizeof animation_lists);
    look_up(true, "Init_CLUT_Animation");
}

void Init_Texture_Animation() {
    // Level 6 is the one level with palette animations as well, so its lists are kept.
    // Init_CLUT_Animation has to run before this there, since it clears them all.
    if (current_level != 6) std::memset(animation_lists, 0, sizeof animation_lists);
    look_up(false, "Init_Texture_Animation");
}

void Update_Other_Objects() {
    if (current_level == 1) {
        // vz is the phase of the sway, with 4096 to a full swing, so one swing takes 4096 / 32 =
        // 128 calls.
        cowpoke_angles.vz = (i16)(cowpoke_angles.vz + 32);
        cigar_angles.vz = (i16)(cigar_angles.vz + 32);
    }
    i32 count;
    const Animation* a = Level_Animations(current_level, &count);
    for (i32 k = 0; k < count; k++) {
        if (!animation_lists[k][0] || game_frame % a[k].period != 0) continue;
        i32& counter = animation_counters[current_level][k];
        counter++;
        // After the last frame the counter returns to 1, as 0 is the base: four frames give 1, 2,
        // 3, 4, 1. The limit is tested first so that the list is not read past its end.
        if (counter > MAX_ANIMATION_FRAMES + 1 || !animation_lists[k][counter]) counter = 1;
    }
}

void Draw_Other_Objects() {
    switch (current_level) {
    case 1: {
        // The drawn roll is the sine of the phase over 16, so it swings between -256 and 256.
        SVector head = {cowpoke_angles.vx, cowpoke_angles.vy, (i16)(rsin(cowpoke_angles.vz) / 16),
                        0};
        Draw_Dynamic_Objects(&head_object, &head, &cowpoke_position);
        SVector cigar = {cigar_angles.vx, cigar_angles.vy, (i16)(rsin(cigar_angles.vz) / 16), 0};
        Draw_Dynamic_Objects(&cigar_object, &cigar, &cigar_position);
        animate_level();
        break;
    }
    case 4:
        run_coaster();
        break;
    case 5:
    case 6:
    case 11:
        animate_level();
        break;
    default:
        break;
    }
}

void Draw_Dynamic_Objects(Object* obj, SVector* angles, Vector* position) {
    // Static because _lmptr still points at it after the call returns.
    static Matrix light;
    Matrix m;
    Calc_Object_Matrix(&m, angles);
    gte_MulMatrix0(&scene_light_matrix, &m, &light);
    _lmptr = &light;
    Set_Object_View(&m, position);
    VVDraw_Object(obj);
}

void Texture_Animation(Sprite_Info** list, i32* counter) {
    const Sprite_Info* f = list[*counter];
    const Sprite_Info* b = list[0];
    // The texels are shifted by the distance between the two palette columns, modulo 256. With the
    // base at column 16 and the frame at 32, d is 240 and texel 34 becomes 18.
    const u8 d = (u8)((u8)b->cx - (u8)f->cx);
    for (i32 r = 0; r < f->th; r++) {
        u8* to = _texturespace + (b->ty + r) * 256 + b->tx;
        const u8* from = _texturespace + (f->ty + r) * 256 + f->tx;
        for (i32 j = 0; j < f->tw; j++)
            to[j] = (u8)(from[j] + d);
    }
}

void CLUT_Animation(Sprite_Info** list, i32* counter) {
    const Sprite_Info* f = list[*counter];
    const Sprite_Info* b = list[0];
    // Only the 16 palette entries are copied; the base's texels stay as they are.
    ImageRect r = {f->cx, f->cy, 16, 1};
    MoveImageClut(&r, b->cx, b->cy);
}
