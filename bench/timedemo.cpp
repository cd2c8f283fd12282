// The timedemo: a demo race of 20 cars on the sample data, from the level's set-up to its end,
// on the headless host's virtual clock, so it runs as fast as the machine goes. Reports drawn
// frames and game ticks per second of processor time (steadier than wall time on a busy machine).
#include "tools/race_start.h"

#include <benchmark/benchmark.h>

namespace {

i64 frames = 0, ticks = 0;

void count_frame() {
    frames++;
}
void count_tick() {
    ticks++;
}

void BM_Timedemo(benchmark::State& state, i32 level) {
    Race_Place place;
    std::string error = Race_Start(ARENA_DATA_DIR "/DIRINFO", &place);
    if (!error.empty()) state.SkipWithError(error.c_str());
    frames = ticks = 0;
    for (auto _ : state) {
        Race_Setup(level, 1, 0);
        race_tick_probe = count_tick;
        race_frame_probe = count_frame;
        i32 quit = Play_Game();
        Race_Done();
        if (quit != 0) {
            state.SkipWithError("the demo race was left before its end");
            break;
        }
    }
    Race_Stop(place);
    state.counters["frames_per_s"] =
        benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
    state.counters["ticks_per_s"] = benchmark::Counter((double)ticks, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_Timedemo, circuit_level5, LEVEL_CAPRIO_COUNTY)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Timedemo, bowl_level8, LEVEL_COLOSSEUM)->Unit(benchmark::kMillisecond);

} // namespace
