// Car records, the grid set-up and car movement.
//
// Frames and units: world positions are integers, y up; the dynamics keep position, velocity,
// angles and rates in 20.12 fixed point. In a car's own frame +x is its left, y up and +z its
// front; a car with heading H faces the world direction (sin H, cos H) in (x, z).
//
// Wheels are numbered in two orders. The dynamics, car_wheel_fd and wheel_positions use
// 0 front-left, 1 rear-left, 2 front-right, 3 rear-right; the drawn wheels of Car_Pose and
// wheel_gone use 0 rear-right, 1 rear-left, 2 front-right, 3 front-left.
#pragma once

#include "engine/libs/libgpu.h"
#include "engine/padstuff/p_remap.h"
#include "engine/types.h"
#include "game/follow/follow.h"
#include "game/racetype.h"

enum Motion_Mode {
    MOTION_DRIVE = 0,     // on four wheels
    MOTION_DRIVE_2PT = 1, // on the two wheels of one side
    MOTION_2PT = 2,       // pivoting on an edge of the box
    MOTION_1PT = 3,       // standing on one corner
    MOTION_FLY = 4,       // airborne
    MOTION_GROUNDED = 5,  // resting on a face
};

// Wheel numbers of the dynamics.
enum { WHEEL_FRONT_LEFT, WHEEL_REAR_LEFT, WHEEL_FRONT_RIGHT, WHEEL_REAR_RIGHT };
// Wheel numbers of the drawn wheels and of wheel_gone.
enum { DRAWN_REAR_RIGHT, DRAWN_REAR_LEFT, DRAWN_FRONT_RIGHT, DRAWN_FRONT_LEFT };

// One drawn wheel of a car.
struct Car_Wheel {
    SVector centre;   // in the car frame; y follows the suspension
    SVector rotation; // the front-left wheel's heading follows the steering
    PrimFT4 face[2];  // wheel-face sprite, one per display buffer
    SVector face_corners[4];
    u16 spin; // rolling angle, even values 0..0x1FE, the same on both wheels of an axle
};

// A car's pose as the cameras, drawing, sound and collisions see it.
struct Car_Pose {
    Car_Wheel wheel[4];
    Vector position; // integer part of the dynamics' pos
    Matrix rotation; // its translation is not used
    Matrix takeoff_rotation;
    SVector angles; // pitch, heading, roll
    i32 on_screen;  // nonzero when the car was drawn in the last frame
};

// A car's dynamics, motion mode, damage words and computer-driver state. 20.12 fields hold the
// value x 4096. It lives only in memory, so it keeps its members aligned: code and tests bind
// references to them.
struct Handling_Data {
    Vector ang_vel; // 20.12 angle units per physics step: x pitch, y yaw, z roll
    Vector vel;     // 20.12 world units per physics step
    Vector ang;     // pitch, heading, roll, 20.12
    Vector pos;     // world position, 20.12
    Vector dvel;    // change of vel over the last drive step
    Matrix fly_matrix;
    SVector fly_angles;
    i32 speed;     // horizontal, world units per physics step
    i32 fwd_speed; // signed, along the heading
    i32 ground_ny; // y of the ground normal at the last drive step
    i32 steering;  // about -512..512, positive turns right
    i32 throttle;
    i32 ai_scratch;
    i32 grip;
    i32 motion_mode; // Motion_Mode
    i32 wheel_ground[4];
    i32 wheel_drop[4]; // -16383: none yet
    i32 landing_window;
    i32 edge_state;
    i32 rest_face;
    i32 pivot_corner;
    i32 wrecked;
    i32 nearly_wrecked;
    i32 susp_disp[4];
    i32 susp_vel[4];
    i32 damage[11];
    i32 fire_budget;
    i32 bonnet_timer; // countdown started when the bonnet comes off
    i32 steer_pull;
    i32 drive_layout;
    i32 drive_factor;
    i32 wheel_gone[4]; // drawn-wheel order
    i32 wheels_lost;
    i32 bonnet_gone;
    i32 boot_gone;
    i32 wheel_sink[4]; // 0 attached, 1 sinking, 2 sunk
    i32 car_class;     // Car_Class
    i32 shadow_level;
    i32 no_fly_ticks;
    const i32* ai_command; // next word of the running driver command list
    const i32* ai_list;    // start of the chosen command list
    i32 ai_count[3];
    i32 ai_corner;
    i32 ai_steer_state;
    i32 strip_heading;
    i32 wrong_way;
    i32 bowl_target;
    i32 target_state;
    i32 ai_speed_limit;
    i32 ai_spare;
    i32 handicap;
    i32 avoiding;
    i32 lane;
    i32 avoid_timer;
    i32 personality;
    u8 barrier_hit;
    u8 ai_countdown;
    u8 section;
    u8 prev_section;
};

