/*
 * Sets the cars up for a race and runs their dynamics step by step. Init_Cars places the cars
 * first and then derives their handling state from the poses, so this order is fixed. In
 * Car_Movement the motion mode picks the functions, which run as forces on odd frames, then the
 * flat position, then the 3D step and last the barrier tests. The force steps leave velocities and
 * angles in Handling_Data, and the position and 3D steps carry them into the pose. In sines,
 * factors and fractions 4096 stands for one.
 */
#include "game/handling/handling.h"
#include "engine/libs/libgte.h"
#include "engine/system/debug.h"
#include "engine/system/mem.h"
#include "game/graphics/drawcar.h"
#include "game/handling/ai.h"
#include "game/handling/info.h"
#include "game/handling/barrclsn.h"
#include "game/handling/carclsn.h"
#include "game/handling/collsn3d.h"
#include "game/handling/suspensn.h"
#include "game/graphics/sparking.h"
#include "game/replay/replay.h"
#include "game/sound/soundfx.h"
#include "engine/graphics/3ddraw.h"
#include "game/game.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <cstdio>

Car_Pose car[MAX_CARS];
Handling_Data car_handling[MAX_CARS];
Follow_Data car_fd[MAX_CARS];
Follow_Data car_wheel_fd[MAX_CARS][4];
SVector wheel_positions[MAX_CARS][4];
i32 grounded_count[MAX_CARS];
// One set for the cars together: the contents belong to the car whose corners were placed last, so
// they have to be refilled before use for another.
Follow_Data corner_fd[8];
Vector corner_position[8];
i32 corner_distance[8];

const SVector car_box_corners[8] = {
    {186, -130, 450, 0}, {186, -130, -450, 0}, {-186, -130, 450, 0}, {-186, -130, -450, 0},
    {186, 130, 450, 0},  {186, 130, -450, 0},  {-186, 130, 450, 0},  {-186, 130, -450, 0},
};
const SVector suspension_arms[4] = {
    {152, -60, 291, 0}, {152, -60, -291, 0}, {-152, -60, 232, 0}, {-152, -60, -232, 0}};
// The first two points play the left side and the last two the right, with the first of a pair as
// the front one, as ground_angle expects. On the roof, face 4, the right-hand corners 6 and 7
// therefore come first.
const i32 face_points[5][4] = {
    {4, 5, 0, 1}, {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}, {6, 7, 4, 5}};
const i16 face_angle[5][2] = {{0, -1024}, {0, 1024}, {1024, 0}, {-1024, 0}, {0, 2048}};
const i32 edge_corners[8][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7}, {4, 6}, {5, 7}};
// Indexed by the corner that touches down and the pivot; the table is symmetric. The first value
// is the next motion mode, the second the edge state or face that goes with it, and {-1, -1} keeps
// the car on one corner.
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
// By class, then by a drive force below, above or at zero: the rear and front shares, which add up
// to 4096. Class 2 with a negative drive has 1426 behind and 2670 in front, so the front axle
// takes more of the side force.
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
        // The heading below is the negative of this angle. With four cars on the full circle, car
        // 1 has a = 1024, stands at x = 12000 and z = 0, and heads -1024, straight at the centre.
        const i32 a = i * turn / num_cars - (half ? 1024 : 0);
        Car_Pose& pose = car[i];
        pose.position = {rsin(a) * 12000 / 4096, 0, -rcos(a) * 12000 / 4096, 0};
        pose.angles.vy = (i16)((-i * turn) / num_cars + (half ? 1024 : 0));
        // Level, as on the circuits: pitch and roll left from the last race would start the
        // dynamics' angles differently after each race.
        pose.angles.vx = 0;
        pose.angles.vz = 0;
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
            // Odd slots step aside by start.step, which staggers the grid: from column 1 with step
            // 1 the columns run 1, 2, 1, 2.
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
    // The pose's matrices and the flight state start as at program start, not as the last
    // race left them: the wheel placement below reads the rotation before the first tick
    // rebuilds it, so an earlier race would change this one's drop onto the grid.
    pose.rotation = pose.takeoff_rotation = {};
    h.fly_matrix = {};
    h.fly_angles = {};
    h.pivot_corner = 0;
    // With the rotation still zero the corner offsets vanish, and the four wheels are sampled at
    // the car's centre. The 16 ticks without take-off set below cover the time until real wheel
    // heights have replaced these.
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
    // One random draw for each car, also for cars 0 and 1, whose value Init_Cars overwrites;
    // leaving it out there would shift the random numbers that follow.
    h.fire_budget = (Rand() & 1) ? 300 : 0;

    const Track_Lap_Info& track = Level_Lap_Info("Init_Cars:");
    Car_Race_Info& info = car_info[i];
    const i32 n = track.strips_per_lap;
    // Strips past the start line. Adding n keeps the value from going negative before the
    // remainder: with 700 strips and the line at 10, position 5 gives 695. A lap length of 0 gives
    // 0 and avoids the division.
    const i32 p = n > 0 ? (car_fd[i].lap_position + n - track.start_strip) % n : 0;
    info.furthest_strip = info.line_strip = (u16)p;
    info.crossings = info.lap = 0;
    grounded_count[i] = 0;
}

} // namespace

