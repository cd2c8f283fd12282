/*
 * Bends the car models and raises their panel textures as the damage words grow. InitialiseDenting
 * copies the undented points of both models from the loaded level and clears the texture stages,
 * so it must run before GenerateDenting. A call to GenerateDenting first brings the textures of
 * the whole car up to date, then rebuilds the points of one side from the undented copy plus
 * scaled dent vectors. Since it starts from that copy again, repeated calls do not add dents on
 * dents.
 */
#include "game/denting/denting.h"
#include "engine/graphics/object.h"
#include "engine/system/debug.h"
#include "game/graphics/drawcar.h"
#include "game/handling/carstuff.h"
#include "game/handling/handling.h"
#include "game/initcode/init.h"

#include <cstdio>
#include <cstring>

SVector high_car_vertices[HIGH_CAR_POINTS];
SVector mid_car_vertices[MID_CAR_POINTS];
// Indexed by panel number 0..10. A stage here means its texture has already been applied, so it
// may be lowered only by a full reset such as InitialiseDenting does.
u8 dent_values[MAX_CARS][12];

namespace {

// Dent vectors at full damage, on the points of the sample car models. A front hit pushes
// the nose's half on its side back (and with the bonnet on, the bonnet's bulge back and down),
// a rear hit the tail's half forward, a side hit the door's crease in and a roof hit the roof
// down; the boot lid's points and the mid model's tyres belong to the suspension and are never
// dented.
const Dent_Entry high_0[] = {{0, 0, -24, 14}, {0, 0, -31, 16}, {0, 0, -28, 23}, {0, 0, -22, 24},
                             {0, 0, -20, 25}, {0, 0, -26, 26}, {0, 0, 0, -1}};
// The list for a nose with its bonnet on: the points of high_0 plus the bulge, 27 and 28.
const Dent_Entry high_1[] = {{0, 0, -26, 14},   {0, 0, -28, 16},   {0, 0, -28, 23},
                             {0, 0, -22, 24},   {0, 0, -20, 25},   {0, 0, -26, 26},
                             {0, -12, -24, 27}, {0, -10, -26, 28}, {0, 0, 0, -1}};
const Dent_Entry high_2[] = {{0, 0, -24, 29}, {0, 0, -31, 30}, {0, 0, -28, 31}, {0, 0, -22, 32},
                             {0, 0, -20, 33}, {0, 0, -26, 34}, {0, 0, 0, -1}};
const Dent_Entry high_3[] = {{0, 0, -26, 29},   {0, 0, -28, 30}, {0, 0, -28, 31},
                             {0, 0, -22, 32},   {0, 0, -20, 33}, {0, 0, -26, 34},
                             {0, -12, -24, 35}, {0, 0, -24, 36}, {0, 0, 0, -1}};
const Dent_Entry high_4[] = {{27, 0, 0, 39}, {32, 0, 0, 40}, {0, 0, 0, -1}};
const Dent_Entry high_5[] = {{0, 0, 18, 1}, {0, 0, 16, 6},  {0, 0, 18, 7},  {0, 0, 14, 8},
                             {0, 0, 12, 9}, {0, 0, 10, 10}, {0, 0, 16, 11}, {0, 0, 0, -1}};
const Dent_Entry high_6[] = {{0, 0, 20, 1},  {0, 0, 16, 6},   {0, 0, 18, 7},
                             {0, 0, 14, 8},  {0, 0, 12, 9},   {0, 0, 10, 10},
                             {0, 0, 16, 11}, {0, -6, 12, 12}, {0, 0, 0, -1}};
const Dent_Entry high_7[] = {{0, 0, 18, 13}, {0, 0, 16, 15}, {0, 0, 18, 17},  {0, 0, 14, 18},
                             {0, 0, 12, 19}, {0, 0, 10, 20}, {0, -8, 16, 21}, {0, 0, 0, -1}};
const Dent_Entry high_8[] = {{0, 0, 20, 13},  {0, 0, 16, 15},  {0, 0, 18, 17},
                             {0, 0, 14, 18},  {0, 0, 12, 19},  {0, 0, 10, 20},
                             {0, -8, 16, 21}, {0, -6, 12, 22}, {0, 0, 0, -1}};
const Dent_Entry high_9[] = {{-28, 0, 0, 38}, {-35, 0, 0, 41}, {0, 0, 0, -1}};
const Dent_Entry high_10[] = {{0, -28, 0, 106}, {0, 0, 0, -1}};
const Dent_Entry mid_0[] = {
    {0, 0, -26, 10}, {0, 0, -30, 11}, {0, 0, -28, 12}, {0, 0, -22, 13}, {0, 0, 0, -1}};
const Dent_Entry mid_1[] = {{0, 0, -26, 10}, {0, 0, -30, 11}, {0, 0, -28, 12},
                            {0, 0, -22, 13}, {0, 0, -20, 14}, {0, 0, 0, -1}};
const Dent_Entry mid_2[] = {
    {0, 0, -26, 15}, {0, 0, -30, 16}, {0, 0, -28, 17}, {0, 0, -22, 18}, {0, 0, 0, -1}};
const Dent_Entry mid_3[] = {{0, 0, -26, 15}, {0, 0, -30, 16}, {0, 0, -28, 17},
                            {0, 0, -22, 18}, {0, 0, -20, 19}, {0, 0, 0, -1}};
const Dent_Entry mid_4[] = {{30, 0, 0, 20}, {0, 0, 0, -1}};
const Dent_Entry mid_5[] = {{0, 0, 18, 21}, {0, 0, 16, 22},  {0, 0, 18, 23}, {0, 0, 14, 24},
                            {0, 0, 12, 25}, {0, -6, 12, 26}, {0, 0, 16, 27}, {0, 0, 0, -1}};
const Dent_Entry mid_6[] = {{0, 0, 20, 21}, {0, 0, 16, 22}, {0, 0, 18, 23},
                            {0, 0, 14, 24}, {0, 0, 12, 25}, {0, -6, 12, 26},
                            {0, 0, 16, 27}, {0, 0, 10, 28}, {0, 0, 0, -1}};
const Dent_Entry mid_7[] = {{0, 0, 18, 29}, {0, 0, 16, 30},  {0, 0, 18, 31},  {0, 0, 14, 32},
                            {0, 0, 12, 33}, {0, -6, 12, 34}, {0, -8, 16, 35}, {0, 0, 0, -1}};
const Dent_Entry mid_8[] = {{0, 0, 20, 29},  {0, 0, 16, 30}, {0, 0, 18, 31},
                            {0, 0, 14, 32},  {0, 0, 12, 33}, {0, -6, 12, 34},
                            {0, -8, 16, 35}, {0, 0, 10, 36}, {0, 0, 0, -1}};
const Dent_Entry mid_9[] = {
    {-30, 0, 0, 37}, {-30, 0, 0, 38}, {-30, 0, 0, 39}, {-30, 0, 0, 40}, {0, 0, 0, -1}};
const Dent_Entry mid_10[] = {
    {0, -28, 0, 41}, {0, -28, 0, 42}, {0, -28, 0, 43}, {0, -28, 0, 45}, {0, 0, 0, -1}};

constexpr i32 SLOT_MID_CAR = 16, SLOT_HIGH_CAR = 17;

[[noreturn]] void model_error(i32 slot, const char* what) {
    char message[120];
    std::snprintf(message, sizeof message, "LEV%X\\LEVEL.DAT: the car model of slot %d %s",
                  (unsigned)current_level, (int)slot, what);
    System_Error("InitialiseDenting", message, __FILE__, __LINE__);
}

// The model's points, refused when it has fewer than the dent lists need or they run past the
// file.
const SVector* model_points(i32 slot, i32 need) {
    // The room is tested before num_points is read, since the header itself could lie past the end
    // of the file.
    if (Level_Slot_Room(slot) < (i32)sizeof(Shape)) model_error(slot, "runs past the file");
    Shape* shape = (Shape*)Level_Slot(slot);
    if (shape->num_points < need) {
        char what[40];
        std::snprintf(what, sizeof what, "has fewer than %d points", (int)need);
        model_error(slot, what);
    }
    // The sum is taken in 64 bits so that a huge offset cannot wrap round and pass the test.
    if ((i64)shape->points + (i64)need * (i64)sizeof(SVector) > Level_Slot_Room(slot))
        model_error(slot, "has points past the file");
    return Shape_Points(shape);
}

// A panel's stage: the damage over the step, or 3 once its part is gone; never past the
// panel's table.
struct Panel_Rule {
    // The worse of the two damage words counts; a panel with one source names it twice. Step 0
    // divides by 820 and step 1 by 1366, so full damage of 4096 gives stage 4 or stage 2. In the
    // step 1 rows that leaves stage 3 for a missing bonnet or boot lid.
    i8 panel, word_a, word_b, step, part; // part: 0 none, 1 bonnet, 2 boot lid
};
constexpr Panel_Rule panel_rules[11] = {
    {0, 0, 2, 0, 0}, {1, 2, 2, 0, 0},  {3, 5, 5, 0, 0},   {4, 5, 7, 0, 0},
    {5, 5, 5, 0, 0}, {7, 0, 0, 0, 0},  {2, 4, 4, 1, 0},   {6, 9, 9, 1, 0},
    {8, 0, 2, 1, 1}, {10, 5, 7, 1, 2}, {9, 10, 10, 1, 0},
};

i32 max32(i32 a, i32 b) {
    return a > b ? a : b;
}

} // namespace

