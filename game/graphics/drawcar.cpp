/*
 * Draws the cars, lights them and gives off their damage particles. Init_Car_Graphics must run
 * first: it checks the level's car models, builds each car's objects and sets the starting light.
 * Each draw then goes through set_up_car, which settles the car's light level and view, before the
 * model, wheels and shadow follow. The draw result is kept in on_screen, which Bonnet_Smoke reads
 * to skip cars that are out of view. The current light matrix pointer is shared with other drawing
 * code, so both drawers put it back when done.
 */
#include "game/graphics/drawcar.h"
#include "engine/graphics/3ddraw.h"
#include "engine/libs/libgte.h"
#include "engine/libs/libgtea.h"
#include "engine/system/debug.h"
#include "game/game.h"
#include "game/graphics/scene.h"
#include "game/graphics/sparking.h"
#include "game/handling/car.h"
#include "game/handling/carstuff.h"
#include "game/handling/handling.h"
#include "game/handling/shadow.h"
#include "game/initcode/init.h"

#include <cstdio>
#include <cstring>

Object car_object[MAX_CARS][2];
SVector car_vertices[MAX_CARS][MID_CAR_POINTS];
Matrix car_colour_matrix[MAX_CARS];
Matrix car_light_matrix;
const Vector tunnel_end_points[29] = {{0, 0, 0, 0},
                                      {92816, 2493, -7812, 0},
                                      {89499, 2493, -5579, 0},
                                      {92985, 2871, 485, 0},
                                      {96541, 2871, -1342, 0},
                                      {11334, 12734, 49454, 0},
                                      {14742, 12734, 49538, 0},
                                      {14646, 14096, 30110, 0},
                                      {12647, 14096, 30096, 0},
                                      {51792, 399, 47917, 0},
                                      {52657, 399, 44012, 0},
                                      {-42737, -728, 13757, 0},
                                      {-43687, -728, 15516, 0},
                                      {53523, 340, 42276, 0},
                                      {55474, 340, 39997, 0},
                                      {37244, -443, 24389, 0},
                                      {35293, -443, 26668, 0},
                                      {-26762, -502, 10478, 0},
                                      {-26344, -502, 7508, 0},
                                      {-39680, -523, 7699, 0},
                                      {-39620, -523, 10697, 0},
                                      {-63631, -2984, -7540, 0},
                                      {-60947, -2984, -5342, 0},
                                      {-53911, -3493, -8442, 0},
                                      {-54862, -3493, -12326, 0},
                                      {-41272, -4932, -23451, 0},
                                      {-37902, -4932, -21304, 0},
                                      {-7620, -366, -22426, 0},
                                      {-6001, -366, -24951, 0}};
const SVector car_edge_pos[5] = {{-180, -170, -400, 0},
                                 {180, -170, -400, 0},
                                 {-180, -170, 400, 0},
                                 {180, -170, 400, 0},
                                 {0, 0, 300, 0}};

