// Wheels: each car's hub-cap faces, turned by the wheel's spin and blurred at speed, and the
// player's 3D wheel models, steered on the front axle.
#pragma once

#include "engine/graphics/object.h"
#include "engine/graphics/sprite.h"
#include "engine/types.h"

// Speeds at which the faces change to the blurred pictures.
constexpr i32 WHEEL_BLUR_SPEED = 100, WHEEL_FAST_SPEED = 300;

// The 3D wheel model of each wheel position, shared by all cars.
extern Object wheel_object[4];
// "WCO", "WHEEL2" and "WHEEL3".
extern Sprite wheel_face_sprites[3];
extern u8 wheel_face_light;
extern SVector wheel_face_normals[4];
// 256 pairs (cos, sin) of the spin steps, radius 97 to 98.
extern i16 SpinTable[512];

void InitialiseCarObjects();
void BuildWheels(i32 car);
// One axle of the player's car: wheel models and faces; both wheels take wheel a's angles.
void TransformWheels(i32 car, i32 a, i32 b);
// The four faces of another car; the car's object view must be loaded.
void TransformEnemyWheels(i32 car);
// Texture, corners, projection, facing, light and link of one wheel face; the geometry
// engine's rotation and translation place the wheel centre in the view.
void ApplyWheelOverlay(i32 car, i32 wheel);
