/*
 * Checks the fixed-point geometry library against values worked out by hand or with floating-point
 * maths, from sine tables and square roots up to projection. An angle of 4096 is a full turn, and
 * 4096 also stands for 1.0 in sines, normals and matrix entries. Many of the calls take their
 * input from globals such as _rgb0, _otz, _globmat and _scrz and leave results in others such as
 * _flg, so a test loads these first and reads them afterwards. The Shade and Transform fixtures
 * set the globals their tests rely on. Tests that assign _globmat or _scrz leave them at the
 * identity and 6000 for whatever runs next.
 */
#include "engine/libs/libgte.h"
#include "tests/support/fatal.h"

#include "tests/support/matrix.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

const Matrix& identity = identity_matrix;

// Ties go towards plus infinity, for negative values too: 2.5 gives 3 and -2.5 gives -2.
i64 round_half_up(double v) {
    return (i64)std::floor(v + 0.5);
}

// ---- trigonometry ----

TEST(Trig, SineTableFollowsItsConstruction) {
    for (int i = 0; i < 5120; i++) {
        int k = i >= 4096 ? i - 4096 : i; // the repeated quarter
        int sign = k >= 2048 ? -1 : 1;    // the second half is the first negated
        k = k >= 2048 ? k - 2048 : k;
        // Entry 1025 therefore repeats 1022 rather than 1023, and 2047 repeats 0. For i = 3073 the
        // steps give sign -1, k = 1025, then k = 1022.
        k = k > 1024 ? 2047 - k : k; // the second quarter mirrors one step early
        // The sign is applied after rounding, so the two halves are exact negatives of each other
        // whichever way a tie falls.
        i64 want = sign * round_half_up(4096 * std::sin(2 * M_PI * k / 4096));
        ASSERT_EQ(COSE[i], want) << "entry " << i;
    }
    EXPECT_EQ(COSE[1025], COSE[1022]);
    EXPECT_EQ(COSE[2047], 0);
}

TEST(Trig, ArctanTable) {
    // The bound is inclusive because a ratio of exactly 1 has its own entry: an eighth of a turn,
    // 512.
    for (int i = 0; i <= 1024; i++)
        ASSERT_EQ(Arctan_Table[i], round_half_up(std::atan(i / 1024.0) * 4096 / (2 * M_PI))) << i;
    EXPECT_EQ(Arctan_Table[1024], 512);
}

TEST(Trig, SineAndCosine) {
    EXPECT_EQ(rsin(0), 0);
    EXPECT_EQ(rsin(1024), 4096);
    EXPECT_EQ(rsin(2047), 0);
    // 2049 is one step into the negated half: 4096 x sin(1 unit) = 6.28, rounded to 6, then
    // negated.
    EXPECT_EQ(rsin(2049), -6);
    EXPECT_EQ(rcos(0), 4096);
    // Zero comes one unit before the quarter turn because the cosine follows the table's early
    // mirror: 1023 + 1024 = 2047, whose entry is 0.
    EXPECT_EQ(rcos(1023), 0);
    EXPECT_EQ(rsin(-1), 0);
    EXPECT_EQ(rsin(4095), 0);
    EXPECT_EQ(rsin(4096 + 1024), 4096);
    EXPECT_EQ(rcos(3072), 0);
    EXPECT_EQ(rcos(-4096 * 3 + 2048), -4096);
}

TEST(Trig, SquareRootEdgeCases) {
    // Zero and negative input give 1, not 0 or an error. The lowest i32 is written as a
    // subtraction because 2147483648 does not fit an int literal.
    for (i32 n : {-2147483647 - 1, -5, 0, 1, 2, 3})
        EXPECT_EQ(SquareRoot0(n), 1) << n;
    EXPECT_EQ(SquareRoot0(4), 2);
    EXPECT_EQ(SquareRoot0(15), 3);
    EXPECT_EQ(SquareRoot0(16), 4);
    EXPECT_EQ(SquareRoot0(2147395600), 46340); // 46340^2
    EXPECT_EQ(SquareRoot0(2147395599), 46339);
    EXPECT_EQ(SquareRoot0(2147483647), 46340);
}