namespace {

// The car models of the level data: low, mid and high.
constexpr i32 SLOT_LOW_CAR = 15, SLOT_MID_CAR = 16, SLOT_HIGH_CAR = 17;

[[noreturn]] void model_error(i32 slot, const char* what) {
    char message[120];
    // The level number is printed in hexadecimal, so level 11 reads as LEVB.
    std::snprintf(message, sizeof message, "LEV%X\\LEVEL.DAT: the car model of slot %d %s",
                  (unsigned)current_level, (int)slot, what);
    System_Error("Init_Car_Graphics", message, __FILE__, __LINE__);
}

Shape* car_shape(i32 slot) {
    // The slot must have room for a whole Shape before its fields are read through the cast
    // pointer.
    if (Level_Slot_Room(slot) < (i32)sizeof(Shape)) model_error(slot, "runs past the file");
    return (Shape*)Level_Slot(slot);
}

// Shadow brightness in the open and deep inside a tunnel.
constexpr i32 SHADOW_OPEN = 64, SHADOW_TUNNEL = 24;
// View depth from which cars are drawn with the low model, without wheels or shadow.
constexpr i32 NEAR_CAR_DEPTH = 4000;

struct Tunnel_Range {
    i32 first, last;
};
struct Tunnel_End {
    // strip is the track strip that holds the mouth, point the index of the first of its two
    // tunnel_end_points, and lower and upper the limits of t between which the light falls from
    // full to none.
    i32 strip, point, lower, upper;
};
constexpr Tunnel_Range level2_tunnels[] = {{133, 143}, {271, 292}};
constexpr Tunnel_End level2_ends[] = {
    {133, 1, -16384, 0}, {143, 3, -52100, -32768}, {271, 5, -22528, 0}, {292, 7, -65536, -32768}};
constexpr Tunnel_Range level4_tunnels[] = {
    {58, 83}, {151, 165}, {198, 208}, {361, 489}, {503, 545}};
constexpr Tunnel_End level4_ends[] = {
    {361, 9, -16384, 0},  {489, 11, -27648, 0},      {58, 13, -21504, 0},  {83, 15, -21504, 0},
    {151, 17, 0, 21504},  {165, 19, -43000, -21504}, {198, 21, -21504, 0}, {208, 23, -16384, 0},
    {503, 25, -16384, 0}, {545, 27, -21504, 0}};

// The three diagonal entries are set alike, so on the tunnel levels this replaces the scene colour
// that Init_Car_Graphics stored.
void set_light(i32 car, i32 l) {
    for (i32 k = 0; k < 3; k++)
        car_colour_matrix[car].m[k][k] = (i16)l;
}

// The light matrix of the car being drawn.
Matrix drawn_light_matrix;

// Steps shared by both drawers: tunnel light, the car's light matrix and its object view;
// whether the car is near.
bool set_up_car(i32 car) {
    // This must come first, because it sets the light level that is read from the colour matrix
    // below.
    Tunnel_lighting(car);
    gte_MulMatrix0(&car_light_matrix, &::car[car].rotation, &drawn_light_matrix);
    const i32 l = car_colour_matrix[car].m[0][0];
    // Only row 0 needs scaling, since Init_Car_Graphics leaves the other rows of car_light_matrix
    // at zero. A level of 2048 halves the light and 4096 leaves it as it is.
    for (i32 k = 0; k < 3; k++)
        drawn_light_matrix.m[0][k] = (i16)(drawn_light_matrix.m[0][k] * l / 4096);
    // drawn_light_matrix is one matrix for all cars, so a car must be drawn before the next one is
    // set up.
    _lmptr = &drawn_light_matrix;
    Set_Object_View(&::car[car].rotation, &::car[car].position);
    return view_matrix.t[2] < NEAR_CAR_DEPTH;
}

// Body point j of the car in the world.
Vector body_point(i32 car, i32 j) {
    gte_SetRotMatrix(&::car[car].rotation);
    const SVector& e = car_edge_pos[j];
    _vr0 = {e.vx, e.vy, e.vz, 0};
    GTERTV0();
    const Vector& p = ::car[car].position;
    return {add32(_vr0.vx, p.vx), add32(_vr0.vy, p.vy), add32(_vr0.vz, p.vz), 0};
}

void engine_fire(const Vector& at, i32 sd) {
    Particle_Record* p = &particle[RequestParticle()];
    Fire(&at, p, 128 * sd, 384 * sd, (128 * sd - 384 * sd) / 16, 0, 0x100000, 0x100000, 0x100000,
         0x40000, 0x40000, 0x40000, -49152, -49152, -49152, 2);
}

} // namespace

