// The game started for a harness on the sample front end in a scratch folder, races quitting at
// once; and the three records the game packs there: a league between two races of a
// championship, a configuration and a replay of the league's last race.
#pragma once

#include "engine/cardsrc/card.h"
#include "game/card/misc.h"
#include "game/frontend/name.h"
#include "game/game.h"
#include "game/main.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/stats/stats.h"
#include "tools/mkdata/archive.h"
#include "tools/mkdata/boot_set.h"
#include "tools/mkdata/sound_bank.h"
#include "tools/race_start.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

inline i32 Fuzz_Race_Quits() {
    return 1;
}

// bases[0] the league, [1] the configuration, [2] the replay.
inline void Fuzz_Start_Game(const char* name, u8 (*bases)[CARD_BLOCK_SIZE]) {
    std::vector<Archive_File> files;
    Manifest m;
    if (Boot_Set(&files, &m) != "") std::abort();
    files.push_back({"VAGS\\BANK1.SBK", Mkdata_Sound_Bank()});
    static std::string dir = std::string("/tmp/") + name + "_XXXXXX";
    if (!mkdtemp(dir.data())) std::abort();
    std::string archive = dir + "/DIRINFO";
    if (Archive_Write(archive, files) != "") std::abort();
    static Race_Place place;
    if (Race_Start(archive, &place) != "") std::abort();
    // The scratch folders go when the run ends.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path(place.home, ec);
        std::filesystem::remove_all(place.folder, ec);
        std::filesystem::remove_all(dir, ec);
    });
    Init_Front_End();
    race_stand_in = Fuzz_Race_Quits;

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
