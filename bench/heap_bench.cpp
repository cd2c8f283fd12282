// The engine heap under a screen's pattern: many small blocks taken and given back.
#include "engine/system/mem.h"

#include <benchmark/benchmark.h>

static void BM_HeapAllocFree(benchmark::State& state) {
    alignas(8) static u8 arena[0x120000];
    void* blocks[64];
    for (auto _ : state) {
        TRX_InitHeap(arena, sizeof arena);
        for (int round = 0; round < 16; round++) {
            for (int i = 0; i < 64; i++)
                blocks[i] = TRX_malloc(32 + i * 8);
            for (int i = 0; i < 64; i += 2)
                TRX_free(blocks[i]);
            for (int i = 1; i < 64; i += 2)
                TRX_free(blocks[i]);
        }
        benchmark::DoNotOptimize(blocks[0]);
    }
}
BENCHMARK(BM_HeapAllocFree);
