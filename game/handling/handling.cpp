#include "game/handling/handling.h"
#include "engine/libs/libgte.h"
#include "engine/system/debug.h"
#include "engine/system/mem.h"
#include "game/graphics/drawcar.h"
#include "game/handling/ai.h"
#include "game/handling/info.h"

#include <cstdio>

Car_Pose car[MAX_CARS];
Handling_Data car_handling[MAX_CARS];
Follow_Data car_fd[MAX_CARS];
Follow_Data car_wheel_fd[MAX_CARS][4];
SVector wheel_positions[MAX_CARS][4];
i32 grounded_count[MAX_CARS];
Follow_Data corner_fd[8];
Vector corner_position[8];
i32 corner_distance[8];

const SVector car_box_corners[8] = {
    {186, -130, 450, 0}, {186, -130, -450, 0}, {-186, -130, 450, 0}, {-186, -130, -450, 0},
    {186, 130, 450, 0},  {186, 130, -450, 0},  {-186, 130, 450, 0},  {-186, 130, -450, 0},
};
const SVector suspension_arms[4] = {
    {152, -60, 291, 0}, {152, -60, -291, 0}, {-152, -60, 232, 0}, {-152, -60, -232, 0}};
const i32 face_points[5][4] = {
    {4, 5, 0, 1}, {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}, {6, 7, 4, 5}};
const i16 face_angle[5][2] = {{0, -1024}, {0, 1024}, {1024, 0}, {-1024, 0}, {0, 2048}};
const i32 edge_corners[8][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7}, {4, 6}, {5, 7}};
const i8 landing_data[8][8][2] = {
    {{-1, -1}, {1, 0}, {2, 2}, {0, -1}, {-1, -1}, {5, 0}, {5, 2}, {-1, -1}},
    {{1, 0}, {-1, -1}, {0, -1}, {2, 3}, {5, 0}, {-1, -1}, {-1, -1}, {5, 3}},
    {{2, 2}, {0, -1}, {-1, -1}, {1, 1}, {5, 2}, {-1, -1}, {-1, -1}, {5, 1}},
    {{0, -1}, {2, 3}, {1, 1}, {-1, -1}, {-1, -1}, {5, 3}, {5, 1}, {-1, -1}},
    {{-1, -1}, {5, 0}, {5, 2}, {-1, -1}, {-1, -1}, {2, 4}, {2, 6}, {5, 4}},
    {{5, 0}, {-1, -1}, {-1, -1}, {5, 3}, {2, 4}, {-1, -1}, {5, 4}, {2, 7}},
    {{5, 2}, {-1, -1}, {-1, -1}, {5, 1}, {2, 6}, {5, 4}, {-1, -1}, {2, 5}},
    {{-1, -1}, {5, 3}, {5, 1}, {-1, -1}, {5, 4}, {2, 7}, {2, 5}, {-1, -1}},
};
const i32 surface_friction_coeff[2] = {4096, 2048};
const i32 surface_traction_coeff[2] = {4096, 2048};
const i32 class_force_split[3][3][2] = {
    {{2048, 2048}, {2048, 2048}, {2146, 1950}},
    {{1726, 2370}, {2048, 2048}, {2196, 1900}},
    {{1426, 2670}, {2048, 2048}, {2276, 1820}},
};
const i32 class_drive_scale[3] = {3900, 4000, 4096};
const i32 class_grip_scale[3] = {5000, 4500, 4096};

const Grid_Start grid_start[8] = {
    {0, 0, 0},    {266, 2, 1}, {656, 1, 1}, {535, 3, -1},
    {614, 2, -1}, {22, 2, 1},  {242, 2, 1}, {0, 0, 0},
};
const i16 SCA_Data[MAX_CARS][2] = {
    {449, 1}, {448, 2}, {447, 1}, {446, 2}, {445, 1}, {444, 3}, {443, 2},
    {442, 3}, {441, 3}, {440, 4}, {439, 3}, {438, 4}, {437, 4}, {436, 5},
    {435, 4}, {434, 5}, {573, 1}, {572, 2}, {571, 1}, {570, 2},
};

