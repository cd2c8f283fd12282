// The engine heap: first-fit allocation in 8-byte units from a free list on a caller's arena.
#pragma once

#include "engine/types.h"

#pragma pack(push, 1)
// In front of every block. next is the offset of the next free block from the arena start.
struct mem_header {
    u32 next;
    u32 size; // in 8-byte units, header included
};
#pragma pack(pop)
static_assert(sizeof(mem_header) == 8);

extern u8* mem_arena;           // the arena handed to TRX_InitHeap
extern mem_header* free_mem_pt; // the rover: where the next search starts
extern i32 mem_size;            // the arena size in bytes

void TRX_InitHeap(void* arena, i32 bytes);
void* TRX_malloc(i32 bytes);
void TRX_free(void* block);

// The run-time library's random numbers, as the game has always had them: a 32-bit linear
// congruential generator (x = x * 214013 + 2531011, result bits 16..30), seed 1 at start, so
// leagues, demo races and replays come out the same on every machine. The game draws every
// random number from here, never from the C library, whose generator other libraries share.
int Rand();
void Srand(u32 seed);