void Tunnel_lighting(i32 car) {
    const Tunnel_Range* ranges;
    const Tunnel_End* ends;
    i32 n_ranges, n_ends;
    if (current_level == LEVEL_CHALK_CANYON) {
        ranges = level2_tunnels, n_ranges = 2, ends = level2_ends, n_ends = 4;
    } else if (current_level == LEVEL_ULTIMATE_VUVOVIVADOZ) {
        ranges = level4_tunnels, n_ranges = 5, ends = level4_ends, n_ends = 10;
    } else {
        // Other levels keep the colours and shadow brightness given by Init_Car_Graphics.
        return;
    }
    Handling_Data& h = car_handling[car];
    const i32 s = car_fd[car].strip_number;
    bool inside = false;
    for (i32 k = 0; k < n_ranges; k++)
        inside |= s >= ranges[k].first && s <= ranges[k].last;
    if (!inside) {
        set_light(car, 4096);
        h.shadow_level = SHADOW_OPEN;
        return;
    }
    // A strip inside a tunnel that is not one of its end strips matches no entry below, so its
    // light stays 0.
    i32 l = 0;
    for (i32 k = 0; k < n_ends; k++) {
        if (ends[k].strip != s) continue;
        const Vector& a = tunnel_end_points[ends[k].point];
        const Vector& b = tunnel_end_points[ends[k].point + 1];
        // (nx, nz) is perpendicular to the mouth line from a to b, at a sixteenth of its length. t
        // is therefore the car's signed distance from that line, scaled so that 65536 is one width
        // of the mouth; a limit of -16384 lies a quarter of a width away.
        const i64 nx = (b.vz - a.vz) / 16, nz = -(b.vx - a.vx) / 16;
        const Vector& c = ::car[car].position;
        const i64 t = (nx * (c.vx - a.vx) + nz * (c.vz - a.vz)) * 64 / ((nx * nx + nz * nz) / 64);
        const i64 lo = ends[k].lower, up = ends[k].upper;
        // A t on a limit takes the ramp on level 2 and the limit's own light on level 4.
        const bool ties_ramp = current_level == LEVEL_CHALK_CANYON;
        // Below the lower limit the car is in full light and above the upper one in the dark. With
        // limits -16384 and 0, t = -4096 gives 4096 * 4096 / 16384 = 1024.
        if (t < lo || (!ties_ramp && t == lo))
            l = 4096;
        else if (t > up || (!ties_ramp && t == up))
            l = 0;
        else
            l = (i32)((up - t) * 4096 / (up - lo));
        break;
    }
    // The shadow below runs from 24 to 64 along with the light: a light of 1024 gives 768 * 40 /
    // 3840 + 24 = 32.
    set_light(car, l);
    // On an end strip the shadow follows the light wherever it came from, so full light gives
    // the open shadow.
    if (l < 256)
        h.shadow_level = SHADOW_TUNNEL;
    else if (l < 4096)
        h.shadow_level = (l - 256) * 40 / 3840 + SHADOW_TUNNEL;
    else
        h.shadow_level = SHADOW_OPEN;
}

void Draw_Car(i32 car) {
    Matrix* const saved_light = _lmptr;
    const bool near = set_up_car(car);
    // Every car's mid object is created from the one mid model, so this car's own points are put
    // in place just before the draw.
    Set_Shape_Points(car_object[car][1].sub[0].shape, car_vertices[car]);
    const i32 r = VVDraw_Object(&car_object[car][near ? 1 : 0]);
    ::car[car].on_screen = r;
    if (r && near) {
        ::car[car].wheel[DRAWN_FRONT_LEFT].rotation.vy = (i16)-car_handling[car].steering;
        TransformEnemyWheels(car);
        Draw_Car_Shadow(car);
    }
    _lmptr = saved_light;
}

void Draw_Player_Car(i32 car) {
    Matrix* const saved_light = _lmptr;
    // The near result is ignored: this car keeps its [0] model, wheels and shadow at any depth.
    set_up_car(car);
    const i32 r = VVDraw_Object(&car_object[car][0]);
    ::car[car].on_screen = r;
    if (r) {
        ::car[car].wheel[DRAWN_FRONT_LEFT].rotation.vy = (i16)-car_handling[car].steering;
        TransformWheels(car, DRAWN_FRONT_LEFT, DRAWN_FRONT_RIGHT);
        TransformWheels(car, DRAWN_REAR_RIGHT, DRAWN_REAR_LEFT);
        Draw_Car_Shadow(car);
    }
    _lmptr = saved_light;
}