void Init_Cars() {
    if (num_cars < 1 || num_cars > MAX_CARS)
        grid_error("%d cars, outside 1..%d", num_cars, MAX_CARS);
    Level_Lap_Info("Init_Cars:"); // a level the lap table lacks is refused before the grid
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
    // Every hit record closed, not only those of this race's cars: one left open by an earlier
    // race would pay its attacker in this one.
    for (Hit_Record& r : PointyBits)
        r = {};
    for (i32 i = 0; i < num_cars; i++)
        InitialiseAI(i);
    Init_Car_Graphics();
}

namespace {

// The dynamics are 32-bit: a product or sum that leaves 32 bits wraps as in two's complement.
inline i32 w32(i64 v) {
    return (i32)(u32)(u64)v;
}

// x limited to -g..g, in this order, so a negative g gives -g.
inline i32 limit(i32 x, i32 g) {
    return std::max(-g, std::min(g, x));
}

inline i32 surface_type(const Strip_Cell* cell) {
    return (cell->surface >> 1) & 3;
}

inline i32 class_of(const Handling_Data& h) {
    return h.car_class >= 0 && h.car_class <= 2 ? h.car_class : 2;
}

// Lateral force split (rear, front) by the sign of the drive force.
inline const i32* force_split(i32 cls, i32 drive) {
    return class_force_split[cls][drive < 0 ? 0 : drive > 0 ? 1 : 2];
}

i32 ground_angle(const Vector* p0, const Vector* p1, const Vector* p2, const Vector* p3, i32 s0,
                 i32 s1, i32 s2, i32 s3, bool along) {
    // Across: the left points (0, 1) against the right (2, 3); along: front (0, 2) against rear.
    if (along) {
        // Swapping the middle points turns the left and right pairs into front and rear, so one
        // formula serves both angles.
        std::swap(p1, p2);
        std::swap(s1, s2);
    }
    // Sums of two points stand in for means; the doubled rise and length cancel in the ratio. The
    // suspension values are times 4096 and are added to the rise. Along the car the sign is
    // turned, as a raised nose is a negative pitch.
    const i32 dx = (p0->vx + p1->vx) - (p2->vx + p3->vx);
    const i32 dy = (p0->vy + p1->vy) - (p2->vy + p3->vy) + ((s0 + s1) - (s2 + s3)) / 4096;
    const i32 dz = (p0->vz + p1->vz) - (p2->vz + p3->vz);
    const i32 flat = SquareRoot0(w32((i64)dx * dx + (i64)dz * dz));
    return along ? Arc_Tan(-dy, flat) : Arc_Tan(dy, flat);
}

// Skid smoke, dust and the skid sound of one drive step.
void skid_effects(i32 n, i32 s, i32 speed, i32 w, i32 slip_rear, i32 slip_front) {
    if (!car[n].on_screen) return;
    const bool rear = (game_frame & 7) != 0;
    const Vector& a = car_wheel_fd[n][rear ? WHEEL_REAR_LEFT : WHEEL_FRONT_LEFT].position;
    const Vector& b = car_wheel_fd[n][rear ? WHEEL_REAR_RIGHT : WHEEL_FRONT_RIGHT].position;
    auto where = [&]() {
        Vector v = {(a.vx + b.vx) / 2, (a.vy + b.vy) / 2, (a.vz + b.vz) / 2, 0};
        v.vx += (Rand() & 127) - 64;
        v.vz += (Rand() & 127) - 64;
        return v;
    };
    // The absolute values are taken in 64 bits, because the lowest 32-bit number has no positive
    // counterpart in 32. Speed and turning together then set the size of the cloud, up to 240.
    const i64 slip = std::abs((i64)(rear ? slip_rear : slip_front));
    const i32 P = (i32)std::min<i64>(std::abs((i64)speed) + std::abs((i64)(w / 64)), 240);
    const i32 sd = screen_distance;
    const i32 max_size = 2 * P * sd, size = P * sd, growth = P * sd / 16;
    if (slip > 81920) {
        Vector at = where();
        if (s == 0) {
            Smoke(&at, &particle[RequestParticle()], max_size, size, growth, 0, 0x18000, 0x18000,
                  0x18000, 0x18000, 0x18000, 0x18000, 0, 0, 0, 1);
            // fx_18 is set to 50 with the sound and must be back at 0 before the next skid sound,
            // which keeps them from piling up.
            if (rear && n == current_player_car && fx_18 == 0) {
                Allocate_Sound_Effect(SFX_SKID, 2500, &at.vx);
                fx_18 = 50;
            }
        }
    }
    // On surface 1 the front wheels raise dust at a quarter of the slip that smoke needs, 20480
    // against 81920.
    if (s == 1 && std::abs((i64)slip_front) > 20480) {
        Vector at = where();
        Particle_Record* p = &particle[RequestParticle()];
        if (current_level == LEVEL_CHALK_CANYON)
            Smoke(&at, p, max_size, size, growth, 0, 0x18000, 0x18000, 0x10000, 0x18000, 0x18000,
                  0x10000, 0, 0, 0, 1);
        else if (current_level == LEVEL_BLACK_SAIL_VALLEY)
            Smoke(&at, p, max_size, size, growth, 0, 0xC000, 0xC000, 0x9000, 0xC000, 0xC000, 0x9000,
                  0, 0, 0, 1);
        else
            Fire(&at, p, max_size, size, growth, 0, 0x20000, 0x20000, 0x20000, 0x20000, 0x20000,
                 0x20000, 0, 0, 0, 2);
    }
}

// The barrier tests of every mode but driving on four wheels.
void corner_barriers(i32 n) {
    car_handling[n].barrier_hit = 0;
    for (i32 k = 0; k < 8; k++)
        Barrier_Corner_Collision(k, n);
}

} // namespace

