#include "game/racetype.h"

const i32 track_lookup[NUM_TRACKS] = {1, 2, 7, 5, 3, 6, 4, 10, 8, 9, 11};
const char* const track_names[NUM_TRACKS] = {
    "Pine Hills Raceway", "Chalk Canyon", "S.C.A. Motorplex",     "Caprio County Raceway",
    "Black Sail Valley",  "Liberty City", "Ultimate Vuvovivadoz", "Red Pike Arena",
    "The Colosseum",      "The Pit",      "Death Bowl",
};

i32 race_type = RACE_TYPE_PRACTICE;
i32 race_mode = RACE_MODE_WRECKING_RACING;
i32 race_track = 0;
i32 race_car = CAR_CLASS_ROOKIE;
i32 num_cars = 20;
i32 num_players = 1;
i32 num_player_cars = 0;
i32 num_current_players = 1;
i32 current_player = 0;
i32 current_player_car = 0;
i32 current_level = LEVEL_FRONT_END;
i32 current_season = 0;
i32 current_race = 0;
i32 num_races = 1;
i32 demo_mode = 0;
i32 playable_tracks = 4;
i32 playable_bowls = 1;
i32 quick_racetype_offset = 0;
i32 sound_volume = 4090;
i32 recorded_pad_type = 0;
i32 yes_quit = 0;
u8 car_order[MAX_CARS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

League_Driver champ_info[MAX_CARS];

// A championship grid stands in league order: the last of Division 4 on the start strip (slot
// 0), the leader of Division 1 last (slot 19). A table whose divisions and places do not give
// every slot once (a damaged save) keeps the plain order, as every other race type has.
void Order_Cars() {
    for (i32 i = 0; i < MAX_CARS; i++)
        car_order[i] = (u8)i;
    if (race_type != RACE_TYPE_CHAMPIONSHIP) return;
    u8 order[MAX_CARS];
    u32 taken = 0;
    for (i32 i = 0; i < MAX_CARS; i++) {
        i32 slot = 19 - (champ_info[i].division * 5 + champ_info[i].place);
        if (slot < 0 || slot >= MAX_CARS || (taken >> slot & 1)) return;
        taken |= 1u << slot;
        order[slot] = (u8)i;
    }
    for (i32 i = 0; i < MAX_CARS; i++)
        car_order[i] = order[i];
}

// Championship seasons are still to come: a season ends at once.
void Init_Wrecking_Championship() {}
void Init_StockCar_Championship() {}
void Init_Wrecking_MultiChamp() {}
void Init_StockCar_MultiChamp() {}
void Championship() {}
void MultiChamp() {}
