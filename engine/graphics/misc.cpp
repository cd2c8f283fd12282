// The primitive pool's allocator: first fit from a roving start over a circular free list in
// unit order, carving from the top of a block, merging neighbours on free.
#include "engine/graphics/misc.h"
#include "engine/system/debug.h"
#include "engine/system/mem.h"

// Block headers live in prim_buf[0] only; prim_buf[1] is carved at the same offsets.
u8* prim_buf[2] = {nullptr, nullptr};
i32 prim_buf_size = 0;
u32 free_offset = 0;

static Prim_Block* block(u32 unit) {
    return (Prim_Block*)(prim_buf[0] + (u64)unit * 8);
}

// Makes the pool one free block that is its own successor. Offsets handed out earlier become
// invalid.
void Reset_Primitive_Buffer() {
    Prim_Block* whole = block(0);
    whole->next = 0;
    // A remainder of fewer than 8 bytes is left unused.
    whole->size = (u32)prim_buf_size / 8;
    free_offset = 0;
}

void Init_Primitive_Buffer(i32 bytes) {
    prim_buf[0] = (u8*)TRX_malloc(bytes);
    prim_buf[1] = (u8*)TRX_malloc(bytes);
    if (!prim_buf[0] || !prim_buf[1])
        System_Error("Init_Primitive_Buffer", "Out of heap space", __FILE__, __LINE__);
    // The size must be stored before the reset, which reads it.
    prim_buf_size = bytes;
    Reset_Primitive_Buffer();
}

i32 Allocate_Primitives(i32 bytes) {
    if (bytes < 0 || free_offset == NO_FREE_PRIMITIVES) return -1;
    // Rounded up to units plus one for the header: 40 bytes take 5 + 1 = 6 units.
    u32 n = ((u32)bytes + 7) / 8 + 1;
    u32 prev = free_offset, cur = block(prev)->next, u;
    for (;;) {
        Prim_Block* c = block(cur);
        // Taking the top leaves the block's links alone. From 100 units at unit 0, a request for 6
        // leaves 94 and returns 8 * 94 + 8 = 760.
        if (c->size > n) {
            c->size -= n;
            u = cur + c->size;
            block(u)->size = n;
            break;
        }
        // An exact fit has to be unlinked, which is why prev trails the search.
        if (c->size == n) {
            u = cur;
            if (cur == prev) { // the last free block: the list is empty now
                free_offset = NO_FREE_PRIMITIVES;
                return (i32)(8 * u + 8);
            }
            block(prev)->next = c->next;
            break;
        }
        // Back at the starting block: every free block has been tried.
        if (cur == free_offset) return -1;
        prev = cur;
        cur = c->next;
    }
    free_offset = prev;
    return (i32)(8 * u + 8);
}

// Needs an offset from Allocate_Primitives: 760 leads back to the header at unit 94.
void Free_Primitives(i32 offset) {
    u32 b = (u32)offset / 8 - 1;
    Prim_Block* bb = block(b);
    if (free_offset == NO_FREE_PRIMITIVES) {
        bb->next = b;
        free_offset = b;
        return;
    }
    u32 p = free_offset;
    for (;;) {
        u32 next = block(p)->next;
        // Finds the free block p after which b belongs in unit order; the second test covers the
        // place where the list wraps.
        if (p < b && b < next) break;
        if (p >= next && (b > p || b < next)) break;
        p = next;
    }
    Prim_Block* pb = block(p);
    u32 above = pb->next;
    if (b + bb->size == above && above != p) {
        bb->size += block(above)->size;
        bb->next = block(above)->next;
    } else if (b + bb->size == above) {
        // The only free block begins where this one ends: the two become one list of one.
        bb->size += pb->size;
        bb->next = b;
        free_offset = b;
        return;
    } else {
        bb->next = above;
    }
    // Tested after the upper neighbour was joined, so a block that fills a gap merges all three.
    if (p + pb->size == b) {
        pb->size += bb->size;
        pb->next = bb->next;
    } else {
        pb->next = b;
    }
    free_offset = p;
}

void Free_Primitive_Buffer() {
    TRX_free(prim_buf[0]);
    TRX_free(prim_buf[1]);
    prim_buf_size = 0;
}

// Counts headers too and adds up separate blocks, so one allocation of this size can still fail.
i32 Primitives_Free() {
    if (free_offset == NO_FREE_PRIMITIVES) return 0;
    u32 units = 0, p = free_offset;
    do {
        units += block(p)->size;
        p = block(p)->next;
    } while (p != free_offset);
    return (i32)(units * 8);
}
