#include "engine/graphics/misc.h"
#include "engine/system/mem.h"
#include "tests/support/fatal.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

alignas(8) u8 heap[0x120000];

// The free list as (unit, size) pairs in unit order, walked once round from the rover.
std::vector<std::pair<u32, u32>> free_list() {
    std::vector<std::pair<u32, u32>> out;
    if (free_offset == NO_FREE_PRIMITIVES) return out;
    u32 p = free_offset;
    do {
        const Prim_Block* b = (const Prim_Block*)(prim_buf[0] + p * 8);
        out.push_back({p, b->size});
        p = b->next;
    } while (p != free_offset && out.size() < 10000);
    // Unit order: walking the circle steps down exactly once (at the wrap).
    size_t descents = 0;
    for (size_t i = 0; i < out.size(); i++)
        if (out[(i + 1) % out.size()].first <= out[i].first) descents++;
    EXPECT_EQ(descents, 1u) << "free list out of unit order";
    std::sort(out.begin(), out.end());
    return out;
}

u32 header_size(i32 offset) {
    return ((const Prim_Block*)(prim_buf[0] + offset - 8))->size;
}

struct Pool : ::testing::Test {
    void init(i32 bytes) {
        TRX_InitHeap(heap, sizeof heap);
        Init_Primitive_Buffer(bytes);
    }
};

TEST_F(Pool, BlocksAreCarvedFromTheTop) {
    init(0x60000);
    EXPECT_EQ(free_list(), (std::vector<std::pair<u32, u32>>{{0, 0xC000}}));
    EXPECT_EQ(prim_buf_size, 0x60000);
    EXPECT_NE(prim_buf[0], prim_buf[1]);
    EXPECT_EQ(Allocate_Primitives(40), 0x60000 - 40);
    EXPECT_EQ(header_size(0x60000 - 40), 6u);
    i32 a = Allocate_Primitives(1), b = Allocate_Primitives(8), c = Allocate_Primitives(0);
    EXPECT_EQ(a, 0x60000 - 48 - 8);
    EXPECT_EQ(header_size(a), 2u);
    EXPECT_EQ(b, a - 16);
    EXPECT_EQ(header_size(b), 2u);
    EXPECT_EQ(c, b - 8);
    EXPECT_EQ(Primitives_Free(), 0x60000 - 48 - 32 - 8);
    EXPECT_EQ(Allocate_Primitives(-9), -1);
}

TEST_F(Pool, FreeingMergesNeighboursInAnyOrder) {
    int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (auto& order : orders) {
        init(0x18000);
        i32 blocks[3] = {Allocate_Primitives(100), Allocate_Primitives(36),
                         Allocate_Primitives(3360)};
        i32 keep = Allocate_Primitives(8); // keeps the three apart from the free block below
        for (int i : order)
            Free_Primitives(blocks[i]);
        auto list = free_list();
        u32 low = (u32)(blocks[2] - 8) / 8; // the three lie in units low .. the top
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[1], std::make_pair(low, 0x18000 / 8 - low));
        EXPECT_EQ(0x18000 / 8 - low, 14u + 6u + 421u);
        Free_Primitives(keep);
        EXPECT_EQ(free_list(), (std::vector<std::pair<u32, u32>>{{0, 0x18000 / 8}}));
    }
}

TEST_F(Pool, NoBlockLargeEnoughFailsAndChangesNothing) {
    init(0x1000);
    i32 a = Allocate_Primitives(0x7F0 - 8); // the top half
    i32 b = Allocate_Primitives(8);
    Free_Primitives(a);
    auto before = free_list();
    u32 rover = free_offset;
    ASSERT_EQ(before.size(), 2u);
    ASSERT_GT(before[0].second + before[1].second, 0x900u / 8);
    EXPECT_EQ(Allocate_Primitives(0x900), -1);
    EXPECT_EQ(free_list(), before);
    EXPECT_EQ(free_offset, rover);
    (void)b;
}

TEST_F(Pool, SearchStartsAfterTheRover) {
    init(4096);
    Allocate_Primitives(56);         // units 504..511
    i32 b = Allocate_Primitives(56); // units 496..503
    Allocate_Primitives(56);         // units 488..495
    Free_Primitives(b);              // free: 0..487 and 496..503, rover at 0
    EXPECT_EQ(free_offset, 0u);
    // The lowest block is tried last: 24 bytes come from the top of the freed block.
    EXPECT_EQ(Allocate_Primitives(24), 500 * 8 + 8);
    EXPECT_EQ(Allocate_Primitives(24), 496 * 8 + 8) << "an exact fit of the freed rest";
    EXPECT_EQ(Allocate_Primitives(24), 484 * 8 + 8);
}

