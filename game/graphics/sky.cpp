#include "game/graphics/sky.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/misc.h"
#include "engine/libs/libgte.h"
#include "engine/libs/libgtea.h"
#include "engine/system/debug.h"
#include "game/initcode/init.h"
#include "game/racetype.h"

#include <cstdio>

Object sky_object[SKY_PIECES];

namespace {

// Centre relative to the camera and bounding radius of each piece: the eight octants of a box
// around the camera.
const i32 sky_piece[SKY_PIECES][4] = {
    {1250, -478, -1250, 1832},  {-1250, -478, 1250, 1832},  {1250, -478, 1250, 1832},
    {-1250, -478, -1250, 1832}, {1250, 1250, -1250, 2166},  {-1250, 1250, 1250, 2166},
    {1250, 1250, 1250, 2166},   {-1250, 1250, -1250, 2166},
};

// Projection flags that leave a sky face out.
constexpr i32 SKY_REJECT = 0x1C66000;

// Where a four-point face type keeps its vertex indices in the face record, and the bytes from
// one screen point of its packet to the next (the first at byte 8). False for other types.
bool quad_layout(i32 type, i32* index_at, i32* step) {
    const i32 family = type / 4, lit = type & 1;
    switch (family) {
    case 1: // flat quads
        *index_at = 8, *step = 4;
        return true;
    case 3: // textured quads
        *index_at = 12, *step = 8;
        return true;
    case 5: // gouraud quads
        *index_at = lit ? 8 : 20, *step = 8;
        return true;
    case 7: // gouraud textured quads
        *index_at = lit ? 12 : 24, *step = 12;
        return true;
    case 8:
    case 9:
    case 10: // sprite faces
        *index_at = 12, *step = 8;
        return true;
    }
    return false;
}

void put_point(u8* packet, i32 at, const Vector& s) {
    Write_I16(packet + at, s.vx);
    Write_I16(packet + at + 2, s.vy);
}

} // namespace

void Init_Sky() {
    for (i32 k = 0; k < SKY_PIECES; k++) {
        const i32 slot = SLOT_FIRST_SKY + k;
        if (Level_Slot_Room(slot) < (i32)sizeof(Shape)) {
            char message[96];
            std::snprintf(message, sizeof message,
                          "LEV%X\\LEVEL.DAT: the sky shape of slot %d "
                          "runs past the file",
                          (unsigned)current_level, (int)slot);
            System_Error("Init_Sky", message, __FILE__, __LINE__);
        }
        Create_Object(&sky_object[k], (Shape*)Level_Slot(slot));
    }
}

void Draw_Sky() {
    Matrix identity = {};
    Set_Identity_Rotation(&identity);
    Vector eye = {world_matrix.t[0], world_matrix.t[1], world_matrix.t[2], 0};
    Set_Object_View(&identity, &eye);
    for (i32 k = 0; k < SKY_PIECES; k++)
        Draw_Sky_Object(&sky_object[k], sky_piece[k][0], sky_piece[k][1], sky_piece[k][2],
                        sky_piece[k][3]);
}

void Draw_Sky_Object(Object* obj, i32 x, i32 y, i32 z, i32 radius) {
    // A piece without packets has nothing to draw.
    if (obj->level < 1) return;
    _vr0 = {x, y, z, 0};
    GTERT();
    const i32 cx = _vr0.vx, cy = _vr0.vy, cz = _vr0.vz;
    if ((cx * h_norm.vx + cz * h_norm.vz) >> 12 >= radius) return;
    if ((cz * h_norm.vz - cx * h_norm.vx) >> 12 >= radius) return;
    if ((cy * v_norm.vy + cz * v_norm.vz) >> 12 >= radius) return;
    if ((cz * v_norm.vz - cy * v_norm.vy) >> 12 >= radius) return;

    Shape* shape = obj->sub[0].shape;
    const SVector* points = Shape_Points(shape);
    const u8* list = Shape_Poly_List(shape);
    Face_Group g;
    std::memcpy(&g, list, sizeof g);
    i32 index_at, step;
    if (g.size == 0 || !quad_layout(g.type, &index_at, &step)) return;
    const u8* rec = list + sizeof g;
    u8* packet = prim_buf[buffer_num] + obj->sub[0].prim_offset;
    const i32 slot = otsize - 1 + shape->zsort_displace;
    for (i32 f = 0; f < g.count; f++, rec += g.size, packet += face_packet_size[g.type]) {
        const SVector* v[4];
        for (i32 i = 0; i < 4; i++)
            v[i] = &points[Read_I16(rec + index_at + 2 * i)];
        _vr0 = {v[0]->vx, v[0]->vy, v[0]->vz, 0};
        _vr1 = {v[1]->vx, v[1]->vy, v[1]->vz, 0};
        _vr2 = {v[2]->vx, v[2]->vy, v[2]->vz, 0};
        GTERPT();
        if (_flg & SKY_REJECT) continue;
        put_point(packet, 8, _sxyz0);
        put_point(packet, 8 + step, _sxyz1);
        put_point(packet, 8 + 2 * step, _sxyz2);
        _vr0 = {v[3]->vx, v[3]->vy, v[3]->vz, 0};
        GTERPS();
        put_point(packet, 8 + 3 * step, _sxyz0);
        Link_Prim(cdb->ot, otsize, slot, packet);
    }
}
