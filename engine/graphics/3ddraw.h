// The 3D view: the camera matrix and projection parameters, the side planes of the view
// pyramid, the matrices that turn camera-facing sprites, and the calls that aim the camera, load
// the geometry engine for one object and build object rotations from angles and back.
#pragma once

#include "engine/types.h"
#include "engine/libs/gfx.h"

struct Texture_Def;

extern Matrix world_matrix;       // rows: camera right, up, forward; t: camera world position
extern Matrix view_matrix;        // object-to-view matrix of the last Set_Object_View
extern Matrix sprite_matrix;      // the camera's roll
extern Matrix tilt_sprite_matrix; // the camera's pitch and roll
extern i32 screen_distance;
extern i32 near_z_clip, far_z_clip;
extern SVector h_norm, v_norm; // unit normals of the right-hand and upper side planes
extern Texture_Def* gtexture_def;
extern i32 screen_centre_x, screen_centre_y;

void Init_3D(Texture_Def* table);
void Set_Screen_Centre(i32 x, i32 y);
void Set_Perspective(i32 h);
void Set_Clip(ImageRect* r);
void Set_Zclip(i32 near, i32 far);
void Set_World_Position(Vector* pos);
void Set_World_Matrix(Matrix* m);
void Set_World_View(SVector* a);
void Point_Camera(Vector* target, i32 roll);
void Set_Ambient_Light(CVector* colour);
void Set_Depth_Cue(i32 near, i32 far, CVector* colour);
void Set_Object_View(Matrix* m, Vector* pos);
void Calc_Object_Matrix(Matrix* out, SVector* a);    // Ry(vy) x Rx(vx) x Rz(vz)
void Calc_Object_MatrixYZX(Matrix* out, SVector* a); // Ry(vy) x Rz(vz) x Rx(vx)
void Calc_Object_Angles(Matrix* m, SVector* out);
void Calc_Object_AnglesYZX(Matrix* m, SVector* out);
void Calc_Rotation_Matrix(Matrix* out, Vector* axis, i32 angle);
