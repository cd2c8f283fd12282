#include "game/graphics/camera.h"

Camera_Record camera_mode = {VIEW_CHASE, 0, 240, 1024, 0, 250, 0, 0};
i32 camera_loft = 0;

void Init_Camera(i32) {}
void Car_Camera(i32) {}
void Camera_Pad_Control(i32) {}
