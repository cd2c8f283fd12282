// The timedemo: a demo race of 20 cars on the sample data, from the level's set-up to its end,
// on the headless host's virtual clock, so it runs as fast as the machine goes. Reports drawn
// frames and game ticks per second of processor time (steadier than wall time on a busy machine),
// the processor time of a drawn frame with its ticks, the scenery objects a frame draws (a
// frame that draws none fails the run), how far the cars went and how often they met.
#include "engine/system/mem.h"
#include "game/graphics/scene.h"
#include "game/graphics/sparking.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "game/sound/soundfx.h"
#include "host/common/mixer.h"
#include "tools/drive_pad.h"
#include "tools/melee_pad.h"
#include "tools/race_start.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

i64 frames = 0, ticks = 0, objects = 0, empty_frames = 0;
i64 cars_drawn = 0, particles_drawn = 0; // summed over the drawn frames

void count_frame() {
    frames++;
    objects += scene_objects_drawn;
    if (scene_objects_drawn == 0) empty_frames++;
    for (i32 i = 0; i < num_cars; i++)
        cars_drawn += car[i].on_screen != 0;
    for (const Particle_Record& p : particle)
        particles_drawn += p.life != 0;
}
// The demo race: every car in the hands of its driver for 1500 ticks. Besides the rates it
// reports the mean path of a car in world units (distance) and the car-to-car contacts
// (collisions) per race; a race whose cars covered under 50,000 units on average did not
// really drive and is refused.
constexpr double DEMO_DISTANCE_FLOOR = 50000;
i64 demo_path = 0; // summed over the cars
i32 demo_seen = 0; // total_collisions at the end of the last tick
i64 demo_collisions = 0;
Vector demo_last[MAX_CARS] = {};
bool demo_placed = false; // demo_last holds the positions of the tick before

// What total_collisions gained over a tick, so a clear by the commentary loses nothing counted
// before it.
i64 collisions_gained(i32* seen) {
    if (total_collisions < *seen) *seen = 0;
    const i64 gained = total_collisions - *seen;
    *seen = total_collisions;
    return gained;
}

void demo_tick() {
    ticks++;
    demo_collisions += collisions_gained(&demo_seen);
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        const Vector& p = car[i].position;
        if (demo_placed) {
            const double dx = p.vx - demo_last[i].vx, dz = p.vz - demo_last[i].vz;
            demo_path += (i64)std::sqrt(dx * dx + dz * dz);
        }
        demo_last[i] = p;
    }
    demo_placed = true;
}

void BM_Timedemo(benchmark::State& state, i32 level) {
    Race_Place place;
    std::string error = Race_Start(ARENA_DATA_DIR "/DIRINFO", &place);
    if (!error.empty()) state.SkipWithError(error.c_str());
    frames = ticks = 0;
    i64 path = 0, collisions = 0, races = 0;
    objects = empty_frames = 0;
    cars_drawn = particles_drawn = 0;
    double cpu_ms = 0;
    for (auto _ : state) {
        Race_Setup(level, 1, 0);
        demo_path = demo_collisions = 0;
        demo_seen = total_collisions = 0;
        demo_placed = false;
        Srand(1);
        race_tick_probe = demo_tick;
        race_frame_probe = count_frame;
        const std::clock_t start = std::clock();
        i32 quit = Play_Game();
        cpu_ms += 1000.0 * (double)(std::clock() - start) / CLOCKS_PER_SEC;
        Race_Done();
        if (quit != 0) {
            state.SkipWithError("the demo race was left before its end");
            break;
        }
        path += demo_path / num_cars;
        collisions += demo_collisions;
        races++;
    }
    Race_Stop(place);
    state.counters["frames_per_s"] =
        benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
    state.counters["ticks_per_s"] = benchmark::Counter((double)ticks, benchmark::Counter::kIsRate);
    const double per_race = races > 0 ? 1.0 / (double)races : 0;
    const double distance = (double)path * per_race;
    state.counters["distance"] = distance;
    state.counters["collisions"] = (double)collisions * per_race;
    if (races > 0 && distance < DEMO_DISTANCE_FLOOR)
        state.SkipWithError("the demo's cars covered under 50,000 units on average");
    if (frames > 0) {
        state.counters["ms_per_frame"] = cpu_ms / (double)frames;
        state.counters["objects_per_frame"] = (double)objects / (double)frames;
        // Cars drawn on screen and live particles, per drawn frame.
        state.counters["cars_per_frame"] = (double)cars_drawn / (double)frames;
        state.counters["particles_per_frame"] = (double)particles_drawn / (double)frames;
    }
    if (empty_frames > 0) state.SkipWithError("a drawn frame without scenery");
}

