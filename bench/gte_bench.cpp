// The geometry engine's per-vertex cost: transform and project many points.
#include "engine/libs/libgte.h"

#include <benchmark/benchmark.h>

namespace {

// Must stay a multiple of four: BM_GTERPT4 reads points i to i + 3, so its last step, i = 996,
// ends exactly at point 999.
constexpr int POINTS = 1000;

// A model-sized cloud of points in front of the camera, some near, some beyond the clamp.
struct Points {
    SVector v[POINTS];
    Points() {
        // The fixed seed gives every run the same cloud, so timings stay comparable.
        u32 x = 12345;
        for (auto& p : v) {
            x = x * 214013 + 2531011;
            // The first step makes x 2644521496, whose high half 40352 leaves 342 modulo 4001;
            // subtracting 2000 wraps in u32, and the cast to i16 brings it back to -1658.
            p.vx = (i16)((x >> 16) % 4001 - 2000);
            x = x * 214013 + 2531011;
            p.vy = (i16)((x >> 16) % 4001 - 2000);
            x = x * 214013 + 2531011;
            p.vz = (i16)((x >> 16) % 4001 - 2000);
            p.pad = 0;
        }
    }
};
const Points points;

void load_view() {
    Matrix m = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {100, -50, 3000}};
    RotMatrixY(300, &m);
    RotMatrixX(-200, &m);
    gte_SetRotMatrix(&m);
    // The translation goes into the global matrix by hand, next to the rotation set above.
    for (int i = 0; i < 3; i++)
        _globmat.t[i] = m.t[i];
    _scrz = 160;
}

void BM_GTERPS(benchmark::State& state) {
    load_view();
    i32 sum = 0;
    for (auto _ : state) {
        for (const SVector& p : points.v) {
            _vr0.vx = p.vx;
            _vr0.vy = p.vy;
            _vr0.vz = p.vz;
            GTERPS();
            sum += _sxyz0.vx + _sxyz0.vy + _flg;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_GTERPS);

void BM_GTERPT4(benchmark::State& state) {
    // The view is global state, so each benchmark loads it itself and can run alone or in any
    // order.
    load_view();
    i32 sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < POINTS; i += 4) {
            const SVector* p = &points.v[i];
            _vr0 = {p[0].vx, p[0].vy, p[0].vz, 0};
            _vr1 = {p[1].vx, p[1].vy, p[1].vz, 0};
            _vr2 = {p[2].vx, p[2].vy, p[2].vz, 0};
            _vr3 = {p[3].vx, p[3].vy, p[3].vz, 0};
            GTERPT4();
            sum += _sxyz0.vx + _sxyz1.vy + _sxyz2.vx + _sxyz3.vy + _flg;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts vertices, not GTERPT4 calls, so the rate compares directly with BM_GTERPS.
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_GTERPT4);

void BM_RotTransPers(benchmark::State& state) {
    load_view();
    static i32 sxy[POINTS];
    for (auto _ : state) {
        i32 p, flag, flags = 0;
        for (int i = 0; i < POINTS; i++) {
            // The cast only fits the parameter type: points is a const object, so a write through
            // this pointer would be undefined.
            RotTransPers(const_cast<SVector*>(&points.v[i]), &sxy[i], &p, &flag);
            flags |= flag;
        }
        benchmark::DoNotOptimize(sxy);
        benchmark::DoNotOptimize(flags);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_RotTransPers);

} // namespace
