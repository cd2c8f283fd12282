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

// The season verdict of the human (driver 0).
enum League_Standing {
    STANDING_PROMOTED = 1,
    STANDING_STAYS = 2,
    STANDING_RELEGATED = 3,
    STANDING_CHAMPION = 4,
    STANDING_OUT = 5,
};

constexpr i32 DIVISIONS = 4;
constexpr i32 DIVISION_DRIVERS = 5;
constexpr i32 SEASON_RACES = 5;

// The levels of a season's races by current_season (3 minus the human's division); stock car
// runs the first four.
extern const i32 seasons[DIVISIONS][SEASON_RACES];
extern const u16 driver_aggression[MAX_CARS];
extern const u16 stock_car_points[MAX_CARS];                  // by finishing place 1..20
extern const u16 wrecking_finish_bonus[MAX_CARS];             // by finishing place 1..20
extern const char* const computer_driver_names[MAX_CARS - 1]; // drivers 1..19
extern const u8 initial_league_order[MAX_CARS];               // from the bottom of the league up

void Init_League_Info();
void Init_MultiLeague_Info();
void Setup_Driver_Names();
void Calculate_Results();
void Calculate_Finish(const u16* table);
void Add_Player_Info(i32 first, i32 count);
void Add_Computer_Info(i32 first);
void Update_League_Info();
void Update_Multi_League_Info(i32 humans, i32 turns);
void Sort_RacePos();
void Sort_Division(i32* list, i32 count);
void Sort_Leagues();
void Sort_MultiLeague();
i32 Check_League_Standing();
void Promote_And_Relegate();
void Reset_League_Info();
// 1 the championship is won, -1 the human is out, 0 the next season is set up.
i32 Do_End_Of_Season_Stuff();