void Get_Wheel_Positions(i32 n) {
    Car_Pose& pose = car[n];
    const Follow_Data& fd = car_fd[n];
    for (i32 w = 0; w < 4; w++) {
        Follow_Data& wf = car_wheel_fd[n][w];
        // The car's place on the track is handed down, so the search for a wheel starts from
        // there. Both the rotation and car_fd are read here and must be up to date.
        wf.strip = fd.strip;
        wf.strip_type = fd.strip_type;
        wf.strip_number = fd.strip_number;
        wf.lap_position = fd.lap_position;
        wf.column = fd.column;
        SVector corner = car_box_corners[w];
        Vector r;
        ApplyMatrix(&pose.rotation, &corner, &r);
        wf.position = {r.vx + pose.position.vx, r.vy + pose.position.vy, r.vz + pose.position.vz,
                       0};
        Track_Follow(&wf);
        Map_Height(&wf);
        SVector arm = suspension_arms[w];
        ApplyMatrix(&pose.rotation, &arm, &r);
        wheel_positions[n][w] = {(i16)r.vx, (i16)r.vy, (i16)r.vz, 0};
    }
}

void Car_Movement(i32 n) {
    Handling_Data& h = car_handling[n];
    // Velocities change on odd frames, while Update_Car_Position adds half of them in both frames.
    // With a velocity of 8192 the car moves 1 unit a frame.
    const bool force_tick = (game_frame & 1) == 1;
    switch (h.motion_mode) {
    case MOTION_DRIVE: {
        // While Race_On is above 0 the car gets no drive forces, but its position, height and
        // angles are still updated.
        if (force_tick && Race_On <= 0) Car_Drive_Motion(n);
        Update_Car_Position(n);
        Car_Drive_Motion_3D(n);
        u8 hit = 0;
        for (i32 w = 0; w < 4; w++)
            if (Barrier_Collision(w, n) != 0) hit = 1;
        h.barrier_hit = hit;
        break;
    }
    case MOTION_DRIVE_2PT:
        if (force_tick) Car_Drive_2pt_Motion(n);
        Update_Car_Position(n);
        Car_Drive_2pt_Motion_3D(n);
        corner_barriers(n);
        break;
    case MOTION_2PT:
        if (force_tick) Car_Grounded_Motion(n);
        Update_Car_Position(n);
        Car_2pt_Motion_3D(n);
        corner_barriers(n);
        break;
    case MOTION_1PT:
        if (force_tick) Car_Grounded_Motion(n);
        Update_Car_Position(n);
        Car_1pt_Motion_3D(n);
        corner_barriers(n);
        break;
    case MOTION_FLY:
        if (force_tick) {
            // Air drag.
            h.vel.vx -= w32((i64)h.vel.vx * 16) / 4096;
            h.vel.vz -= w32((i64)h.vel.vz * 16) / 4096;
            Drop_Suspension(n);
        }
        Update_Car_Position(n);
        Car_Fly_Motion_3D(n);
        corner_barriers(n);
        break;
    case MOTION_GROUNDED:
        if (force_tick) Car_Grounded_Motion(n);
        Update_Car_Position(n);
        Car_Grounded_Motion_3D(n);
        corner_barriers(n);
        // Sparks are presentation: only for a car drawn on screen.
        if (car[n].on_screen) Sparking(h.rest_face, n);
        break;
    default:
        break;
    }
    // The flags are set here and not taken back, so damage that falls again leaves them standing.
    // 3684 is about nine tenths of the 4096 that wrecks a car.
    if (h.damage[0] >= 4096 || h.damage[2] >= 4096)
        h.wrecked = 1;
    else if (h.damage[0] >= 3684 || h.damage[2] >= 3684)
        h.nearly_wrecked = 1;
    if (current_level == LEVEL_DEATH_BOWL)
        for (i32 i = 0; i < num_cars && i < MAX_CARS; i++)
            if (car[i].position.vy < -300) car_handling[i].wrecked = 1;
}