// Reference floor root. The double estimate may be off by one near a perfect square, so the two
// loops settle it with exact integers. The products need 64 bits: 46341 squared is already above
// the i32 maximum.
i64 isqrt(i64 n) {
    i64 r = (i64)std::sqrt((double)n);
    while (r * r > n)
        r--;
    while ((r + 1) * (r + 1) <= n)
        r++;
    return r;
}

TEST(Trig, SquareRootIsTheFloorOfTheRootOverTheWholeRange) {
    // Every value up to 2^20, both sides of every perfect square, and a dense stride.
    for (i64 n = 4; n <= (1 << 20); n++)
        ASSERT_EQ(SquareRoot0((i32)n), isqrt(n)) << n;
    // 46340 is the largest root whose square fits in an i32.
    for (i64 k = 2; k <= 46340; k++)
        for (i64 n : {k * k - 1, k * k, k * k + 1}) {
            if (n < 4 || n > 2147483647) continue;
            ASSERT_EQ(SquareRoot0((i32)n), isqrt(n)) << n;
        }
    // The counter is 64-bit because the last step of 1021 goes past the i32 maximum before the
    // loop condition ends it.
    for (i64 n = (1 << 20); n <= 2147483647; n += 1021)
        ASSERT_EQ(SquareRoot0((i32)n), isqrt(n));
}

TEST(Trig, ArcTanEdgeCases) {
    EXPECT_EQ(Arc_Tan(0, 0), 0);
    EXPECT_EQ(Arc_Tan(1, 0), 1024);
    EXPECT_EQ(Arc_Tan(0, -1), 2048);
    EXPECT_EQ(Arc_Tan(-1, 0), 3072);
    EXPECT_EQ(Arc_Tan(100, 100), 512);
    // A tiny negative angle rounds to 0 and is then taken from a full turn, so the result is 4096
    // and not 0. Callers must expect the range 0 to 4096 with both ends included.
    EXPECT_EQ(Arc_Tan(-1, 10000), 4096);
    EXPECT_EQ(Arc_Tan(0, 5), 0);
    // Components too large for a 32-bit index computation.
    EXPECT_EQ(Arc_Tan(2147483647, 2147483647), 512);
    // The lowest i32 has no positive counterpart in 32 bits, so taking its magnitude needs a wider
    // type.
    EXPECT_EQ(Arc_Tan(-2147483647 - 1, 0), 3072);
    EXPECT_EQ(Arc_Tan(0, -2147483647 - 1), 2048);
}

TEST(Trig, ArcTanIsWithinOneUnitOfTheRoundedAngle) {
    // A fatal assertion only leaves the lambda, so the sweeps below carry on after a failing pair.
    auto check = [](i32 a, i32 b) {
        double want = std::atan2((double)a, (double)b) * 4096 / (2 * M_PI);
        i64 w = round_half_up(want);
        i32 got = Arc_Tan(a, b);
        ASSERT_GE(got, 0);
        ASSERT_LE(got, 4096);
        // Wraps the difference into -2048..2047, so that angles on either side of the full turn
        // compare as neighbours. With got = 4096 and w = 0 it gives 6144 % 4096 - 2048 = 0. The
        // inner + 4096 keeps the left operand of the outer % from going negative.
        i64 diff = ((got - w) % 4096 + 4096 + 2048) % 4096 - 2048;
        ASSERT_LE(std::abs(diff), 1) << a << "," << b << " gives " << got << ", want " << w;
    };
    for (i32 a = -300; a <= 300; a++)
        for (i32 b = -300; b <= 300; b++)
            if (a || b) check(a, b);
    // Steps of half an angle unit, so every second sample falls midway between two representable
    // angles. The largest radius still fits an i32.
    for (double r : {1e3, 1e5, 3e7, 2e9})
        for (int k = 0; k < 8192; k++) {
            double t = 2 * M_PI * k / 8192;
            check((i32)std::lround(r * std::sin(t)), (i32)std::lround(r * std::cos(t)));
        }
}

