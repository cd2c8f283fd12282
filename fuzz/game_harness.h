// The whole game under a harness: the application, the game's start-up and the front end on
// the headless host, in a scratch folder holding the sample archive (front end, every race
// level, the sound bank), so that what a loaded record starts runs for real. The game is set up
// once per process; an input that left it in the middle of something (a race, a page, a fatal
// error) has the front end rebuilt before the next one. A race is left after its first few
// ticks, as the pause menu's quit leaves it (drawing every eighth tick); a page that waits for
// keys is left by an Enough exception after a bounded number of presented frames, and the title
// menu after its first drawn frame.
#pragma once

#include "engine/cardsrc/card.h"
#include "engine/sound/sound.h"
#include "game/card/misc.h"
#include "game/frontend/frontend.h"
#include "game/frontend/title.h"
#include "game/game.h"
#include "game/main.h"
#include "game/pause/pause.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "host/headless/headless.h"
#include "tools/race_start.h"
#include "fuzz/refuse.h"
#include "fuzz/replay_input.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace game_harness {

struct Enough {};
struct Title_Drawn {};

// A season's race is still in its opening fly-in long after this; a replay's script takes the
// car over when the countdown has run, and drives it for as many ticks as its input gives words.
constexpr i32 SEASON_RACE_TICKS = 12;
constexpr i32 REPLAY_RACE_TICKS = REPLAY_COUNTDOWN_TICKS + REPLAY_INPUT_WORDS;
constexpr i32 PAGE_FLIPS = 600; // presented frames outside a race before the input is left
inline i32 race_ticks = 0;      // ticks of the race being run
inline i32 page_flips = 0;      // presented frames since the last race tick
inline i32 title_flips = 0;     // presented frames of the title turning in
inline bool stop_at_title = false;
inline bool rebuild = false; // the last input left the front end in the middle of something
inline u8 start_record[CARD_BLOCK_SIZE]; // the globals of a fresh start, as a game record
inline Race_Place place;

inline void On_Tick() {
    page_flips = 0;
    if (++race_ticks >= (Replay_Mode ? REPLAY_RACE_TICKS : SEASON_RACE_TICKS) && !quit_flag) {
        yes_quit = 1;
        quit_flag = 1;
    }
}

// Each drawn frame of a race takes 160 ms of the clock, so the race runs eight ticks a frame,
// the most it skips: every tick is simulated, an eighth of them drawn.
inline void On_Race_Frame() {
    Headless_Advance(160);
}

// The title is left at the flip after its first frame: that frame, the page turned in from
// edge on, has been drawn with what the card restored; the rest of the turn-in draws the same.
inline void On_Flip() {
    if (quit_flag || race_ticks == 0) {
        if (++page_flips > PAGE_FLIPS) throw Enough{};
    }
    if (stop_at_title && screen_poly_list == title_polys && slab_angles.vx > 3072) {
        if (++title_flips >= 2) throw Title_Drawn{};
    }
}

inline void Remove_Place() {
    std::error_code ec;
    std::filesystem::current_path(place.home, ec);
    std::filesystem::remove_all(place.folder, ec);
}

// Once per process, from LLVMFuzzerInitialize: the application, the game's start-up on the
// sample archive the build generated (FUZZ_ARCHIVE) and the front end.
inline void Start() {
    if (Race_Start(FUZZ_ARCHIVE, &place) != "") std::abort();
    std::atexit(Remove_Place);
    Refuse_Quietly();
    Init_Front_End();
    Pack_Game_Data(start_record, SAVE_TAG_LEAGUE);
    race_tick_probe = On_Tick;
    race_frame_probe = On_Race_Frame;
    Headless_Set_Flip_Hook(On_Flip);
}

// Before each input: the globals of a fresh start, an empty card and no key down; the front
// end rebuilt when the last input left it in the middle of something.
inline void Begin_Input() {
    Headless_Set_Exit_Hook(refuse);
    race_ticks = page_flips = title_flips = 0;
    stop_at_title = false;
    demo_mode = Replay_Mode = 0;
    quit_flag = yes_quit = 0;
    Sound_Stop();
    Headless_Clear_Music_Calls();
    std::memcpy(results_card_buffer, start_record, sizeof start_record);
    Restore_Results();
    std::memset(&memory_card_file, 0, sizeof memory_card_file);
    if (rebuild || current_level != LEVEL_FRONT_END) Init_Front_End();
    rebuild = false;
}

// Runs one step of an input: a fatal error or a page left waiting ends the input, and the
// front end is rebuilt before the next.
template <typename Step> void Run(Step step) {
    try {
        step();
    } catch (const Refused&) {
        rebuild = true;
    } catch (const Enough&) {
        rebuild = true;
    }
}

// Lays an input over a zeroed card block.
inline void Take_Block(u8* block, const uint8_t* data, size_t size) {
    std::memset(block, 0, CARD_BLOCK_SIZE);
    std::memcpy(block, data, size < (size_t)CARD_BLOCK_SIZE ? size : (size_t)CARD_BLOCK_SIZE);
}

// The title menu from its start, as the program enters it, until its first frame is drawn. The
// next input's title starts afresh from there.
inline void Title_Frames() {
    race_ticks = 0;
    page_flips = 0;
    title_flips = 0;
    stop_at_title = true;
    try {
        Front_End();
    } catch (const Title_Drawn&) {
    }
    stop_at_title = false;
}

// The record laid in card_buffer, with the given tag: the record checks and Load_Card_File on
// it, whatever that record starts run as far as the harness lets it.
inline void Load_Card_Buffer(u16 tag) {
    card_buffer[0] = (u8)tag;
    card_buffer[1] = (u8)(tag >> 8);
    Run([] {
        Check_Card_Record(card_buffer);
        Load_Card_File();
    });
}

} // namespace game_harness