// Indexed by area plus level, so the order is fixed: area 5 at the mid level is entry 5 + 11 = 16,
// mid_5.
const Dent_Entry* const dent_area[DENT_LISTS] = {
    high_0, high_1, high_2, high_3, high_4, high_5, high_6, high_7, high_8, high_9, high_10,
    mid_0,  mid_1,  mid_2,  mid_3,  mid_4,  mid_5,  mid_6,  mid_7,  mid_8,  mid_9,  mid_10,
};

// GenerateDenting takes row 1 or 3 while the bonnet or boot lid is on, and row 0 or 2 once it has
// gone.
const i8 dent_area_lookup[7][2] = {{0, 2}, {1, 3}, {5, 7}, {6, 8}, {9, -1}, {4, -1}, {10, -1}};

void InitialiseDenting() {
    // model_points does not return when a model is too short, so both copies read exactly as many
    // points as were checked.
    std::memcpy(mid_car_vertices, model_points(SLOT_MID_CAR, MID_CAR_POINTS),
                sizeof mid_car_vertices);
    std::memcpy(high_car_vertices, model_points(SLOT_HIGH_CAR, HIGH_CAR_POINTS),
                sizeof high_car_vertices);
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++)
        std::memset(dent_values[i], 0, sizeof dent_values[i]);
}

