// The engine heap: the classic first-fit free list, kept circular and in address order, with
// a roving start. Links are 32-bit offsets from the arena start.
#include "engine/system/mem.h"

u8* mem_arena = nullptr;
mem_header* free_mem_pt = nullptr;
i32 mem_size = 0;

static mem_header* block_at(u32 offset) {
    return (mem_header*)(mem_arena + offset);
}
static u32 offset_of(mem_header* h) {
    return (u32)((u8*)h - mem_arena);
}

void TRX_InitHeap(void* arena, i32 bytes) {
    mem_arena = (u8*)arena;
    mem_size = bytes;
    free_mem_pt = (mem_header*)arena;
    free_mem_pt->next = 0;
    free_mem_pt->size = (u32)bytes / 8;
}

void* TRX_malloc(i32 bytes) {
    if (!free_mem_pt || bytes < 0) return nullptr;
    u32 units = ((u32)bytes + 7) / 8 + 1;
    mem_header* prev = free_mem_pt;
    mem_header* p = block_at(prev->next);
    for (;;) {
        if (p->size >= units) {
            mem_header* block;
            if (p->size == units) {
                if (p == prev) {
                    // The last free block fits exactly: the free list is empty now.
                    free_mem_pt = nullptr;
                    return p + 1;
                }
                prev->next = p->next;
                block = p;
            } else {
                p->size -= units;
                block = p + p->size;
                block->size = units;
            }
            free_mem_pt = prev;
            return block + 1;
        }
        if (p == free_mem_pt) return nullptr;
        prev = p;
        p = block_at(p->next);
    }
}

void TRX_free(void* memory) {
    if (!memory) return;
    mem_header* b = (mem_header*)memory - 1;
    if (!free_mem_pt) {
        // Nothing was free: the block starts a new list of its own.
        b->next = offset_of(b);
        free_mem_pt = b;
        return;
    }
    mem_header* p = free_mem_pt;
    for (;;) {
        mem_header* n = block_at(p->next);
        if (p < b && b < n) break;
        if (p >= n && (b > p || b < n)) break;
        p = n;
    }
    mem_header* n = block_at(p->next);
    if (b + b->size == n && n != p) {
        b->size += n->size;
        b->next = n->next;
    } else if (b + b->size == n) {
        // The only free block begins where this one ends: the two become one list of one.
        b->size += n->size;
        b->next = offset_of(b);
        free_mem_pt = b;
        return;
    } else {
        b->next = p->next;
    }
    if (p + p->size == b) {
        p->size += b->size;
        p->next = b->next;
    } else {
        p->next = offset_of(b);
    }
    free_mem_pt = p;
}

static u32 rand_state = 1;

int Rand() {
    rand_state = rand_state * 214013u + 2531011u;
    return (int)((rand_state >> 16) & 0x7FFF);
}

void Srand(u32 seed) {
    rand_state = seed;
}
