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
