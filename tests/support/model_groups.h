// The face groups of a built model object with its packets in both primitive buffers, and where
// their textures lie: for tests of the car paint and damage textures.
#pragma once

#include "engine/graphics/misc.h"
#include "engine/graphics/object.h"
#include "engine/graphics/sprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// One face group of a model object and its packets in both buffers.
struct Model_Group {
    i32 type, count, record_size, packet_size;
    u8* records;
    u8* prims[2];
};

inline std::vector<Model_Group> groups_of(const Object& o) {
    std::vector<Model_Group> out;
    if (o.level == 0) return out;
    u8* list = Shape_Poly_List(o.sub[0].shape);
    i32 offset = o.sub[0].prim_offset;
    for (;;) {
        Face_Group g;
        std::memcpy(&g, list, 4);
        if (g.size == 0) break;
        const i32 packet = face_packet_size[g.type];
        Model_Group group;
        group.type = g.type;
        group.count = g.count;
        group.record_size = g.size;
        group.packet_size = packet;
        group.records = list + 4;
        group.prims[0] = prim_buf[0] + offset;
        group.prims[1] = prim_buf[1] + offset;
        out.push_back(group);
        list += 4 + g.count * g.size;
        offset += g.count * packet;
    }
    return out;
}

// The model's lit-pict triangle (type 25) or quad (type 29) group.
inline Model_Group pict_group(const Object& o, i32 type) {
    for (const Model_Group& g : groups_of(o))
        if ((g.type & ~2) == type) return g;
    ADD_FAILURE() << "no group of type " << type;
    return {};
}

inline u8* packet(const Model_Group& g, i32 buffer, i32 face) {
    return g.prims[buffer] + face * g.packet_size;
}
inline u16 clut_of(const Model_Group& g, i32 buffer, i32 face) {
    return (u16)Read_I16(packet(g, buffer, face) + 14);
}

inline const Sprite_Info& sprite(const std::string& name) {
    const Sprite_Info* s = Search_For_Sprite(name.c_str());
    EXPECT_NE(s, nullptr) << name;
    static const Sprite_Info none = {};
    return s ? *s : none;
}

// Whether every corner of the face's texture lies inside the sprite's rectangle on its page.
inline bool inside(const Model_Group& g, i32 buffer, i32 face, const Sprite_Info& s) {
    const u8* p = packet(g, buffer, face);
    const i32 family = g.type >> 2;
    if (family != 6 && family != 7) return false; // lit or unlit picture faces
    if ((Read_I16(p + 26) & 31) != s.ty / 256) return false;
    const i32 uv[4] = {12, 24, 36, 48};
    for (i32 k = 0; k < (g.packet_size == 52 ? 4 : 3); k++) {
        const i32 u = p[uv[k]], v = p[uv[k] + 1];
        if (u < (s.tx & 255) || u >= (s.tx & 255) + s.tw || v < (s.ty & 255) ||
            v >= (s.ty & 255) + s.th)
            return false;
    }
    return true;
}

inline std::vector<i32> faces_inside(const Model_Group& g, const Sprite_Info& s) {
    std::vector<i32> out;
    for (i32 f = 0; f < g.count; f++)
        if (inside(g, 0, f, s)) out.push_back(f);
    return out;
}