// Car 0 driven through the pad by the test controller for 1500 ticks after the start, the
// other cars left on the grid. Reports ticks per second and the length of car 0's path: a
// drive that covers less than 100,000 world units did not really drive and is refused.
constexpr i32 DRIVEN_TICKS = 1500;
Drive_Pad driven_pad;
i64 driven_path = 0;
i32 driven_after_go = 0;
Vector driven_last = {};

void driven_tick() {
    ticks++;
    if (Race_On > 0) return;
    const Vector& p = car[0].position;
    if (driven_after_go > 0) {
        const double dx = p.vx - driven_last.vx, dz = p.vz - driven_last.vz;
        driven_path += (i64)std::sqrt(dx * dx + dz * dz);
    }
    driven_last = p;
    if (++driven_after_go >= DRIVEN_TICKS) quit_flag = 1;
}

void driven_frame() {
    frames++;
    Drive_Pad_Frame(&driven_pad);
}

void BM_Driven(benchmark::State& state, i32 level) {
    Race_Place place;
    std::string error = Race_Start(ARENA_DATA_DIR "/DIRINFO", &place);
    if (!error.empty()) state.SkipWithError(error.c_str());
    frames = ticks = 0;
    i64 path = 0, races = 0;
    for (auto _ : state) {
        Race_Setup(level, 0, 0);
        driven_pad = Drive_Pad{};
        driven_path = 0;
        driven_after_go = 0;
        Srand(1);
        race_tick_probe = driven_tick;
        race_frame_probe = driven_frame;
        Play_Game();
        Drive_Pad_Release(&driven_pad);
        Race_Done();
        path += driven_path;
        races++;
    }
    Race_Stop(place);
    state.counters["ticks_per_s"] = benchmark::Counter((double)ticks, benchmark::Counter::kIsRate);
    const double distance = races > 0 ? (double)path / (double)races : 0;
    state.counters["distance"] = distance;
    if (distance < 100000) state.SkipWithError("car 0 covered under 100,000 units");
}

// Bowl 8 with all twenty cars steered at the centre at full throttle, car 0 through the pad,
// for a minute of race time after the start or until the race ends. Reports ticks per second,
// the car-to-car contacts (total_collisions) and the cars wrecked per race; a melee without a
// collision is refused.
constexpr i32 MELEE_TICKS = 60 * 50;
Drive_Pad melee_pad_state;
i32 melee_after_go = 0;
i32 melee_seen = 0; // total_collisions at the end of the last tick
i64 melee_collisions = 0;

void melee_tick() {
    ticks++;
    melee_collisions += collisions_gained(&melee_seen);
    if (Race_On > 0) return;
    if (++melee_after_go >= MELEE_TICKS) quit_flag = 1;
}

void melee_frame() {
    frames++;
    Melee_Pad_Frame(&melee_pad_state);
}

void BM_Melee(benchmark::State& state, i32 level) {
    Race_Place place;
    std::string error = Race_Start(ARENA_DATA_DIR "/DIRINFO", &place);
    if (!error.empty()) state.SkipWithError(error.c_str());
    frames = ticks = 0;
    i64 collisions = 0, wrecked = 0, races = 0;
    for (auto _ : state) {
        Race_Setup(level, 0, 0);
        melee_pad_state = Drive_Pad{};
        melee_after_go = melee_seen = 0;
        melee_collisions = 0;
        total_collisions = 0;
        Srand(1);
        race_tick_probe = melee_tick;
        race_frame_probe = melee_frame;
        race_controls_probe = Melee_Controls;
        Play_Game();
        Drive_Pad_Release(&melee_pad_state);
        Race_Done();
        collisions += melee_collisions;
        for (i32 i = 0; i < num_cars; i++)
            wrecked += car_handling[i].wrecked != 0;
        races++;
    }
    Race_Stop(place);
    state.counters["ticks_per_s"] = benchmark::Counter((double)ticks, benchmark::Counter::kIsRate);
    const double per_race = races > 0 ? 1.0 / (double)races : 0;
    state.counters["collisions"] = (double)collisions * per_race;
    state.counters["wrecked"] = (double)wrecked * per_race;
    if (collisions == 0) state.SkipWithError("the melee had no collision");
}

// A whole race on the level with car 0 on the pad controller and 19 drivers, recorded once,
// then watched again as a replay from the same set-up. Reports the replay's ticks per second;
// a replay whose pose of any car differs from the recording at some tick after the first
// control word, or that does not end by itself where the recording ended, is refused.
std::vector<u64> replay_poses; // the recording: the poses after every tick from the first word
size_t replay_at = 0;          // watching: the next tick to compare
bool replay_differs = false;
Drive_Pad replay_pad;

