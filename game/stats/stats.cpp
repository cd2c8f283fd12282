/*
 * Keeps the season statistics and the fastest lap tables. Seasons sit in a sliding window: the
 * current one is at current_recording_season, and once the window is full the oldest is dropped.
 * The update functions add race results to the current entry, so each should run once per race.
 * Lap records are separate: Setup_Vorlak_Times copies the best times into Track_Records, and
 * Update_Vorlak_Times later compares against them.
 */
#include "game/stats/stats.h"
#include "game/frontend/name.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/racetype.h"

#include <cstring>

Season_Statistic season_statistics[STAT_SEASONS];
i32 current_recording_season = 0;
i32 actual_season_number = 0;
i32 stats_recorded = 0;

#define LAPS(m, s)                                                                                 \
    {                                                                                              \
        {"Anon", m, s, 0}, {"Anon", m, s + 1, 0}, {"Anon", m, s + 2, 0}, {"Anon", m, s + 3, 0}, {  \
            "Anon", m, s + 4, 0                                                                    \
        }                                                                                          \
    }
#define LAP_TABLE                                                                                  \
    { LAPS(0, 25), LAPS(1, 0), LAPS(0, 50), LAPS(0, 26), LAPS(0, 40), LAPS(0, 30), LAPS(0, 45) }
// Each circuit starts with five times one second apart, so LAPS(0, 25) runs from 0:25 to 0:29.
const Lap_Record initial_fastest_laps[LAP_CIRCUITS][LAP_RECORDS] = LAP_TABLE;
Lap_Record fastest_laps[LAP_CIRCUITS][LAP_RECORDS] = LAP_TABLE;
#undef LAP_TABLE
#undef LAPS

const i32 level_to_track[STAT_TRACKS] = {0, 1, 4, 6, 3, 5, 2, 8, 9, 7, 10};

void Start_New_Season_Stats() {
    std::memset(season_statistics, 0, sizeof season_statistics);
    current_recording_season = 0;
    actual_season_number = 0;
    stats_recorded = 1;
}

void Start_Next_Season_Stats() {
    actual_season_number++;
    current_recording_season++;
    // With five entries, the fifth call brings the index to 5: entries 1 to 4 move down to 0 to 3
    // and the index returns to 4. The last entry then still holds the previous season, hence the
    // clearing below.
    if (current_recording_season == STAT_SEASONS) {
        current_recording_season = STAT_SEASONS - 1;
        for (i32 k = 1; k < STAT_SEASONS; k++)
            season_statistics[k - 1] = season_statistics[k];
    }
    std::memset(&season_statistics[current_recording_season], 0, sizeof(Season_Statistic));
}

i32 Get_First_Recorded_Season() {
    // actual_season_number counts from zero. At 5 the sixth season is running, and a window of
    // five holds seasons 2 to 6. The 3 is tied to that window size and must change with it.
    return actual_season_number < STAT_SEASONS ? 1 : actual_season_number - 3;
}

i32 Get_Current_Recording_Season() {
    return current_recording_season + 1;
}

// Wrecked without finishing.
static bool Ended_Wrecked(i32 car) {
    const Handling_Data& h = car_handling[car];
    return (h.wrecked == 1 || h.motion_mode == MOTION_GROUNDED) && !car_info[car].finished;
}

static void Copy_Name(char (&dest)[STAT_NAME_BYTES], const char (&src)[16]) {
    // Copies a fixed number of bytes and adds no terminator, so readers must bound the length as
    // Stats_Name_Cell does.
    std::memcpy(dest, src, STAT_NAME_BYTES);
}

void Update_Track_Stats(i32 level_index) {
    Track_Statistic& t =
        season_statistics[current_recording_season].tracks[level_to_track[level_index]];
    for (i32 i = 0; i < MAX_CARS; i++) {
        if (car_info[i].race_position == 1) Copy_Name(t.winner, champ_info[i].name);
        if (Ended_Wrecked(i)) t.wrecks++;
        t.kills = (i16)(t.kills + car_info[i].kills);
    }
}

void Update_Driver_Stats() {
    Season_Statistic& s = season_statistics[current_recording_season];
    for (i32 i = 0; i < MAX_CARS; i++) {
        // Statistics are kept by car index, which must therefore mean the same driver all season.
        Driver_Statistic& d = s.drivers[i];
        if (Ended_Wrecked(i)) d.wrecks++;
        if (car_info[i].race_position == 1) d.wins++;
        d.kills = (i8)(d.kills + car_info[i].kills);
        Copy_Name(d.name, champ_info[i].name);
    }
}

void Update_Championship_Stats() {
    Season_Statistic& s = season_statistics[current_recording_season];
    for (const League_Driver& d : champ_info)
        Copy_Name(s.final_table[d.division * 5 + d.place], d.name);
}

void Setup_Vorlak_Times() {
    for (i32 t = 0; t < LAP_CIRCUITS; t++) {
        // track_lookup counts from one, Track_Records from zero.
        Lap_Time& r = Track_Records[track_lookup[t] - 1];
        r.minutes = fastest_laps[t][0].minutes;
        r.seconds = fastest_laps[t][0].seconds;
        r.fraction = fastest_laps[t][0].fraction;
    }
}

void Update_Vorlak_Times(i32 track, i32 level_index) {
    Lap_Record* laps = fastest_laps[track];
    const Lap_Time& lap = Track_Records[level_index];
    // Packing minutes, seconds and fraction from high to low lets one comparison order the times:
    // 0:59 gives 0x003B0000, below 0x01000000 for 1:00. An equal time is no record.
    u32 best = (u32)laps[0].minutes << 24 | (u32)laps[0].seconds << 16 | laps[0].fraction;
    u32 time = (u32)lap.minutes << 24 | (u32)lap.seconds << 16 | (u32)lap.fraction;
    if (time >= best) return;
    // A zero result from the name entry leaves the table untouched.
    if (!Enter_Driver_Names(0, 1)) return;
    // Moves from the bottom up so that no record is overwritten before it is copied; the slowest
    // drops out.
    for (i32 k = LAP_RECORDS - 1; k > 0; k--)
        laps[k] = laps[k - 1];
    laps[0].minutes = (u16)lap.minutes;
    laps[0].seconds = (u16)lap.seconds;
    laps[0].fraction = (u16)lap.fraction;
    // The typed name may be longer than the record's field: nine characters and the NUL.
    std::memset(laps[0].name, 0, sizeof laps[0].name);
    std::memcpy(laps[0].name, lap_name_entry, strnlen(lap_name_entry, sizeof laps[0].name - 1));
}