void Bonnet_Smoke(i32 car) {
    if (!::car[car].on_screen) return;
    Handling_Data& h = car_handling[car];
    const i32 sd = screen_distance;
    if (h.speed > 50 && h.motion_mode == MOTION_DRIVE) {
        // Turns a wheel_gone index into the matching car_wheel_fd index: hub 0 uses follow record
        // 3 and hub 3 record 0, while 1 and 2 stay the same.
        static const i32 follow_of_slot[4] = {3, 1, 2, 0};
        for (i32 i = 0; i < 4; i++) {
            if (h.wheel_gone[i] != 1) continue;
            if (Surface_Type(Follow_Cell(&car_wheel_fd[car][follow_of_slot[i]])) != 0) continue;
            const Vector at = body_point(car, i);
            Particle_Record* p = &particle[RequestParticle()];
            Sparks(&at, &h.vel, p, 25 * sd, 50 * sd, (25 * sd - 50 * sd) / 128, 0, 0xFF000, 0xFF000,
                   0xFF000, 0xE000, 0xE000, 0xE000, -98713, -98713, -98713, 1);
        }
    }
    // Three fires are added in each call while the timer stands in this range, whether or not the
    // car is moving.
    if (h.bonnet_timer >= 93 && h.bonnet_timer <= 99) {
        const Vector at = body_point(car, 4);
        for (i32 k = 0; k < 3; k++)
            engine_fire(at, sd);
    }
    // The sparks and the fire burst above are tested in every call for a visible car; the smoke
    // and steam below only when game_frame is a multiple of 8.
    if ((game_frame & 7) != 0) return;
    const Vector zero = {0, 0, 0, 0};
    // A wrecked car is handled first, so one that is also nearly_wrecked gives only this smoke.
    // Subtractive blending darkens what is behind it; the steam of the other branch is additive
    // and brightens.
    if (h.wrecked) {
        const Vector at = body_point(car, 4);
        Particle_Record* p = &particle[RequestParticle()];
        Steam(&at, &zero, p, 384 * sd, 128 * sd, (384 * sd - 128 * sd) / 40, 0, 0x40000, 0x40000,
              0x40000, 0x20000, 0x20000, 0x20000, -4096, -4096, -4096, SEMI_TRANS_SUB);
        // Each fire uses up one unit of fire_budget, so a slow wreck stops burning when it reaches
        // 0.
        if (h.speed < 40 && h.fire_budget > 0 && h.bonnet_gone) {
            engine_fire(at, sd);
            h.fire_budget--;
        }
    } else if (h.nearly_wrecked) {
        const Vector at = body_point(car, 4);
        Particle_Record* p = &particle[RequestParticle()];
        Steam(&at, &zero, p, 384 * sd, 128 * sd, (384 * sd - 128 * sd) / 32, 0, 0x20000, 0x20000,
              0x20000, 0x20000, 0x20000, 0x20000, 0, 0, 0, SEMI_TRANS_ADD);
    }
}

void Init_Car_Graphics() {
    Init_Car_Cluts();
    Shape* low = car_shape(SLOT_LOW_CAR);
    Shape* mid = car_shape(SLOT_MID_CAR);
    Shape* high = car_shape(SLOT_HIGH_CAR);
    // Each car's copy of the mid model's points stands in for them when the car is drawn.
    const i32 points = mid->num_points;
    // Both checks must pass before the points are copied: more than MID_CAR_POINTS would overrun
    // car_vertices, and points past the slot's room would be read from outside the level data.
    if (points > MID_CAR_POINTS) model_error(SLOT_MID_CAR, "has more than 102 points");
    if ((i64)mid->points + (i64)points * (i64)sizeof(SVector) > Level_Slot_Room(SLOT_MID_CAR))
        model_error(SLOT_MID_CAR, "has points past the file");

    // No car has been drawn in this race yet: flags left by the last race would start its
    // damage particles before the first frame.
    for (Car_Pose& c : car)
        c.on_screen = 0;
    const i32 p = current_player_car;
    // Levels outside 1 to 11 use the first scene entry.
    const i32 lv = current_level >= 1 && current_level <= 11 ? current_level - 1 : 0;
    Create_Object(&car_object[p][0], high);
    Create_Object(&car_object[p][1], mid);
    Change_Clut(p, p, 0);
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        const SVector& c = scene_colour_vectors[lv];
        car_colour_matrix[i] = {};
        car_colour_matrix[i].m[0][0] = c.vx;
        car_colour_matrix[i].m[1][1] = c.vy;
        car_colour_matrix[i].m[2][2] = c.vz;
        car_handling[i].shadow_level = SHADOW_OPEN;
        if (i == p) continue;
        Create_Object(&car_object[i][0], low);
        Create_Object(&car_object[i][1], mid);
        Change_Clut(i, i, 1);
        Change_Clut(i, i, 2);
    }
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        if (i == p) continue;
        std::memset(car_vertices[i], 0, sizeof car_vertices[i]);
        std::memcpy(car_vertices[i], Shape_Points(mid), (size_t)points * sizeof(SVector));
    }
    Init_Car_Doors();
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        Change_Door(i, i, 0, 0, 0);
        Change_Door(i, i, 0, 1, 0);
        Change_Door(i, i, 1, 0, 0);
        Change_Door(i, i, 1, 1, 0);
    }
    InitialiseCarObjects();
    Init_Car_Shadow();
    std::memset(&car_light_matrix, 0, sizeof car_light_matrix);
    car_light_matrix.m[0][0] = scene_light_vectors[lv].vx;
    car_light_matrix.m[0][1] = scene_light_vectors[lv].vy;
    car_light_matrix.m[0][2] = scene_light_vectors[lv].vz;
}