TEST(Trig, ArcSin) {
    EXPECT_EQ(Arc_Sin(4096), 511);
    EXPECT_EQ(Arc_Sin(0), 0);
    EXPECT_EQ(Arc_Sin(-4096), 0);
    EXPECT_EQ(Arc_Sin(rsin(511)), 510); // the bisection's result at the top
    EXPECT_EQ(Arc_Sin(rsin(511) + 1), 511);
    // Below the top the result's sine is the nearest from below.
    for (i32 a = 1; a < 511; a++) {
        // The search may stop on the angle itself or one below it, as it does for rsin(511) above.
        i32 got = Arc_Sin(rsin(a));
        EXPECT_TRUE(got == a || got == a - 1 || rsin(got) == rsin(a)) << a << " gives " << got;
    }
}

// ---- depth cue and lighting ----

class Shade : public ::testing::Test {
  protected:
    // Row 0 takes the normal's x at full strength. The 7s would disturb the sums if another row
    // were read.
    Matrix light = {{{4096, 0, 0}, {7, 7, 7}, {7, 7, 7}}, {}};
    void SetUp() override {
        SetFogNearFar(2000, 25000, 0);
        _fcrgb = 201;
        _bcrgb = 0;
        // Points into the fixture object, so it is valid only while the test runs; each SetUp sets
        // it again.
        _lmptr = &light;
    }
};

// Between the fog distances the shade moves linearly towards _fcrgb: rgb + (201 - rgb) x (otz -
// 2000) / 23000. Up to the near distance it is unchanged, and from the far one on it is 201.
TEST_F(Shade, DepthCue) {
    struct {
        i32 rgb, otz, want;
    } cases[] = {
        {100, 1999, 100},  {100, 2000, 100},  {100, 25000, 201},
        {100, 40000, 201}, {100, 13500, 150}, // half way: 100 + 101 / 2, truncated
        {201, 13500, 201}, {255, 13500, 228}, // 255 + (-54 x 11500) / 23000 = 255 - 27
        {254, 13500, 228},                    // 254 - 26.5 truncates toward zero
    };
    for (auto& c : cases) {
        _rgb0 = c.rgb;
        _otz = c.otz;
        gte_dpcs();
        EXPECT_EQ(_rgb0, c.want) << c.rgb << " at " << c.otz;
    }
}

// The expected shade is ambient + nx x rgb / 4096, with negative light counted as none and the sum
// capped at 255, and only then depth-cued. An otz of 0 lies before the near distance and keeps fog
// out of all but the last case.
TEST_F(Shade, Lighting) {
    struct {
        i32 nx, rgb, ambient, otz, want;
    } cases[] = {
        {-4096, 200, 37, 0, 37},                        // facing away: the ambient shade exactly
        {0, 200, 37, 0, 37},                            // edge on
        {4096, 100, 200, 0, 255},                       // 200 + 100 saturates
        {4096, 54, 200, 0, 254},    {40, 102, 5, 0, 5}, // 40 x 102 = 4080, below 4096: no light
        {40, 103, 5, 0, 6},                             // 4120 / 4096 = 1
        {2048, 100, 0, 0, 50},                          // half the intensity
        {4096, 100, 0, 25000, 201},                     // then depth-cued
    };
    for (auto& c : cases) {
        _vr0 = {c.nx, 1000, 1000, 0}; // only row 0 of the light matrix counts
        _rgb0 = c.rgb;
        _bcrgb = c.ambient;
        _otz = c.otz;
        gte_ncds();
        EXPECT_EQ(_rgb0, c.want) << c.nx << " " << c.rgb << " " << c.ambient;
    }
}

