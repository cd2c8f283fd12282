// The console graphics library on the PC: drawing packets, the drawer table, ordering tables,
// and the video-memory calls (uploads into the texture and CLUT spaces, the display mask).
#pragma once

#include "engine/types.h"
#include "engine/libs/gfx.h"

#include <cstddef>

// A packet's tag and every ordering-table slot hold a 32-bit handle of the next packet, or one
// of these two marks.
constexpr u32 OT_END_OF_SLOT = 0;
constexpr u32 OT_END_OF_TABLE = 0xFFFFFFFF;

#pragma pack(push, 1)
// The head every packet starts with.
struct Prim_Head {
    u32 tag;
    u8 r0, g0, b0, code;
};
struct PrimF3 {
    u32 tag;
    u8 r0, g0, b0, code;
    i16 x0, y0, x1, y1, x2, y2;
};
struct PrimF4 {
    u32 tag;
    u8 r0, g0, b0, code;
    i16 x0, y0, x1, y1, x2, y2, x3, y3;
};
struct PrimFT3 {
    u32 tag;
    u8 r0, g0, b0, code;
    i16 x0, y0;
    u8 u0, v0;
    u16 clut;
    i16 x1, y1;
    u8 u1, v1;
    u16 tpage;
    i16 x2, y2;
    u8 u2, v2;
    u16 pad2;
};
struct PrimFT4 {
    u32 tag;
    u8 r0, g0, b0, code;
    i16 x0, y0;
    u8 u0, v0;
    u16 clut;
    i16 x1, y1;
    u8 u1, v1;
    u16 tpage;
    i16 x2, y2;
    u8 u2, v2;
    u16 pad2;
    i16 x3, y3;
    u8 u3, v3;
    u16 pad3;
};
struct PrimG3 {
    u32 tag;
    u8 r0, g0, b0, code;
    i16 x0, y0;
    u8 r1, g1, b1, pad1;
    i16 x1, y1;
    u8 r2, g2, b2, pad2;
    i16 x2, y2;
};
struct PrimG4 {
    u32 tag;
    u8 r0, g0, b0, code;
    i16 x0, y0;
    u8 r1, g1, b1, pad1;
    i16 x1, y1;
    u8 r2, g2, b2, pad2;
    i16 x2, y2;
    u8 r3, g3, b3, pad3;
    i16 x3, y3;
};
struct PrimGT3 {
    u32 tag;
    u8 r0, g0, b0, code;
    i16 x0, y0;
    u8 u0, v0;
    u16 clut;
    u8 r1, g1, b1, p1;
    i16 x1, y1;
    u8 u1, v1;
    u16 tpage;
    u8 r2, g2, b2, p2;
    i16 x2, y2;
    u8 u2, v2;
    u16 pad2;
};
struct PrimGT4 {
    u32 tag;
    u8 r0, g0, b0, code;
    i16 x0, y0;
    u8 u0, v0;
    u16 clut;
    u8 r1, g1, b1, p1;
    i16 x1, y1;
    u8 u1, v1;
    u16 tpage;
    u8 r2, g2, b2, p2;
    i16 x2, y2;
    u8 u2, v2;
    u16 pad2;
    u8 r3, g3, b3, p3;
    i16 x3, y3;
    u8 u3, v3;
    u16 pad3;
};
struct PrimTile {
    u32 tag;
    u8 r0, g0, b0, code;
    i16 x0, y0, w, h;
};
struct PrimLineF2 {
    u32 tag;
    u8 r0, g0, b0, code;
    i16 x0, y0, x1, y1;
};
struct PrimLineG2 {
    u32 tag;
    u8 r0, g0, b0, code;
    i16 x0, y0;
    u8 r1, g1, b1, p1;
    i16 x1, y1;
};
#pragma pack(pop)