// The side selects which points are bent, but the textures of all eleven panels are looked at
// whatever the side. The mid model's points are written to car_vertices for this car, the high
// model's straight into the shape of its first sub-object.
void GenerateDenting(Object* model, Handling_Data* handling, i32 side, i32 level, i32 car) {
    if (side < 0 || side > DENT_ROOF || car < 0 || car >= MAX_CARS || handling == nullptr) return;
    if (level != DENT_LEVEL_HIGH && level != DENT_LEVEL_MID) return;
    const Handling_Data& h = *handling;
    const SVector* pristine = level == DENT_LEVEL_HIGH ? high_car_vertices : mid_car_vertices;
    // Stays null when the high model is absent or has fewer than 107 points, because the roof list
    // writes point 106. The textures are still updated then.
    SVector* points = nullptr;
    if (level == DENT_LEVEL_MID) {
        points = car_vertices[car];
    } else if (model && model->sub[0].shape && model->sub[0].shape->num_points >= HIGH_CAR_POINTS) {
        points = Shape_Points(model->sub[0].shape);
    }

    // First column with the part on, second with it gone. The left, right and roof rows hold the
    // same group twice, so it does not matter that part_on reads the boot lid for them.
    static const i32 group_of_side[5][2] = {{1, 0}, {3, 2}, {4, 4}, {5, 5}, {6, 6}};
    const bool part_on = side == DENT_FRONT ? h.bonnet_gone == 0 : h.boot_gone == 0;
    const i32 group = group_of_side[side][part_on ? 0 : 1];

    // Panel textures: every panel is brought up to its stage, which only ever rises.
    for (const Panel_Rule& r : panel_rules) {
        const i32 value = max32(h.damage[r.word_a], h.damage[r.word_b]);
        // Damage 2000 gives stage 2 at the fine step (2000 / 820) and stage 1 at the coarse one
        // (2000 / 1366).
        i32 stage = value / (r.step ? 1366 : 820);
        if (r.part == 1 && h.bonnet_gone) stage = 3;
        if (r.part == 2 && h.boot_gone) stage = 3;
        const i32 last = Panel_Stages(r.panel) - 1;
        if (stage > last) stage = last;
        if (stage < 0) stage = 0;
        u8& reached = dent_values[car][r.panel];
        // Texture work is done only on a rise; the old stage is passed along with the new one, so
        // reached is updated after the call.
        if (reached >= stage) continue;
        if (level == DENT_LEVEL_HIGH)
            TextureDentHiCar(car, r.panel, reached, stage);
        else
            TextureDentMidCar(car, r.panel, reached, stage);
        reached = (u8)stage;
    }
    if (!points) return;

    // The group's areas take their pristine points, then their dents for the damage now.
    for (i32 k = 0; k < 2; k++) {
        const i32 a = dent_area_lookup[group][k];
        if (a < 0) continue;
        // The level offset picks the list of the right model, whose point numbers fit only that
        // model's arrays.
        for (const Dent_Entry* e = dent_area[a + level]; e->point >= 0; e++) {
            points[e->point].vx = pristine[e->point].vx;
            points[e->point].vy = pristine[e->point].vy;
            points[e->point].vz = pristine[e->point].vz;
        }
    }
    // The dents are added in a second pass, after both areas are reset. In one pass, a point
    // listed in both areas would lose the first area's dent.
    for (i32 k = 0; k < 2; k++) {
        const i32 a = dent_area_lookup[group][k];
        if (a < 0) continue;
        // The damage word is chosen by the area alone, without the level offset, so both models
        // show the same damage.
        const i32 d = h.damage[a];
        for (const Dent_Entry* e = dent_area[a + level]; e->point >= 0; e++) {
            SVector& p = points[e->point];
            // Damage is a 4096 fraction: dz -22 at damage 2048 moves the point by -11. The shift
            // rounds down, so -31 at damage 1000 gives -8, while 32 gives 7.
            p.vx = (i16)(p.vx + ((e->dx * d) >> 12));
            p.vy = (i16)(p.vy + ((e->dy * d) >> 12));
            p.vz = (i16)(p.vz + ((e->dz * d) >> 12));
        }
    }
}