TEST_F(Shade, FogDistances) {
    SetFogNearFar(1000, 32768, 160);
    EXPECT_EQ(_near_fog, 1000);
    EXPECT_EQ(_far_fog, 32768);
    // Setting one distance derives the other at a ratio of 1 to 5: 10004 / 5 truncates to a near
    // of 2000, and a near of 300 below gives a far of 1500.
    gte_SetFogFar(10004);
    EXPECT_EQ(_near_fog, 2000);
    EXPECT_EQ(_far_fog, 10004);
    gte_SetFogNear(300);
    EXPECT_EQ(_near_fog, 300);
    EXPECT_EQ(_far_fog, 1500);
}

// ---- matrix stack ----

TEST(MatrixStack, TenDeepThenFatal) {
    matrix_stack_pt = 0;
    for (int i = 0; i < 10; i++) {
        _globmat = identity;
        // Marks both the rotation and the translation with the index, so the pops show that each
        // is saved and that they return in reverse order.
        _globmat.m[0][1] = (i16)i;
        _globmat.t[2] = 100 + i;
        PushMatrix();
    }
    EXPECT_EQ(matrix_stack_pt, 10);
    EXPECT_FATAL(PushMatrix(), "PushMatrix", "Pushed too many matrices");
    for (int i = 9; i >= 0; i--) {
        PopMatrix();
        EXPECT_EQ(_globmat.m[0][1], i);
        EXPECT_EQ((i32)_globmat.t[2], 100 + i);
    }
    EXPECT_FATAL(PopMatrix(), "PopMatrix", "Popped too many matrices");
    matrix_stack_pt = 0;
    _globmat = identity;
}

// ---- normalising ----

