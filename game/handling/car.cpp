/*
 * Builds and draws the wheels: a textured face for each wheel of each car, plus 3D models for the
 * car given to TransformWheels. InitialiseCarObjects must run first, as it fills SpinTable, the
 * sprites and the face corners that drawing reads. The two Transform functions place each wheel
 * centre in the view, skip wheels that are gone, and end in ApplyWheelOverlay, which projects the
 * face and links it into the ordering table. They pass the placement through the geometry engine's
 * loaded rotation and translation, not through arguments.
 */
#include "game/handling/car.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgpu.h"
#include "engine/libs/libgte.h"
#include "engine/libs/libgtea.h"
#include "engine/system/mem.h"
#include "game/handling/handling.h"
#include "game/initcode/init.h"
#include "game/racetype.h"

#include <cmath>

Object wheel_object[4];
Sprite wheel_face_sprites[3];
u8 wheel_face_light = 192;
SVector wheel_face_normals[4] = {
    {-4096, 0, 0, 0}, {4096, 0, 0, 0}, {-4096, 0, 0, 0}, {4096, 0, 0, 0}};
i16 SpinTable[512];

namespace {

// Projection flags that drop a face: off screen, too near or too far.
constexpr i32 FACE_REJECT = 0x1C66000;
constexpr i32 SLOT_WHEEL_A = 5, SLOT_WHEEL_B = 6;
// Slots behind the wheel that a face seen from inside is linked at.
constexpr i32 INSIDE_FACE_DEPTH = 24;

const SVector wheel_centres[4] = {
    {-152, -60, -232, 0}, {152, -60, -232, 0}, {-152, -60, 291, 0}, {152, -60, 291, 0}};

// (dz, dy) spin offsets of each face corner: wheels 0 and 2, then wheels 1 and 3.
const i16 corner_spin[2][4][2] = {
    {{0, 1}, {-0x80, -0x81}, {-0x182, -0x183}, {-0x102, -0x103}},
    {{0, 1}, {0x80, 0x81}, {-0x82, -0x83}, {-0x102, -0x103}},
};

void build_spin_table() {
    // floor(97.5 cos a), floor(97.5 sin a): 97 at 0 degrees, -98 at 180; the small bias keeps
    // the zero crossings at 0.
    const double pi = 3.14159265358979323846;
    for (i32 k = 0; k < 256; k++) {
        const double a = k * 2 * pi / 256;
        SpinTable[2 * k] = (i16)std::floor(97.5 * std::cos(a) + 1e-9);
        SpinTable[2 * k + 1] = (i16)std::floor(97.5 * std::sin(a) + 1e-9);
    }
}

void create_wheel_object(Object* obj, i32 slot) {
    *obj = {};
    // Without room for a Shape the object stays cleared. draw_wheel updates a model only when its
    // level is above 0, and still draws the face.
    if (Level_Slot_Room(slot) < (i32)sizeof(Shape)) return;
    Create_Object(obj, (Shape*)Level_Slot(slot));
}

void put_xy(i16* x, i16* y, const Vector& s) {
    *x = (i16)s.vx;
    *y = (i16)s.vy;
}

// Draws wheel w of car at the view-space centre `at` with the rotation loaded.
void draw_wheel(i32 car, i32 w, Matrix* m, const Vector& centre) {
    Vector at = centre;
    Set_Object_View(m, &at);
    if (wheel_object[w].level > 0) Update_Object(&wheel_object[w]);
    // ApplyWheelOverlay projects with whatever is loaded, so the view rotation and translation are
    // loaded again after the model has been drawn.
    gte_SetRotMatrix(&view_matrix);
    for (i32 i = 0; i < 3; i++)
        _globmat.t[i] = view_matrix.t[i];
    ApplyWheelOverlay(car, w);
}

// The world position of a wheel centre of car.
Vector wheel_centre(i32 car, i32 w) {
    gte_SetRotMatrix(&::car[car].rotation);
    const SVector& c = ::car[car].wheel[w].centre;
    _vr0 = {c.vx, c.vy, c.vz, 0};
    GTERTV0();
    const Vector& p = ::car[car].position;
    return {add32(_vr0.vx, p.vx), add32(_vr0.vy, p.vy), add32(_vr0.vz, p.vz), 0};
}

} // namespace

void InitialiseCarObjects() {
    build_spin_table();
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++)
        BuildWheels(i);
    create_wheel_object(&wheel_object[0], SLOT_WHEEL_A);
    create_wheel_object(&wheel_object[1], SLOT_WHEEL_B);
    create_wheel_object(&wheel_object[2], SLOT_WHEEL_A);
    create_wheel_object(&wheel_object[3], SLOT_WHEEL_B);
}

void BuildWheels(i32 car) {
    Car_Pose& pose = ::car[car];
    Setup_Sprite_T(nullptr, "WHEEL2", &wheel_face_sprites[1]);
    Setup_Sprite_T(nullptr, "WHEEL3", &wheel_face_sprites[2]);
    for (i32 w = 0; w < 4; w++)
        for (i32 b = 0; b < 2; b++)
            Setup_Sprite_T(&pose.wheel[w].face[b], "WCO", &wheel_face_sprites[0]);
    const bool player = car == current_player_car;
    for (i32 w = 0; w < 4; w++) {
        Car_Wheel& wh = pose.wheel[w];
        wh.centre = wheel_centres[w];
        wh.rotation = {0, 0, 0, 0};
        // The mask keeps the spin even, from 0 to 254. SpinTable alternates cosine and sine, so an
        // odd spin would swap the two in ApplyWheelOverlay.
        wh.spin = (u16)(Rand() & 0xFE);
        const i16 x = (w & 1) ? (player ? 33 : 43) : (player ? -33 : -23);
        for (SVector& c : wh.face_corners)
            c.vx = x;
    }
}

