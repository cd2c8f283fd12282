// A block read from the memory card: the checks, Load_Card_File on it and the start-up
// configuration from a card holding it. The game runs on the sample front end; races quit at
// once and the season screens go on. The first byte picks the block: the input as it is, or
// a league, configuration or replay record the game packed, patched by the rest of the input
// in three-byte steps (offset low, offset high, value), so that damage near a valid record
// is reached.
#include "engine/cardsrc/card.h"
#include "game/card/misc.h"
#include "game/game.h"
#include "game/main.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/frontend/name.h"
#include "game/stats/stats.h"
#include "host/headless/headless.h"
#include "tools/mkdata/archive.h"
#include "tools/mkdata/boot_set.h"
#include "tools/mkdata/sound_bank.h"
#include "tools/race_start.h"
#include "fuzz/refuse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

u8 bases[3][CARD_BLOCK_SIZE];
u8 block[CARD_BLOCK_SIZE];

i32 Race_Quits() {
    return 1;
}

void Start_Game() {
    std::vector<Archive_File> files;
    Manifest m;
    if (Boot_Set(&files, &m) != "") std::abort();
    files.push_back({"VAGS\\BANK1.SBK", Mkdata_Sound_Bank()});
    char dir[] = "/tmp/fuzz_save_record_XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    std::string archive = std::string(dir) + "/DIRINFO";
    if (Archive_Write(archive, files) != "") std::abort();
    static Race_Place place;
    if (Race_Start(archive, &place) != "") std::abort();
    Init_Front_End();
    race_stand_in = Race_Quits;

    // A championship between two races, and a replay of its last race.
    race_type = RACE_TYPE_CHAMPIONSHIP;
    num_players = num_current_players = 1;
    std::strcpy(player_names[0], "Ann");
    Init_League_Info();
    Setup_Driver_Names();
    Start_New_Season_Stats();
    num_races = 5;
    current_race = 2;
    Pack_Game_Data(bases[0], SAVE_TAG_LEAGUE);
    Pack_Game_Data(bases[1], SAVE_TAG_CONFIG);
    Replay_Level = LEVEL_CHALK_CANYON;
    Replay_Ended_At = 40;
    Order_Cars();
    Pack_Replay_Data(bases[2]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        Start_Game();
        started = true;
    }
    Headless_Set_Exit_Hook(refuse);
    try {
        if (size == 0) return 0;
        u8 pick = data[0] % 4;
        data++, size--;
        if (pick == 0) {
            size_t n = size < sizeof block ? size : sizeof block;
            std::memset(block, 0, sizeof block);
            std::memcpy(block, data, n);
        } else {
            std::memcpy(block, bases[pick - 1], sizeof block);
            for (size_t k = 0; k + 3 <= size; k += 3)
                block[(data[k] | data[k + 1] << 8) % CARD_BLOCK_SIZE] = data[k + 2];
        }
        std::memcpy(card_buffer, block, sizeof block);
        Check_Card_Record(card_buffer);
        Load_Card_File();

        // The same block listed first on the card at start-up.
        std::memset(&memory_card_file, 0, sizeof memory_card_file);
        memory_card_file.dir[0].in_use = 1;
        std::strcpy(memory_card_file.dir[0].filename, "FUZZ");
        std::memcpy(memory_card_file.block[0], block, sizeof block);
        Load_First_Config();
    } catch (const Refused&) {
    }
    return 0;
}
