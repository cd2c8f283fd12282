/*
 * Runs the camera, object and angle matrix functions and compares what they leave in shared
 * globals with expected values. Numbers are fixed point: 4096 is one in a matrix and a full turn
 * in an angle. Cases with simple or recorded results are compared exactly; the rest go against
 * floating-point formulas with a tolerance. Camera cases set the position first, then the target
 * and roll, then read world_matrix, sprite_matrix, tilt_sprite_matrix and _globmat. As that state
 * outlives a case, the fixture resets part of it around its tests.
 */
#include "engine/graphics/3ddraw.h"
#include "engine/libs/libgte.h"
#include "engine/graphics/draw.h"

#include "tests/support/matrix.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

const Matrix& identity = identity_matrix;

// The expected rows are in plain units and the tolerance in units of 1/4096: 0.5 with a tolerance
// of 4 accepts entries from 2044 to 2052.
void expect_near(const Matrix& m, const double (&rows)[3][3], double tolerance) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(m.m[i][j], rows[i][j] * 4096, tolerance) << "entry " << i << j;
}

// Floating-point axis rotations (the same sense as the engine's) and products, for checks.
// They take the table's sine and cosine, so that only the fixed-point products differ.
struct M3 {
    double m[3][3];
};
// Angles count 4096 to the turn, so 1024 is a quarter turn and gives 0 here.
double fcos(i32 a) {
    return rcos(a) / 4096.0;
}
double fsin(i32 a) {
    return rsin(a) / 4096.0;
}
// Matrices act on column vectors: a positive angle turns y towards z, as (0, 1, 0) becomes (0, c,
// s).
M3 rx(i32 a) {
    double c = fcos(a), s = fsin(a);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
M3 ry(i32 a) {
    double c = fcos(a), s = fsin(a);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
M3 rz(i32 a) {
    double c = fcos(a), s = fsin(a);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
// The right-hand factor acts on a vector first, so the order of the factors in the checks below
// matters. The sums need the zeroed start of r{}.
M3 operator*(const M3& a, const M3& b) {
    M3 r{};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            for (int k = 0; k < 3; k++)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Resets only world_matrix, _globmat and, afterwards, the perspective. Other globals, such as
// view_matrix or the sprite matrices, keep what the previous test left, so a test must set them
// before relying on them.
class View : public ::testing::Test {
  protected:
    void SetUp() override {
        world_matrix = identity;
        _globmat = identity;
    }
    void TearDown() override {
        world_matrix = identity;
        _globmat = identity;
        Set_Perspective(6000);
    }
    // The position must come first, because Point_Camera works from the offset between the stored
    // position and the target. The vectors are taken by value so that tests can pass literals and
    // still give the engine an address.
    void aim(Vector from, Vector at, i32 roll) {
        Set_World_Position(&from);
        Point_Camera(&at, roll);
    }
};

TEST_F(View, PointCameraAlongTheAxes) {
    aim({0, 0, 0, 0}, {0, 0, 1000, 0}, 0);
    expect_rotation(world_matrix, identity);
    aim({0, 0, 0, 0}, {1000, 0, 0, 0}, 0);
    // The third row is the forward direction: multiplying the target (1000, 0, 0) by this matrix
    // gives (0, 0, 1000), straight ahead.
    expect_rotation(world_matrix, {{0, 0, -4096}, {0, 4096, 0}, {4096, 0, 0}});
    // sprite_matrix carries the roll alone, so turning the camera towards x leaves it the
    // identity.
    expect_rotation(sprite_matrix, identity);
    // The callers' roll of half a turn negates the view's x and y, and stays loaded.
    aim({0, 0, 0, 0}, {1000, 0, 0, 0}, 2048);
    expect_rotation(world_matrix, {{0, 0, 4096}, {0, -4096, 0}, {4096, 0, 0}});
    expect_rotation(sprite_matrix, {{-4096, 0, 0}, {0, -4096, 0}, {0, 0, 4096}});
    expect_rotation(_globmat, sprite_matrix);
    EXPECT_EQ((i32)world_matrix.t[0], 0);
}

TEST_F(View, PointCameraKeepsThePosition) {
    aim({5000, -300, 70000, 0}, {5000, -300, 71000, 0}, 0);
    expect_rotation(world_matrix, identity);
    EXPECT_EQ((i32)world_matrix.t[0], 5000);
    EXPECT_EQ((i32)world_matrix.t[1], -300);
    EXPECT_EQ((i32)world_matrix.t[2], 70000);
}

TEST_F(View, PointCameraHalvesFarTargets) {
    // 196608 halves four times to 12288: only the length changes.
    aim({5000, -300, 70000, 0}, {5000 + 196608, -300 + 65536, 70000 - 131072, 0}, 2048);
    // Copies are needed, since the next call overwrites both globals. The offsets are exact
    // multiples (196608 / 16 = 12288, 65536 / 16 = 4096, 131072 / 16 = 8192), so halving loses no
    // bits and the results can be compared exactly.
    Matrix far = world_matrix, far_tilt = tilt_sprite_matrix;
    aim({5000, -300, 70000, 0}, {5000 + 12288, -300 + 4096, 70000 - 8192, 0}, 2048);
    expect_rotation(far, world_matrix);
    expect_rotation(far_tilt, tilt_sprite_matrix);
    // The offset of 2000000000 still fits in 32 bits, but its square does not.
    aim({-1000000000, 0, 0, 0}, {1000000000, 0, 0, 0}, 0);
    expect_rotation(world_matrix, {{0, 0, -4096}, {0, 4096, 0}, {4096, 0, 0}});
}

TEST_F(View, PointCameraAtItsOwnPositionGivesTheIdentity) {
    // With the target at the camera there is no direction to derive yaw or pitch from, so the roll
    // alone must remain.
    for (i32 roll : {0, 2048}) {
        aim({300, 400, 500, 0}, {300, 400, 500, 0}, roll);
        const Matrix& r = sprite_matrix; // the identity with the roll applied
        expect_rotation(world_matrix, r);
        expect_rotation(tilt_sprite_matrix, r);
        // Called again the pitch matrix does not flip.
        aim({300, 400, 500, 0}, {300, 400, 500, 0}, roll);
        expect_rotation(tilt_sprite_matrix, r);
    }
    aim({0, 0, 0, 0}, {0, 0, 0, 0}, 0);
    expect_rotation(world_matrix, identity);
}

TEST_F(View, PointCameraStraightUpOrDown) {
    // All four targets share these rows, up and down alike. The last two are not quite vertical,
    // but their horizontal part is below one unit: 1 * 4096 / 10000 is about 0.4, and 2 * 4096 /
    // 40000 about 0.2.
    const i16 rows[3][3] = {{4096, 0, 0}, {0, 0, -4096}, {0, 4096, 0}};
    for (Vector at : {Vector{0, 1000, 0, 0}, Vector{0, -1000, 0, 0}, Vector{1, 10000, 0, 0},
                      Vector{0, -40000, -2, 0}}) {
        aim({0, 0, 0, 0}, at, 0);
        SCOPED_TRACE(testing::Message() << at.vx << "," << at.vy << "," << at.vz);
        expect_rotation(world_matrix, rows);
        expect_rotation(tilt_sprite_matrix, rows);
    }
}

TEST_F(View, PointCameraChaseView) {
    // A chase camera's view: the halving, the truncating divisions and the roll of half a turn.
    aim({1000, 2000, 3000, 0}, {1000 - 30000, 2000 + 7000, 3000 + 52000, 0}, 2048);
    // These exact values pin the truncation: 30000 / 60033 * 4096 is about 2046.9 and must appear
    // as 2046.
    expect_rotation(world_matrix, {{-3548, 0, -2046}, {-236, -4068, 410}, {-2033, 474, 3524}});
    expect_rotation(tilt_sprite_matrix, {{-4096, 0, 0}, {0, -4068, 474}, {0, 474, 4068}});
}

TEST_F(View, PointCameraLooksAtTheTarget) {
    const Vector targets[] = {{1000, 500, 2000, 0},  {-3000, -200, 100, 0}, {17, 23, -5, 0},
                              {-900, 4000, -900, 0}, {50000, -20000, 0, 0}, {0, 100, -3000, 0}};
    for (const Vector& t : targets) {
        aim({100, 200, 300, 0}, {100 + t.vx, 200 + t.vy, 300 + t.vz, 0}, 0);
        SCOPED_TRACE(testing::Message() << t.vx << "," << t.vy << "," << t.vz);
        // The casts come before the products because 50000 squared does not fit in 32 bits.
        double len = std::sqrt((double)t.vx * t.vx + (double)t.vy * t.vy + (double)t.vz * t.vz);
        // The horizontal share of the unit direction, which is the cosine of the pitch. The rows
        // below divide by it, so a target added to the list needs a nonzero x or z.
        double h = std::sqrt((double)t.vx * t.vx + (double)t.vz * t.vz) / len;
        double f[3] = {t.vx / len, t.vy / len, t.vz / len};
        // Forward towards the target, right level, up with a positive y.
        const double rows[3][3] = {
            {f[2] / h, 0, -f[0] / h}, {-f[0] * f[1] / h, h, -f[1] * f[2] / h}, {f[0], f[1], f[2]}};
        expect_near(world_matrix, rows, 40);
        const double pitch[3][3] = {{1, 0, 0}, {0, h, -f[1]}, {0, f[1], h}};
        expect_near(tilt_sprite_matrix, pitch, 40);
    }
}

TEST_F(View, SetWorldView) {
    world_matrix.t[1] = 77;
    // Two quarter turns show the order of the factors: Ry x Rx would give a first row of (0, 4096,
    // 0) instead.
    SVector a = {1024, 0, 1024, 0};
    Set_World_View(&a); // Rz x Rx x Ry
    expect_rotation(world_matrix, {{0, 0, 4096}, {4096, 0, 0}, {0, 4096, 0}});
    EXPECT_EQ((i32)world_matrix.t[1], 77);
    const SVector angles[] = {{100, 200, 300, 0}, {-700, 3000, 50, 0}, {2000, -1500, 4000, 0}};
    for (SVector a : angles) {
        Set_World_View(&a);
        SCOPED_TRACE(testing::Message() << a.vx << "," << a.vy << "," << a.vz);
        expect_near(world_matrix, (rz(a.vz) * rx(a.vx) * ry(a.vy)).m, 4);
        // Same product without the yaw; sprite_matrix below drops the pitch as well.
        expect_near(tilt_sprite_matrix, (rz(a.vz) * rx(a.vx)).m, 4);
        const i16 c = (i16)rcos(a.vz), s = (i16)rsin(a.vz);
        // These are table values with no product involved, so they must match exactly. Negating
        // promotes to int, hence the cast back inside the braces.
        expect_rotation(sprite_matrix, {{c, (i16)-s, 0}, {s, c, 0}, {0, 0, 4096}});
    }
}

TEST_F(View, SetObjectView) {
    // Camera at (100, 200, 300) pitched a quarter turn: (x, y, z) -> (x, -z, y).
    world_matrix = {{{4096, 0, 0}, {0, 0, -4096}, {0, 4096, 0}}, {100, 200, 300}};
    Vector pos = {110, 230, 350, 0};
    // The object turned a quarter about y: (x, y, z) -> (z, y, -x).
    Matrix m = {{{0, 0, 4096}, {0, 4096, 0}, {-4096, 0, 0}}, {}};
    Set_Object_View(&m, &pos);
    // The offset from the camera is (10, 30, 50), which the camera's rotation turns into (10, -50,
    // 30).
    EXPECT_EQ((i32)view_matrix.t[0], 10);
    EXPECT_EQ((i32)view_matrix.t[1], -50);
    EXPECT_EQ((i32)view_matrix.t[2], 30);
    expect_rotation(view_matrix, {{0, 0, 4096}, {4096, 0, 0}, {0, 4096, 0}});
    expect_rotation(_globmat, view_matrix);
    // A point of the object: world_matrix x (m x p + pos - camera).
    _vr0 = {1, 2, 3, 0};
    // Transforms _vr0 in place with the loaded matrix, so this relies on Set_Object_View leaving
    // its result in _globmat. The object's turn takes (1, 2, 3) to (3, 2, -1) and the camera's to
    // (3, 1, 2), before the translation is added.
    GTERT();
    EXPECT_EQ(_vr0.vx, 3 + 10);
    EXPECT_EQ(_vr0.vy, 1 - 50);
    EXPECT_EQ(_vr0.vz, 2 + 30);
}

TEST_F(View, SetObjectViewWithoutMatrixLoadsTheWorldRotation) {
    world_matrix = {{{4096, 0, 0}, {0, 0, -4096}, {0, 4096, 0}}, {100, 200, 300}};
    view_matrix = identity;
    Matrix other = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {}};
    // Loads an unrelated rotation, so that a call which left the loaded one alone would be
    // noticed.
    gte_SetRotMatrix(&other);
    Vector pos = {110, 230, 350, 0};
    Set_Object_View(nullptr, &pos);
    expect_rotation(_globmat, world_matrix);
    // Without an object matrix the result goes only to the loaded matrix; the rotation in
    // view_matrix stays as it was.
    expect_rotation(view_matrix, identity);
    EXPECT_EQ((i32)_globmat.t[0], 10);
    EXPECT_EQ((i32)_globmat.t[1], -50);
    EXPECT_EQ((i32)_globmat.t[2], 30);
}

TEST_F(View, ObjectMatrices) {
    const SVector angles[] = {{100, 200, 300, 0}, {-700, 3000, 50, 0}, {1000, -1500, 4000, 0}};
    for (SVector a : angles) {
        Matrix m = {{}, {5, 6, 7}};
        SCOPED_TRACE(testing::Message() << a.vx << "," << a.vy << "," << a.vz);
        Calc_Object_Matrix(&m, &a);
        // Roll acts first and yaw last. The YZX variant below swaps pitch and roll but keeps the
        // yaw last.
        expect_near(m, (ry(a.vy) * rx(a.vx) * rz(a.vz)).m, 4);
        EXPECT_EQ((i32)m.t[0], 5);
        Calc_Object_MatrixYZX(&m, &a);
        expect_near(m, (ry(a.vy) * rz(a.vz) * rx(a.vx)).m, 4);
    }
}

// Difference of two angles, modulo a turn.
i32 angle_diff(i32 a, i32 b) {
    // Adding 4096 makes the remainder positive, as % keeps the sign; the 2048 centres the range,
    // so the result lies in 0 to 2048. For 4090 and 2: 4088 + 6144 = 10232, remainder 2040, minus
    // 2048 is -8, giving 8.
    return std::abs(((a - b) % 4096 + 4096 + 2048) % 4096 - 2048);
}

TEST_F(View, ObjectAnglesGiveBackTheAngles) {
    // Pitch stays inside a quarter turn (1024), where the angles are unique up to whole turns.
    // Beyond it, another pitch with yaw and roll half a turn away gives the same matrix, and the
    // input would not come back.
    for (i32 vx = -1000; vx <= 1000; vx += 40)
        for (i32 vy = -2048; vy < 4096; vy += 200)
            for (i32 vz = -4096; vz < 4096; vz += 300) {
                SVector a = {(i16)vx, (i16)vy, (i16)vz, 0}, back;
                Matrix m;
                Calc_Object_Matrix(&m, &a);
                Calc_Object_Angles(&m, &back);
                // Near a quarter turn of pitch yaw and roll are ill-conditioned.
                i32 tolerance = std::abs(vx) <= 800 ? 3 : 12;
                ASSERT_LE(angle_diff(back.vx, vx), 3) << vx << "," << vy << "," << vz;
                ASSERT_LE(angle_diff(back.vy, vy), tolerance) << vx << "," << vy << "," << vz;
                ASSERT_LE(angle_diff(back.vz, vz), tolerance) << vx << "," << vy << "," << vz;

                // In the other order the roll plays the pitch's part.
                SVector b = {(i16)vz, (i16)vy, (i16)vx, 0};
                Calc_Object_MatrixYZX(&m, &b);
                Calc_Object_AnglesYZX(&m, &back);
                ASSERT_LE(angle_diff(back.vz, b.vz), 3) << vz << "," << vy << "," << vx;
                ASSERT_LE(angle_diff(back.vx, b.vx), tolerance) << vz << "," << vy << "," << vx;
                ASSERT_LE(angle_diff(back.vy, b.vy), tolerance) << vz << "," << vy << "," << vx;
            }
}

TEST_F(View, ObjectAnglesAtAQuarterTurnOfPitch) {
    // Here yaw and roll turn about the same axis and the matrix fixes only their combination. The
    // inputs have no roll, matching the convention that the yaw takes all of it.
    for (i32 vx : {1024, -1024})
        for (i32 vy : {0, 300, 2500}) {
            SVector a = {(i16)vx, (i16)vy, 0, 0}, back;
            Matrix m;
            Calc_Object_Matrix(&m, &a);
            Calc_Object_Angles(&m, &back);
            // Masking folds whole turns, so -1024 and 3072 count as the same angle.
            EXPECT_EQ(back.vx & 4095, vx & 4095);
            EXPECT_LE(angle_diff(back.vy, vy), 1) << vx << " " << vy;
            EXPECT_EQ(back.vz, 0);
        }
    // The same for a quarter turn of roll in the other order: the yaw takes the whole turn.
    for (i32 vy : {0, 300, 2500}) {
        SVector a = {0, (i16)vy, 1024, 0}, back;
        Matrix m;
        Calc_Object_MatrixYZX(&m, &a);
        Calc_Object_AnglesYZX(&m, &back);
        EXPECT_EQ(back.vz, 1024);
        EXPECT_EQ(back.vx, 0);
        EXPECT_LE(angle_diff(back.vy, vy), 1) << vy;
    }
}

TEST_F(View, RotationAboutAnAxis) {
    struct {
        Vector axis;
        i32 angle;
        double tolerance;
    } cases[] = {
        {{40, 650, 650, 0}, 12, 8}, // the menus' slab
        {{40, 650, 650, 0}, 1024, 8},
        {{0, 0, 1000, 0}, 300, 2},
        {{-5000, 2000, 1000, 0}, -700, 8},
    };
    for (auto& c : cases) {
        Matrix out = {{}, {1, 2, 3}};
        Calc_Rotation_Matrix(&out, &c.axis, c.angle);
        SCOPED_TRACE(testing::Message() << c.axis.vx << "," << c.axis.vy << "," << c.axis.vz);
        // Rodrigues' rotation by minus the angle about the unit axis.
        double l = std::sqrt((double)c.axis.vx * c.axis.vx + (double)c.axis.vy * c.axis.vy +
                             (double)c.axis.vz * c.axis.vz);
        double n[3] = {c.axis.vx / l, c.axis.vy / l, c.axis.vz / l};
        double ct = fcos(c.angle), st = -fsin(c.angle);
        double want[3][3];
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) {
                // Entry of the cross-product matrix: 3 - i - j is the remaining axis, so row 0,
                // column 1 gives -n[2]. On the diagonal that index could fall outside n, so the
                // condition must come first.
                double cross = (i == j) ? 0 : n[3 - i - j] * (((j - i + 3) % 3 == 1) ? -1 : 1);
                want[i][j] = (i == j ? ct : 0) + (1 - ct) * n[i] * n[j] + st * cross;
            }
        expect_near(out, want, c.tolerance);
        EXPECT_EQ((i32)out.t[0], 1);
    }
}

TEST_F(View, RotationOfTheMenuSlab) {
    Matrix out;
    Vector axis = {40, 650, 650, 0};
    Calc_Rotation_Matrix(&out, &axis, 12);
    // Exact fixed-point results, which catch a change of rounding that the tolerance of 8 above
    // would let through: the second entry is 51 where floating point gives about 53.
    expect_rotation(out, {{4092, 51, -54}, {-55, 4094, 1}, {52, -7, 4096}});
}

TEST_F(View, RotationAboutShortAndXAxes) {
    Matrix a, b;
    Vector shortest = {0, 1, 0, 0}, longer = {0, 650, 0, 0};
    Calc_Rotation_Matrix(&a, &shortest, 500);
    Calc_Rotation_Matrix(&b, &longer, 500);
    // Only the direction of the axis counts: even a length of 1 must give exactly the same matrix.
    expect_rotation(a, b);
    Vector x = {3, 0, 0, 0}, minus_x = {-3, 0, 0, 0}, none = {0, 0, 0, 0};
    const i16 c = (i16)rcos(500), s = (i16)rsin(500);
    Calc_Rotation_Matrix(&a, &x, 500);
    expect_rotation(a, {{4096, 0, 0}, {0, c, s}, {0, (i16)-s, c}});
    Calc_Rotation_Matrix(&a, &minus_x, 500);
    expect_rotation(a, {{4096, 0, 0}, {0, c, (i16)-s}, {0, s, c}});
    // An axis of zero length has no direction, so the angle is ignored.
    Calc_Rotation_Matrix(&a, &none, 500);
    expect_rotation(a, identity);
}

// The depth clip as the program loads it, before any test sets it.
const i32 near_z_clip_at_load = near_z_clip, far_z_clip_at_load = far_z_clip;

TEST_F(View, Settings) {
    EXPECT_EQ(near_z_clip_at_load, 0);
    EXPECT_EQ(far_z_clip_at_load, 32767);
    Set_Perspective(160);
    EXPECT_EQ(screen_distance, 160);
    EXPECT_EQ(_scrz, 160);
    Set_Screen_Centre(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    EXPECT_EQ(screen_centre_x, SCREEN_WIDTH / 2);
    EXPECT_EQ(_scrx, SCREEN_WIDTH / 2);
    EXPECT_EQ(screen_centre_y, SCREEN_HEIGHT / 2);
    EXPECT_EQ(_scry, SCREEN_HEIGHT / 2);
    // 32768 is one more than a signed 16-bit value can hold, so far_z_clip must be wider. The
    // fixture does not restore the clip, hence the second call.
    Set_Zclip(0, 32768);
    EXPECT_EQ(far_z_clip, 32768);
    Set_Zclip(0, 32767);

    CVector red = {200, 0, 0, 0}, white = {200, 255, 255, 0}, fog = {90, 1, 2, 3};
    Set_Ambient_Light(&red);
    EXPECT_EQ(_bcrgb, 200);
    Set_Ambient_Light(&white);
    // Only the first component reaches _bcrgb: raising the other two to 255 changes nothing. The
    // fog colour's 90 below follows the same rule.
    EXPECT_EQ(_bcrgb, 200);
    Set_Depth_Cue(1000, 32768, &fog);
    EXPECT_EQ(_fcrgb, 90);
    EXPECT_EQ(_near_fog, 1000);
    EXPECT_EQ(_far_fog, 32768);

    Matrix m = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {10, 11, 12}};
    world_matrix.t[0] = 99;
    Set_World_Matrix(&m);
    expect_rotation(world_matrix, m);
    // Only the rotation is copied: the 99 survives although m carries 10.
    EXPECT_EQ((i32)world_matrix.t[0], 99);
}

TEST_F(View, SidePlanes) {
    // The side planes of the game's draw mode at the race's projection distance.
    int table = 0;
    // Mode and distance are set before Init_3D, as the expected normals belong to this pair.
    Set_Draw_Mode(DRAW_MODE_GAME);
    Set_Perspective(160);
    Init_3D((Texture_Def*)&table);
    EXPECT_EQ(gtexture_def, (Texture_Def*)&table);
    if (SCREEN_SCALE == 2) { // 640 x 480: Lh = 357, Lv = 288
        // The length is truncated first, then the quotients. Half the width is 320 and the
        // distance 160: the root of 160 * 160 + 320 * 320 becomes 357, 160 * 4096 / 357 becomes
        // 1835 and 320 * 4096 / 357 becomes 3671.
        EXPECT_EQ(h_norm.vx, 1835);
        EXPECT_EQ(h_norm.vz, -3671);
        EXPECT_EQ(v_norm.vy, 2275);
        EXPECT_EQ(v_norm.vz, -3413);
    } else { // 320 x 240: Lh = 226, Lv = 200
        EXPECT_EQ(h_norm.vx, 2899);
        EXPECT_EQ(h_norm.vz, -2899);
        // Half the height is 120, so the length is exactly 200: 160 * 4096 / 200 = 3276.8 and 120
        // * 4096 / 200 = 2457.6, both cut to whole numbers.
        EXPECT_EQ(v_norm.vy, 3276);
        EXPECT_EQ(v_norm.vz, -2457);
    }
    EXPECT_EQ(h_norm.vy, 0);
    EXPECT_EQ(v_norm.vx, 0);
}

} // namespace

// Needs no fixture, as no matrix is involved. Every entry of db is checked, because a clip set in
// one buffer only would not hold when the other is drawn.
TEST(ViewClip, SetClipWritesBothDisplayBuffers) {
    ImageRect r = {8, 16, 100, 50};
    Set_Clip(&r);
    for (const Display_Buffer& b : db) {
        EXPECT_EQ(b.draw.clip.x, 8);
        EXPECT_EQ(b.draw.clip.y, 16);
        EXPECT_EQ(b.draw.clip.w, 100);
        EXPECT_EQ(b.draw.clip.h, 50);
    }
}