void TransformWheels(i32 car, i32 a, i32 b) {
    const Car_Pose& pose = ::car[car];
    const Handling_Data& h = car_handling[car];
    Matrix m;
    SVector angles = pose.wheel[a].rotation;
    Calc_Object_Matrix(&m, &angles);
    // The wheel's own rotation is applied first, then the car's, and both wheels of the axle share
    // the product.
    MulMatrix2(const_cast<Matrix*>(&pose.rotation), &m);
    PushMatrix();
    if (!h.wheel_gone[a]) draw_wheel(car, a, &m, wheel_centre(car, a));
    PopMatrix();
    if (!h.wheel_gone[b]) draw_wheel(car, b, &m, wheel_centre(car, b));
}

void TransformEnemyWheels(i32 car) {
    const Car_Pose& pose = ::car[car];
    Vector at[4];
    // All four centres are transformed before any face is drawn, because the second loop
    // overwrites the translation in _globmat. In a single loop, the second wheel would be placed
    // relative to the first.
    for (i32 w = 0; w < 4; w++) {
        const SVector& c = pose.wheel[w].centre;
        _vr0 = {c.vx, c.vy, c.vz, 0};
        GTERT();
        at[w] = _vr0;
    }
    for (i32 w = 0; w < 4; w++) {
        if (car_handling[car].wheel_gone[w]) continue;
        _globmat.t[0] = at[w].vx;
        _globmat.t[1] = at[w].vy;
        _globmat.t[2] = at[w].vz;
        ApplyWheelOverlay(car, w);
    }
}

void ApplyWheelOverlay(i32 car, i32 w) {
    Car_Pose& pose = ::car[car];
    // Each wheel has one primitive per display buffer, and only the current buffer's is rewritten
    // and linked.
    const i32 b = buffer_num & 1;
    const i32 speed = car_handling[car].speed;
    const Sprite& s = wheel_face_sprites[speed < WHEEL_BLUR_SPEED   ? 0
                                         : speed < WHEEL_FAST_SPEED ? 1
                                                                    : 2];
    for (Car_Wheel& wh : pose.wheel) {
        PrimFT4& f = wh.face[b];
        f.u0 = f.u2 = s.u;
        f.u1 = f.u3 = (u8)(s.u + 31);
        f.v0 = f.v1 = s.v;
        f.v2 = f.v3 = (u8)(s.v + 31);
        f.clut = (u16)s.clut;
        f.tpage = (u16)s.tpage;
    }
    Car_Wheel& wh = pose.wheel[w];
    PrimFT4& q = wh.face[b];
    const i32 spin = wh.spin;
    // The corners lie about a quarter turn apart, and odd wheels go round the other way because
    // they face the opposite side. For wheel 0 at spin 0, corner 0 reads entries 0 and 1, giving z
    // 97 and y 0; corner 1 wraps to entries 384 and 383, giving z 0 and y -98.
    for (i32 k = 0; k < 4; k++) {
        const i16(&d)[2] = corner_spin[w & 1][k];
        wh.face_corners[k].vz = SpinTable[(spin + d[0]) & 0x1FF];
        wh.face_corners[k].vy = SpinTable[(spin + d[1]) & 0x1FF];
    }
    const SVector* c = wh.face_corners;
    _vr0 = {c[0].vx, c[0].vy, c[0].vz, 0};
    _vr1 = {c[1].vx, c[1].vy, c[1].vz, 0};
    _vr2 = {c[2].vx, c[2].vy, c[2].vz, 0};
    GTERPT();
    // A rejected face is not linked, so it is missing from this frame.
    if (_flg & FACE_REJECT) return;
    put_xy(&q.x0, &q.y0, _sxyz0);
    put_xy(&q.x1, &q.y1, _sxyz1);
    put_xy(&q.x2, &q.y2, _sxyz2);
    // The depths are saved here because projecting the fourth corner overwrites _sxyz0.
    const i32 z0 = _sxyz0.vz, z1 = _sxyz1.vz, z2 = _sxyz2.vz;
    // The sign of this cross product tells which side is seen: (0, 0), (10, 0), (0, 10) gives 100,
    // the outside. Edge-on, at 0, also counts as outside.
    const i64 o = (i64)(q.x0 - q.x1) * (q.y0 - q.y2) - (i64)(q.x0 - q.x2) * (q.y0 - q.y1);
    _vr0 = {c[3].vx, c[3].vy, c[3].vz, 0};
    GTERPS();
    put_xy(&q.x3, &q.y3, _sxyz0);
    const i32 d = (z0 + z1 + z2 + _sxyz0.vz) / 4;
    _otz = d;
    if (o >= 0) {
        // An average depth of 4000 links an outside face at slot 1000, and an inside face at 1024.
        Link_Prim(cdb->ot, otsize, d / 4, &q);
        _rgb0 = wheel_face_light;
        // The face spins about the x axis, so its normal along x holds for every spin value.
        const SVector& n = wheel_face_normals[w];
        _vr0 = {n.vx, n.vy, n.vz, 0};
        gte_ncds();
        q.r0 = (u8)_rgb0;
    } else {
        Link_Prim(cdb->ot, otsize, d / 4 + INSIDE_FACE_DEPTH, &q);
        q.r0 = q.g0 = q.b0 = 0;
    }
}
