// SetPalette whole: CLUT 0's shade rows, the colour cube and the three blend tables.
#include "engine/libs/gfx.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

static void BM_SetPalette(benchmark::State& state) {
    static u8 palette[1024];
    std::mt19937 rng(7);
    for (u8& b : palette)
        b = (u8)rng();
    // Every call prints its palette line; keep them out of the report.
    std::fflush(stdout);
    int saved = dup(1), null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    for (auto _ : state) {
        SetPalette(palette);
        benchmark::DoNotOptimize(hlf_transparency_table[12345]);
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
}
BENCHMARK(BM_SetPalette)->Unit(benchmark::kMillisecond);