TEST(Normal, ScalesToUnitLength) {
    struct {
        Vector in, want;
        i32 len2;
    } cases[] = {
        {{3, 4, 0, 0}, {2457, 3276, 0, 0}, 25},
        {{-3, -4, 0, 0}, {-2457, -3276, 0, 0}, 25}, // truncation toward zero
        {{0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        {{1, 1, 1, 0}, {4096, 4096, 4096, 0}, 3}, // root of 3 is taken as 1
        {{0, -20000, 0, 0}, {0, -4096, 0, 0}, 400000000},
    };
    for (auto& c : cases) {
        Vector out;
        SVector s16;
        // The same vector in 16 bits, since the three variants differ in input and output width
        // but must agree. Inputs added to the table must fit an i16.
        SVector in16 = {(i16)c.in.vx, (i16)c.in.vy, (i16)c.in.vz, 0};
        EXPECT_EQ(VectorNormal(&c.in, &out), c.len2);
        EXPECT_EQ(out.vx, c.want.vx);
        EXPECT_EQ(out.vy, c.want.vy);
        EXPECT_EQ(out.vz, c.want.vz);
        EXPECT_EQ(VectorNormalS(&c.in, &s16), c.len2);
        EXPECT_EQ(s16.vx, c.want.vx);
        EXPECT_EQ(s16.vy, c.want.vy);
        EXPECT_EQ(VectorNormalSS(&in16, &s16), c.len2);
        EXPECT_EQ(s16.vx, c.want.vx);
        EXPECT_EQ(s16.vz, c.want.vz);
    }
}

// ---- rotation matrices ----

TEST(Rotation, QuarterTurnsAboutEachAxis) {
    Matrix m = identity;
    m.t[1] = 42;
    RotMatrixX(1024, &m);
    expect_rotation(m, {{4096, 0, 0}, {0, 0, -4096}, {0, 4096, 0}});
    EXPECT_EQ((i32)m.t[1], 42);
    m = identity;
    RotMatrixY(1024, &m);
    expect_rotation(m, {{0, 0, 4096}, {0, 4096, 0}, {-4096, 0, 0}});
    m = identity;
    RotMatrixZ(1024, &m);
    expect_rotation(m, {{0, -4096, 0}, {4096, 0, 0}, {0, 0, 4096}});
    // Each multiplies from the left: Rz x Rx.
    m = identity;
    RotMatrixX(1024, &m);
    RotMatrixZ(1024, &m);
    // The order shows in the entries: Rx x Rz would have {0, -4096, 0} as its first row.
    expect_rotation(m, {{0, 0, 4096}, {4096, 0, 0}, {0, 4096, 0}});
}

TEST(Rotation, EntriesDivideWithTruncation) {
    // rcos(1) = 4096, rsin(1) = 6: row 0 becomes (0 x c - 1 x 6) / 4096 = 0, not -1.
    Matrix m = {{{0, 0, 0}, {1, -1, 4096}, {5, 5, 5}}, {}};
    RotMatrixZ(1, &m);
    expect_rotation(m, {{0, 0, -6}, {1, -1, 4096}, {5, 5, 5}});
}

TEST(Rotation, YXZFromTransposedZ) {
    Matrix m = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {1, 2, 3}};
    SVector a = {0, 0, 1024, 0};
    // The old rotation is overwritten, not multiplied. The z turn enters transposed, with the
    // opposite signs to RotMatrixZ(1024) on the identity.
    RotMatrixYXZ(&a, &m);
    expect_rotation(m, {{0, 4096, 0}, {-4096, 0, 0}, {0, 0, 4096}});
    a = {1024, 1024, 0, 0}; // Ry x Rx
    RotMatrixYXZ(&a, &m);
    expect_rotation(m, {{0, 4096, 0}, {0, 0, -4096}, {-4096, 0, 0}});
    Matrix want = identity;
    RotMatrixX(1024, &want);
    RotMatrixY(1024, &want);
    expect_rotation(m, want);
    EXPECT_EQ((i32)m.t[2], 3);
}

TEST(Rotation, SetRotMatrixKeepsTheTranslation) {
    _globmat = identity;
    _globmat.t[0] = 9;
    Matrix m = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {100, 100, 100}};
    gte_SetRotMatrix(&m);
    expect_rotation(_globmat, m);
    EXPECT_EQ((i32)_globmat.t[0], 9);
    _globmat = identity;
}

// ---- transforms ----

class Transform : public ::testing::Test {
  protected:
    void SetUp() override {
        _globmat = identity;
        _globmat.t[2] = 1000;
        _scrz = 160;
        Z_DISTANCE = 26000;
    }
    void TearDown() override {
        _globmat = identity;
        _scrz = 6000;
    }
};

TEST_F(Transform, RotTransShiftsTheVectorFifo) {
    SVector v[4] = {{1, 2, 3, 0}, {-4, 5, 6, 0}, {7, 8, 9, 0}, {10, -11, 12, 0}};
    Vector out;
    // Neither start value is what a cleared flag would be, so the check below proves both that
    // flag is written and that _flg is not reset.
    i32 flag = -1;
    _flg = GTE_FLAG_FAR;
    for (auto& s : v)
        RotTrans(&s, &out, &flag);
    EXPECT_EQ(out.vx, 10);
    EXPECT_EQ(out.vy, -11);
    EXPECT_EQ(out.vz, 1012);
    EXPECT_EQ(flag, GTE_FLAG_FAR); // RotTrans reports the flags as they stand
    // The older registers hold the earlier results, newest first.
    EXPECT_EQ(_vr1.vx, 7);
    EXPECT_EQ(_vr2.vx, -4);
    EXPECT_EQ(_vr3.vx, 1);
    EXPECT_EQ(_vr3.vz, 1003);
}

