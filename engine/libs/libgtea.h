// The geometry engine: a register block, operations that take no arguments and work on the
// registers, and the fixed-point matrix products (4096 = 1.0) that load the current matrix as a
// side effect. Callers load the matrix, write the input registers, call, and read back.
#pragma once

#include "engine/types.h"

enum Gte_Flag : i32 {
    GTE_FLAG_NEAR = 0x20000,           // a depth below h / 2 was replaced by h / 2
    GTE_FLAG_DEPTH_OVERFLOW = 0x40000, // an average depth of 32768 or more
    GTE_FLAG_FAR = 0x400000,           // a depth beyond Z_DISTANCE
};

extern Matrix _globmat;                       // the current rotation and translation
extern Vector _vr0, _vr1, _vr2, _vr3;         // inputs; transforms leave their results here
extern Vector _sxyz0, _sxyz1, _sxyz2, _sxyz3; // screen x, y (clamped) and the depth
extern i32 _flg;                              // Gte_Flag bits
extern i32 _scrz;                             // projection distance h
extern i32 _scrx, _scry;            // screen centre as set; the projection does not read it
extern i32 _otz, _opz;              // ordering depth and winding value
extern i32 _rgb0, _bcrgb, _fcrgb;   // shade, ambient shade, fog shade
extern Matrix* _lmptr;              // light matrix (row 0 is the light direction)
extern Matrix* _cmptr;              // colour matrix
extern Vector _opvr0, _opvr1, _op0; // outer-product operands and result
extern i32 Z_DISTANCE;              // the draw distance

// Matrix products: each product of two 4.12 values is shifted right by 12, then summed; the
// sums wrap to 16 bits.
void gte_MulMatrix0(Matrix* a, Matrix* b, Matrix* out); // out.m = a.m x b.m; loads a.m
void MulMatrix(Matrix* a, Matrix* b, Matrix* out);      // the same
void MulMatrix2(Matrix* a, Matrix* b);                  // b.m = a.m x b.m; loads a.m
void ApplyMatrixLV(Matrix* m, Vector* v, Vector* out);  // out = m.m x v; loads m.m
void ApplyMatrix(Matrix* m, SVector* v, Vector* out);   // out = m.m x v; loads m.m
void RotMatrix(SVector* angles, Matrix* m);             // m.m = Rx(vx) x Ry(vy) x Rz(vz)

void GTERT();   // _vr0 = rotation x _vr0 + translation
void GTERTV0(); // _vr0 = rotation x _vr0
void GTERPS();  // _flg = 0; transform _vr0 and project it into _sxyz0
void GTERPT();  // _flg = 0; the same for _vr0.._vr2 into _sxyz0.._sxyz2
void GTERPT4(); // _flg = 0; the same for _vr0.._vr3 into _sxyz0.._sxyz3
