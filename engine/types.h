// Types shared by the whole engine and game: sized integers, fixed-point vectors and matrices,
// and the screen size of this build.
#pragma once

#include <cstdint>

typedef int8_t i8;
typedef uint8_t u8;
typedef int16_t i16;
typedef uint16_t u16;
typedef int32_t i32;
typedef uint32_t u32;
typedef int64_t i64;
typedef uint64_t u64;

#ifndef SCREEN_SCALE
#error "SCREEN_SCALE must be 1 (320x240) or 2 (640x480)"
#endif

constexpr i32 SCREEN_WIDTH = 320 * SCREEN_SCALE;
constexpr i32 SCREEN_HEIGHT = 240 * SCREEN_SCALE;

#pragma pack(push, 1)
struct SVector {
    i16 vx, vy, vz, pad;
};
struct Vector {
    i32 vx, vy, vz, pad;
};
struct Matrix {
    i16 m[3][3];
    i32 t[3];
};
struct CVector {
    u8 r, g, b, cd;
};
#pragma pack(pop)

static_assert(sizeof(SVector) == 8);
static_assert(sizeof(Vector) == 16);
static_assert(sizeof(Matrix) == 30);
static_assert(sizeof(CVector) == 4);
