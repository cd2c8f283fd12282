/*
 * Draws each car's shadow as two textured quads that meet midway between the front and rear
 * wheels. Init_Car_Shadow must run first, once num_cars is set, since it prepares the quads for
 * both display buffers. Draw_Car_Shadow then rewrites only their shade and corners, taking the
 * four wheel positions relative to their mean, and draw_half projects each quad and links it into
 * the ordering table.
 */
#include "game/handling/shadow.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgte.h"
#include "engine/libs/libgtea.h"
#include "game/handling/handling.h"

PrimFT4 shadow[2][MAX_CARS][2];
Sprite sd_shadow;

namespace {

constexpr i32 SHADOW_REJECT = 0x1C66000;
// Ordering-table slots behind the car's mean depth.
constexpr i32 SHADOW_BEHIND = 64;

void put_xy(PrimFT4& q, i32 k, const Vector& s) {
    i16* xy[4][2] = {{&q.x0, &q.y0}, {&q.x1, &q.y1}, {&q.x2, &q.y2}, {&q.x3, &q.y3}};
    *xy[k][0] = (i16)s.vx;
    *xy[k][1] = (i16)s.vy;
}

// Projects one half (a, b, c, d offsets from the view's translation) into q and links it;
// a half touching the clip is skipped.
void draw_half(PrimFT4& q, const SVector& a, const SVector& b, const SVector& c, const SVector& d) {
    _vr0 = {a.vx, a.vy, a.vz, 0};
    _vr1 = {b.vx, b.vy, b.vz, 0};
    _vr2 = {c.vx, c.vy, c.vz, 0};
    GTERPT();
    if (_flg & SHADOW_REJECT) return;
    put_xy(q, 0, _sxyz0);
    put_xy(q, 1, _sxyz1);
    put_xy(q, 2, _sxyz2);
    // Summed now because GTERPS below overwrites _sxyz0 with the fourth corner.
    const i32 z = _sxyz0.vz + _sxyz1.vz + _sxyz2.vz;
    _vr0 = {d.vx, d.vy, d.vz, 0};
    GTERPS();
    put_xy(q, 3, _sxyz0);
    // Dividing the sum of four depths by 16 gives a quarter of their mean: four corners at 1600
    // give 6400 / 16 = 400, and slot 464 after the offset.
    Link_Prim(cdb->ot, otsize, (z + _sxyz0.vz) / 16 + SHADOW_BEHIND, &q);
}

} // namespace

void Init_Car_Shadow() {
    sd_shadow = {};
    sd_shadow.colour = {128, 128, 128, 0};
    sd_shadow.transparency_on = 1;
    sd_shadow.transparency_type = SEMI_TRANS_SUB;
    for (i32 b = 0; b < 2; b++)
        for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
            Setup_Sprite(&shadow[b][i][0], "SHADOW", &sd_shadow);
            Setup_Sprite(&shadow[b][i][1], "SHADOW", &sd_shadow);
            Modify_Sprite(&shadow[b][i][0], &sd_shadow, 0, 0, 63, 32);
            Modify_Sprite(&shadow[b][i][1], &sd_shadow, 0, 32, 63, 31);
        }
}

void Draw_Car_Shadow(i32 car) {
    const u8 shade = (u8)car_handling[car].shadow_level;
    for (i32 b = 0; b < 2; b++)
        for (PrimFT4& q : shadow[b][car])
            q.r0 = q.g0 = q.b0 = shade;

    const Follow_Data* fd = car_wheel_fd[car];
    Vector g = {0, 0, 0, 0};
    for (i32 k = 0; k < 4; k++) {
        g.vx += fd[k].position.vx;
        g.vy += fd[k].position.vy;
        g.vz += fd[k].position.vz;
    }
    g.vx /= 4;
    g.vy /= 4;
    g.vz /= 4;
    // Offsets from the mean, not world positions, go into the 16-bit vectors. Scaling them by 9/8
    // widens the shadow about its centre: 80 becomes 90.
    SVector w[4];
    for (i32 k = 0; k < 4; k++)
        w[k] = {(i16)((fd[k].position.vx - g.vx) * 9 / 8),
                (i16)((fd[k].position.vy - g.vy) * 9 / 8),
                (i16)((fd[k].position.vz - g.vz) * 9 / 8), 0};
    // Both halves use these midpoints, so they share one edge without a gap.
    const SVector ml = {(i16)((w[0].vx + w[1].vx) / 2), (i16)((w[0].vy + w[1].vy) / 2),
                        (i16)((w[0].vz + w[1].vz) / 2), 0};
    const SVector mr = {(i16)((w[2].vx + w[3].vx) / 2), (i16)((w[2].vy + w[3].vy) / 2),
                        (i16)((w[2].vz + w[3].vz) / 2), 0};

    Matrix identity = {};
    Set_Identity_Rotation(&identity);
    Set_Object_View(&identity, &g);
    PrimFT4* q = shadow[buffer_num & 1][car];
    draw_half(q[0], w[0], w[2], ml, mr);
    draw_half(q[1], ml, mr, w[1], w[3]);
}
