// 3D objects per frame: projecting points, the facing and depth tests, linking and, in the
// whole-frame cases, rasterising the ordering table. Reports faces per second and frame time.
#include "tests/support/scene.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int GRID_COLS = 25, GRID_ROWS = 20; // 1000 textured, lit triangles

struct Scene {
    std::vector<Object> objects;
    std::vector<Vector> positions;
    i32 faces = 0;
};

Scene one_big_object() {
    Scene_Init();
    Scene s;
    Object obj{};
    Create_Object(&obj, Scene_Load(Fixture_Textured_Grid(GRID_COLS, GRID_ROWS, 0)));
    s.objects.push_back(obj);
    s.positions.push_back({0, 0, 700, 0});
    s.faces = 2 * GRID_COLS * GRID_ROWS;
    return s;
}

// Twenty objects of 50 faces each on a 5 x 4 grid, and the every-face-type board behind.
Scene twenty_objects() {
    Scene_Init();
    Scene s;
    Shape* small = Scene_Load(Fixture_Textured_Grid(5, 5, 0));
    for (int i = 0; i < 20; i++) {
        Object obj{};
        Create_Object(&obj, small);
        s.objects.push_back(obj);
        s.positions.push_back({-480 + 240 * (i % 5), -270 + 180 * (i / 5), 1200, 0});
        s.faces += 50;
    }
    return s;
}

void draw(Scene& s) {
    Double_Buffer();
    for (size_t i = 0; i < s.objects.size(); i++) {
        Matrix m;
        SVector a = {100, (i16)(200 * i), 0, 0};
        Calc_Object_Matrix(&m, &a);
        Set_Object_View(&m, &s.positions[i]);
        Draw_Object(&s.objects[i], 1);
    }
}

void run(benchmark::State& state, Scene s, bool rasterise) {
    for (auto _ : state) {
        draw(s);
        if (rasterise) DrawOTag(&cdb->ot[otsize - 1]);
        benchmark::DoNotOptimize(_screenbuffer[0]);
    }
    state.counters["faces_per_s"] =
        benchmark::Counter((double)s.faces, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["frame_time"] = benchmark::Counter(
        1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Object_1000_Faces_Draw(benchmark::State& state) {
    run(state, one_big_object(), false);
}
void BM_Object_1000_Faces_Frame(benchmark::State& state) {
    run(state, one_big_object(), true);
}
void BM_Scene_20_Objects_Draw(benchmark::State& state) {
    run(state, twenty_objects(), false);
}
void BM_Scene_20_Objects_Frame(benchmark::State& state) {
    run(state, twenty_objects(), true);
}

BENCHMARK(BM_Object_1000_Faces_Draw);
BENCHMARK(BM_Object_1000_Faces_Frame);
BENCHMARK(BM_Scene_20_Objects_Draw);
BENCHMARK(BM_Scene_20_Objects_Frame);

} // namespace
