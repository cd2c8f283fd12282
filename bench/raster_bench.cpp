// Fill rates of the five span fillers on triangles and quads (small, medium, full screen),
// against a memset of the same screen buffer.
#include "engine/libs/gfx.h"
#include "engine/libs/libgpua.h"
#include "engine/libs/plot.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr int W = SCREEN_WIDTH, H = SCREEN_HEIGHT;

void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    std::mt19937 rng(3);
    static u8 palette[1024];
    for (u8& b : palette)
        b = (u8)rng();
    SetPalette(palette);
    // Texels with a nonzero low nibble: the keyed filler writes every pixel too.
    for (int i = 0; i < TEXTURE_SPACE_SIZE; i++)
        _texturespace[i] = (u8)(rng() | 1);
    for (int i = 0; i < 256 * 16; i++)
        _clutspace[256 * 16 + i] = (u8)i;
}

struct Filler {
    Span_Filler f;
    bool textured;
    const char* name;
};
const Filler fillers[] = {{draw_half, false, "draw_half"},
                          {draw_half_trans, false, "draw_half_trans"},
                          {draw_text_half, true, "draw_text_half"},
                          {draw_text_halft, true, "draw_text_halft"},
                          {draw_text_half_trans, true, "draw_text_half_trans"}};

// size 0: full screen; else a size x size shape. quad: two triangles.
void BM_Fill(benchmark::State& state) {
    prepare();
    const Filler& filler = fillers[state.range(0)];
    int size = (int)state.range(1);
    bool quad = state.range(2) != 0;
    int w = size ? size * SCREEN_SCALE : W, h = size ? size * SCREEN_SCALE : H;
    int x = (W - w) / 2, y = (H - h) / 2;
    TriSetup a = {x, y, x + w, y, x, y + h, 0, 0, 255, 0, 0, 255};
    TriSetup b = {x + w, y + h, x + w, y, x, y + h, 255, 255, 255, 0, 0, 255};
    dth_clip = 0;
    dth_clut = 1;
    dth_shade = 8;
    dth_tpage = 1 | (1 << 5); // page 1, add
    auto draw = [&] {
        if (filler.textured) {
            draw_text_tri(&a, filler.f);
            if (quad) draw_text_tri(&b, filler.f);
        } else {
            dth_shade = 8;
            draw_tri(&a, filler.f);
            if (quad) draw_tri(&b, filler.f);
        }
    };
    // Pixels covered: count them once with a flat fill.
    std::memset(_screenbuffer, 0, sizeof _screenbuffer);
    dth_shade = 1;
    draw_tri(&a, draw_half);
    if (quad) draw_tri(&b, draw_half);
    i64 pixels = 0;
    for (u8 p : _screenbuffer)
        pixels += p;
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(filler.name) + (quad ? " quad " : " triangle ") +
                   (size ? std::to_string(w) + "x" + std::to_string(h) : "full screen"));
    state.counters["pixels"] = (double)pixels;
    state.counters["pixel_rate"] =
        benchmark::Counter((double)pixels * state.iterations(), benchmark::Counter::kIsRate);
}

void Fill_Args(benchmark::internal::Benchmark* b) {
    for (int f = 0; f < 5; f++)
        for (int size : {16, 128, 0})
            for (int quad : {0, 1})
                b->Args({f, size, quad});
    b->ArgNames({"filler", "size", "quad"});
}
BENCHMARK(BM_Fill)->Apply(Fill_Args);

void BM_Memset(benchmark::State& state) {
    u8 v = 0;
    for (auto _ : state) {
        std::memset(_screenbuffer, v++, sizeof _screenbuffer);
        benchmark::ClobberMemory();
    }
    state.counters["pixel_rate"] = benchmark::Counter(
        (double)sizeof _screenbuffer * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Memset);

} // namespace
