// The mixer's cost per second of output: four voices whose pitch changes every 20 ms, as the
// engine sound and three effects do in a race.
#include "host/headless/headless.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

static void BM_MixFourVoicesOneSecond(benchmark::State& state) {
    Headless_Reset();
    Host_Sound_Open();
    std::vector<uint8_t> data(11025);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (uint8_t)(128 + 100 * std::sin(i * 0.3) * std::sin(i * 0.001));
    uint32_t voices[4];
    for (int v = 0; v < 4; v++) {
        voices[v] = Host_Sound_Create(1, 8, 11025, data.data(), (uint32_t)data.size());
        Host_Sound_Set_Volume(voices[v], -300 * v);
        Host_Sound_Set_Pan(voices[v], 3000 * v - 4000);
        Host_Sound_Play(voices[v], 1);
    }
    std::vector<int16_t> out(882 * 2);
    uint32_t step = 0;
    for (auto _ : state) {
        for (int tick = 0; tick < 50; tick++) {
            for (int v = 0; v < 4; v++)
                Host_Sound_Set_Frequency(voices[v], 8000 + (step * 977 + v * 5000) % 40000);
            step++;
            Headless_Mix(out.data(), 882);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("one iteration = 1 s of output; goal under 10 ms");
    Headless_Reset();
}
BENCHMARK(BM_MixFourVoicesOneSecond)->Unit(benchmark::kMillisecond);
