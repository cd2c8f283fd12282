/*
 * Projects the sun's direction to the screen and places a row of additive sprites on the line
 * through the sun and the screen centre. Init_LensFlare prepares one quad per sprite and buffer;
 * DrawLensFlare only moves, shades and links them. Both test Level_Has_Sun, so quads that were not
 * set up are not linked.
 */
#include "game/graphics/lensflre.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/libs/libgte.h"
#include "engine/libs/libgtea.h"
#include "game/racetype.h"

SVector sun_position = {2890, 2300, -500, 0};
PrimFT4 flare_images[NUM_FLARES][2];
PrimFT4 sun_images[2];
const Flare_Info flare_info[NUM_FLARES] = {{2, 64, 48},  {4, 32, 32}, {1, 64, 32},  {2, 96, 64},
                                           {3, 128, 16}, {4, 96, 48}, {0, 128, 80}, {2, 64, 16}};

namespace {

// Runs parallel to flare_info: entry k names the sprite whose shift and size are in flare_info[k],
// so both tables must be reordered together.
const char* const flare_names[NUM_FLARES] = {"FLARE_2", "FLARE_4", "FLARE_1", "FLARE_2",
                                             "FLARE_3", "FLARE_4", "FLARE_0", "FLARE_2"};
constexpr i32 SUN_SIZE = 80;

// Additive sprites at (128, 50) with colour 0.
Sprite flare_template() {
    Sprite s = {};
    s.x = 128;
    s.y = 50;
    s.transparency_on = 1;
    s.transparency_type = 1;
    return s;
}

// The quad of s x s design units with its top-left corner at (x, y), on screen.
void place(PrimFT4* q, i32 x, i32 y, i32 s, i32 shade) {
    const i32 S = SCREEN_SCALE;
    q->x0 = q->x2 = (i16)(x * S);
    q->x1 = q->x3 = (i16)((x + s) * S);
    q->y0 = q->y1 = (i16)(y * S);
    q->y2 = q->y3 = (i16)((y + s) * S);
    q->r0 = q->g0 = q->b0 = (u8)shade;
}

// Allows 128 units beyond each edge of the 320x240 screen, so a sprite whose reference point is
// just outside can still show its visible part.
bool inside(i32 x, i32 y) {
    return x > -128 && x < 448 && y > -128 && y < 368;
}

} // namespace

bool Level_Has_Sun(i32 level) {
    return level == LEVEL_CAPRIO_COUNTY || level == LEVEL_SCA_MOTORPLEX || level == LEVEL_THE_PIT ||
           level == LEVEL_RED_PIKE_ARENA || level == LEVEL_DEATH_BOWL;
}

void Init_LensFlare() {
    if (!Level_Has_Sun(current_level)) return;
    for (i32 b = 0; b < 2; b++) {
        for (i32 k = 0; k < NUM_FLARES; k++) {
            Sprite s = flare_template();
            Setup_Sprite(&flare_images[k][b], flare_names[k], &s);
        }
        Sprite s = flare_template();
        Setup_Sprite(&sun_images[b], "SUN", &s);
    }
}

void DrawLensFlare() {
    if (!Level_Has_Sun(current_level)) return;
    gte_SetRotMatrix(&world_matrix);
    // Without a translation only the camera's rotation counts, so driving along does not shift the
    // sun.
    _globmat.t[0] = _globmat.t[1] = _globmat.t[2] = 0;
    _vr0 = {sun_position.vx, sun_position.vy, sun_position.vz, 0};
    GTERPS();
    const i32 sx = _sxyz0.vx / SCREEN_SCALE, sy = _sxyz0.vy / SCREEN_SCALE, z = _sxyz0.vz;
    if (z <= 0) return;
    const i32 dx = (i16)(sx - 160), dy = (i16)(sy - 120);
    const i32 d = SquareRoot0(dx * dx + dy * dy);
    if (d < 500) {
        const i32 stepx = dx / 8, stepy = dy / 8;
        // The flares fade as the sun leaves the centre: 40 at d = 0, 20 at d = 250, 1 at d = 499.
        const i32 shade = 40 - d * 40 / 500;
        for (i32 k = 0; k < NUM_FLARES; k++) {
            const i32 f = flare_info[k].f, s = flare_info[k].s;
            // k - 4 runs from -4 to 3, so the flares lie on both sides of the centre. With dx = 80
            // the step is 10, and flare 0 (f = 64) lands at 160 - 40 - 2 = 118.
            const i32 px = 160 + stepx * (k - 4) + (-(stepx * f / 128)) / 2;
            const i32 py = 120 + stepy * (k - 4) + (-(stepy * f / 128)) / 2;
            if (!inside(px, py)) continue;
            PrimFT4* q = &flare_images[k][buffer_num];
            place(q, px - s / 2, py - s / 2, s, shade);
            Link_Prim(cdb->ot, otsize, 0, q);
        }
    }
    const i32 x = sx - SUN_SIZE / 2, y = sy - SUN_SIZE / 2;
    if (!inside(x, y)) return;
    PrimFT4* q = &sun_images[buffer_num];
    place(q, x, y, SUN_SIZE, 64);
    // Linked near the far end of the table, so the scene covers the sun, while the flares at depth
    // 0 lie over the scene.
    Link_Prim(cdb->ot, otsize, otsize - 3, q);
}
