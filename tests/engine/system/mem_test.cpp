#include "engine/system/mem.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

namespace {

alignas(8) u8 arena[0x120000];

// The free list as (offset, units) pairs, walked once round from the rover.
std::vector<std::pair<u32, u32>> free_blocks() {
    std::vector<std::pair<u32, u32>> out;
    if (!free_mem_pt) return out;
    mem_header* p = free_mem_pt;
    do {
        out.push_back({(u32)((u8*)p - mem_arena), p->size});
        p = (mem_header*)(mem_arena + p->next);
    } while (p != free_mem_pt && out.size() < 100000);
    // Address order: walking the circle steps down exactly once (at the wrap).
    size_t descents = 0;
    for (size_t i = 0; i < out.size(); i++)
        if (out[(i + 1) % out.size()].first <= out[i].first) descents++;
    EXPECT_EQ(descents, 1u) << "free list out of address order";
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Heap, FirstRequestIsCarvedFromTheEndOfTheArena) {
    TRX_InitHeap(arena, 0x120000);
    void* p = TRX_malloc(16);
    EXPECT_EQ((u8*)p, arena + 0x120000 - 16);
    EXPECT_EQ(((mem_header*)p - 1)->size, 3u);
    EXPECT_EQ(free_mem_pt->size, 0x120000u / 8 - 3);
}

TEST(Heap, AdjacentFreesMergeInEitherOrder) {
    for (int order = 0; order < 2; order++) {
        TRX_InitHeap(arena, 0x120000);
        void* a = TRX_malloc(100);
        void* b = TRX_malloc(200);
        void* c = TRX_malloc(300);
        if (order == 0) {
            TRX_free(a);
            TRX_free(b);
        } else {
            TRX_free(b);
            TRX_free(a);
        }
        // a and b become one block above c; the rest of the arena lies below c.
        auto list = free_blocks();
        ASSERT_EQ(list.size(), 2u) << "order " << order;
        EXPECT_EQ(list[1].first, (u32)((u8*)b - 8 - arena));
        EXPECT_EQ(list[1].second, (100 + 7) / 8 + 1 + (200 + 7) / 8 + 1u);
        TRX_free(c);
        list = free_blocks();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0], std::make_pair(0u, 0x120000u / 8));
    }
}

TEST(Heap, TooLargeRequestReturnsNullAndKeepsTheRover) {
    TRX_InitHeap(arena, 0x1000);
    void* a = TRX_malloc(64);
    ASSERT_NE(a, nullptr);
    mem_header* rover = free_mem_pt;
    EXPECT_EQ(TRX_malloc(0x1000), nullptr);
    EXPECT_EQ(free_mem_pt, rover);
}

TEST(Heap, ExactFitOfTheLastBlockEmptiesTheListAndAFreeStartsAnother) {
    TRX_InitHeap(arena, 0x100);
    void* all = TRX_malloc(0x100 - 8);
    ASSERT_EQ((u8*)all, arena + 8);
    EXPECT_EQ(TRX_malloc(8), nullptr);
    TRX_free(all);
    auto list = free_blocks();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], std::make_pair(0u, 0x20u));
    EXPECT_NE(TRX_malloc(8), nullptr);
}

TEST(Heap, FreeingTheBlockBeforeTheOnlyFreeBlockMergesThem) {
    TRX_InitHeap(arena, 0x200);
    void* a = TRX_malloc(0x100 - 8); // the upper half
    void* b = TRX_malloc(0x100 - 8); // the lower half: the list is empty
    ASSERT_EQ(free_mem_pt, nullptr);
    TRX_free(a); // one free block at 0x100
    TRX_free(b); // ends where it begins
    auto list = free_blocks();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], std::make_pair(0u, 0x40u));
}

// A random sequence against a model: blocks never overlap, the free list stays sorted and
// merged, and everything freed returns the arena to one block.
TEST(Heap, RandomSequenceKeepsTheListOrderedAndMerged) {
    std::mt19937 rng(7);
    const u32 size = 0x20000;
    TRX_InitHeap(arena, size);
    std::map<u8*, u32> live; // start -> bytes, header included
    for (int step = 0; step < 20000; step++) {
        if (live.empty() || rng() % 3) {
            i32 bytes = (i32)(rng() % 700);
            u8* p = (u8*)TRX_malloc(bytes);
            if (!p) continue;
            u32 total = (((u32)bytes + 7) / 8 + 1) * 8;
            u8* start = p - 8;
            ASSERT_GE(start, arena);
            ASSERT_LE(start + total, arena + size);
            auto next = live.lower_bound(start);
            if (next != live.end()) {
                ASSERT_LE(start + total, next->first);
            }
            if (next != live.begin()) {
                auto prev = std::prev(next);
                ASSERT_LE(prev->first + prev->second, start);
            }
            live[start] = total;
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            TRX_free(it->first + 8);
            live.erase(it);
        }
        if (step % 97 == 0) {
            auto list = free_blocks();
            for (size_t i = 1; i < list.size(); i++)
                ASSERT_LT(list[i - 1].first + list[i - 1].second * 8, list[i].first)
                    << "unmerged or overlapping free blocks at step " << step;
        }
    }
    while (!live.empty()) {
        TRX_free(live.begin()->first + 8);
        live.erase(live.begin());
    }
    auto list = free_blocks();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], std::make_pair(0u, size / 8));
}

} // namespace

TEST(Random, IsTheClassicGeneratorStartingFromSeed1) {
    Srand(1);
    const int first[10] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int v : first)
        EXPECT_EQ(Rand(), v);
    Srand(1);
    EXPECT_EQ(Rand(), 41);
    Srand(0);
    EXPECT_EQ(Rand(), 38);
    for (int i = 0; i < 100000; i++) {
        int v = Rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 0x7FFF);
    }
    Srand(1);
}

TEST(Random, IsNotSharedWithTheCLibrary) {
    // A library drawing from the C generator must not shift the game's sequence.
    Srand(1);
    EXPECT_EQ(Rand(), 41);
    std::srand(7);
    (void)std::rand();
    EXPECT_EQ(Rand(), 18467);
    Srand(1);
}
