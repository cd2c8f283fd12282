// Race positions, laps, lap times and the race end count.
#pragma once

#include "engine/types.h"
#include "game/racetype.h"

// One car's place in the race.
struct Car_Race_Info {
    u16 display_speed;  // car 0: its speed for the display
    u16 race_position;  // 1..num_cars
    u16 finish_place;   // 21 until the car finishes
    u16 points;         // race points (checkpoint scoring)
    u16 crossings;      // start-line crossings that completed a lap driven strip by strip
    u16 furthest_strip; // furthest strip from the line reached in order during this lap
    u16 lap;            // crossings, or one less while back behind the line after reversing
    u16 line_strip;     // the strip from the start line the car is on
    u16 kills;          // checkpoint scoring
    u16 finished;       // 1 once lap reaches the race's laps + 1
};

struct Track_Lap_Info {
    i16 start_strip;    // lap position of the start line
    i16 strips_per_lap; // lap positions of the circuit, counted at set-up
    i16 laps;
};

// Minutes (at most 99), seconds and a fraction in 1/65536 s.
struct Lap_Time {
    i32 minutes;
    i32 seconds;
    i32 fraction;
};

static_assert(sizeof(Car_Race_Info) == 20);
static_assert(sizeof(Track_Lap_Info) == 6);
static_assert(sizeof(Lap_Time) == 12);

constexpr i32 TRACK_INFO_LEVELS = 12;
constexpr i32 CIRCUITS = 7;
constexpr i32 LAP_TICK_FRACTION = 1310; // one 20 ms tick in 1/65536 s
constexpr i32 NOT_FINISHED = 21;

extern Car_Race_Info car_info[MAX_CARS];
extern Track_Lap_Info track_info[TRACK_INFO_LEVELS];
extern Lap_Time Track_Records[CIRCUITS]; // best lap of circuits 1..7, index level - 1
extern Lap_Time Lap_Timer;               // car 0's running lap
extern Lap_Time Last_Lap_Timer;          // the time the display shows
extern i32 Now_Timing_Lap;               // the crossing count whose completion is timed next
extern i32 Timing_Delay;                 // ticks left to hold the last lap time
extern i32 Timing_Pulse;                 // 128 when a record is set, counted down by the display
extern i32 racing_cars;                  // cars still running at the last position pass
// The end count: raised once per position pass for each end condition that holds.
extern i32 race_finished;

// The lap table's entry of the current level; a level outside the table is fatal, under the
// caller's caption.
Track_Lap_Info& Level_Lap_Info(const char* caption);

void Init_Race_Positions();
void Init_Track_Strip_Numbers();
void Init_End_Race();
void Get_Race_Positions();
void Calc_Track_Positions();

// Called at the start signal: the position passes count their calls again from there as after
// set-up, so a race and its replay, which skips the fly-in, sort on the same ticks.
void Restart_Race_Positions();

// One 20 ms tick on a running time; it stops at 99:00.00.
void Advance_Lap_Time(Lap_Time* time);
