// SetPalette whole: CLUT 0's shade rows, the colour cube and the three blend tables.
#include "engine/libs/gfx.h"

#include <benchmark/benchmark.h>
#include <random>

static void BM_SetPalette(benchmark::State& state) {
    static u8 palette[1024];
    std::mt19937 rng(7);
    for (u8& b : palette)
        b = (u8)rng();
    for (auto _ : state) {
        SetPalette(palette);
        benchmark::DoNotOptimize(hlf_transparency_table[12345]);
    }
}
BENCHMARK(BM_SetPalette)->Unit(benchmark::kMillisecond);