namespace {

[[noreturn]] void grid_error(const char* format, int a, int b) {
    char what[120], message[180];
    std::snprintf(what, sizeof what, format, a, b);
    std::snprintf(message, sizeof message, "LEV%X: %s", (unsigned)current_level, what);
    System_Error("Init_Cars:", message, __FILE__, __LINE__);
}

void find_strip(Follow_Data* fd, i32 number, i32 slot) {
    fd->strip_number = (u16)number;
    if (!Search_For_Strip(fd)) grid_error("no strip numbered %d for grid slot %d", number, slot);
}

// Cars on a circle (or, in the Death Bowl, a half circle) of radius 12000 facing its centre.
void bowl_grid() {
    const bool half = current_level == LEVEL_DEATH_BOWL;
    const i32 turn = half ? 2048 : 4096;
    for (i32 i = 0; i < num_cars; i++) {
        const i32 a = i * turn / num_cars - (half ? 1024 : 0);
        Car_Pose& pose = car[i];
        pose.position = {rsin(a) * 12000 / 4096, 0, -rcos(a) * 12000 / 4096, 0};
        pose.angles.vy = (i16)((-i * turn) / num_cars + (half ? 1024 : 0));
        // A fresh record: one left from a circuit would carry that track's lap position
        // into the bowl's race order.
        car_fd[i] = {};
        car_fd[i].position = pose.position;
        Map_Height(&car_fd[i]);
    }
}

// Grid slot i on the start strip and every further slot one strip further back.
void circuit_grid() {
    Follow_Data fd = {};
    const Grid_Start& start = grid_start[current_level];
    if (current_level != LEVEL_SCA_MOTORPLEX) find_strip(&fd, start.strip, 0);
    for (i32 i = 0; i < num_cars; i++) {
        const i32 k = car_order[i];
        if (k < 0 || k >= MAX_CARS) grid_error("car_order entry %d is %d, outside 0..19", i, k);
        if (current_level == LEVEL_SCA_MOTORPLEX) {
            find_strip(&fd, SCA_Data[i][0], i);
            fd.column = (i8)SCA_Data[i][1];
        } else {
            fd.column = (i8)(start.column + (i & 1) * start.step);
        }
        Car_Pose& pose = car[k];
        pose.angles.vx = 0;
        pose.angles.vz = 0;
        Map_Orientation(&fd, &pose.position, &pose.angles);
        car_fd[k] = fd;
        car_fd[k].position = pose.position;
        Track_Follow(&car_fd[k]);
        Map_Height(&car_fd[k]);
        Move_Backward_Strip(&fd, 1);
    }
}

void start_state(i32 i) {
    Car_Pose& pose = car[i];
    Handling_Data& h = car_handling[i];
    h.ang = {pose.angles.vx * 4096, pose.angles.vy * 4096, pose.angles.vz * 4096, 0};
    h.pos = {pose.position.vx * 4096, pose.position.vy * 4096, pose.position.vz * 4096, 0};
    h.vel = h.ang_vel = h.dvel = {};
    h.motion_mode = MOTION_DRIVE;
    Get_Wheel_Positions(i);
    h.landing_window = h.edge_state = h.rest_face = 0;
    h.speed = h.fwd_speed = h.steering = h.throttle = 0;
    for (i32 w = 0; w < 4; w++) {
        h.wheel_drop[w] = 0;
        h.wheel_ground[w] = car_wheel_fd[i][w].position.vy;
        h.susp_disp[w] = h.susp_vel[w] = 0;
        h.wheel_sink[w] = 0;
        h.wheel_gone[w] = 0;
    }
    h.wrecked = h.nearly_wrecked = 0;
    h.wheels_lost = h.bonnet_gone = h.boot_gone = h.steer_pull = 0;
    h.drive_factor = 4096;
    h.ground_ny = 4096;
    h.drive_layout = 2;
    h.car_class = CAR_CLASS_PRO;
    h.shadow_level = 64;
    h.bonnet_timer = 0;
    h.no_fly_ticks = 16;
    h.fire_budget = (Rand() & 1) ? 300 : 0;

    const Track_Lap_Info& track = track_info[current_level];
    Car_Race_Info& info = car_info[i];
    const i32 n = track.strips_per_lap;
    const i32 p = n > 0 ? (car_fd[i].lap_position + n - track.start_strip) % n : 0;
    info.furthest_strip = info.line_strip = (u16)p;
    info.crossings = info.lap = 0;
    grounded_count[i] = 0;
}

} // namespace

void Init_Cars() {
    if (num_cars < 1 || num_cars > MAX_CARS)
        grid_error("%d cars, outside 1..%d", num_cars, MAX_CARS);
    if (current_level >= FIRST_BOWL_LEVEL && current_level <= LEVEL_DEATH_BOWL)
        bowl_grid();
    else if (current_level >= 1 && current_level < FIRST_BOWL_LEVEL)
        circuit_grid();
    for (i32 i = 0; i < num_cars; i++)
        start_state(i);
    for (i32 i = 0; i < num_player_cars && i < MAX_CARS; i++)
        car_handling[i].car_class = race_car;
    car_handling[0].fire_budget = 300;
    car_handling[1].fire_budget = 300;
    Lap_Timer = {0, 0, 0};
    Last_Lap_Timer = {0, 0, 0};
    Now_Timing_Lap = 1;
    Timing_Pulse = 0;
    Timing_Delay = 0;
    for (i32 i = 0; i < num_cars; i++)
        InitialiseAI(i);
    Init_Car_Graphics();
}

void Get_Wheel_Positions(i32) {}
void Car_Movement(i32) {}
void Car_Drive_Motion(i32) {}
void Car_Drive_2pt_Motion(i32) {}
void Car_Grounded_Motion(i32) {}
void Update_Car_Position(i32) {}
void Calc_Car_Angles(i32) {}
i32 Calc_Car_Tilt(i32, i32) {
    return -1;
}
void Calc_Car_Angles_Square(i32, const Follow_Data*, const Follow_Data*, const Follow_Data*,
                            const Follow_Data*, i32, i32) {}
void Control_Car(i32, PadInfo*) {}
void Flipover_Player_Cars() {}
