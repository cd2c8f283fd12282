// The whole game under a harness: the application, the game's start-up and the front end on
// the headless host, in a scratch folder holding the complete sample archive (front end, every
// race level, the sound bank), so that what a loaded record starts runs for real. A race is
// left after its first 200 ticks, as the pause menu's quit leaves it (drawing every sixth
// tick); a page that waits for keys is left by an Enough exception after a bounded number of
// presented frames, as is the title menu once it has turned in and stood a few frames.
#pragma once

#include "engine/cardsrc/card.h"
#include "engine/sound/sound.h"
#include "game/card/misc.h"
#include "game/frontend/frontend.h"
#include "game/frontend/title.h"
#include "game/game.h"
#include "game/main.h"
#include "game/pause/pause.h"
#include "game/replay/replay.h"
#include "host/headless/headless.h"
#include "tools/mkdata/archive.h"
#include "tools/mkdata/boot_set.h"
#include "tools/mkdata/race_levels.h"
#include "tools/mkdata/sound_bank.h"
#include "tools/race_start.h"
#include "fuzz/refuse.h"

#include <cstdlib>
#include <cstring>

namespace game_harness {

struct Enough {};

constexpr i32 RACE_TICKS = 200;
constexpr i32 PAGE_FLIPS = 600; // presented frames outside a race before the input is left
constexpr i32 TITLE_STANDS = 8; // flat title frames after its turn-in
inline i32 race_ticks = 0;      // ticks of the race being run
inline i32 page_flips = 0;      // presented frames since the last race tick
inline i32 title_flat = 0;      // flat title frames in a row
inline bool stop_at_title = false;
inline u8 start_record[CARD_BLOCK_SIZE]; // the globals of a fresh start, as a game record

inline void On_Tick() {
    page_flips = 0;
    if (++race_ticks >= RACE_TICKS && !quit_flag) {
        yes_quit = 1;
        quit_flag = 1;
    }
}

// Each drawn frame of a race takes 100 ms of the clock, so the race runs six ticks a frame:
// every tick is simulated, a sixth of them drawn, and an input stays well inside its time.
inline void On_Race_Frame() {
    Headless_Advance(100);
}

inline void On_Flip() {
    if (quit_flag || race_ticks == 0) {
        if (++page_flips > PAGE_FLIPS) throw Enough{};
    }
    if (stop_at_title) {
        title_flat = screen_poly_list == title_polys && slab_angles.vx == 0 ? title_flat + 1 : 0;
        if (title_flat >= TITLE_STANDS) throw Enough{};
    }
}

// Once per process, from LLVMFuzzerInitialize (it takes seconds, more than an input may): the
// archive, the application, the game's start-up and the front end.
inline void Start() {
    std::vector<Archive_File> files;
    Manifest m;
    if (Boot_Set(&files, &m) != "") std::abort();
    files.push_back({"VAGS\\BANK1.SBK", Mkdata_Sound_Bank()});
    if (Race_Levels(&files, &m) != "") std::abort();
    char dir[] = "/tmp/fuzz_game_XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    std::string archive = std::string(dir) + "/DIRINFO";
    if (Archive_Write(archive, files) != "") std::abort();
    static Race_Place place;
    if (Race_Start(archive, &place) != "") std::abort();
    Refuse_Quietly();
    Init_Front_End();
    Pack_Game_Data(start_record, SAVE_TAG_LEAGUE);
    race_tick_probe = On_Tick;
    race_frame_probe = On_Race_Frame;
    Headless_Set_Flip_Hook(On_Flip);
}

// Before each input: the globals of a fresh start, the front end rebuilt (an earlier input
// may have been left inside a page or a race), an empty card and no key down.
inline void Begin_Input() {
    Headless_Set_Exit_Hook(refuse);
    race_ticks = page_flips = title_flat = 0;
    stop_at_title = false;
    demo_mode = Replay_Mode = 0;
    quit_flag = yes_quit = 0;
    Sound_Stop();
    std::memcpy(results_card_buffer, start_record, sizeof start_record);
    Restore_Results();
    std::memset(&memory_card_file, 0, sizeof memory_card_file);
    Init_Front_End();
}

// Lays an input over a zeroed card block.
inline void Take_Block(u8* block, const uint8_t* data, size_t size) {
    std::memset(block, 0, CARD_BLOCK_SIZE);
    std::memcpy(block, data, size < (size_t)CARD_BLOCK_SIZE ? size : (size_t)CARD_BLOCK_SIZE);
}

// The title menu from its start, as the program enters it, until it has stood a few frames.
inline void Title_Frames() {
    race_ticks = 0;
    page_flips = 0;
    stop_at_title = true;
    try {
        Front_End();
    } catch (const Enough&) {
    }
    stop_at_title = false;
}

} // namespace game_harness

namespace game_harness {

// One input as a card block carrying the given record tag: the record checks and
// Load_Card_File on it, whatever that record starts run as far as the harness lets it.
inline void Load_Tagged_Block(const uint8_t* data, size_t size, u16 tag) {
    Begin_Input();
    Take_Block(card_buffer, data, size);
    card_buffer[0] = (u8)tag;
    card_buffer[1] = (u8)(tag >> 8);
    try {
        Check_Card_Record(card_buffer);
        Load_Card_File();
    } catch (const Refused&) {
    } catch (const Enough&) {
    }
}

} // namespace game_harness