void Car_Drive_Motion(i32 n) {
    Handling_Data& h = car_handling[n];
    const Strip_Cell* cell = Follow_Cell(&car_fd[n]);
    const i32 nx = cell->normal_a.x, ny = cell->normal_a.y, nz = cell->normal_a.z;
    const i32 s = surface_type(cell);
    const i32 kept_x = h.vel.vx, kept_z = h.vel.vz;

    // A hard change of slope takes most of the speed.
    if (ny < 3500 && h.ground_ny > 3800) {
        // The normal's upward part is 4096 on the level; 3800 is a slope of about 22 degrees and
        // 3500 about 31. An eighth of the velocity is left, and the wheel drops are overwritten so
        // that the jump in height doesn't launch the car.
        h.vel.vx /= 8;
        h.vel.vy /= 8;
        h.vel.vz /= 8;
        for (i32& d : h.wheel_drop)
            d = -16383;
    }
    i32 drive = w32((i64)h.throttle * h.drive_factor) / 4096;
    h.ground_ny = ny;
    if (h.wrecked) {
        // The throttle becomes a brake, with a dead band around standing.
        const i32 f = h.fwd_speed;
        // Beyond the dead band the brake is at its full 8192 at once: f = 5 already gives 10240.
        if (f > 4)
            drive = -std::min(w32((i64)f * 2048), 8192);
        else if (f < -4)
            drive = -std::max(w32((i64)f * 2048), -8192);
        else
            drive = 0;
    } else {
        // The slope pulls the car downhill.
        h.vel.vx += nx * 52400 / 4096;
        h.vel.vz += nz * 52400 / 4096;
    }

    const i32 vx = h.vel.vx / 16, vz = h.vel.vz / 16, w = h.ang_vel.vy / 16;
    i32 g = w32((i64)h.grip * surface_friction_coeff[s]) / 4096;
    drive = w32((i64)drive * surface_traction_coeff[s]) / 4096;
    const i32 L = h.drive_layout;
    // A drive_layout of 2 gives the front axle the whole of g, and 0 would give half.
    const i32 gF = w32((i64)g * (L + 2)) / 4; // before the class scaling
    const i32 cls = class_of(h);
    const i32* split = force_split(cls, drive);
    const i32 Rs = split[0], Fs = split[1];
    drive = w32((i64)drive * class_drive_scale[cls]) / 4096;
    g = w32((i64)g * class_grip_scale[cls]) / 4096;

    const i32 H = h.ang.vy / 4096, S = h.steering + h.steer_pull;
    const i32 cH = rcos(H), sH = rsin(H);
    const i32 F = H - w32((i64)S * L) / 2;
    const i32 cF = rcos(F), sF = rsin(F);
    // vx and vz are in 256ths of a unit here. Dividing one factor before the product keeps the
    // numbers smaller and gives whole units: for vx = 25600 alone, 100 * 25600 / 256 is 10000 and
    // the root is 100.
    const i32 speed =
        SquareRoot0(w32(w32((i64)(vx / 256) * vx) / 256 + (i64)(w32((i64)(vz / 256) * vz) / 256)));
    h.speed = speed;
    // Slip weighs most at low speed: K is 4096 at rest, 1280 at a speed of 176 and close to 1024
    // when fast.
    const i32 K = 49152 / (speed + 16) + 1024;

    // Rear axle.
    const i32 slip_r = w32((i64)K * (w32((i64)cH * vx - (i64)sH * vz) / 4096)) / 256 -
                       8 * (w32(450 * (i64)w) / 652);
    // Up to the grip limit the side force grows with the slip; beyond it the tyre slides and the
    // force stays the same.
    const i32 FR = w32((i64)limit(slip_r, g) * Rs) / 4096;
    const i32 fxR = w32(-(i64)FR * cH) / 4096, fzR = w32((i64)FR * sH) / 4096;
    // Front axle.
    const i32 t = w32((i64)w * (w32((i64)cF * cH + (i64)sF * sH) / 4096)) / 4096;
    // The slip is the velocity across the wheels plus the swing from the yaw rate. The rear axle
    // subtracts the swing instead, since it lies on the other side of the centre.
    const i32 slip_f = w32((i64)K * (w32((i64)cF * vx - (i64)sF * vz) / 4096)) / 256 +
                       8 * (w32(450 * (i64)t) / 652);
    const i32 FF = w32((i64)limit(slip_f, gF) * Fs) / 4096;
    const i32 fxF = w32(-(i64)FF * cF) / 4096, fzF = w32((i64)FF * sF) / 4096;

    const i32 cS = rcos(S);
    // Takes the front side force from the rear one, both measured across the heading. Equal forces
    // cancel when the wheels are straight, and a stronger rear force raises ang_vel.vy.
    const i32 q = w32((i64)sH * (fzR - w32((i64)fzF * cS) / 4096) -
                      (i64)cH * (fxR - w32((i64)fxF * cS) / 4096));
    const i32 torque = w32((i64)(q / 2048) * 2048) / 4096;
    // The 50/256 terms are rolling and air drag.
    const i32 dx = w32((i64)fxR + fxF - w32(50 * (i64)vx) / 256 + w32((i64)sH * drive) / 4096);
    const i32 dz = w32((i64)fzR + fzF - w32(50 * (i64)vz) / 256 + w32((i64)cH * drive) / 4096);

    h.ang_vel.vy = w32((i64)h.ang_vel.vy + torque);
    h.vel.vz = w32((i64)h.vel.vz + dz);
    h.vel.vx = w32((i64)h.vel.vx + dx);
    // Signed speed along the heading, from the velocity before this step's tyre forces. It turns
    // the wheels in Update_Car_Position and tells the brake of a wrecked car which way it rolls.
    h.fwd_speed = w32((i64)sH * (vx / 256) + (i64)cH * (vz / 256)) / 4096;

    skid_effects(n, s, speed, w, slip_r, slip_f);
    h.dvel.vx = w32((i64)h.vel.vx - kept_x);
    h.dvel.vz = w32((i64)h.vel.vz - kept_z);
    Calc_Suspension_4wheel(n);
}

