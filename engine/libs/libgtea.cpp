#include "engine/libs/libgtea.h"
#include "engine/libs/libgte.h"

Matrix _globmat = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
Vector _vr0, _vr1, _vr2, _vr3;
Vector _sxyz0, _sxyz1, _sxyz2, _sxyz3;
i32 _flg;
i32 _scrz = 6000;
i32 _scrx, _scry;
i32 _otz, _opz;
i32 _rgb0, _bcrgb, _fcrgb;
Matrix* _lmptr;
Matrix* _cmptr;
Vector _opvr0, _opvr1, _op0;
i32 Z_DISTANCE = 26000;

namespace {

// Row i of m times the low 16 bits of (x, y, z), each product shifted separately.
inline i32 rotate_row(const Matrix& m, int i, i32 x, i32 y, i32 z) {
    return ((m.m[i][0] * (i16)x) >> 12) + ((m.m[i][1] * (i16)y) >> 12) +
           ((m.m[i][2] * (i16)z) >> 12);
}

// v = rotation x v, with or without the translation.
template <bool translate> inline void transform(Vector& v) {
    const Matrix& m = _globmat;
    i32 x = rotate_row(m, 0, v.vx, v.vy, v.vz);
    i32 y = rotate_row(m, 1, v.vx, v.vy, v.vz);
    i32 z = rotate_row(m, 2, v.vx, v.vy, v.vz);
    if (translate) {
        x = add32(x, m.t[0]);
        y = add32(y, m.t[1]);
        z = add32(z, m.t[2]);
    }
    v.vx = x;
    v.vy = y;
    v.vz = z;
}

inline i32 clamp_screen(i64 s) {
    return s >= 1024 ? 1024 : s <= -1024 ? -1024 : (i32)s;
}

// The perspective step: the depth is held at h / 2 or more for the division, the result is
// centred on the build's screen and clamped; the depth passes through unchanged.
inline void project(const Vector& v, Vector& out) {
    i32 half = (i32)((u32)_scrz >> 1);
    i32 d = v.vz;
    if (d < half) {
        _flg |= GTE_FLAG_NEAR;
        d = half;
    }
    if (d > Z_DISTANCE) _flg |= GTE_FLAG_FAR;
    i64 h = (i64)_scrz * SCREEN_SCALE;
    out.vx = clamp_screen((i64)v.vx * h / d + SCREEN_WIDTH / 2);
    out.vy = clamp_screen((i64)v.vy * h / d + SCREEN_HEIGHT / 2);
    out.vz = v.vz;
}

inline void transform_project(Vector& v, Vector& out) {
    transform<true>(v);
    project(v, out);
}

// out.m = a.m x b.m, each of the nine sums kept in 16 bits.
void mul_rotation(const Matrix* a, const Matrix* b, Matrix* out) {
    i16 r[3][3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            r[i][j] = (i16)(((a->m[i][0] * b->m[0][j]) >> 12) + ((a->m[i][1] * b->m[1][j]) >> 12) +
                            ((a->m[i][2] * b->m[2][j]) >> 12));
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            out->m[i][j] = r[i][j];
}

} // namespace

void gte_MulMatrix0(Matrix* a, Matrix* b, Matrix* out) {
    // Either operand may be the output or the current matrix itself.
    Matrix first = *a;
    mul_rotation(&first, b, out);
    gte_SetRotMatrix(&first);
}

void MulMatrix(Matrix* a, Matrix* b, Matrix* out) {
    gte_MulMatrix0(a, b, out);
}

void MulMatrix2(Matrix* a, Matrix* b) {
    gte_MulMatrix0(a, b, b);
}

void ApplyMatrixLV(Matrix* m, Vector* v, Vector* out) {
    gte_SetRotMatrix(m);
    i64 in[3] = {v->vx, v->vy, v->vz};
    i32 r[3];
    for (int i = 0; i < 3; i++)
        r[i] = (i32)(((m->m[i][0] * in[0]) >> 12) + ((m->m[i][1] * in[1]) >> 12) +
                     ((m->m[i][2] * in[2]) >> 12));
    out->vx = r[0];
    out->vy = r[1];
    out->vz = r[2];
}

void ApplyMatrix(Matrix* m, SVector* v, Vector* out) {
    gte_SetRotMatrix(m);
    i32 x = rotate_row(*m, 0, v->vx, v->vy, v->vz);
    i32 y = rotate_row(*m, 1, v->vx, v->vy, v->vz);
    i32 z = rotate_row(*m, 2, v->vx, v->vy, v->vz);
    out->vx = x;
    out->vy = y;
    out->vz = z;
}

void RotMatrix(SVector* angles, Matrix* m) {
    Set_Identity_Rotation(m);
    RotMatrixZ(angles->vz, m);
    RotMatrixY(angles->vy, m);
    RotMatrixX(angles->vx, m);
}

void GTERT() {
    transform<true>(_vr0);
}

void GTERTV0() {
    transform<false>(_vr0);
}

void GTERPS() {
    _flg = 0;
    transform_project(_vr0, _sxyz0);
}

void GTERPT() {
    _flg = 0;
    transform_project(_vr0, _sxyz0);
    transform_project(_vr1, _sxyz1);
    transform_project(_vr2, _sxyz2);
}

void GTERPT4() {
    _flg = 0;
    transform_project(_vr0, _sxyz0);
    transform_project(_vr1, _sxyz1);
    transform_project(_vr2, _sxyz2);
    transform_project(_vr3, _sxyz3);
}
