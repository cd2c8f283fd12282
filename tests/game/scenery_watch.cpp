#include "tests/game/scenery_watch.h"
#include "engine/compress/compress.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/libs/libgte.h"
#include "game/graphics/scene.h"
#include "game/initcode/init.h"

#include <cstring>
#include <vector>

namespace {

// One scenery object: its picture (the first block with the same bytes), drawing position,
// offset and sphere.
struct Scenery_Object {
    i32 picture, block;
    Vector position;
    SVector relative;
    i32 radius;
};

std::vector<Scenery_Object> objects;
std::vector<i32> picture_of; // by block number

void split(i32 v, i32* whole, i16* rel) {
    *whole = (i32)(((u32)v & ~0x7FFFu) + 0x4000u);
    *rel = (i16)(((u32)v & 0x7FFFu) - 0x4000);
}

} // namespace

void Scenery_Watch_Clear() {
    objects.clear();
    picture_of.clear();
}

bool Scenery_Watch_Empty() {
    return picture_of.empty();
}

void Scenery_Watch_Read() {
    Scenery_Watch_Clear();
    const i32 blocks = Scene_Block_Count();
    std::vector<std::vector<u8>> bytes(blocks);
    for (i32 b = 0; b < blocks; b++) {
        static u8 out[BLOCK_BYTES];
        u32 offset, size;
        std::memcpy(&offset, Level_Slot(0) + 4 * b, 4);
        std::memcpy(&size, Level_Slot(0) + offset, 4);
        DecompressState s;
        Decompress_Start(&s, Level_Slot(0) + offset, Level_Slot_Room(0) - (i32)offset, out,
                         BLOCK_BYTES, BLOCK_BYTES, "scenery");
        Decompress(&s);
        u32 count;
        std::memcpy(&count, out, 4);
        bytes[b].assign(out, out + (size < (u32)BLOCK_BYTES ? size : BLOCK_BYTES));
        i32 picture = b;
        for (i32 e = 0; e < b && picture == b; e++)
            if (bytes[e] == bytes[b]) picture = picture_of[e];
        picture_of.push_back(picture);
        if (picture != b) continue;
        for (u32 i = 0; i < count; i++) {
            u32 shape;
            i32 c[3];
            std::memcpy(&shape, out + 4 + 16 * i, 4);
            std::memcpy(c, out + 8 + 16 * i, 12);
            const Shape* sh = (const Shape*)(out + shape);
            Scenery_Object o = {picture, b, {}, {}, sh->bounding_sphere};
            if (sh->shape_flags & 0x80) {
                o.position = {c[0], c[1], c[2], 0};
            } else {
                split(c[0], &o.position.vx, &o.relative.vx);
                split(c[1], &o.position.vy, &o.relative.vy);
                split(c[2], &o.position.vz, &o.relative.vz);
            }
            objects.push_back(o);
        }
    }
}

// The unit normal of a side plane through the picture's edge half_size pixels (320x240 units)
// from its centre, as the game computes its own.
SVector edge_plane(i32 half_size, bool vertical) {
    const i32 l = SquareRoot0(half_size * half_size + screen_distance * screen_distance);
    const i16 along = (i16)((screen_distance * 4096) / l);
    const i16 depth = (i16)(-(half_size * 4096) / l);
    return vertical ? SVector{0, along, depth, 0} : SVector{along, 0, depth, 0};
}

i32 Scenery_Watch_Missing(i32* block) {
    // The picture's own edges: arena_hi culls with side planes twice as far out (its screen is
    // 640x480 while the projection works in 320x240 units), and what lies between shows in no
    // pixel.
    const SVector h = h_norm, v = v_norm;
    h_norm = edge_plane(screen_width / SCREEN_SCALE / 2, false);
    v_norm = edge_plane(screen_height / SCREEN_SCALE / 2, true);
    std::vector<bool> shown(picture_of.size(), false);
    for (i32 n : active_block_numbers)
        if (n >= 0 && n < (i32)picture_of.size()) shown[(size_t)picture_of[n]] = true;
    i32 missing = 0;
    *block = -1;
    for (Scenery_Object& o : objects) {
        if (shown[(size_t)o.picture]) continue;
        Set_Object_View(nullptr, &o.position);
        if (!Scene_Object_In_View(&o.relative, o.radius)) continue;
        if (missing++ == 0) *block = o.block;
    }
    h_norm = h;
    v_norm = v;
    return missing;
}
