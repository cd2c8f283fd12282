// A small 3D scene for renderer tests: engine heap, ordering tables and primitive pool, video
// memory with two test texture pages and three CLUTs, a level-data buffer that shapes and the
// texture table are loaded into, and a camera at the origin looking along +z.
#pragma once

#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/misc.h"
#include "engine/graphics/object.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgpu.h"
#include "engine/libs/libgte.h"
#include "engine/libs/plot.h"
#include "engine/system/mem.h"
#include "tools/mkdata/shape_fixtures.h"

#include <cstring>

constexpr i32 SCENE_OT_SIZE = 4096;
constexpr i32 SCENE_POOL = 0x40000;

alignas(8) inline u8 scene_heap[0x100000];
alignas(8) inline u8 scene_level[0x40000];
inline size_t scene_level_used;
inline Matrix scene_light = {{{0, 0, -4096}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}};

// Texel of page 1 at (u, v): the high nibble from u, the low nibble from v (0 on rows 0..15,
// which the keyed drawers leave out). Page 2 holds a diagonal gradient.
inline u8 Scene_Texel(i32 page, i32 u, i32 v) {
    return page == 1 ? (u8)((u & 0xF0) | ((v >> 4) & 0x0F)) : (u8)((u + v) & 0xFF);
}

// Entry t of shade row r of CLUT c. CLUT 1 maps texel 0x30 to 0 in row 8 (keyed textures).
inline u8 Scene_Clut_Entry(i32 c, i32 r, i32 t) {
    if (c == 1 && r == 8 && t == 0x30) return 0;
    return (u8)(1 + (t * 7 + r * 3 + c * 50) % 255);
}

inline void Scene_Init() {
    // Video memory as the program starts: no pages, blend tables or CLUTs an earlier palette
    // or level filled.
    std::memset(_tpage, 0, sizeof _tpage);
    std::memset(_clut, 0, sizeof _clut);
    Init_Video_Memory();
    TRX_InitHeap(scene_heap, sizeof scene_heap);
    Allocate_OT(SCENE_OT_SIZE);
    Init_Primitive_Buffer(SCENE_POOL);
    std::memset(prim_buf[0], 0, SCENE_POOL);
    std::memset(prim_buf[1], 0, SCENE_POOL);
    Reset_Primitive_Buffer();
    buffer_num = 1;
    Double_Buffer(); // buffer 0
    for (i32 p = 1; p <= 2; p++)
        for (i32 v = 0; v < 256; v++)
            for (i32 u = 0; u < 256; u++)
                _texturespace[p * TEXTURE_PAGE_SIZE + v * 256 + u] = Scene_Texel(p, u, v);
    for (i32 c = 0; c < 3; c++)
        for (i32 r = 0; r < 16; r++)
            for (i32 t = 0; t < 256; t++)
                _clutspace[c * 4096 + r * 256 + t] = Scene_Clut_Entry(c, r, t);
    std::memset(_screenbuffer, 7, sizeof _screenbuffer);
    scene_level_used = 0;
    Set_Shape_Data(scene_level, sizeof scene_level); // new level data
    Bytes table = Fixture_Texture_Table();
    std::memcpy(scene_level, table.data(), table.size());
    scene_level_used = (table.size() + 7) & ~(size_t)7;
    Init_3D((Texture_Def*)(scene_level + 4));
    Set_Perspective(256);
    Z_DISTANCE = 26000;
    global_mask = 0x01C66000;
    Matrix identity = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
    world_matrix = identity;
    sprite_matrix = identity;
    tilt_sprite_matrix = identity;
    _lmptr = &scene_light;
    light_matrix = nullptr;
    _bcrgb = 0;
    _fcrgb = 0;
    SetFogNearFar(20000, 30000, 0);
}

// Copies shape bytes into the level buffer (8-byte aligned, or at the given misalignment) and
// returns the shape there, not yet relocated.
inline Shape* Scene_Load(const Bytes& bytes, size_t misalign = 0) {
    size_t at = scene_level_used + misalign;
    std::memcpy(scene_level + at, bytes.data(), bytes.size());
    scene_level_used = (at + bytes.size() + 7) & ~(size_t)7;
    return (Shape*)(scene_level + at);
}

inline Shape* Scene_Load(const Shape_Desc& shape) {
    return Scene_Load(Fixture_Bytes(shape));
}

// Places the object: its rotation m (null for none) and position in the world.
inline void Scene_View(Matrix* m, i32 x, i32 y, i32 z) {
    Vector pos = {x, y, z, 0};
    Set_Object_View(m, &pos);
}

inline void Scene_View(i32 x, i32 y, i32 z) {
    Matrix identity = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
    Scene_View(&identity, x, y, z);
}

// The packet of face i (0-based, in list order) of an object in buffer b.
inline u8* Scene_Packet(const Object& obj, i32 level, i32 b, i32 face) {
    const Shape* s = obj.sub[level - 1].shape;
    const u8* p = (const u8*)s + s->poly_list;
    i32 offset = obj.sub[level - 1].prim_offset;
    for (;;) {
        Face_Group g;
        std::memcpy(&g, p, 4);
        if (g.size == 0) return nullptr;
        if (face < g.count) return prim_buf[b] + offset + face * face_packet_size[g.type];
        face -= g.count;
        offset += g.count * face_packet_size[g.type];
        p += 4 + g.count * g.size;
    }
}

// The ordering-table slot the packet is linked in, or -1.
inline i32 Scene_Slot(const void* packet) {
    u32 h = Prim_Handle(packet);
    for (i32 s = 0; s < otsize; s++)
        for (u32 n = cdb->ot[s]; n != OT_END_OF_SLOT && n != OT_END_OF_TABLE;
             n = ((Prim_Head*)Prim_Pointer(n))->tag)
            if (n == h) return s;
    return -1;
}

inline i16 Scene_I16(const u8* packet, i32 offset) {
    i16 v;
    std::memcpy(&v, packet + offset, 2);
    return v;
}