// FNV-1a over the pose, dynamics and damage of every car of the race.
u64 replay_pose_hash() {
    u64 h = 14695981039346656037ull;
    auto add = [&h](const void* p, size_t n) {
        for (size_t i = 0; i < n; i++)
            h = (h ^ ((const u8*)p)[i]) * 1099511628211ull;
    };
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        const Car_Pose& c = car[i];
        const Handling_Data& d = car_handling[i];
        add(&c.position, sizeof c.position);
        add(&c.rotation, sizeof c.rotation);
        add(&c.angles, sizeof c.angles);
        add(&d.vel, sizeof d.vel);
        add(&d.ang_vel, sizeof d.ang_vel);
        add(&d.pos, sizeof d.pos);
        add(&d.ang, sizeof d.ang);
        add(d.damage, sizeof d.damage);
        add(&d.wrecked, sizeof d.wrecked);
    }
    return h;
}

void replay_record_tick() {
    ticks++;
    if (Replay_Sync) replay_poses.push_back(replay_pose_hash());
}

void replay_record_frame() {
    Drive_Pad_Frame(&replay_pad);
}

void replay_watch_tick() {
    ticks++;
    if (!Replay_Sync) return;
    // The tick of the end word and the tick that finds it come after the recorded ones.
    if (replay_at < replay_poses.size() && replay_poses[replay_at] != replay_pose_hash())
        replay_differs = true;
    replay_at++;
}

void BM_Replay(benchmark::State& state, i32 level) {
    Race_Place place;
    std::string error = Race_Start(ARENA_DATA_DIR "/DIRINFO", &place);
    if (!error.empty()) state.SkipWithError(error.c_str());
    replay_poses.clear();
    Race_Setup(level, 0, 0);
    replay_pad = Drive_Pad{};
    Srand(1);
    race_tick_probe = replay_record_tick;
    race_frame_probe = replay_record_frame;
    const i32 recorded = Play_Game();
    Drive_Pad_Release(&replay_pad);
    Race_Done();
    if (recorded != 0 || replay_poses.empty())
        state.SkipWithError("the recorded race was left before its end");
    frames = ticks = 0;
    for (auto _ : state) {
        Race_Setup(level, 0, 1);
        replay_at = 0;
        replay_differs = false;
        Srand(1);
        race_tick_probe = replay_watch_tick;
        race_frame_probe = nullptr;
        Play_Game();
        Race_Done();
        if (replay_differs) {
            state.SkipWithError("a pose of the replay differs from the recording");
            break;
        }
        if (replay_at < replay_poses.size() || replay_at > replay_poses.size() + 2) {
            state.SkipWithError("the replay did not end where the recording ended");
            break;
        }
    }
    Race_Stop(place);
    state.counters["ticks_per_s"] = benchmark::Counter((double)ticks, benchmark::Counter::kIsRate);
    state.counters["race_ticks"] = (double)replay_poses.size();
}

BENCHMARK_CAPTURE(BM_Melee, melee_level8, LEVEL_COLOSSEUM)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Driven, driven_level5, LEVEL_CAPRIO_COUNTY)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Driven, driven_level8, LEVEL_COLOSSEUM)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Timedemo, circuit_level5, LEVEL_CAPRIO_COUNTY)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Timedemo, bowl_level8, LEVEL_COLOSSEUM)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay, replay_level5, LEVEL_CAPRIO_COUNTY)->Unit(benchmark::kMillisecond);

// The fully drawn timedemo: the demo race through the race's own frame path, everything that
// path draws (scenery, sky, cars and wheels, shadows, particles, the head-up display), with
// the sound mixed through the mixer every tick as the sound device would take it. Reports the
// processor time of a drawn frame with its ticks and mixing (ms_per_frame), ticks per second,
// and per drawn frame the scenery objects, the cars on screen and the live particles, with
// their least over the frames, the share of sound samples at full scale (clipped_share), and
// the longest frame (max_frame_ms: processor time from one drawn frame to the next, after the
// first). A drawn frame without scenery objects or without a car on screen fails the run, and
// so does a race without particles (the cars smoke only now and then, so many frames have
// none).
constexpr i32 MIX_FRAMES_PER_TICK = MIXER_RATE / 50;
i64 full_frames = 0, full_ticks = 0, full_objects = 0, full_cars = 0, full_particles = 0;
i64 full_least_objects = 0, full_least_cars = 0, full_least_particles = 0;
i64 full_bare_frames = 0; // drawn frames missing scenery objects or cars
i64 full_mixed = 0;       // stereo frames of sound mixed
i32 full_peak = 0;        // loudest sample mixed
i64 full_clipped = 0;     // samples mixed at full scale
int16_t full_mix[2 * MIX_FRAMES_PER_TICK];
std::clock_t full_last_frame = 0;
double full_max_frame_ms = 0;