#define PACKET_LAYOUT(T, size) static_assert(sizeof(T) == size && offsetof(T, code) == 7)
PACKET_LAYOUT(Prim_Head, 8);
PACKET_LAYOUT(PrimF3, 20);
PACKET_LAYOUT(PrimF4, 24);
PACKET_LAYOUT(PrimFT3, 32);
PACKET_LAYOUT(PrimFT4, 40);
PACKET_LAYOUT(PrimG3, 28);
PACKET_LAYOUT(PrimG4, 36);
PACKET_LAYOUT(PrimGT3, 40);
PACKET_LAYOUT(PrimGT4, 52);
PACKET_LAYOUT(PrimTile, 16);
PACKET_LAYOUT(PrimLineF2, 16);
PACKET_LAYOUT(PrimLineG2, 20);
#undef PACKET_LAYOUT
static_assert(offsetof(PrimF3, x0) == 8 && offsetof(PrimF3, y2) == 18);
static_assert(offsetof(PrimF4, x3) == 20 && offsetof(PrimF4, y3) == 22);
static_assert(offsetof(PrimFT3, u0) == 12 && offsetof(PrimFT3, clut) == 14);
static_assert(offsetof(PrimFT3, x1) == 16 && offsetof(PrimFT3, tpage) == 22);
static_assert(offsetof(PrimFT3, x2) == 24 && offsetof(PrimFT3, u2) == 28);
static_assert(offsetof(PrimFT3, pad2) == 30);
static_assert(offsetof(PrimFT4, x3) == 32 && offsetof(PrimFT4, u3) == 36);
static_assert(offsetof(PrimFT4, pad3) == 38);
static_assert(offsetof(PrimG3, r1) == 12 && offsetof(PrimG3, x1) == 16);
static_assert(offsetof(PrimG3, r2) == 20 && offsetof(PrimG3, x2) == 24);
static_assert(offsetof(PrimG4, r3) == 28 && offsetof(PrimG4, x3) == 32);
static_assert(offsetof(PrimGT3, u0) == 12 && offsetof(PrimGT3, clut) == 14);
static_assert(offsetof(PrimGT3, r1) == 16 && offsetof(PrimGT3, x1) == 20);
static_assert(offsetof(PrimGT3, u1) == 24 && offsetof(PrimGT3, tpage) == 26);
static_assert(offsetof(PrimGT3, r2) == 28 && offsetof(PrimGT3, x2) == 32);
static_assert(offsetof(PrimGT3, u2) == 36 && offsetof(PrimGT3, pad2) == 38);
static_assert(offsetof(PrimGT4, r3) == 40 && offsetof(PrimGT4, x3) == 44);
static_assert(offsetof(PrimGT4, u3) == 48 && offsetof(PrimGT4, pad3) == 50);
static_assert(offsetof(PrimTile, w) == 12 && offsetof(PrimTile, h) == 14);
static_assert(offsetof(PrimLineF2, x1) == 12 && offsetof(PrimLineF2, y1) == 14);
static_assert(offsetof(PrimLineG2, r1) == 12 && offsetof(PrimLineG2, x1) == 16);

// The code byte: index into _primfuncs. The table alone decides what each code draws.
enum Prim_Code {
    PRIM_SHADING = 0x01,    // carried from sprites; no drawer tests it
    PRIM_SEMI_TRANS = 0x02, // blend with the screen
    PRIM_FT3_KEYED = 0x14,
    PRIM_FT4_KEYED = 0x1C,
    PRIM_F3 = 0x20,
    PRIM_FT3 = 0x24,
    PRIM_F4 = 0x28,
    PRIM_FT4 = 0x2C,
    PRIM_G3 = 0x30,
    PRIM_GT3 = 0x34,
    PRIM_G4 = 0x38,
    PRIM_GT4 = 0x3C,
    PRIM_LINE_F2 = 0x40,
    PRIM_LINE_G2 = 0x50,
    PRIM_TILE = 0x60,
};

typedef void (*Prim_Func)(void* packet);
extern Prim_Func _primfuncs[256];

// Packet handles: a packet's offset from one anchor in static storage. Every packet that is
// linked lives in static storage (the engine heap arena, the level buffer, the game's packet
// records), so the offset fits in 32 bits and is never one of the two marks.
u32 Prim_Handle(const void* packet);
void* Prim_Pointer(u32 handle);

// Links packet at the head of slot of an n-slot ordering table: packet.tag = ot[slot], then
// ot[slot] = packet. The slot is kept inside 0..n - 1.
void Link_Prim(u32* ot, i32 n, i32 slot, void* packet);

void ClearOTagR(u32* ot, i32 n);
void DrawOTag(u32* top);
void DrawPrim(void* packet);

// Whether every byte of the rectangle (h rows of w * 2 bytes at column x of rows y .. y + h - 1)
// lies inside the texture space.
i32 Image_Rect_Fits(const ImageRect* r);

void LoadImage(ImageRect* r, u8* data);
void MoveImage(ImageRect* r, i32 x, i32 y);
void MoveImageClut(ImageRect* r, i32 x, i32 y);
void LoadImageClut(ImageRect* r, u32* data);
void StoreImage(ImageRect* r, u32* data);
void SetDispMask(i32 mask);
