// Season statistics and lap records.
#pragma once

#include "engine/types.h"

constexpr i32 STAT_SEASONS = 5;
constexpr i32 LAP_RECORDS = 5;
constexpr i32 LAP_CIRCUITS = 7;
constexpr i32 STAT_TRACKS = 11;
constexpr i32 STAT_DRIVERS = 20;
constexpr i32 STAT_NAME_BYTES = 16;
constexpr i32 LAP_NAME_BYTES = 10;

#pragma pack(push, 1)
struct Track_Statistic {
    char winner[STAT_NAME_BYTES]; // who finished first in the last race on the track
    i16 kills;
    i16 wrecks; // cars that ended a race wrecked without finishing
};

struct Driver_Statistic {
    char name[STAT_NAME_BYTES];
    i8 wins;
    i8 kills;
    i16 wrecks;
};

struct Season_Statistic {
    Track_Statistic tracks[STAT_TRACKS];             // by race_track
    Driver_Statistic drivers[STAT_DRIVERS];          // by league driver
    char final_table[STAT_DRIVERS][STAT_NAME_BYTES]; // entry division x 5 + place
};

struct Lap_Record {
    char name[LAP_NAME_BYTES];
    u16 minutes;
    u16 seconds;
    u16 fraction; // 1/65536 s
};
#pragma pack(pop)

static_assert(sizeof(Track_Statistic) == 20);
static_assert(sizeof(Driver_Statistic) == 20);
static_assert(sizeof(Season_Statistic) == 940);
static_assert(sizeof(Lap_Record) == 16);

// The latest five seasons, oldest first.
extern Season_Statistic season_statistics[STAT_SEASONS];
extern i32 current_recording_season; // entry of the running season, 0..4
extern i32 actual_season_number;     // seasons started since the statistics began, minus one
extern i32 stats_recorded;           // 1 once a championship has started the statistics
// Five fastest laps of each circuit by race_track, the fastest first.
extern Lap_Record fastest_laps[LAP_CIRCUITS][LAP_RECORDS];
extern const Lap_Record initial_fastest_laps[LAP_CIRCUITS][LAP_RECORDS];
// race_track of each level, by level - 1.
extern const i32 level_to_track[STAT_TRACKS];

void Start_New_Season_Stats();
void Start_Next_Season_Stats();
void Update_Track_Stats(i32 level_index);
void Update_Driver_Stats();
void Update_Championship_Stats();
// The season number (from 1) held in entry 0.
i32 Get_First_Recorded_Season();
// Entries of the window in use.
i32 Get_Current_Recording_Season();

// Before a time trial: the lap records of the circuits become the race's records.
void Setup_Vorlak_Times();
// After a time trial that was not abandoned: the lap-record name entry.
void Update_Vorlak_Times(i32 track, i32 level_index);