void full_tick() {
    full_ticks++;
    Headless_Mix(full_mix, MIX_FRAMES_PER_TICK);
    full_mixed += MIX_FRAMES_PER_TICK;
    for (int16_t v : full_mix) {
        full_peak = std::max(full_peak, std::abs((i32)v));
        full_clipped += v == 32767 || v == -32768;
    }
}

void full_frame() {
    i64 cars = 0, particles = 0;
    for (i32 i = 0; i < num_cars; i++)
        cars += car[i].on_screen != 0;
    for (const Particle_Record& p : particle)
        particles += p.life != 0;
    const i64 objects = scene_objects_drawn;
    const std::clock_t now = std::clock();
    if (full_last_frame != 0)
        full_max_frame_ms =
            std::max(full_max_frame_ms, 1000.0 * (double)(now - full_last_frame) / CLOCKS_PER_SEC);
    full_last_frame = now;
    if (full_frames == 0) {
        full_least_objects = objects;
        full_least_cars = cars;
        full_least_particles = particles;
    }
    full_least_objects = std::min(full_least_objects, objects);
    full_least_cars = std::min(full_least_cars, cars);
    full_least_particles = std::min(full_least_particles, particles);
    if (objects == 0 || cars == 0) full_bare_frames++;
    full_frames++;
    full_objects += objects;
    full_cars += cars;
    full_particles += particles;
}

void BM_Full_Timedemo(benchmark::State& state, i32 level) {
    Race_Place place;
    std::string error = Race_Start(ARENA_DATA_DIR "/DIRINFO", &place);
    if (!error.empty()) state.SkipWithError(error.c_str());
    full_frames = full_ticks = full_objects = full_cars = full_particles = 0;
    full_bare_frames = full_mixed = full_clipped = 0;
    full_peak = 0;
    full_max_frame_ms = 0;
    double cpu_ms = 0;
    for (auto _ : state) {
        Race_Setup(level, 1, 0);
        Srand(1);
        full_last_frame = 0;
        race_tick_probe = full_tick;
        race_frame_probe = full_frame;
        const std::clock_t start = std::clock();
        i32 quit = Play_Game();
        cpu_ms += 1000.0 * (double)(std::clock() - start) / CLOCKS_PER_SEC;
        Race_Done();
        if (quit != 0) {
            state.SkipWithError("the demo race was left before its end");
            break;
        }
    }
    Race_Stop(place);
    state.counters["ticks_per_s"] =
        benchmark::Counter((double)full_ticks, benchmark::Counter::kIsRate);
    state.counters["frames_per_s"] =
        benchmark::Counter((double)full_frames, benchmark::Counter::kIsRate);
    if (full_frames == 0) {
        state.SkipWithError("no frame was drawn");
        return;
    }
    const double frames = (double)full_frames;
    state.counters["ms_per_frame"] = cpu_ms / frames;
    state.counters["objects_per_frame"] = (double)full_objects / frames;
    state.counters["cars_per_frame"] = (double)full_cars / frames;
    state.counters["particles_per_frame"] = (double)full_particles / frames;
    state.counters["max_frame_ms"] = full_max_frame_ms;
    state.counters["least_objects"] = (double)full_least_objects;
    state.counters["least_cars"] = (double)full_least_cars;
    state.counters["least_particles"] = (double)full_least_particles;
    state.counters["sound_s"] = (double)full_mixed / MIXER_RATE;
    state.counters["sound_peak"] = full_peak;
    // The share of the mixed samples (both channels) that sit at full scale; from one in ten
    // thousand on, the crashes are heard clipped and the run fails.
    const double clipped = full_mixed > 0 ? (double)full_clipped / (double)(2 * full_mixed) : 0;
    state.counters["clipped_share"] = clipped;
    if (clipped >= 0.0001) state.SkipWithError("over 0.01 % of the sound clipped");
    if (full_bare_frames > 0) {
        static char why[160];
        std::snprintf(why, sizeof why,
                      "%lld of %lld drawn frames without scenery objects or cars (least %lld, "
                      "%lld)",
                      (long long)full_bare_frames, (long long)full_frames,
                      (long long)full_least_objects, (long long)full_least_cars);
        state.SkipWithError(why);
    }
    if (full_particles == 0) state.SkipWithError("no particle in the whole race");
}

BENCHMARK_CAPTURE(BM_Full_Timedemo, full_circuit_level5, LEVEL_CAPRIO_COUNTY)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Full_Timedemo, full_bowl_level8, LEVEL_COLOSSEUM)
    ->Unit(benchmark::kMillisecond);

} // namespace
