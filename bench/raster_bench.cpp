// Fill rates of the five span fillers on triangles and quads (small, medium, full screen),
// against a memset of the same screen buffer; the opaque textured filler side by side with a
// plain one-texel-a-step loop and with the four-texel packing loop it replaced.
#include "engine/libs/gfx.h"
#include "engine/libs/libgpua.h"
#include "engine/libs/plot.h"
#include "tests/support/reference_fillers.h"

#include <benchmark/benchmark.h>
#include <chrono>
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

// A quad centred on the screen, as its two triangles: size 0 the full screen, else size x size
// pixels of the low build (scaled in the high one), texels (0, 0) to (255, 255).
struct Quad {
    TriSetup a, b;
    int w, h;
};

Quad centred(int size) {
    int w = size ? size * SCREEN_SCALE : W, h = size ? size * SCREEN_SCALE : H;
    int x = (W - w) / 2, y = (H - h) / 2;
    return {{x, y, x + w, y, x, y + h, 0, 0, 255, 0, 0, 255},
            {x + w, y + h, x + w, y, x, y + h, 255, 255, 255, 0, 0, 255},
            w,
            h};
}

// Pixels covered by the first triangle, or by both: counted once with a flat fill.
i64 covered(Quad q, bool quad) {
    std::memset(_screenbuffer, 0, sizeof _screenbuffer);
    dth_shade = 1;
    draw_tri(&q.a, draw_half);
    if (quad) draw_tri(&q.b, draw_half);
    i64 pixels = 0;
    for (u8 p : _screenbuffer)
        pixels += p;
    return pixels;
}

std::string shape_name(const Quad& q, int size) {
    return size ? std::to_string(q.w) + "x" + std::to_string(q.h) : "full screen";
}

// quad: both triangles, else the first.
void BM_Fill(benchmark::State& state) {
    prepare();
    const Filler& filler = fillers[state.range(0)];
    int size = (int)state.range(1);
    bool quad = state.range(2) != 0;
    Quad q = centred(size);
    TriSetup a = q.a, b = q.b;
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
    i64 pixels = covered(q, quad);
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(filler.name) + (quad ? " quad " : " triangle ") +
                   shape_name(q, size));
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

// draw_text_half and the reference loops on the same quad, timed in turn in every iteration:
// the counters give each one's time per pixel and the references' times over the filler's
// (above 1: the filler is faster).
void BM_Text_Half_Against_Reference(benchmark::State& state) {
    prepare();
    int size = (int)state.range(0);
    Quad q = centred(size);
    dth_clip = 0;
    dth_clut = 1;
    dth_shade = 8;
    dth_tpage = 1;
    const Span_Filler fillers[3] = {draw_text_half, Reference_Text_Half_Plain,
                                    Reference_Text_Half_Packed};
    double seconds[3] = {};
    // Each pass draws the quad several times, so that the clock's own cost stays small.
    const int repeat = size == 16 ? 64 : size == 128 ? 8 : 1;
    for (auto _ : state) {
        double total = 0;
        for (int f = 0; f < 3; f++) {
            auto start = std::chrono::steady_clock::now();
            for (int r = 0; r < repeat; r++) {
                TriSetup a = q.a, b = q.b;
                draw_text_tri(&a, fillers[f]);
                draw_text_tri(&b, fillers[f]);
            }
            benchmark::ClobberMemory();
            double t =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds[f] += t;
            total += t;
        }
        state.SetIterationTime(total);
    }
    double drawn = (double)covered(q, true) * repeat * (double)state.iterations();
    state.SetLabel("draw_text_half quad " + shape_name(q, size));
    state.counters["filler_ns_per_pixel"] = seconds[0] * 1e9 / drawn;
    state.counters["plain_ns_per_pixel"] = seconds[1] * 1e9 / drawn;
    state.counters["packed_ns_per_pixel"] = seconds[2] * 1e9 / drawn;
    state.counters["plain_over_filler"] = seconds[1] / seconds[0];
    state.counters["packed_over_filler"] = seconds[2] / seconds[0];
}
BENCHMARK(BM_Text_Half_Against_Reference)->Arg(16)->Arg(128)->Arg(0)->UseManualTime();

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