void Car_Drive_2pt_Motion(i32 n) {
    Handling_Data& h = car_handling[n];
    const Strip_Cell* cell = Follow_Cell(&car_fd[n]);
    const i32 kept_x = h.vel.vx, kept_z = h.vel.vz;
    h.vel.vx += cell->normal_a.x * 52400 / 4096;
    h.vel.vz += cell->normal_a.z * 52400 / 4096;

    const i32 vx = h.vel.vx / 4096, vz = h.vel.vz / 4096, w = h.ang_vel.vy / 4096;
    i32 drive = h.wrecked ? 0 : w32((i64)h.throttle * h.drive_factor) / 4096;
    const i32 R = h.ang.vz / 4096;
    // Two wheels give half the grip, and less as the car leans: the factor is 4096 / 8192 at roll
    // 0 and about 2348 / 8192 at -626. The drive force below shrinks in the same way.
    const i32 g = w32((i64)h.grip * rcos(R)) / 8192;
    drive = w32((i64)drive * rcos(R)) / 8192;
    const i32* split = force_split(class_of(h), drive);
    const i32 Rs = split[0], Fs = split[1];

    const i32 H = h.ang.vy / 4096, S = h.steering + h.steer_pull, L = h.drive_layout;
    const i32 cH = rcos(H), sH = rsin(H);
    const i32 F = H - w32((i64)S * L) / 2;
    const i32 cF = rcos(F), sF = rsin(F);
    const i32 speed = SquareRoot0(w32((i64)vx * vx + (i64)vz * vz));
    h.speed = speed;
    const i32 K = 49152 / (speed + 16) + 1024;

    const i32 slip_r = w32(w32((i64)K * (w32((i64)cH * vx - (i64)sH * vz) / 64)) / 64 -
                           (i64)(w32(450 * (i64)w) / 652) * 2048);
    const i32 c_r = limit(slip_r, g);
    const i32 FR = w32((i64)c_r * Rs) / 4096;
    const i32 fxR = w32(-(i64)FR * cH) / 4096, fzR = w32((i64)FR * sH) / 4096;
    const i32 t = w32((i64)(w32((i64)cF * cH + (i64)sF * sH) / 4096) * w) / 4096;
    const i32 slip_f = w32(w32((i64)K * (w32((i64)cF * vx - (i64)sF * vz) / 64)) / 64 +
                           (i64)(w32(450 * (i64)t) / 652) * 2048);
    const i32 c_f = limit(slip_f, g);
    const i32 FF = w32((i64)c_f * Fs) / 4096;
    const i32 fxF = w32(-(i64)FF * cF) / 4096, fzF = w32((i64)FF * sF) / 4096;

    const i32 cS = rcos(S);
    const i32 q = w32((i64)sH * (fzR - w32((i64)fzF * cS) / 4096) -
                      (i64)cH * (fxR - w32((i64)fxF * cS) / 4096));
    const i32 torque = w32((i64)(q / 2048) * 2048) / 4096;
    const i32 dx = w32((i64)fxR + fxF - 50 * (i64)vx + w32((i64)sH * drive) / 4096);
    const i32 dz = w32((i64)fzR + fzF - 50 * (i64)vz + w32((i64)cH * drive) / 4096);

    h.ang_vel.vy = w32((i64)h.ang_vel.vy + torque);
    h.vel.vx = w32((i64)h.vel.vx + dx);
    h.vel.vz = w32((i64)h.vel.vz + dz);
    h.fwd_speed = w32((i64)vx * sH + (i64)vz * cH) / 4096;
    h.dvel.vx = w32((i64)h.vel.vx - kept_x);
    h.dvel.vz = w32((i64)h.vel.vz - kept_z);

    // The tyre forces push the roll about the wheels the car stands on.
    const i32 r = w32((i64)c_r + c_f) / 16384;
    if (h.edge_state == 0) {
        h.ang_vel.vz = w32((i64)h.ang_vel.vz - (i64)rcos(R + 626) * r);
        Calc_Suspension_Left_Wheels(n);
    } else {
        h.ang_vel.vz = w32((i64)h.ang_vel.vz - (i64)rcos(R - 626) * r);
        Calc_Suspension_Right_Wheels(n);
    }
}

