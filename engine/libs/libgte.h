// The geometry library on top of the geometry engine: depth cue and lighting of a shade, the
// matrix stack, normalising, rotation matrices about the axes, the convenience transforms and
// the outer product; and the trigonometry: the sine table, square root and inverse angles.
// Angles are 4096 units per turn, unit values 4096 = 1.0.
#pragma once

#include "engine/libs/libgtea.h"

// Sine table: entries 0..4095 cover one turn, 4096..5119 repeat the first quarter so that a
// cosine (angle + 1024) needs no wrap.
extern const i16 (&COSE)[5120];
// Arctangent of i / 1024 for i in 0..1024, in angle units (0..512).
extern const i16 Arctan_Table[1025];

// 32-bit arithmetic that wraps as the original's registers do: a product or sum that leaves 32
// bits keeps its low 32 bits, as two's complement.
inline i32 mul32(i32 a, i32 b) {
    return (i32)((u32)a * (u32)b);
}
inline i32 add32(i32 a, i32 b) {
    return (i32)((u32)a + (u32)b);
}
inline i32 sub32(i32 a, i32 b) {
    return (i32)((u32)a - (u32)b);
}

i32 rsin(i32 a);
i32 rcos(i32 a);
i32 SquareRoot0(i32 n);    // floor(sqrt(n)) for n >= 4; 1 for n <= 3
i32 Arc_Sin(i32 s);        // 0..511, by bisection over rsin
i32 Arc_Tan(i32 a, i32 b); // angle of the direction (a, b): 0 along +b, 1024 along +a

extern i32 _near_fog, _far_fog;
extern Matrix matrix_stack[10];
extern i32 matrix_stack_pt;

void gte_dpcs();                                  // depth-cue _rgb0 toward _fcrgb by _otz
void gte_ncds();                                  // light the normal _vr0, add ambient, depth-cue
void SetFogNearFar(i32 near, i32 far, i32 extra); // extra has no effect
void gte_SetFogFar(i32 far);
void gte_SetFogNear(i32 near);

void PushMatrix(); // fatal beyond ten entries
void PopMatrix();  // fatal when empty

i32 VectorNormal(Vector* in, Vector* out); // out = in scaled to length 4096; returns length^2
i32 VectorNormalS(Vector* in, SVector* out);
i32 VectorNormalSS(SVector* in, SVector* out);

void Set_Identity_Rotation(Matrix* m); // m.m = identity, translation kept
void RotMatrixX(i32 angle, Matrix* m); // m.m = Rx(angle) x m.m
void RotMatrixY(i32 angle, Matrix* m);
void RotMatrixZ(i32 angle, Matrix* m);
void RotMatrixYXZ(SVector* angles, Matrix* m); // m.m = Ry(vy) x Rx(vx) x transpose(Rz(vz))
void gte_SetRotMatrix(Matrix* m);              // current rotation = m.m, translation kept

void RotTrans(SVector* v, Vector* out, i32* flag);
// *sxy = screen x in the low 16 bits, screen y in the high 16 bits.
void RotTransPers(SVector* v, i32* sxy, i32* p, i32* flag);
// Projects four points; returns the winding value, *otz = the average depth / 4.
i32 RotAverageNclip4(SVector* v0, SVector* v1, SVector* v2, SVector* v3, i32* sxy0, i32* sxy1,
                     i32* sxy2, i32* sxy3, i32* p, i32* otz, i32* flag);
void gteMIMefunc(SVector* verts, SVector* deltas, i32 n, i32 p);

void OuterProduct0(Vector* a, Vector* b, Vector* out);  // out = a x b
void OuterProduct12(Vector* a, Vector* b, Vector* out); // the same, each component >> 12
void GTEFLAG();
