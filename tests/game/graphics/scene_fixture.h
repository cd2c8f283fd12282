// A small level for scenery tests: a ring of strips whose block bytes the test sets, slot 0
// built from blocks of flat squares (LZSS streams on the circuits, plain blocks in the bowls),
// and the renderer's test scene with its camera at the origin looking along +z.
#pragma once

#include "game/follow/follow.h"
#include "game/game.h"
#include "game/graphics/scene.h"
#include "game/handling/handling.h"
#include "game/initcode/init.h"
#include "game/racetype.h"
#include "tests/support/scene.h"
#include "tools/mkdata/lzss.h"
#include "tools/mkdata/shapes.h"

#include <cstring>
#include <vector>

constexpr i32 FIXTURE_STRIPS = 12;

struct Fixture_Object {
    i32 x, y, z;
    i32 half = 100;
    u8 flags = 0;
    u8 subdivision_level = 0;
    u16 subdivision_distance = 0;
};

// A flat square facing -z round the shape's origin.
inline Bytes Fixture_Square(const Fixture_Object& o) {
    Shape_Desc s;
    s.flags = o.flags;
    s.subdivision_level = o.subdivision_level;
    s.subdivision_distance = o.subdivision_distance;
    const i32 h = o.half;
    s.points = {{-h, h, 0}, {-h, -h, 0}, {h, h, 0}, {h, -h, 0}};
    s.normals = {{0, 0, -4096}};
    Shape_Group g;
    g.type = FAMILY_4PT_FLAT * 4;
    Shape_Face f;
    for (i32 i = 0; i < 4; i++)
        f.index[i] = i;
    g.faces.push_back(f);
    s.groups.push_back(g);
    Bytes out;
    Shape_Build(s, 1, 1, &out);
    return out;
}

// A block: count, entries, shapes.
inline Bytes Fixture_Block(const std::vector<Fixture_Object>& objects) {
    Bytes b;
    Put_U32(b, (u32)objects.size());
    std::vector<Bytes> shapes;
    u32 at = 4 + 16 * (u32)objects.size();
    for (const Fixture_Object& o : objects) {
        shapes.push_back(Fixture_Square(o));
        Put_U32(b, at);
        Put_I32(b, o.x);
        Put_I32(b, o.y);
        Put_I32(b, o.z);
        at += ((u32)shapes.back().size() + 3) & ~3u;
    }
    for (const Bytes& s : shapes) {
        Put_Bytes(b, s);
        Pad_To(b, 4);
    }
    return b;
}

// Slot 0 from the blocks (compressed unless plain).
inline Bytes Fixture_Slot0(const std::vector<Bytes>& blocks, bool plain) {
    std::vector<Bytes> parts;
    for (const Bytes& b : blocks)
        parts.push_back(plain ? b : Lzss_Encode(b));
    Bytes s;
    u32 at = 4 * (u32)parts.size();
    for (const Bytes& p : parts) {
        Put_U32(s, at);
        at += ((u32)p.size() + 3) & ~3u;
    }
    for (const Bytes& p : parts) {
        Put_Bytes(s, p);
        Pad_To(s, 4);
    }
    return s;
}

struct Fixture_Level {
    Bytes file;
    i8 load[FIXTURE_STRIPS], release[FIXTURE_STRIPS];
};

inline Fixture_Level fixture_level;
alignas(8) inline u8 fixture_file[0x30000];

constexpr u32 FIXTURE_STRIP_BYTES = sizeof(Track_Strip) + sizeof(Strip_Cell);

// Loads the level: slot 0 as given, slot 1 a ring of strips of one cell with the block bytes.
inline void Fixture_Load(i32 level, const Bytes& slot0, const std::vector<i32>& load = {},
                         const std::vector<i32>& release = {}) {
    Bytes strips;
    Put_U32(strips, FIXTURE_STRIPS);
    for (i32 k = 0; k < FIXTURE_STRIPS; k++) {
        Track_Strip s = {};
        s.type = 1;
        s.width = 1;
        s.next = (u32)(((k + 1) % FIXTURE_STRIPS) * FIXTURE_STRIP_BYTES);
        s.prev = (u32)(((k + FIXTURE_STRIPS - 1) % FIXTURE_STRIPS) * FIXTURE_STRIP_BYTES);
        s.block_load = (i8)(k < (i32)load.size() ? load[k] : -1);
        s.block_release = (i8)(k < (i32)release.size() ? release[k] : -1);
        Put_Bytes(strips, &s, sizeof s);
        Strip_Cell c = {};
        Put_Bytes(strips, &c, sizeof c);
    }
    Bytes f(4 * LEVEL_DATA_SLOTS, 0);
    const u32 slot0_at = (u32)f.size();
    Put_Bytes(f, slot0);
    Pad_To(f, 4);
    const u32 strips_at = (u32)f.size();
    Put_Bytes(f, strips);
    for (i32 slot = 0; slot < LEVEL_DATA_SLOTS; slot++)
        Patch_U32(f, 4 * slot, slot == 0 ? slot0_at : strips_at);
    std::memcpy(fixture_file, f.data(), f.size());
    fi_levdat.ptr = fixture_file;
    fi_levdat.length = (u32)f.size();
    current_level = level;
    Init_Level_Data();
    strip_data = Level_Slot(1);
    camera_fd_pt = &car_fd[0];
    *camera_fd_pt = Follow_Data{};
}

// The camera car moves onto strip k: +1 forward, -1 back.
inline void Fixture_Move(i32 k, i32 move) {
    Follow_Data* fd = camera_fd_pt;
    fd->last_strip = fd->strip;
    fd->strip =
        (u32)(((k % FIXTURE_STRIPS + FIXTURE_STRIPS) % FIXTURE_STRIPS) * FIXTURE_STRIP_BYTES);
    fd->last_move = (i8)move;
}

// Moves and runs the tick's update.
inline void Fixture_Step(i32 k, i32 move) {
    Fixture_Move(k, move);
    Update_Scene_Objects();
}

// Ticks standing still.
inline void Fixture_Wait(i32 ticks) {
    camera_fd_pt->last_move = 0;
    for (i32 i = 0; i < ticks; i++)
        Update_Scene_Objects();
}

inline i32 Fixture_Slot_Of(i32 block) {
    for (i32 s = 0; s < SCENE_SLOTS; s++)
        if (active_block_numbers[s] == block) return s;
    return -1;
}
