#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/libs/libgte.h"
#include "engine/system/system.h"

Matrix world_matrix = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
Matrix view_matrix;
Matrix sprite_matrix = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
Matrix tilt_sprite_matrix = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
i32 screen_distance = 6000;
i32 near_z_clip = 0, far_z_clip = 32767;
SVector h_norm, v_norm;
Texture_Def* gtexture_def;
i32 screen_centre_x = 160, screen_centre_y = 120;

namespace {

inline i64 abs64(i32 v) {
    return v < 0 ? -(i64)v : v;
}

void set_rows(Matrix* m, const i32 (&r)[3][3]) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m->m[i][j] = (i16)r[i][j];
}

// The unit normal (4.12) of the side plane through the screen edge at half_size from the
// centre, at the projection distance.
SVector side_plane(i32 half_size, bool vertical) {
    i32 l = SquareRoot0(half_size * half_size + screen_distance * screen_distance);
    i16 along = (i16)((screen_distance * 4096) / l);
    i16 depth = (i16)(-(half_size * 4096) / l);
    return vertical ? SVector{0, along, depth, 0} : SVector{along, 0, depth, 0};
}

} // namespace

// The side planes follow the size of the game's draw mode, in which the level is loaded.
void Init_3D(Texture_Def* table) {
    gtexture_def = table;
    h_norm = side_plane(screen_width / 2, false);
    v_norm = side_plane(screen_height / 2, true);
}

void Set_Screen_Centre(i32 x, i32 y) {
    screen_centre_x = _scrx = x;
    screen_centre_y = _scry = y;
}

void Set_Perspective(i32 h) {
    screen_distance = _scrz = h;
}

void Set_Clip(ImageRect* r) {
    db[0].draw.clip = *r;
    db[1].draw.clip = *r;
    PutDrawEnv();
}

void Set_Zclip(i32 near, i32 far) {
    near_z_clip = near;
    far_z_clip = far;
}

void Set_World_Position(Vector* pos) {
    world_matrix.t[0] = pos->vx;
    world_matrix.t[1] = pos->vy;
    world_matrix.t[2] = pos->vz;
}

void Set_World_Matrix(Matrix* m) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            world_matrix.m[i][j] = m->m[i][j];
}

void Set_World_View(SVector* a) {
    Set_Identity_Rotation(&world_matrix);
    RotMatrixY(a->vy, &world_matrix);
    RotMatrixX(a->vx, &world_matrix);
    RotMatrixZ(a->vz, &world_matrix);
    Set_Identity_Rotation(&tilt_sprite_matrix);
    RotMatrixX(a->vx, &tilt_sprite_matrix);
    RotMatrixZ(a->vz, &tilt_sprite_matrix);
    Set_Identity_Rotation(&sprite_matrix);
    RotMatrixZ(a->vz, &sprite_matrix);
}

void Point_Camera(Vector* target, i32 roll) {
    i32 cr = rcos(roll), sr = rsin(roll);
    i32 dx = sub32(target->vx, world_matrix.t[0]);
    i32 dy = sub32(target->vy, world_matrix.t[1]);
    i32 dz = sub32(target->vz, world_matrix.t[2]);
    // Keep the squares in 32 bits: only the direction matters.
    while (abs64(dx) > 0x4000 || abs64(dy) > 0x4000 || abs64(dz) > 0x4000) {
        dx /= 2;
        dy /= 2;
        dz /= 2;
    }
    // The degenerate cases are told apart by the squared sums: the square root gives 1, never
    // 0, for them.
    i32 len2 = dx * dx + dy * dy + dz * dz;
    if (len2 == 0) {
        // Target at the camera: no direction, no pitch.
        Set_Identity_Rotation(&world_matrix);
        Set_Identity_Rotation(&tilt_sprite_matrix);
    } else {
        i32 l = SquareRoot0(len2);
        i32 fx = dx * 4096 / l, fy = dy * 4096 / l, fz = dz * 4096 / l;
        i32 h2 = fx * fx + fz * fz;
        if (h2 == 0) {
            // Straight up or down: a quarter turn of pitch, whatever its sign.
            const i32 rows[3][3] = {{4096, 0, 0}, {0, 0, -4096}, {0, 4096, 0}};
            set_rows(&world_matrix, rows);
            set_rows(&tilt_sprite_matrix, rows);
        } else {
            i32 h = SquareRoot0(h2);
            const i32 rows[3][3] = {{fz * 4096 / h, 0, -fx * 4096 / h},
                                    {-(fx * fy) / h, h, -(fy * fz) / h},
                                    {fx, fy, fz}};
            set_rows(&world_matrix, rows);
            const i32 pitch[3][3] = {{4096, 0, 0}, {0, h, -fy}, {0, fy, h}};
            set_rows(&tilt_sprite_matrix, pitch);
        }
    }
    Matrix rroll = {};
    const i32 rows[3][3] = {{cr, -sr, 0}, {sr, cr, 0}, {0, 0, 4096}};
    set_rows(&rroll, rows);
    MulMatrix2(&rroll, &world_matrix);
    MulMatrix2(&rroll, &tilt_sprite_matrix);
    set_rows(&sprite_matrix, rows);
}

