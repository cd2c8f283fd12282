// Whole races on the headless host for programs that drive the game themselves (the race tests,
// the timedemo): the application and the game's start-up in a fresh scratch folder holding an
// archive, from the globals as the program loaded them, whatever ran before in the process; and
// the set-up globals of a race as the race launch leaves them.
#pragma once

#include "engine/graphics/draw.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgtea.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "engine/system/mem.h"
#include "engine/system/system.h"
#include "game/card/card.h"
#include "game/debris/debris.h"
#include "game/frontend/cdaudio.h"
#include "game/frontend/fastlaps.h"
#include "game/frontend/frontend.h"
#include "game/frontend/name.h"
#include "game/frontend/select.h"
#include "game/frontend/title.h"
#include "game/game.h"
#include "game/graphics/camera.h"
#include "game/graphics/drawcar.h"
#include "game/graphics/dynamics.h"
#include "game/handling/info.h"
#include "game/initcode/init.h"
#include "game/main.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/results/season.h"
#include "game/stats/champ.h"
#include "game/stats/driver.h"
#include "game/stats/stats.h"
#include "game/stats/track.h"
#include "host/headless/headless.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

struct Race_Place {
    std::string folder; // the scratch folder the game runs in
    std::string home;   // the working folder before
};

// The key map as the program starts, whatever ran before.
inline const PadMap race_start_padmap = padmap;

// A global's bytes as the program loaded them, taken before main runs.
struct Load_Image {
    void* at;
    std::vector<u8> bytes;
    template <class T> Load_Image(T& global) : at(&global), bytes(sizeof global) {
        std::memcpy(bytes.data(), &global, sizeof global);
    }
    void restore() const { std::memcpy(at, bytes.data(), bytes.size()); }
};

// What the game sets once in its data image and then keeps for the whole run of the program,
// and what a test that stops the game in the middle of a page leaves as it stood.
inline const Load_Image load_images[] = {
    // The race set-up and the season: the player's choices, the grid, where a season stands.
    race_type, race_mode, race_track, race_car, num_cars, num_players, num_player_cars,
    num_current_players, current_player, current_player_car, current_level, current_season,
    current_race, num_races, demo_mode, playable_tracks, playable_bowls, quick_racetype_offset,
    yes_quit, car_order, champ_info,
    // The rest of a game record: volume, draw distance, control method, keys, statistics,
    // names and lap records.
    sound_volume, Z_DISTANCE, pad_option, recorded_pad_type, game_padmap, menu_padmap,
    stats_recorded, current_recording_season, actual_season_number, season_statistics, player_names,
    fastest_laps,
    // Kept from one race or page to the next: the camera view, the scenery animations' frames,
    // the highlight's pulse, the turning car, the viewers' and the CD player's entries, the
    // card blocks' flash.
    camera_mode, animation_counters, cowpoke_angles, cigar_angles, highlight_colour,
    highlight_direction, carselect_angles, best_laps_circuit, driver_stats_driver,
    track_stats_track, champ_stats_season, league_page, disable_save_game, cd_track_index,
    card_flash_counter,
    // The current page's tables and the slab's turn, a dialog's lines and its ring.
    screen_poly_list, screen_line_list, slab_angles, card_texts, quit_sprites,
    // Video memory: no texels or colour tables of a level loaded before, where this one's
    // files leave a gap.
    _tpage, _clut};

// Those globals as the program loaded them, whatever ran before in the process.
inline void Restore_Load_Images() {
    for (const Load_Image& image : load_images)
        image.restore();
}

// No car or flying part has a model: the race's models go with its level data and packets.
inline void Clear_Race_Models() {
    for (Object* models : car_object)
        models[0] = models[1] = {};
    for (Object* parts : {wheeloff_object, bonnetoff_object, bootoff_object})
        for (i32 i = 0; i < PART_OBJECTS; i++)
            parts[i] = {};
}

// Starts the application and runs Init_Main in a fresh scratch folder holding a copy of the
// archive, from the load images and the random generator's first seed, with the keyboard alone
// as the pad (starting key map, no key down). Returns an empty string, or what went wrong.
// Race_Stop undoes it, also after a failure.
inline std::string Race_Start(const std::string& archive, Race_Place* place) {
    namespace fs = std::filesystem;
    Headless_Reset();
    Restore_Load_Images();
    Srand(1); // the generator as the program starts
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
    Clear_Race_Models();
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
