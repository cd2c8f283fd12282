#include "game/handling/info.h"
#include "engine/system/debug.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/handling/handling.h"

#include <cstdio>

Car_Race_Info car_info[MAX_CARS];
Track_Lap_Info track_info[TRACK_INFO_LEVELS] = {
    {0, 0, 0},     {267, 280, 10}, {560, 604, 5}, {340, 393, 5}, {319, 383, 5}, {23, 234, 8},
    {243, 999, 7}, {449, 999, 5},  {0, 999, 999}, {0, 999, 999}, {0, 999, 999}, {0, 999, 999},
};
Lap_Time Track_Records[CIRCUITS] = {{2, 30, 0}, {2, 30, 0}, {2, 30, 0}, {2, 30, 0},
                                    {2, 30, 0}, {2, 30, 0}, {2, 30, 0}};
Lap_Time Lap_Timer;
Lap_Time Last_Lap_Timer;
i32 Now_Timing_Lap = 1;
i32 Timing_Delay = 0;
i32 Timing_Pulse = 0;
i32 racing_cars = 0;
i32 race_finished = 0;

namespace {

i32 position_countdown = 1; // calls of Get_Race_Positions left before the next pass

Track_Strip* main_path[MAX_STRIP_NUMBERS];   // a fork's main-line strips up to its merge
Track_Strip* branch_path[MAX_STRIP_NUMBERS]; // and its branch strips

bool circuit() {
    return current_level >= 1 && current_level <= CIRCUITS;
}

[[noreturn]] void numbering_error(const char* what, i32 value) {
    char message[160];
    std::snprintf(message, sizeof message, "LEV%X\\LEVEL.DAT: %s %d", (unsigned)current_level, what,
                  (int)value);
    System_Error("Init_Track_Strip_Numbers:", message, __FILE__, __LINE__);
}

// The strips from first along the next links up to stop, not included.
i32 path_to(u32 first, u32 stop, Track_Strip** out) {
    i32 n = 0;
    for (u32 offset = first; offset != stop; offset = Strip_At(offset)->next) {
        if (n >= MAX_STRIP_NUMBERS) numbering_error("a fork's paths never meet, from strip", first);
        out[n++] = Strip_At(offset);
    }
    return n;
}

// Numbers the two paths between a fork and its merge: the shorter one strip per count, the
// longer one spread over the same counts.
void number_fork(const Track_Strip* fork, u32 merge, i32* count) {
    const i32 m = path_to(fork->next, merge, main_path);
    const i32 b = path_to(fork->branch, merge, branch_path);
    Track_Strip** shorter = m <= b ? main_path : branch_path;
    Track_Strip** longer = m <= b ? branch_path : main_path;
    const i32 s = m <= b ? m : b, l = m <= b ? b : m;
    if (s == 0) {
        // Nothing to spread over: the longer path shares the merge strip's count.
        for (i32 k = 0; k < l; k++)
            longer[k]->lap_position = (i16)*count;
        return;
    }
    const i32 step = (i32)((((i64)l << 16) + 0x8000) / s);
    i32 acc = 0x8000, taken = 0;
    for (i32 k = 0; k < s; k++) {
        const i32 before = acc >> 16;
        acc += step;
        // The last steps may claim one strip more than the path has: it stops at the merge.
        for (i32 j = before; j < (acc >> 16) && taken < l; j++)
            longer[taken++]->lap_position = (i16)*count;
        shorter[k]->lap_position = (i16)*count;
        (*count)++;
    }
}

// The merge strip that the branch of a fork leads to.
u32 merge_of(const Track_Strip* fork) {
    u32 offset = fork->branch;
    for (i32 n = 0; Strip_At(offset)->type != STRIP_MERGE; n++) {
        if (n >= MAX_STRIP_NUMBERS) numbering_error("no merge for the branch of strip", 0);
        offset = Strip_At(offset)->next;
    }
    return offset;
}

bool not_later(const Lap_Time& a, const Lap_Time& b) {
    if (a.minutes != b.minutes) return a.minutes < b.minutes;
    if (a.seconds != b.seconds) return a.seconds < b.seconds;
    return a.fraction <= b.fraction;
}

} // namespace

void Advance_Lap_Time(Lap_Time* time) {
    Lap_Time& t = *time;
    t.fraction += LAP_TICK_FRACTION;
    if (t.fraction >= 65536) {
        t.fraction -= 65536;
        if (++t.seconds >= 60) {
            t.seconds -= 60;
            t.minutes++;
        }
    }
    if (t.minutes >= 99) t = {99, 0, 0};
}

Track_Lap_Info& Level_Lap_Info(const char* caption) {
    if (current_level < 0 || current_level >= TRACK_INFO_LEVELS) {
        char message[80];
        std::snprintf(message, sizeof message, "level %d has no entry in the lap table",
                      (int)current_level);
        System_Error(caption, message, __FILE__, __LINE__);
    }
    return track_info[current_level];
}

