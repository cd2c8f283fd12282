#include "engine/libs/libgtea.h"

#include "tests/support/matrix.h"

#include <gtest/gtest.h>

namespace {

const Matrix& identity = identity_matrix;

class Gte : public ::testing::Test {
  protected:
    void SetUp() override {
        _globmat = identity;
        _scrz = 160;
        Z_DISTANCE = 26000;
        _flg = 0;
    }
    void TearDown() override { _scrz = 6000; }
};

// The projection: x * h * SCREEN_SCALE / d + the build's centre, truncating toward zero.
struct Projection_Case {
    i32 x, y, z, h;
    i32 sx_hi, sy_hi, sx_lo, sy_lo, flags;
};

TEST_F(Gte, ProjectionOfTheBuild) {
    const Projection_Case cases[] = {
        // Depth 0: held at h / 2 = 80 for the division, the output depth stays 0.
        {80, 40, 0, 160, 640, 400, 320, 200, GTE_FLAG_NEAR},
        // A negative depth is held at h / 2 as well.
        {-80, 0, -500, 160, 0, 240, 0, 120, GTE_FLAG_NEAR},
        // Far off to the right: clamped to 1024, no flag for the clamp.
        {5000, 0, 100, 160, 1024, 240, 1024, 120, 0},
        {-5000, -9000, 100, 160, -1024, -1024, -1024, -1024, 0},
        // The division truncates toward zero: -160 / 1000 is 0, not -1.
        {-1, -1, 1000, 160, 320, 240, 160, 120, 0},
        {-7, 3, 1000, 160, 318, 240, 159, 120, 0},
        // The draw distance: beyond it the far flag, at it none.
        {1000, 500, 26001, 160, 332, 246, 166, 123, GTE_FLAG_FAR},
        {1000, 500, 26000, 160, 332, 246, 166, 123, 0},
        // The menus' distance.
        {100, -100, 480, 240, 420, 140, 210, 70, 0},
    };
    for (const auto& c : cases) {
        _scrz = c.h;
        _vr0 = {c.x, c.y, c.z, 0};
        GTERPS();
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z << " h " << c.h);
        EXPECT_EQ(_sxyz0.vx, SCREEN_SCALE == 2 ? c.sx_hi : c.sx_lo);
        EXPECT_EQ(_sxyz0.vy, SCREEN_SCALE == 2 ? c.sy_hi : c.sy_lo);
        EXPECT_EQ(_sxyz0.vz, c.z);
        EXPECT_EQ(_flg, c.flags);
    }
}

TEST_F(Gte, ProjectingOperationsClearTheFlagsThenAccumulate) {
    _flg = GTE_FLAG_FAR;
    _vr0 = {0, 0, 1000, 0};
    GTERPS();
    EXPECT_EQ(_flg, 0);

    _vr0 = {0, 0, 10, 0};    // near
    _vr1 = {0, 0, 30000, 0}; // far
    _vr2 = {0, 0, 1000, 0};
    GTERPT();
    EXPECT_EQ(_flg, GTE_FLAG_NEAR | GTE_FLAG_FAR);

    _vr0 = _vr1 = _vr2 = {0, 0, 1000, 0};
    _vr3 = {0, 0, 30000, 0};
    GTERPT4();
    EXPECT_EQ(_flg, GTE_FLAG_FAR);
    EXPECT_EQ(_sxyz3.vz, 30000);
}

TEST_F(Gte, ProjectionTransformsEachRegisterInPlace) {
    _globmat.t[0] = 10;
    _globmat.t[2] = 1000;
    _vr0 = {0, 0, 0, 0};
    _vr1 = {100, 0, 0, 0};
    _vr2 = {0, 100, 0, 0};
    _vr3 = {0, 0, 600, 0};
    GTERPT4();
    EXPECT_EQ(_vr0.vx, 10);
    EXPECT_EQ(_vr0.vz, 1000);
    EXPECT_EQ(_vr1.vx, 110);
    EXPECT_EQ(_vr2.vy, 100);
    EXPECT_EQ(_vr3.vz, 1600);
    EXPECT_EQ(_sxyz1.vx, SCREEN_SCALE == 2 ? 110 * 320 / 1000 + 320 : 110 * 160 / 1000 + 160);
    EXPECT_EQ(_sxyz2.vy, SCREEN_SCALE == 2 ? 100 * 320 / 1000 + 240 : 100 * 160 / 1000 + 120);
}

TEST_F(Gte, RotationReadsTheLow16BitsAndShiftsEachProduct) {
    // 0x12345 reads as 0x2345, 0x18000 as -32768.
    _vr0 = {0x12345, 0x18000, -1, 0};
    GTERTV0();
    EXPECT_EQ(_vr0.vx, 0x2345);
    EXPECT_EQ(_vr0.vy, -32768);
    EXPECT_EQ(_vr0.vz, -1);

    // Each product is shifted on its own: three times (-1 >> 12) = -3.
    _globmat.m[0][0] = _globmat.m[0][1] = _globmat.m[0][2] = -1;
    _vr0 = {1, 1, 1, 0};
    GTERTV0();
    EXPECT_EQ(_vr0.vx, -3);
}