// Collision-box corners in the car frame: 0..3 the bottom (front-left, rear-left, front-right,
// rear-right), 4..7 the top in the same order. Wheel w touches the ground at corner w.
constexpr i32 CAR_HALF_WIDTH = 186, CAR_HALF_HEIGHT = 130, CAR_HALF_LENGTH = 450;
extern const SVector car_box_corners[8];
// Suspension lever arms of the four wheels (dynamics order).
extern const SVector suspension_arms[4];
// The faces a car can rest on: left side, right side, front end, rear end, roof.
extern const i32 face_points[5][4];
extern const i16 face_angle[5][2]; // pitch and roll offsets
// Edge states: 0, 1 on the left or right wheels; 2..7 pivoting on a box edge.
extern const i32 edge_corners[8][2];
// [second grounded corner][pivot corner]: the next Motion_Mode and its edge state or face.
extern const i8 landing_data[8][8][2];
extern const i32 surface_friction_coeff[2];
extern const i32 surface_traction_coeff[2];
// Lateral force split per class and drive sign (braking, driving, coasting): rear, front.
extern const i32 class_force_split[3][3][2];
// Drive and grip scales per class, /4096; 4096 for none.
extern const i32 class_drive_scale[3];
extern const i32 class_grip_scale[3];

// Grid slots of the circuits: start strip number, column of slot 0, column step of odd slots.
struct Grid_Start {
    i16 strip;
    i8 column;
    i8 step;
};
extern const Grid_Start grid_start[8];
// Level 7's grid: strip number and column of every slot.
extern const i16 SCA_Data[MAX_CARS][2];

extern Car_Pose car[MAX_CARS];
extern Handling_Data car_handling[MAX_CARS];
extern Follow_Data car_fd[MAX_CARS];
extern Follow_Data car_wheel_fd[MAX_CARS][4];
extern SVector wheel_positions[MAX_CARS][4];
extern i32 grounded_count[MAX_CARS];
extern Follow_Data corner_fd[8];
extern Vector corner_position[8];
extern i32 corner_distance[8];

void Init_Cars();
void Get_Wheel_Positions(i32 car);
void Car_Movement(i32 car);
void Car_Drive_Motion(i32 car);
void Car_Drive_2pt_Motion(i32 car);
void Car_Grounded_Motion(i32 car);
void Update_Car_Position(i32 car);
// Pose pitch and roll from the wheels' ground heights and the suspension.
void Calc_Car_Angles(i32 car);
// Tilt of the ground under corner_fd 0..3: axis 0 across the car, 1 along it; -1 otherwise.
i32 Calc_Car_Tilt(i32 car, i32 axis);
// Pose pitch and roll from four ground points plus the resting face's offsets.
void Calc_Car_Angles_Square(i32 car, const Follow_Data* p0, const Follow_Data* p1,
                            const Follow_Data* p2, const Follow_Data* p3, i32 pitch_offset,
                            i32 roll_offset);
void Control_Car(i32 car, PadInfo* pad);
void Flipover_Player_Cars();
