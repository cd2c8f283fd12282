/*
 * Copies rectangles within the emulated texture and CLUT memory after checking their bounds, and
 * draws packets through a table of functions indexed by the packet's code byte. Ordering tables
 * and packet tags hold 32-bit handles, which are distances from a static anchor, in place of
 * pointers. A table is first cleared with ClearOTagR, then filled by Link_Prim, then walked by
 * DrawOTag from its highest slot down to slot 0.
 */
#include "engine/libs/libgpu.h"
#include "engine/libs/plot.h"
#include "engine/system/debug.h"
#include "engine/system/system.h"

#include <cstdint>
#include <cstring>

// --- video memory ----------------------------------------------------------------------------

// Whether rows row .. row + rows - 1, bytes bytes each from column col, lie inside a space of
// size bytes seen as 256-byte rows (a run may go on into the next row, as in the linear memory
// of the console).
static i32 run_fits(i32 col, i32 row, i32 bytes, i32 rows, i32 size) {
    if (col < 0 || col > 255 || row < 0 || bytes < 0 || rows < 0) return 0;
    if (bytes == 0 || rows == 0) return 1;
    // Only the end of the last row matters. In the texture space, 100 bytes from column 200 fit at
    // row 8190 but not at row 8191, where they would end 44 bytes past the space.
    return (i64)(row + rows - 1) * 256 + col + bytes <= size;
}

i32 Image_Rect_Fits(const ImageRect* r) {
    return run_fits(r->x, r->y, r->w * 2, r->h, TEXTURE_SPACE_SIZE);
}

void LoadImage(ImageRect* r, u8* data) {
    if (!Image_Rect_Fits(r))
        System_Error("LoadImage", "Image outside the texture space", __FILE__, __LINE__);
    // The source rows are packed without padding, w * 2 bytes apart.
    i32 bytes = r->w * 2;
    for (i32 i = 0; i < r->h; i++)
        std::memcpy(_texturespace + (r->y + i) * 256 + r->x, data + (size_t)i * bytes, bytes);
}

void MoveImage(ImageRect* r, i32 x, i32 y) {
    ImageRect to = {(i16)x, (i16)y, r->w, r->h};
    // Comparing x and y with their i16 copies catches values that narrowing would change: 65536
    // would become 0 and pass the bounds check.
    if (!Image_Rect_Fits(r) || x != to.x || y != to.y || !Image_Rect_Fits(&to))
        System_Error("MoveImage", "Image outside the texture space", __FILE__, __LINE__);
    i32 bytes = r->w * 2;
    for (i32 i = 0; i < r->h; i++)
        std::memmove(_texturespace + (y + i) * 256 + x, _texturespace + (r->y + i) * 256 + r->x,
                     bytes);
}

void MoveImageClut(ImageRect* r, i32 x, i32 y) {
    // y is a CLUT id, not a row: id 3 covers rows 48 to 63. A block of 16 x 16 bytes is always
    // moved, whatever w and h say.
    if (!run_fits(r->x, r->y * 16, 16, 16, CLUT_SPACE_SIZE) ||
        !run_fits(x, y * 16, 16, 16, CLUT_SPACE_SIZE))
        System_Error("MoveImageClut", "CLUT outside the CLUT space", __FILE__, __LINE__);
    for (i32 s = 0; s < 16; s++)
        std::memmove(_clutspace + (y * 16 + s) * 256 + x, _clutspace + (r->y * 16 + s) * 256 + r->x,
                     16);
}

void LoadImageClut(ImageRect*, u32*) {}
void StoreImage(ImageRect*, u32*) {}

void SetDispMask(i32 mask) {
    // Before a video mode is set this does nothing, so SetPalette can be called early.
    if (mask != 0 || !mode_set) return;
    std::memset(_screenbuffer, 0, sizeof _screenbuffer);
    for (i32 i = 0; i < 2; i++) {
        PutDrawEnv();
        PutDispEnv();
    }
}

// --- packets and ordering tables -------------------------------------------------------------