void Car_Grounded_Motion(i32 n) {
    Handling_Data& h = car_handling[n];
    const Strip_Cell* cell = Follow_Cell(&car_fd[n]);
    // Sliding friction for one force step: 16384, or 4 units of speed, on surface 0 and half of
    // that on surface 1.
    const i32 k = 4 * surface_friction_coeff[surface_type(cell)];
    // Half the driving slope force.
    h.vel.vx += cell->normal_a.x * 26200 / 4096;
    h.vel.vz += cell->normal_a.z * 26200 / 4096;

    const i32 ix = h.vel.vx / 4096, iz = h.vel.vz / 4096;
    const i32 speed = SquareRoot0(w32((i64)ix * ix + (i64)iz * iz));
    h.speed = speed;
    // A speed that the friction would use up is set to 0, so the car can't start sliding backwards
    // and there is no division by 0. With ix = 30 and iz = 40 on surface 0 the cuts are 9830 and
    // 13107.
    const bool moving = (i64)speed * 4096 > k;
    if (moving) {
        h.vel.vx -= w32((i64)k * ix) / speed;
        h.vel.vz -= w32((i64)k * iz) / speed;
    } else {
        h.vel.vx = h.vel.vz = 0;
    }
    const i32 m = k * 2048 / 4096;
    if (h.ang_vel.vy > m)
        h.ang_vel.vy -= m;
    else if (h.ang_vel.vy < -m)
        h.ang_vel.vy += m;
    else
        h.ang_vel.vy = 0;

    if (h.motion_mode == MOTION_2PT && moving) {
        const i32 d = Arc_Tan(h.vel.vx / 4096, h.vel.vz / 4096);
        const i32 R = h.ang.vz / 4096;
        if (h.edge_state == 4)
            h.ang_vel.vz -= (k / 8192) * ((i64)rcos(R + 626) * rcos(d) / 4096);
        else if (h.edge_state == 5)
            h.ang_vel.vz -= (k / 8192) * ((i64)rcos(R - 626) * rcos(d) / 4096);
    }
    Calc_Null_Suspension(n);
}