TEST_F(Pool, TheLastFreeBlockCanBeTakenAndGivenBack) {
    init(0x100);
    i32 all = Allocate_Primitives(0x100 - 8);
    EXPECT_EQ(all, 8);
    EXPECT_EQ(free_offset, NO_FREE_PRIMITIVES);
    EXPECT_EQ(Primitives_Free(), 0);
    EXPECT_EQ(Allocate_Primitives(0), -1) << "nothing is handed out twice";
    Free_Primitives(all);
    EXPECT_EQ(free_list(), (std::vector<std::pair<u32, u32>>{{0, 0x20}}));
    EXPECT_EQ(Allocate_Primitives(8), 0x100 - 8);
    Reset_Primitive_Buffer();
    EXPECT_EQ(Primitives_Free(), 0x100);
    Free_Primitive_Buffer();
    EXPECT_EQ(prim_buf_size, 0);
}

TEST_F(Pool, FreeingTheBlockBeforeTheOnlyFreeBlockMergesThem) {
    init(0x200);
    i32 a = Allocate_Primitives(0x100 - 8); // the upper half
    i32 b = Allocate_Primitives(0x100 - 8); // the lower half: nothing is free
    ASSERT_EQ(free_offset, NO_FREE_PRIMITIVES);
    Free_Primitives(a); // one free block at unit 32
    Free_Primitives(b); // ends where it begins
    EXPECT_EQ(free_list(), (std::vector<std::pair<u32, u32>>{{0, 0x40}}));
    EXPECT_EQ(Primitives_Free(), 0x200);
    EXPECT_EQ(Allocate_Primitives(0x200 - 8), 8) << "the whole pool in one piece";
}

// A random sequence against a model: blocks handed out never overlap one in use, the free list
// stays in unit order and merged, the free count is the pool less what is in use, and freeing
// everything leaves one block. Phases of mostly requests and mostly frees alternate. Requests of
// any size fragment the pool; requests of 2, 4, 8 or 16 units fit its gaps exactly, so it runs
// full to the bottom, and the only free block can lie just above the block being freed.
TEST_F(Pool, RandomSequenceMatchesAModel) {
    struct Case {
        i32 size;
        bool whole_powers; // requests of a power-of-two number of units
    };
    const Case cases[] = {{0x8000, false}, {0x400, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.whole_powers ? "power-of-two units" : "any size");
        std::mt19937 rng(11);
        init(k.size);
        std::map<i32, i32> live; // header byte offset -> bytes, header included
        i32 in_use = 0;
        for (int step = 0; step < 20000; step++) {
            if (live.empty() || rng() % 8 < ((step / 100) % 2 ? 2u : 7u)) {
                const i32 units = 2 << (rng() % 4);
                const i32 bytes =
                    k.whole_powers ? 8 * (units - 2) + 1 + (i32)(rng() % 8) : (i32)(rng() % 500);
                const i32 offset = Allocate_Primitives(bytes);
                if (offset < 0) continue;
                const i32 total = ((bytes + 7) / 8 + 1) * 8, start = offset - 8;
                ASSERT_GE(start, 0);
                ASSERT_LE(start + total, k.size);
                ASSERT_EQ(header_size(offset) * 8, (u32)total);
                auto next = live.lower_bound(start);
                if (next != live.end()) {
                    ASSERT_LE(start + total, next->first)
                        << "space in use handed out, step " << step;
                }
                if (next != live.begin()) {
                    auto prev = std::prev(next);
                    ASSERT_LE(prev->first + prev->second, start)
                        << "space in use handed out, step " << step;
                }
                live[start] = total;
                in_use += total;
            } else {
                auto it = live.begin();
                std::advance(it, rng() % live.size());
                Free_Primitives(it->first + 8);
                in_use -= it->second;
                live.erase(it);
            }
            ASSERT_EQ(Primitives_Free(), k.size - in_use) << "step " << step;
            if (step % 31 == 0) {
                auto list = free_list();
                for (size_t i = 1; i < list.size(); i++)
                    ASSERT_LT(list[i - 1].first + list[i - 1].second, list[i].first)
                        << "unmerged or overlapping free blocks at step " << step;
            }
        }
        while (!live.empty()) {
            Free_Primitives(live.begin()->first + 8);
            live.erase(live.begin());
        }
        EXPECT_EQ(free_list(), (std::vector<std::pair<u32, u32>>{{0, (u32)k.size / 8}}));
    }
}

TEST_F(Pool, NoHeapSpaceIsFatal) {
    TRX_InitHeap(heap, 0x20000);
    EXPECT_FATAL(Init_Primitive_Buffer(0x18000), "Init_Primitive_Buffer", "Out of heap space");
}

} // namespace