// Handles count from the middle of this array, so no packet can sit at handle 0 or at handle
// 0xFFFFFFFF (one byte below the anchor).
static u8 packet_anchor[16];

static uintptr_t anchor() {
    return (uintptr_t)(packet_anchor + 8);
}

u32 Prim_Handle(const void* packet) {
    return (u32)((uintptr_t)packet - anchor());
}

void* Prim_Pointer(u32 handle) {
    // The handle is sign-extended, so packets below the anchor work too: 0x40 bytes below is
    // stored as 0xFFFFFFC0 and comes back as -0x40.
    return (void*)(anchor() + (uintptr_t)(intptr_t)(i32)handle);
}

void Link_Prim(u32* ot, i32 n, i32 slot, void* packet) {
    // Depths out of range go to the nearest end slot instead of being dropped; n must be at least
    // 1.
    if (slot > n - 1) slot = n - 1;
    if (slot < 0) slot = 0;
    u32 handle = Prim_Handle(packet);
#ifndef NDEBUG
    // Coming back to a different address means the packet is too far from the anchor for 32 bits.
    if (handle == OT_END_OF_SLOT || handle == OT_END_OF_TABLE || Prim_Pointer(handle) != packet)
        System_Error("Link_Prim", "Packet outside static storage", __FILE__, __LINE__);
#endif
    // The tag has to take the old chain before the slot is overwritten. The packet linked last is
    // therefore drawn first within its slot.
    std::memcpy(packet, &ot[slot], 4); // tag = the slot's chain
    ot[slot] = handle;
}

void ClearOTagR(u32* ot, i32 n) {
    for (i32 i = n - 1; i >= 1; i--)
        ot[i] = OT_END_OF_SLOT;
    // Slot 0 alone carries the table's end mark, which stops DrawOTag from stepping below the
    // array.
    ot[0] = OT_END_OF_TABLE;
}

void DrawOTag(u32* top) {
    const u32* slot = top;
    const void* cur = top;
    for (;;) {
        u32 next;
        std::memcpy(&next, cur, 4);
        if (next == OT_END_OF_TABLE) return;
        if (next == OT_END_OF_SLOT) {
            // The slot's chain is done, so go on with the next lower slot. top must point at the
            // highest slot to be drawn.
            cur = --slot;
            continue;
        }
        Prim_Head* p = (Prim_Head*)Prim_Pointer(next);
        _primfuncs[p->code](p);
        // The tag is read only after the packet is drawn, so a drawing function must leave it
        // intact.
        cur = p;
    }
}

void DrawPrim(void* packet) {
    Prim_Head* p = (Prim_Head*)packet;
    _primfuncs[p->code](p);
}

Prim_Func _primfuncs[256];

static i32 fill_primfuncs() {
    struct Range {
        i32 first, last;
        Prim_Func f;
    };
    static const Range ranges[] = {
        {0x14, 0x17, poly_ft3t},     {0x1C, 0x1D, poly_ft4t}, {0x1E, 0x1F, poly_ft4_trans},
        {0x20, 0x23, poly_f3},       {0x24, 0x27, poly_ft3},  {0x28, 0x29, poly_f4},
        {0x2A, 0x2B, poly_f4_trans}, {0x2C, 0x2D, poly_ft4},  {0x2E, 0x2F, poly_ft4_trans},
        {0x30, 0x33, poly_g3},       {0x34, 0x37, poly_gt3},  {0x38, 0x39, poly_g4},
        {0x3A, 0x3B, poly_g4_trans}, {0x3C, 0x3F, poly_gt4},  {0x40, 0x43, line_f2},
        {0x60, 0x60, poly_tile},
    };
    // Codes outside the ranges below get a routine too, so that no lookup ends in a null call.
    for (i32 c = 0; c < 256; c++)
        _primfuncs[c] = null_routine;
    for (const Range& r : ranges)
        for (i32 c = r.first; c <= r.last; c++)
            _primfuncs[c] = r.f;
    return 1;
}

// Fills the table during static initialisation, so no set-up call is needed before drawing.
[[maybe_unused]] static const i32 primfuncs_ready = fill_primfuncs();
