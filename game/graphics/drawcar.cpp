#include "game/graphics/drawcar.h"
#include "engine/system/debug.h"
#include "game/handling/carstuff.h"
#include "game/initcode/init.h"

#include <cstdio>
#include <cstring>

Object car_object[MAX_CARS][2];
SVector car_vertices[MAX_CARS][MID_CAR_POINTS];

namespace {

// The car models of the level data: low, mid and high.
constexpr i32 SLOT_LOW_CAR = 15, SLOT_MID_CAR = 16, SLOT_HIGH_CAR = 17;

[[noreturn]] void model_error(i32 slot, const char* what) {
    char message[120];
    std::snprintf(message, sizeof message, "LEV%X\\LEVEL.DAT: the car model of slot %d %s",
                  (unsigned)current_level, (int)slot, what);
    System_Error("Init_Car_Graphics", message, __FILE__, __LINE__);
}

Shape* car_shape(i32 slot) {
    if (Level_Slot_Room(slot) < (i32)sizeof(Shape)) model_error(slot, "runs past the file");
    return (Shape*)Level_Slot(slot);
}

} // namespace

void Draw_Car(i32) {}
void Draw_Player_Car(i32) {}
void Bonnet_Smoke(i32) {}

void Init_Car_Graphics() {
    Init_Car_Cluts();
    Shape* low = car_shape(SLOT_LOW_CAR);
    Shape* mid = car_shape(SLOT_MID_CAR);
    Shape* high = car_shape(SLOT_HIGH_CAR);
    // Each car's copy of the mid model's points stands in for them when the car is drawn.
    const i32 points = mid->num_points;
    if (points > MID_CAR_POINTS) model_error(SLOT_MID_CAR, "has more than 102 points");
    if ((i64)mid->points + (i64)points * (i64)sizeof(SVector) > Level_Slot_Room(SLOT_MID_CAR))
        model_error(SLOT_MID_CAR, "has points past the file");

    const i32 p = current_player_car;
    Create_Object(&car_object[p][0], high);
    Create_Object(&car_object[p][1], mid);
    Change_Clut(p, p, 0);
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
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
}
