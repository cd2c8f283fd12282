#include "tests/game/race_driver.h"
#include "game/handling/carclsn.h"
#include "game/handling/handling.h"
#include "tools/race_start.h"

#include <cstddef>

#include <gtest/gtest.h>

namespace {

Race_Place place;
const Race_Script* script = nullptr;
Race_Log* log_ = nullptr;
i32 ticks_in_frame = 0, total_ticks = 0;
std::vector<std::pair<i32, u32>> releases; // (frame, virtual key)
i32 frame_started = 0;

void close_frame_ticks() {
    log_->ticks.push_back(ticks_in_frame);
    ticks_in_frame = 0;
}

void on_tick() {
    if (frame_started == 0) {
        frame_started = 1;
        // The frame's measurement came before its first tick: draw_frame was cleared then.
        if (draw_frame == 0 && log_->frames > 0) log_->measured.push_back(log_->frames);
    }
    ticks_in_frame++;
    total_ticks++;
    if (script->on_tick) script->on_tick();
}

void on_frame() {
    log_->frame_skip.push_back(frame_skip);
    close_frame_ticks();
    i32 frame = log_->frames++;
    frame_started = 0;
    for (const auto& r : releases)
        if (r.first == frame) Headless_Push_Key(r.second, 0);
    for (const Key_Press& p : script->presses)
        if (p.frame == frame) {
            Headless_Push_Key(p.vk, 1);
            releases.push_back({frame + p.held, p.vk});
        }
    Handle_Messages();
    if (script->on_frame) script->on_frame();
    // Top the clock up so that the frame's work, read next, is exactly work_ms.
    u32 spent = Headless_Clock() - last_time;
    if ((u32)script->work_ms > spent + 1) Headless_Advance((u32)script->work_ms - spent - 1);
}

} // namespace

void Race_Driver_Start(const std::string& archive) {
    place = Race_Place{};
    ASSERT_EQ(
        Race_Start(archive.empty() ? std::string(ARENA_DATA_DIR) + "/DIRINFO" : archive, &place),
        "");
}

void Race_Driver_Stop() {
    Race_Stop(place);
}

const std::string& Race_Driver_Folder() {
    return place.folder;
}

Race_Log Race_Driver_Run(i32 level, i32 demo, const Race_Script& s, i32 replay) {
    Race_Log log;
    script = &s;
    log_ = &log;
    ticks_in_frame = total_ticks = frame_started = 0;
    releases.clear();
    Race_Setup(level, demo, replay);
    num_cars = s.cars;
    race_tick_probe = on_tick;
    race_frame_probe = on_frame;
    log.result = Play_Game();
    if (ticks_in_frame) close_frame_ticks();
    // Keys still down when the race ended go up, so the next race starts with none held.
    for (const auto& r : releases)
        if (r.first >= log.frames) Headless_Push_Key(r.second, 0);
    Handle_Messages();
    Read_Controller();
    Race_Done();
    script = nullptr;
    log_ = nullptr;
    return log;
}

i32 Race_Driver_Ticks() {
    return total_ticks;
}
i32 Race_Driver_Frames() {
    return log_ ? log_->frames : 0;
}

namespace {

struct Fnv {
    u64 h = 14695981039346656037ull;
    void add(const void* p, size_t n) {
        for (size_t i = 0; i < n; i++) {
            h ^= ((const u8*)p)[i];
            h *= 1099511628211ull;
        }
    }
};

} // namespace

u64 Race_Hash() {
    Fnv x;
    // The cars of the race: the records of the others hold whatever an earlier race left.
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        const Car_Pose& c = car[i];
        // A wheel's rotation and the car's fire and shadow levels belong to the drawing (it
        // turns the front wheels, burns the fire down and shades by tunnel light per frame).
        for (const Car_Wheel& w : c.wheel)
            x.add(&w.centre, sizeof w.centre);
        x.add(&c.position, sizeof c.position);
        x.add(&c.rotation, sizeof c.rotation);
        x.add(&c.takeoff_rotation, sizeof c.takeoff_rotation);
        x.add(&c.angles, sizeof c.angles);
        Handling_Data h = car_handling[i];
        h.fire_budget = h.shadow_level = 0;
        x.add(&h, offsetof(Handling_Data, no_fly_ticks) + sizeof h.no_fly_ticks);
        x.add(&h.ai_count,
              offsetof(Handling_Data, barrier_hit) - offsetof(Handling_Data, ai_count));
        x.add(&h.barrier_hit, 4);
        x.add(&car_fd[i], sizeof car_fd[i]);
        x.add(&PointyBits[i], sizeof PointyBits[i]);
        x.add(&car_info[i], sizeof car_info[i]);
    }
    return x.h;
}
