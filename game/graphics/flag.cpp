/*
 * Draws a flag as a grid of flat quads whose corner depths follow a travelling sine wave, with two
 * word sprites over it. Init_Flag must run first, since it sets the primitive codes and the x and
 * y of the corners. UpdateFlag then advances the depth and the phase, and DrawFlagObject turns
 * them into shades and screen corners for the current buffer.
 */
#include "game/graphics/flag.h"
#include "engine/graphics/draw.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgte.h"
#include "engine/libs/libgtea.h"

SVector vVertexList[FLAG_ROWS + 1][FLAG_COLUMNS + 1];
PrimF4 FlagPolys[FLAG_ROWS * FLAG_COLUMNS][2];
PrimFT4 RacePoly[2], OverPoly[2];
PrimFT3 DummyPoly;
Sprite sdRacedata, sdOverdata;
Matrix mat = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 320}};
i16 ZValue = 4000;
i32 Zoom = 1;
i32 time_phase_shift = 0;

namespace {

Sprite word_sprite(i32 x) {
    Sprite s = {};
    s.x = (i16)x;
    s.y = 120;
    s.colour = {128, 128, 128, 0};
    s.shading = 1;
    s.bit_depth = 4;
    return s;
}

void put(i16* xy, i32 sxy) {
    xy[0] = (i16)(sxy & 0xFFFF);
    xy[1] = (i16)((u32)sxy >> 16);
}

} // namespace

void Init_Flag() {
    ZValue = 4000;
    Zoom = 1;
    time_phase_shift = 0;
    for (auto& cell : FlagPolys)
        for (PrimF4& q : cell)
            q.code = PRIM_F4 | PRIM_SEMI_TRANS;
    for (i32 r = 0; r <= FLAG_ROWS; r++)
        for (i32 j = 0; j <= FLAG_COLUMNS; j++)
            vVertexList[r][j] = {(i16)(-160 + 32 * j), (i16)(-120 + 40 * r), 0, 0};
    DummyPoly = {};
    DummyPoly.code = PRIM_FT3;
    for (i32 b = 0; b < 2; b++) {
        sdRacedata = word_sprite(114);
        Setup_Sprite_T(&RacePoly[b], "RACE", &sdRacedata);
        sdOverdata = word_sprite(170);
        Setup_Sprite_T(&OverPoly[b], "OVER", &sdOverdata);
    }
}

void UpdateFlag() {
    if (Zoom) {
        // Takes off a fifteenth of the remaining depth, so the approach slows as it nears: 4000
        // drops by 266 to 3734, then by 248 to 3486.
        if (ZValue != 0) ZValue = (i16)(ZValue - ZValue / 15);
        Zoom = ZValue != 0;
    }
    time_phase_shift = (time_phase_shift + 96) & 0xFFF;
}

void DrawFlagObject() {
    gte_SetRotMatrix(&mat);
    for (i32 i = 0; i < 3; i++)
        _globmat.t[i] = mat.t[i];
    for (i32 r = 0; r <= FLAG_ROWS; r++)
        for (i32 j = 0; j <= FLAG_COLUMNS; j++) {
            // 512 is an eighth of a 4096 turn, so the wave repeats every 8 cells and corners with
            // equal j + r move together. It ends up as at most 30 units of depth either way.
            const i32 wave = rsin((j + r + 1) * 512 + time_phase_shift) * 256 / 4096;
            vVertexList[r][j].vz = (i16)(((wave * 30) >> 8) + ZValue);
        }
    const i32 b = buffer_num;
    for (i32 r = 0; r < FLAG_ROWS; r++)
        for (i32 j = 0; j < FLAG_COLUMNS; j++) {
            PrimF4& q = FlagPolys[r * FLAG_COLUMNS + j][b];
            // Brightness falls with depth: at vz 20 a light cell gets 128 - 80 = 48, index 0x333.
            // From vz 32 on both kinds of cell are at 0.
            i32 v = ((r + j) % 2 == 0 ? 128 : 0) - 4 * vVertexList[r][j].vz;
            v = v < 0 ? 0 : v > 128 ? 128 : v;
            q.r0 = rgb_lookup[(v / 16) * 0x111];
            i32 sxy, p, fl;
            RotTransPers(&vVertexList[r][j], &sxy, &p, &fl);
            put(&q.x0, sxy);
            RotTransPers(&vVertexList[r][j + 1], &sxy, &p, &fl);
            put(&q.x1, sxy);
            RotTransPers(&vVertexList[r + 1][j], &sxy, &p, &fl);
            put(&q.x2, sxy);
            RotTransPers(&vVertexList[r + 1][j + 1], &sxy, &p, &fl);
            put(&q.x3, sxy);
        }
    // Everything shares depth 0, where a later link is drawn earlier, so the words have to be
    // linked before the cells they cover.
    Link_Prim(cdb->ot, otsize, 0, &RacePoly[b]);
    Link_Prim(cdb->ot, otsize, 0, &OverPoly[b]);
    for (auto& cell : FlagPolys)
        Link_Prim(cdb->ot, otsize, 0, &cell[b]);
    Link_Prim(cdb->ot, otsize, 0, &DummyPoly);
}
