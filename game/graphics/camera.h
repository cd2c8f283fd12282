// Cameras.
#pragma once

#include "engine/types.h"

enum View_Mode { VIEW_BONNET = 0, VIEW_CHASE = 1 };

struct Camera_Record {
    i32 view_mode; // View_Mode
    i32 yaw;
    i32 height;
    i32 distance;
    i32 yaw_offset;
    i32 look_height;
    i32 reverse_view;
    i32 reverse_count;
};

extern Camera_Record camera_mode;
extern i32 camera_loft; // barrier lift angle 0..1024

void Init_Camera(i32 car);
void Car_Camera(i32 car);
void Camera_Pad_Control(i32 car);