void Set_Ambient_Light(CVector* colour) {
    _bcrgb = colour->r;
}

void Set_Depth_Cue(i32 near, i32 far, CVector* colour) {
    _fcrgb = colour->r;
    SetFogNearFar(near, far, screen_distance);
}

// After it the engine maps a point p of the object to world_matrix x (m x p + pos - camera).
// Without m the engine's rotation is the world rotation, which ApplyMatrixLV loads.
void Set_Object_View(Matrix* m, Vector* pos) {
    Vector d = {sub32(pos->vx, world_matrix.t[0]), sub32(pos->vy, world_matrix.t[1]),
                sub32(pos->vz, world_matrix.t[2]), 0};
    Vector t;
    ApplyMatrixLV(&world_matrix, &d, &t);
    view_matrix.t[0] = t.vx;
    view_matrix.t[1] = t.vy;
    view_matrix.t[2] = t.vz;
    if (m) {
        gte_MulMatrix0(&world_matrix, m, &view_matrix);
        gte_SetRotMatrix(&view_matrix);
    }
    for (int i = 0; i < 3; i++)
        _globmat.t[i] = view_matrix.t[i];
}

void Calc_Object_Matrix(Matrix* out, SVector* a) {
    Set_Identity_Rotation(out);
    RotMatrixZ(a->vz, out);
    RotMatrixX(a->vx, out);
    RotMatrixY(a->vy, out);
}

void Calc_Object_MatrixYZX(Matrix* out, SVector* a) {
    Set_Identity_Rotation(out);
    RotMatrixX(a->vx, out);
    RotMatrixZ(a->vz, out);
    RotMatrixY(a->vy, out);
}

void Calc_Object_Angles(Matrix* m, SVector* out) {
    auto r = [m](int i, int j) -> i32 { return m->m[i][j]; };
    out->vx = (i16)Arc_Tan(-r(1, 2), SquareRoot0(r(1, 0) * r(1, 0) + r(1, 1) * r(1, 1)));
    if ((out->vx & 0x7FF) != 1024) {
        out->vy = (i16)Arc_Tan(r(0, 2), r(2, 2));
        out->vz = (i16)Arc_Tan(r(1, 0), r(1, 1));
    } else {
        out->vy = (i16)Arc_Tan(-r(2, 0), r(0, 0));
        out->vz = 0;
    }
}

void Calc_Object_AnglesYZX(Matrix* m, SVector* out) {
    auto r = [m](int i, int j) -> i32 { return m->m[i][j]; };
    out->vz = (i16)Arc_Tan(r(1, 0), SquareRoot0(r(1, 1) * r(1, 1) + r(1, 2) * r(1, 2)));
    if ((out->vz & 0x7FF) != 1024) {
        out->vx = (i16)Arc_Tan(-r(1, 2), r(1, 1));
        out->vy = (i16)Arc_Tan(-r(2, 0), r(0, 0));
    } else {
        out->vx = 0;
        out->vy = (i16)Arc_Tan(r(0, 2), r(2, 2));
    }
}

// out = transpose(B) x R x B, with B the orthonormal matrix that turns the axis onto +z and R
// the turn about z: the rotation by the angle about the axis.
void Calc_Rotation_Matrix(Matrix* out, Vector* axis, i32 angle) {
    i32 ca = rcos(angle), sa = rsin(angle);
    i32 x = axis->vx, y = axis->vy, z = axis->vz;
    if (y == 0 && z == 0) {
        // Along x (or no axis at all): B is undefined; turn about x directly.
        i32 s = x > 0 ? sa : x < 0 ? -sa : 0, c = x ? ca : 4096;
        const i32 rows[3][3] = {{4096, 0, 0}, {0, c, s}, {0, -s, c}};
        set_rows(out, rows);
        return;
    }
    i32 l1, l, k;
    for (;;) {
        l1 = SquareRoot0(y * y + z * z);
        l = SquareRoot0(x * x + y * y + z * z);
        k = l1 * l / 4096;
        if (k != 0) break;
        // A short axis: lengthen it (same direction) until the scale factor is not zero.
        x *= 2;
        y *= 2;
        z *= 2;
    }
    Matrix b = {}, a = {}, r = {};
    const i32 rows_b[3][3] = {{l1 * 4096 / l, -(x * y) / k, -(x * z) / k},
                              {0, z * 4096 / l1, -y * 4096 / l1},
                              {x * 4096 / l, y * 4096 / l, z * 4096 / l}};
    set_rows(&b, rows_b);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            a.m[i][j] = b.m[j][i];
    const i32 rows_r[3][3] = {{ca, sa, 0}, {-sa, ca, 0}, {0, 0, 4096}};
    set_rows(&r, rows_r);
    MulMatrix2(&a, &r);
    gte_MulMatrix0(&r, &b, out);
}
