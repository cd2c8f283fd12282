#include "tests/game/race_driver.h"
#include "engine/graphics/draw.h"
#include "engine/padstuff/p_remap.h"
#include "engine/system/system.h"
#include "game/game.h"
#include "game/handling/info.h"
#include "game/initcode/init.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "host/headless/headless.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string folder, home;
const Race_Script* script = nullptr;
Race_Log* log_ = nullptr;
i32 ticks_in_frame = 0, total_ticks = 0;
std::vector<std::pair<i32, u32>> releases; // (frame, virtual key)
i32 frame_started = 0;

// The key map as the program starts, whatever earlier tests did to it.
const PadMap start_padmap = padmap;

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
    Headless_Reset();
    home = fs::current_path().string();
    char name[] = "/tmp/arena_race_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    fs::copy_file(archive.empty() ? std::string(ARENA_DATA_DIR) + "/DIRINFO" : archive,
                  folder + "/DIRINFO");
    fs::current_path(folder);
    ASSERT_EQ(Init_Application(nullptr), 1);
    // The keyboard alone, with its starting key map and no key down.
    padmap = start_padmap;
    _pad_type = 0;
    use_joystick = 0;
    joystickID = -1;
    for (u8 vk : padmap.key)
        Translate_Keypress(vk, (i32)0x80000000);
    old_padd = 0;
    Init_Main();
    // The game's draw mode, as the front end leaves it before a race.
    Set_Draw_Mode(DRAW_MODE_GAME);
}

void Race_Driver_Stop() {
    Close_Application(nullptr, nullptr);
    fs::current_path(home);
    std::error_code ec;
    fs::remove_all(folder, ec);
    race_tick_probe = race_frame_probe = nullptr;
}

const std::string& Race_Driver_Folder() {
    return folder;
}

Race_Log Race_Driver_Run(i32 level, i32 demo, const Race_Script& s, i32 replay) {
    Race_Log log;
    script = &s;
    log_ = &log;
    ticks_in_frame = total_ticks = frame_started = 0;
    releases.clear();
    current_level = level;
    demo_mode = demo;
    Replay_Mode = replay;
    num_cars = 20;
    race_finished = 0;
    Read_Controller();
    recorded_pad_type = padinfo.type;
    race_tick_probe = on_tick;
    race_frame_probe = on_frame;
    log.result = Play_Game();
    if (ticks_in_frame) close_frame_ticks();
    // Keys still down when the race ended go up, so the next race starts with none held.
    for (const auto& r : releases)
        if (r.first >= log.frames) Headless_Push_Key(r.second, 0);
    Handle_Messages();
    Read_Controller();
    race_tick_probe = race_frame_probe = nullptr;
    demo_mode = 0;
    Replay_Mode = 0;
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