TEST_F(Gte, RotationAndTranslation) {
    // A quarter turn about x: (x, y, z) -> (x, -z, y), then the translation.
    const Matrix quarter = {{{4096, 0, 0}, {0, 0, -4096}, {0, 4096, 0}}, {1000, -2000, 2147483647}};
    _globmat = quarter;
    _flg = GTE_FLAG_NEAR;
    _vr0 = {1, 2, 3, 77};
    GTERT();
    EXPECT_EQ(_vr0.vx, 1001);
    EXPECT_EQ(_vr0.vy, -2003);
    EXPECT_EQ(_vr0.vz, (i32)0x80000001); // the 32-bit sum wraps
    EXPECT_EQ(_vr0.pad, 77);
    EXPECT_EQ(_flg, GTE_FLAG_NEAR); // not touched

    _vr0 = {1, 2, 3, 0};
    GTERTV0();
    EXPECT_EQ(_vr0.vx, 1);
    EXPECT_EQ(_vr0.vy, -3);
    EXPECT_EQ(_vr0.vz, 2);
}

TEST_F(Gte, MatrixProductLoadsItsFirstOperand) {
    Matrix a = {{{0, -4096, 0}, {4096, 0, 0}, {0, 0, 4096}}, {1, 2, 3}};
    Matrix b = {{{4096, 0, 0}, {0, 0, -4096}, {0, 4096, 0}}, {4, 5, 6}};
    Matrix out = {{}, {7, 8, 9}};
    _globmat.t[0] = 55;
    gte_MulMatrix0(&a, &b, &out);
    expect_rotation(out, {{0, 0, 4096}, {4096, 0, 0}, {0, 4096, 0}});
    EXPECT_EQ((i32)out.t[0], 7); // untouched
    expect_rotation(_globmat, a);
    EXPECT_EQ((i32)_globmat.t[0], 55);

    // A following GTERT rotates by a, not by out.
    _vr0 = {1, 2, 3, 0};
    GTERT();
    EXPECT_EQ(_vr0.vx, -2 + 55);
    EXPECT_EQ(_vr0.vy, 1);
    EXPECT_EQ(_vr0.vz, 3);

    _globmat = identity;
    MulMatrix(&a, &b, &out);
    expect_rotation(out, {{0, 0, 4096}, {4096, 0, 0}, {0, 4096, 0}});
    expect_rotation(_globmat, a);

    _globmat = identity;
    MulMatrix2(&a, &b);
    expect_rotation(b, {{0, 0, 4096}, {4096, 0, 0}, {0, 4096, 0}});
    EXPECT_EQ((i32)b.t[0], 4);
    expect_rotation(_globmat, a);
}

TEST_F(Gte, MatrixProductOfTheCurrentMatrix) {
    Matrix a = {{{0, -4096, 0}, {4096, 0, 0}, {0, 0, 4096}}, {}};
    _globmat = {{{4096, 0, 0}, {0, 0, -4096}, {0, 4096, 0}}, {1, 2, 3}};
    Matrix out;
    gte_MulMatrix0(&a, &_globmat, &out);
    expect_rotation(out, {{0, 0, 4096}, {4096, 0, 0}, {0, 4096, 0}});
    expect_rotation(_globmat, a);
    // The product into its own first operand still leaves that operand loaded.
    _globmat = identity;
    Matrix b = {{{4096, 0, 0}, {0, 0, -4096}, {0, 4096, 0}}, {}};
    gte_MulMatrix0(&a, &b, &a);
    expect_rotation(a, {{0, 0, 4096}, {4096, 0, 0}, {0, 4096, 0}});
    expect_rotation(_globmat, {{0, -4096, 0}, {4096, 0, 0}, {0, 0, 4096}});
}

TEST_F(Gte, MatrixProductSumsWrapTo16Bits) {
    Matrix a = {{{32767, 32767, 0}, {-1, -1, -1}, {0, 0, 0}}, {}};
    Matrix b = {{{32767, 1, 0}, {32767, 1, 0}, {0, 1, 0}}, {}};
    Matrix out;
    gte_MulMatrix0(&a, &b, &out);
    EXPECT_EQ(out.m[0][0], -32); // 2 x 262128 = 524256 wraps to -32
    EXPECT_EQ(out.m[1][1], -3);  // three products of -1 >> 12
}

TEST_F(Gte, ApplyMatrixLVUses64BitProducts) {
    Matrix m = {{{8192, 0, 0}, {0, -4096, 0}, {1, 1, 1}}, {9, 9, 9}};
    Vector v = {1 << 29, -2147483647 - 1 + 1, -4097, 5};
    Vector out = {0, 0, 0, 6};
    ApplyMatrixLV(&m, &v, &out);
    EXPECT_EQ(out.vx, 1 << 30);
    EXPECT_EQ(out.vy, 2147483647);
    // (2^29 >> 12) + (-2^31 + 1 >> 12) + (-4097 >> 12) = 131072 - 524288 - 2
    EXPECT_EQ(out.vz, 131072 - 524288 - 2);
    EXPECT_EQ(out.pad, 6);
    expect_rotation(_globmat, m);
    EXPECT_EQ((i32)_globmat.t[0], 0);
}

TEST_F(Gte, ApplyMatrixAndRotMatrix) {
    Matrix m = {{{0, 4096, 0}, {-4096, 0, 0}, {0, 0, 2048}}, {}};
    SVector v = {-3, 5, 7, 0};
    Vector out;
    ApplyMatrix(&m, &v, &out);
    EXPECT_EQ(out.vx, 5);
    EXPECT_EQ(out.vy, 3);
    EXPECT_EQ(out.vz, 3);
    expect_rotation(_globmat, m);

    // Rx(vx) x Ry(vy) x Rz(vz): quarter turns give exact entries.
    SVector a = {1024, 0, 1024, 0};
    Matrix r = {{}, {1, 2, 3}};
    RotMatrix(&a, &r);
    expect_rotation(r, {{0, -4096, 0}, {0, 0, -4096}, {4096, 0, 0}});
    EXPECT_EQ((i32)r.t[2], 3);
}

} // namespace
