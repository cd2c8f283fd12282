// Cameras: the chase camera with the race-start fly-in, the bonnet camera, the bowl replay
// camera, the view keys and the pit camera's orbit about the car.
#pragma once

#include "engine/types.h"
#include "game/follow/follow.h"

enum View_Mode { VIEW_BONNET = 0, VIEW_CHASE = 1 };

// Steps of the pit repair screen.
enum Pit_Camera_State { PIT_CAMERA_SETUP = 0, PIT_CAMERA_REPAIR = 1, PIT_CAMERA_CLOSE = 2 };

struct Camera_Record {
    i32 view_mode; // View_Mode
    i32 yaw;       // chase yaw, 4096 x angle; wraps as 32-bit two's complement
    i32 height;    // eye height above the car
    i32 distance;  // eye distance behind the car
    i32 yaw_offset;
    i32 look_height; // height above the car that the camera looks at
    i32 reverse_view;
    i32 reverse_count;
};

extern Camera_Record camera_mode;
extern Vector camera_position; // the chase camera's eye
extern Follow_Data camera_fd;  // follow record of the chase camera's eye
extern i32 camera_loft;        // barrier lift angle 0..1024
extern i32 camera_collision;   // 1 while the bowl chase camera steers along the wall
extern i32 camera_section;     // selected repair zone 0..5
extern i32 PitCamSetup;        // Pit_Camera_State
extern i32 Old_Cam_Mode;       // view mode saved when the repair screen opens
extern i32 Stored_Data;        // 1 once Old_Cam_Mode is saved for the current stop
extern i32 flag;               // whole turns added to the pit camera's target angle
extern const i32 offset_table[6];
extern i32 floaty_quadrant; // quarter of the bowl watched by the replay camera
extern const Vector floaty_camera_positions[4][4];

void Init_Camera(i32 car);
void Car_Camera(i32 car);
void Chase_Camera(i32 car);
void Bonnet_Camera(i32 car);
void Do_The_Floaty_Camera_Thing();
void Camera_Pad_Control(i32 car);
// One step of the pit camera's orbit: yaw_offset eased toward the selected zone's angle.
void Pit_Camera_Orbit();
// Closes the pit repair screen and ends the stop.
void Kill_Pit_Camera();
// The repair screen, once per tick while the car is held for a stop: it opens, takes the zone
// keys (or a replay's pit words) and closes. Stepping it with the ticks keeps its words in
// the replay script in step with the simulation at any frame rate.
void Pit_Camera_Tick(i32 car);
// One tick of the open repair screen: zone keys, repair, highlight and orbit.
void Pit_Camera_Control(i32 car);