void Update_Car_Position(i32 n) {
    Handling_Data& h = car_handling[n];
    Car_Pose& pose = car[n];
    // Drawn wheel order against the dynamics' order.
    pose.wheel[DRAWN_REAR_RIGHT].centre.vy = (i16)(-60 - h.susp_disp[WHEEL_REAR_RIGHT] / 4096);
    pose.wheel[DRAWN_REAR_LEFT].centre.vy = (i16)(-60 - h.susp_disp[WHEEL_REAR_LEFT] / 4096);
    pose.wheel[DRAWN_FRONT_RIGHT].centre.vy = (i16)(-60 - h.susp_disp[WHEEL_FRONT_RIGHT] / 4096);
    pose.wheel[DRAWN_FRONT_LEFT].centre.vy = (i16)(-60 - h.susp_disp[WHEEL_FRONT_LEFT] / 4096);
    for (i32 w : {DRAWN_REAR_RIGHT, DRAWN_FRONT_RIGHT}) {
        // The mask keeps the spin even and within 0..510, also when it runs below 0: 0 less 50
        // becomes 462. The copy to w + 1 relies on the left wheel following its right one in the
        // drawn order.
        pose.wheel[w].spin = (u16)((pose.wheel[w].spin - h.fwd_speed / 2) & 0x1FE);
        pose.wheel[w + 1].spin = pose.wheel[w].spin;
    }
    // Height is missing here, because the 3D step of the mode sets it from the ground or the
    // flight.
    h.ang.vy = w32((i64)h.ang.vy + h.ang_vel.vy / 2);
    h.pos.vx = w32((i64)h.pos.vx + h.vel.vx / 2);
    h.pos.vz = w32((i64)h.pos.vz + h.vel.vz / 2);
    pose.angles.vy = (i16)(h.ang.vy / 4096);
    pose.position.vx = h.pos.vx / 4096;
    pose.position.vz = h.pos.vz / 4096;
}