void Init_Race_Positions() {
    // Every record, not only this race's cars: the lap bookkeeping runs over all twenty, so a
    // record left by an earlier race would go on from where that race ended.
    for (i32 i = 0; i < MAX_CARS; i++) {
        car_info[i] = {};
        car_info[i].finish_place = NOT_FINISHED;
    }
    position_countdown = 1;
}

void Restart_Race_Positions() {
    position_countdown = 1;
}

void Init_Track_Strip_Numbers() {
    if (!circuit()) return;
    i32 count = 0;
    u32 offset = 0;
    for (i32 k = 0; k < MAX_STRIP_NUMBERS; k++) {
        Track_Strip* s = Strip_At(offset);
        s->lap_position = (i16)count++;
        if (s->type == STRIP_FORK) {
            offset = merge_of(s);
            number_fork(s, offset, &count);
            if (offset == 0) break;
            continue;
        }
        if (s->next == 0) break;
        offset = s->next;
    }
    Track_Lap_Info& info = Level_Lap_Info("Init_Track_Strip_Numbers:");
    if (count <= info.start_strip)
        numbering_error("lap positions too few for the start line at", info.start_strip);
    info.strips_per_lap = (i16)count;
}

void Init_End_Race() {
    for (Car_Race_Info& info : car_info)
        info.finished = 0;
    race_finished = 0;
}

void Calc_Track_Positions() {
    car_info[0].display_speed = (u16)(car_handling[0].speed * 1843 / 4096);
    if (Race_On < 0) {
        if (Timing_Delay > 0) Timing_Delay--;
        Advance_Lap_Time(&Lap_Timer);
        if (Timing_Delay == 0) Last_Lap_Timer = Lap_Timer;
    }
    const Track_Lap_Info& track = Level_Lap_Info("Calc_Track_Positions:");
    const i32 n = track.strips_per_lap;
    if (n <= 0) return;
    for (i32 i = 0; i < MAX_CARS; i++) {
        Car_Race_Info& info = car_info[i];
        const i32 r = (car_fd[i].lap_position + n - track.start_strip) % n;
        if (r == 0) {
            if (info.crossings == info.lap) {
                if (info.furthest_strip == n - 1) {
                    info.furthest_strip = 0;
                    info.crossings++;
                    info.lap = info.crossings;
                    if (i == 0 && info.crossings - 1 == Now_Timing_Lap) {
                        if (circuit() && not_later(Lap_Timer, Track_Records[current_level - 1])) {
                            Track_Records[current_level - 1] = Lap_Timer;
                            Timing_Pulse = 128;
                        }
                        Lap_Timer = {0, 0, 0};
                        Timing_Delay = 64;
                        Now_Timing_Lap = info.crossings;
                    }
                }
            } else if (info.line_strip == n - 1) {
                info.lap = info.crossings; // forward over the line again
            }
        } else {
            if (r == info.furthest_strip + 1) info.furthest_strip = (u16)r;
            if (info.line_strip == 0 && r == n - 1 && info.crossings == info.lap &&
                info.crossings > 0)
                info.lap--; // reversed over the line
        }
        info.line_strip = (u16)r;
    }
}

void Get_Race_Positions() {
    if (position_countdown != 0) {
        position_countdown--;
        return;
    }
    position_countdown = 25;
    const i32 cars = num_cars < MAX_CARS ? num_cars : MAX_CARS;
    const i32 laps = Level_Lap_Info("Get_Race_Positions:").laps;
    for (i32 i = 0; i < cars; i++)
        if (car_info[i].lap == laps + 1 && car_info[i].finished == 0) {
            car_info[i].finished = 1;
            car_info[i].finish_place = car_info[i].race_position;
        }

    // Finished cars first in finishing order, then by lap and strip; the lower index wins ties.
    i32 keys[MAX_CARS + 1];
    keys[0] = -1;
    for (i32 i = 0; i < cars; i++) {
        const Car_Race_Info& info = car_info[i];
        // The lap has five bits of the key: a car that keeps lapping past 31 stays at 31
        // rather than spilling into the finishing bits.
        const u32 lap = info.lap < 31 ? info.lap : 31;
        keys[i + 1] = (i32)(((u32)(NOT_FINISHED - info.finish_place) << 25) | (lap << 20) |
                            ((u32)(info.line_strip & 0x7FFF) << 5) | (u32)(cars - 1 - i));
    }
    for (i32 i = 2; i <= cars; i++) {
        const i32 key = keys[i];
        i32 j = i - 1;
        while (keys[j] > key) {
            keys[j + 1] = keys[j];
            j--;
        }
        keys[j + 1] = key;
    }
    for (i32 k = 0; k < cars; k++)
        car_info[cars - 1 - (keys[k + 1] & 31)].race_position = (u16)(cars - k);

    racing_cars = cars;
    for (i32 i = num_player_cars; i < cars; i++)
        if (car_handling[i].wrecked == 1 || car_handling[i].motion_mode == MOTION_GROUNDED)
            racing_cars--;

    if (car_handling[0].wrecked == 1 || (current_level >= FIRST_BOWL_LEVEL && racing_cars <= 1))
        race_finished++;
    if (race_type != RACE_TYPE_TIME_TRIALS && car_info[0].finished == 1) race_finished++;
}