TEST_F(Transform, RotTransPersPacksTheScreenPosition) {
    SVector v = {-1000, 50, -1000, 0}; // depth 0 after the translation
    i32 sxy, p = 5, flag;
    RotTransPers(&v, &sxy, &p, &flag);
    EXPECT_EQ(flag, GTE_FLAG_NEAR);
    EXPECT_EQ(p, 0);
    // Depth 0 is replaced by _scrz / 2 = 80 for the division. At scale 1, x is -1000 x 160 / 80 +
    // 160 = -1840, which is then clamped to -1024, and y is 50 x 160 / 80 + 120 = 220.
    i32 sx = SCREEN_SCALE == 2 ? -1000 * 320 / 80 + 320 : -1000 * 160 / 80 + 160;
    i32 sy = SCREEN_SCALE == 2 ? 50 * 320 / 80 + 240 : 50 * 160 / 80 + 120;
    sx = sx < -1024 ? -1024 : sx;
    EXPECT_EQ((i16)(sxy & 0xFFFF), sx);
    EXPECT_EQ((i16)(sxy >> 16), sy);
    // The substitute depth of 80 serves the division only; the register keeps the real depth.
    EXPECT_EQ(_vr0.vz, 0);
}

TEST_F(Transform, RotAverageNclip4) {
    SVector v0 = {0, 0, 0, 0}, v1 = {100, 0, 0, 0}, v2 = {0, 100, 0, 0}, v3 = {100, 100, 40, 0};
    i32 s0, s1, s2, s3, p = 1, otz, flag;
    i32 opz = RotAverageNclip4(&v0, &v1, &v2, &v3, &s0, &s1, &s2, &s3, &p, &otz, &flag);
    // 16 pixels at scale 1, 32 at scale 2. The checks compare differences between corners, so the
    // screen centre drops out.
    i32 k = SCREEN_SCALE * 160 * 100 / 1000; // 100 units at depth 1000
    EXPECT_EQ((i16)(s1 & 0xFFFF) - (i16)(s0 & 0xFFFF), k);
    EXPECT_EQ((s2 >> 16) - (s0 >> 16), k);
    // (sx0 - sx1)(sy0 - sy2) - (sx0 - sx2)(sy0 - sy1)
    EXPECT_EQ(opz, k * k);
    EXPECT_EQ(_opz, opz);
    // Average depth (3 x 1000 + 1040) / 4 = 1010. The otz handed back through the pointer is a
    // quarter of that, 252.
    EXPECT_EQ(_otz, 1010);
    EXPECT_EQ(otz, 252);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(p, 0);
    // Reversed winding.
    EXPECT_EQ(RotAverageNclip4(&v0, &v2, &v1, &v3, &s0, &s1, &s2, &s3, &p, &otz, &flag), -k * k);
}

TEST_F(Transform, RotAverageNclip4ReplacesTheFlags) {
    // Depths up to 40000 do not fit the 16-bit vertex fields, so the translation carries 20000 and
    // each vertex holds the rest, from -20000 to 20000.
    _globmat.t[2] = 20000;
    struct {
        i32 z0, z1, z2, z3; // depths after the translation
        i32 flag, otz;
    } cases[] = {
        // Each point is beyond the draw distance, but only the average's overflow counts.
        {40000, 40000, 40000, 40000, GTE_FLAG_DEPTH_OVERFLOW, 10000},
        {32768, 32768, 32768, 32768, GTE_FLAG_DEPTH_OVERFLOW, 8192},
        {32767, 32767, 32767, 32767, 0, 8191},
        {30000, 30000, 30000, 30000, 0, 7500}, // beyond Z_DISTANCE: no flag
        {0, 0, 0, 319, GTE_FLAG_NEAR, 19},     // average 79.75 -> 79 < 80
        {0, 0, 0, 320, 0, 20},                 // average 80
        {0, 0, 0, 32768, 0, 2048},             // one point near, the average is not
    };
    for (auto& c : cases) {
        SVector v0 = {0, 0, (i16)(c.z0 - 20000), 0}, v1 = {1, 0, (i16)(c.z1 - 20000), 0},
                v2 = {0, 1, (i16)(c.z2 - 20000), 0}, v3 = {1, 1, (i16)(c.z3 - 20000), 0};
        i32 s0, s1, s2, s3, p, otz, flag;
        RotAverageNclip4(&v0, &v1, &v2, &v3, &s0, &s1, &s2, &s3, &p, &otz, &flag);
        // _flg still holds the previous case's flags at each call, so a case expecting 0 after an
        // overflow shows that they are replaced, not accumulated.
        EXPECT_EQ(flag, c.flag) << c.z0 << " " << c.z3;
        EXPECT_EQ(_flg, c.flag);
        EXPECT_EQ(otz, c.otz);
        EXPECT_EQ(_otz, (c.z0 + c.z1 + c.z2 + c.z3) / 4);
    }
}

