// Race set-up state: what the front end writes before a race and the race only reads, the
// enumerations shared by the race and the menus, and the menu-track-to-level table.
#pragma once

#include "engine/types.h"

enum Race_Type {
    RACE_TYPE_PRACTICE = 0,
    RACE_TYPE_TIME_TRIALS = 1,
    RACE_TYPE_TOTAL_VUVOVIVADOZ = 2,
    RACE_TYPE_MULTIPLAYER = 3,
    RACE_TYPE_CHAMPIONSHIP = 4,
};

enum Race_Mode {
    RACE_MODE_WRECKING_RACING = 0,
    RACE_MODE_STOCK_CAR = 1,
    RACE_MODE_CRUNCHBOWL = 2,
};

enum Car_Class {
    CAR_CLASS_ROOKIE = 0,
    CAR_CLASS_AMATEUR = 1,
    CAR_CLASS_PRO = 2, // every computer car
};

// A level's files live in "LEV" followed by its number in upper-case hexadecimal.
enum Level {
    LEVEL_FRONT_END = 0,
    LEVEL_PINE_HILLS = 1,
    LEVEL_CHALK_CANYON = 2,
    LEVEL_BLACK_SAIL_VALLEY = 3,
    LEVEL_ULTIMATE_VUVOVIVADOZ = 4,
    LEVEL_CAPRIO_COUNTY = 5,
    LEVEL_LIBERTY_CITY = 6,
    LEVEL_SCA_MOTORPLEX = 7,
    LEVEL_COLOSSEUM = 8,
    LEVEL_THE_PIT = 9,
    LEVEL_RED_PIKE_ARENA = 10,
    LEVEL_DEATH_BOWL = 11,
    LEVEL_SECRET = 12,
    LEVEL_RESULTS = 15,
};

// A level of this number or above is a bowl.
constexpr i32 FIRST_BOWL_LEVEL = 8;

constexpr i32 MAX_CARS = 20;
constexpr i32 NUM_TRACKS = 11;

// race_track (menu order) to level: tracks 0..6 are the circuits, 7..10 the bowls.
extern const i32 track_lookup[NUM_TRACKS];
// Menu names of the tracks, in menu order.
extern const char* const track_names[NUM_TRACKS];

extern i32 race_type;             // Race_Type
extern i32 race_mode;             // Race_Mode
extern i32 race_track;            // 0..10, menu order
extern i32 race_car;              // Car_Class of the human's car
extern i32 num_cars;              // 1..20
extern i32 num_players;           // 1..10 humans in a season
extern i32 num_player_cars;       // cars driven by a human in one race: 1
extern i32 num_current_players;   // humans racing in one turn: 1
extern i32 current_player;        // league driver index of the human whose turn it is
extern i32 current_player_car;    // car index of that human: always 0
extern i32 current_level;         // Level of the next race or screen
extern i32 current_season;        // 0..3
extern i32 current_race;          // races run in the current season
extern i32 num_races;             // races per season
extern i32 demo_mode;             // 1 while a demo race runs
extern i32 playable_tracks;       // circuits unlocked: race_track 0..playable_tracks - 1
extern i32 playable_bowls;        // bowls unlocked: race_track 7..6 + playable_bowls
extern i32 quick_racetype_offset; // 0..7 in the title menu's list of mode and type pairs
extern i32 sound_volume;          // effects volume 0..4090
extern i32 recorded_pad_type;     // controller type when the racing key map was selected
extern i32 yes_quit;              // 1 when the race was quit; the result of Play_Game
extern u8 car_order[MAX_CARS];    // car index standing in each grid slot

#pragma pack(push, 1)
// One driver of the league table; saved byte for byte in the league save.
struct League_Driver {
    char name[16];
    u16 league_points;
    u16 division;
    u16 place;
    u16 pending_points;
    u16 last_finish;
    u16 last_rank;
    u16 last_points;
    u8 unused[24];
};
#pragma pack(pop)
static_assert(sizeof(League_Driver) == 54);

extern League_Driver champ_info[MAX_CARS];

// Fills car_order for the next race.
void Order_Cars();

// Season starters and the season loops.
void Init_Wrecking_Championship();
void Init_StockCar_Championship();
void Init_Wrecking_MultiChamp();
void Init_StockCar_MultiChamp();
void Championship();
void MultiChamp();
