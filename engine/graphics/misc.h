// The primitive pool: two equal buffers under one allocator, so that one allocation gives one
// byte offset valid in both; drawing in display buffer buffer_num uses prim_buf[buffer_num].
#pragma once

#include "engine/types.h"

// Header of every block, free or allocated, in the block's first 8-byte unit of prim_buf[0].
struct Prim_Block {
    u32 next; // unit index of the next free block (while free)
    u32 size; // in units, header included
};
static_assert(sizeof(Prim_Block) == 8);

// free_offset while no block is free.
constexpr u32 NO_FREE_PRIMITIVES = 0xFFFFFFFF;

extern u8* prim_buf[2];
extern i32 prim_buf_size;
extern u32 free_offset; // the rover: unit index of a free block

void Init_Primitive_Buffer(i32 bytes);
i32 Allocate_Primitives(i32 bytes); // byte offset, or -1 when nothing fits
void Free_Primitives(i32 offset);
void Reset_Primitive_Buffer();
void Free_Primitive_Buffer();
i32 Primitives_Free();
