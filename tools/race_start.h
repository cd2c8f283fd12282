// Whole races on the headless host for programs that drive the game themselves (the race tests,
// the timedemo): the application and the game's start-up in a fresh scratch folder holding an
// archive, and the set-up globals of a race as the race launch leaves them.
#pragma once

#include "engine/graphics/draw.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "engine/system/system.h"
#include "game/debris/debris.h"
#include "game/game.h"
#include "game/graphics/drawcar.h"
#include "game/handling/info.h"
#include "game/initcode/init.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "host/headless/headless.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

struct Race_Place {
    std::string folder; // the scratch folder the game runs in
    std::string home;   // the working folder before
};

// The key map as the program starts, whatever ran before.
inline const PadMap race_start_padmap = padmap;

// Starts the application and runs Init_Main in a fresh scratch folder holding a copy of the
// archive, with the keyboard alone as the pad (starting key map, no key down). Returns an
// empty string, or what went wrong. Race_Stop undoes it, also after a failure.
inline std::string Race_Start(const std::string& archive, Race_Place* place) {
    namespace fs = std::filesystem;
    Headless_Reset();
    std::error_code ec;
    place->home = fs::current_path(ec).string();
    if (ec) return "no working folder: " + ec.message();
    char name[] = "/tmp/arena_race_XXXXXX";
    if (mkdtemp(name) == nullptr) return "cannot make a scratch folder";
    place->folder = name;
    fs::copy_file(archive, place->folder + "/DIRINFO", ec);
    if (ec) return "cannot copy " + archive + ": " + ec.message();
    fs::current_path(place->folder, ec);
    if (ec) return "cannot enter " + place->folder + ": " + ec.message();
    if (Init_Application(nullptr) != 1) return "the application did not start";
    padmap = race_start_padmap;
    _pad_type = 0;
    use_joystick = 0;
    joystickID = -1;
    for (u8 vk : padmap.key)
        Translate_Keypress(vk, (i32)0x80000000);
    old_padd = 0;
    Init_Main();
    // The game's draw mode, as the front end leaves it before a race.
    Set_Draw_Mode(DRAW_MODE_GAME);
    return "";
}

// Links a music folder into the scratch folder, where the game looks for its tracks, and opens
// the music device again there. Returns an empty string, or what went wrong.
inline std::string Race_Music(const Race_Place& place, const std::string& music) {
    std::error_code ec;
    std::filesystem::create_directory_symlink(music, place.folder + "/music", ec);
    if (ec) return "cannot link the music: " + ec.message();
    CD_Close();
    return CD_Open() == 1 ? "" : "no music device";
}

inline void Race_Stop(const Race_Place& place) {
    namespace fs = std::filesystem;
    Close_Application(nullptr, nullptr);
    std::error_code ec;
    if (!place.home.empty()) fs::current_path(place.home, ec);
    if (!place.folder.empty()) fs::remove_all(place.folder, ec);
    race_tick_probe = race_frame_probe = race_controls_probe = nullptr;
    // The race's model objects go with its level data and packets.
    for (Object* models : car_object)
        models[0] = models[1] = {};
    for (Object* parts : {wheeloff_object, bonnetoff_object, bootoff_object})
        for (i32 i = 0; i < PART_OBJECTS; i++)
            parts[i] = {};
}

// The set-up globals of a race as the race launch leaves them: the level, demo or replay,
// 20 cars, no finish yet and the racing pad type recorded.
inline void Race_Setup(i32 level, i32 demo, i32 replay) {
    current_level = level;
    demo_mode = demo;
    Replay_Mode = replay;
    num_cars = 20;
    race_finished = 0;
    Read_Controller();
    recorded_pad_type = padinfo.type;
}

// After Play_Game: no probes, and neither a demo nor a replay.
inline void Race_Done() {
    race_tick_probe = race_frame_probe = race_controls_probe = nullptr;
    demo_mode = 0;
    Replay_Mode = 0;
}