TEST(Library, MorphAddsScaledDeltas) {
    SVector verts[2] = {{10, 20, 30, 0}, {0, 0, 0, 0}};
    SVector deltas[2] = {{4096, -1, 100, 0}, {-8192, 1, 0, 0}};
    // A weight of 2048 is one half: each delta is multiplied by it, shifted right by 12 and added
    // to the vertex in place.
    gteMIMefunc(verts, deltas, 2, 2048);
    EXPECT_EQ(verts[0].vx, 10 + 2048);
    EXPECT_EQ(verts[0].vy, 20 - 1); // (-2048) >> 12 = -1
    EXPECT_EQ(verts[0].vz, 30 + 50);
    EXPECT_EQ(verts[1].vx, -4096);
    EXPECT_EQ(verts[1].vy, 0);
}

TEST(Library, OuterProducts) {
    Vector a = {4096, 0, 0, 0}, b = {0, 4096, 0, 0}, out;
    OuterProduct0(&a, &b, &out);
    EXPECT_EQ(out.vx, 0);
    EXPECT_EQ(out.vy, 0);
    EXPECT_EQ(out.vz, 4096 * 4096);
    EXPECT_EQ(_opvr0.vx, 4096);
    EXPECT_EQ(_opvr1.vy, 4096);
    EXPECT_EQ(_op0.vz, 4096 * 4096);
    // The same product shifted right by 12, so two unit vectors give a unit vector. Both variants
    // also leave their result in _op0.
    OuterProduct12(&a, &b, &out);
    EXPECT_EQ(out.vz, 4096);
    EXPECT_EQ(_op0.vz, 4096);
    // The raw product is (-45, 34, -3), small enough for the shift below to leave only the sign.
    Vector c = {2, 3, 4, 0}, d = {5, 6, -7, 0};
    OuterProduct0(&c, &d, &out);
    EXPECT_EQ(out.vx, 3 * -7 - 4 * 6);
    EXPECT_EQ(out.vy, 4 * 5 - 2 * -7);
    EXPECT_EQ(out.vz, 2 * 6 - 3 * 5);
    OuterProduct12(&c, &d, &out); // arithmetic shifts: small negatives become -1
    EXPECT_EQ(out.vx, -1);
    EXPECT_EQ(out.vy, 0);
    EXPECT_EQ(out.vz, -1);
}

// The near limit is half of _scrz, so 79 is flagged at 160 and 119 at 240, while 80 is not.
// Overflow starts at 32768, one past the largest signed 16-bit depth.
TEST(Library, GteFlag) {
    struct {
        i32 scrz, otz, flag;
    } cases[] = {{160, 79, GTE_FLAG_NEAR},
                 {160, 80, 0},
                 {160, 32767, 0},
                 {160, 32768, GTE_FLAG_DEPTH_OVERFLOW},
                 {240, 119, GTE_FLAG_NEAR}};
    for (auto& c : cases) {
        _scrz = c.scrz;
        _otz = c.otz;
        GTEFLAG();
        EXPECT_EQ(_flg, c.flag) << c.otz;
    }
    _scrz = 6000;
}

} // namespace