void Calc_Car_Angles(i32 n) {
    const Follow_Data* w = car_wheel_fd[n];
    const i32* s = car_handling[n].susp_disp;
    SVector& a = car[n].angles;
    // The heading is left alone. Pitch and roll come from the wheel records and springs, so
    // Get_Wheel_Positions must have run for this car.
    a.vx = (i16)ground_angle(&w[0].position, &w[1].position, &w[2].position, &w[3].position, s[0],
                             s[1], s[2], s[3], true);
    a.vz = (i16)ground_angle(&w[0].position, &w[1].position, &w[2].position, &w[3].position, s[0],
                             s[1], s[2], s[3], false);
}

i32 Calc_Car_Tilt(i32, i32 axis) {
    if (axis != 0 && axis != 1) return -1;
    // The tilt of the ground, not of the body: it reads the shared corner records, which must hold
    // this car's corners. The springs are left out.
    return ground_angle(&corner_fd[0].position, &corner_fd[1].position, &corner_fd[2].position,
                        &corner_fd[3].position, 0, 0, 0, 0, axis == 1);
}

void Calc_Car_Angles_Square(i32 n, const Follow_Data* p0, const Follow_Data* p1,
                            const Follow_Data* p2, const Follow_Data* p3, i32 pitch_offset,
                            i32 roll_offset) {
    SVector& a = car[n].angles;
    // The offsets turn the slope of the ground into the angles of a body lying on a face: on the
    // roof over level ground the roll is 2048.
    a.vx = (i16)(pitch_offset + ground_angle(&p0->position, &p1->position, &p2->position,
                                             &p3->position, 0, 0, 0, 0, true));
    a.vz = (i16)(roll_offset + ground_angle(&p0->position, &p1->position, &p2->position,
                                            &p3->position, 0, 0, 0, 0, false));
}

void Control_Car(i32 n, PadInfo* pad) {
    Control_Car_Replay(n, pad);
}

// Rights cars that have rested on a face for 100 ticks; a computer car only when it is far
// from car 0. A car that cannot be righted at once is tried again every tick it keeps resting.
void Flipover_Player_Cars() {
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        Handling_Data& h = car_handling[i];
        if (h.motion_mode == MOTION_GROUNDED)
            grounded_count[i]++;
        else
            grounded_count[i] = 0;
        if (grounded_count[i] < 100 || h.wrecked) continue;
        if (i != 0) {
            const i32 dx = car[i].position.vx - car[0].position.vx;
            const i32 dz = car[i].position.vz - car[0].position.vz;
            // Dividing by 64 twice keeps the squares small and measures in steps of 64, so 16384 =
            // 128 * 128 stands for a distance of 8192.
            if (w32(w32((i64)(dx / 64) * dx) / 64 + (i64)(w32((i64)(dz / 64) * dz) / 64)) <= 16384)
                continue;
        }
        h.motion_mode = MOTION_DRIVE;
        Car_Landed(i);
    }
}
