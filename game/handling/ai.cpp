/*
 * Sets steering and throttle for one car per call, and pays points for hits that spin or wreck a
 * car. On circuits a driver either works through a command list to get free and realigned or
 * follows its lane, and a barrier hit or a large heading error sends it back to a list; in bowls
 * it hunts a target car. InitialiseAI sets the race-start state, then AI_Fetch_Current_Status has
 * to gather lanes, headings and the bowl car stack before AI_Com_Server uses them each tick.
 * Drivers share car0_being_obstructed, surfai and that stack, so the order in which cars are
 * served affects the result. Headings count 4096 to a turn, the track's direction bytes 256.
 */
#include "game/handling/ai.h"
#include "engine/libs/libgte.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/handling/carclsn.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"

// Tyre grip of each car.
const i32 Car_Friction[MAX_CARS] = {44000, 54000, 52000, 54000, 54000, 52000, 50000,
                                    54000, 52000, 54000, 52000, 52000, 52000, 52000,
                                    52000, 52000, 54000, 52000, 54000, 54000};

// A list holds opcodes with their operands inline. run_opcode steps ai_command past them, and the
// closing opcode is what keeps it from running off the array.
const i32 AI_CommandListDetermine[4] = {1, 3, 2, 13};
// The two general steers hold the same commands but must stay separate arrays: steer_or_reverse
// tells by address which one ran last.
const i32 AI_CommandListGeneral_Steer_Right[6] = {11, 80, 4, 5000, 5, 13};
const i32 AI_CommandListGeneral_Steer_Left[6] = {11, 80, 4, 5000, 5, 13};
const i32 AI_CommandListSharp_Reverse_Right[6] = {11, -80, 4, -5000, 6, 13};
const i32 AI_CommandListSharp_Reverse_Left[6] = {11, -80, 4, -5000, 7, 13};
const i32 AI_CommandListPanic_Swerve_Right[5] = {4, -48000, 9, 3, 13};
const i32 AI_CommandListPanic_Swerve_Left[5] = {4, -48000, 10, 3, 13};

i32 Get_Car_Angle(i32 angle) {
    return 4096 - angle;
}

// First-season end of the handicap range; InitialiseAI moves a quarter of the way toward
// TopHandicaps with each season and reaches it in the fourth.
const i32 BaseHandicaps[MAX_CARS] = {0,     -1756, -2063, -1756, -1960, -2268, -2780,
                                     -1858, -1858, -2575, -1960, -2165, -2370, -2268,
                                     -2063, -2472, -1858, -2165, -1960, -1960};
const i32 TopHandicaps[MAX_CARS] = {0,    256, 0,    256, 0,    0,     -1024, 0, 0,    -256,
                                    -256, 103, -512, 0,   -512, -1024, -1024, 0, -512, -512};
// Each entry is a set of AI_PERSONALITY bits. Entry 0 is 0 in all five tables, so car 0 never
// takes part in blocking itself.
const i32 Level1_Personality[MAX_CARS] = {0, 8, 16, 8, 21, 96, 128, 64, 0,  36,
                                          0, 0, 16, 0, 0,  64, 8,   0,  24, 0};
const i32 Level2_Personality[MAX_CARS] = {0, 280, 16, 280, 5,  96, 128, 336, 0,   36,
                                          0, 0,   17, 16,  13, 96, 8,   0,   280, 0};
const i32 Level3_Personality[MAX_CARS] = {0,  280, 17,  280, 5,  353, 128, 96, 72, 37,
                                          68, 17,  273, 272, 13, 96,  8,   32, 24, 272};
const i32 Level4_Personality[MAX_CARS] = {0,  280, 17,  280, 5,  353, 128, 96, 72, 293,
                                          68, 273, 273, 272, 13, 96,  8,   32, 24, 272};
const i32 Race_Personality[MAX_CARS] = {0, 8,  1,  8, 0, 5, 128, 0, 12, 4,
                                        0, 13, 13, 8, 1, 8, 12,  8, 4,  4};

// The three tables of a circuit run in parallel and are indexed by the upper bits of a strip's
// corner_flags: corner speed, wheel lock side (1 is -512, 2 is 512) and the speed above which the
// wheels lock. Entry 0 stands for no marked corner; its type 0 gives no lock.
const i32 Speedway_Corner_Data[4] = {0, 460, 8192, 8192};
const i32 Speedway_Track_Type[4] = {0, 1, 1, 1};
const i32 Speedway_Wheel_Locking_Speed[4] = {8192, 460, 8192, 8192};
const i32 Stunt_Corner_Data[2] = {0, 640};
const i32 Stunt_Track_Type[2] = {0, 2};
const i32 Stunt_Wheel_Locking_Speed[2] = {8192, 640};
const i32 Forest_Corner_Data[2] = {0, 490};
const i32 Forest_Track_Type[2] = {0, 2};
const i32 Forest_Wheel_Locking_Speed[2] = {8192, 480};
const i32 Ultimate_Corner_Data[6] = {0, 380, 360, 8192, 380, 8192};
const i32 Ultimate_Track_Type[6] = {0, 2, 2, 2, 2, 2};
const i32 Ultimate_Wheel_Locking_Speed[6] = {8192, 380, 360, 8192, 240, 340};
const i32 Caravan_Corner_Data[6] = {0, 8192, 460, 8192, 8192, 340};
const i32 Caravan_Track_Type[6] = {0, 1, 1, 2, 1, 1};
const i32 Caravan_Wheel_Locking_Speed[6] = {8192, 360, 350, 8192, 8192, 8192};
const i32 Liberty_Corner_Data[2] = {0, 512};
const i32 Liberty_Track_Type[2] = {0, 1};
const i32 Liberty_Wheel_Locking_Speed[2] = {8192, 512};
const i32 SCA_Corner_Data[2] = {0, 640};
const i32 SCA_Track_Type[2] = {0, 2};
const i32 SCA_Wheel_Locking_Speed[2] = {8192, 640};

namespace {

// The corner tables of levels 1..7.
struct Corner_Tables {
    const i32 *speed, *type, *lock;
    // Length of all three arrays; steering_mode checks a corner number against it before indexing.
    i32 count;
};
// Indexed directly by level, so the empty entry 0 keeps level 1 at index 1.
constexpr Corner_Tables corner_tables[FIRST_BOWL_LEVEL] = {
    {nullptr, nullptr, nullptr, 0},
    {Speedway_Corner_Data, Speedway_Track_Type, Speedway_Wheel_Locking_Speed, 4},
    {Stunt_Corner_Data, Stunt_Track_Type, Stunt_Wheel_Locking_Speed, 2},
    {Forest_Corner_Data, Forest_Track_Type, Forest_Wheel_Locking_Speed, 2},
    {Ultimate_Corner_Data, Ultimate_Track_Type, Ultimate_Wheel_Locking_Speed, 6},
    {Caravan_Corner_Data, Caravan_Track_Type, Caravan_Wheel_Locking_Speed, 6},
    {Liberty_Corner_Data, Liberty_Track_Type, Liberty_Wheel_Locking_Speed, 2},
    {SCA_Corner_Data, SCA_Track_Type, SCA_Wheel_Locking_Speed, 2},
};

} // namespace

// Gives 0 for bowls and for levels out of range, which have no corner tables.
i32 AI_Corner_Count(i32 level) {
    return level >= 1 && level < FIRST_BOWL_LEVEL ? corner_tables[level].count : 0;
}

// Until the first circuit race sets them, the first circuit's tables.
const i32* crnrdat = Speedway_Corner_Data;
const i32* trcktpe = Speedway_Track_Type;
const i32* whllck = Speedway_Wheel_Locking_Speed;
i32 corner_count = 4;

u8 bowl_cars[MAX_CARS];
// Top of a stack of car numbers (index + 1) in bowl_cars: refilled each tick by
// AI_Fetch_Current_Status and popped by choose_target.
u8* bowlptr = bowl_cars;
// The car now blocking car 0, with 0 for none. It is cleared each tick on circuits, and while it
// is set no driver served afterwards steers round a car ahead.
i32 car0_being_obstructed = 0;
// Column of the circuit driver being served, set by circuit_driver and read by Obstacle_Ahead.
i32 surfai = 0;

// The strip's speed byte counts in fours: byte 100 asks for 400. At speed 410 the result is (400 -
// 410) * 512 = -5120; at 400 or less it is 100 * 128 = 12800 plus the bonus. The bonus has no
// effect while braking.
i32 Recommended_Acceleration(i32 speed_byte, i32 speed, i32 bonus) {
    const i32 target = speed_byte * 4;
    if (target < speed) return (target - speed) * 512;
    return speed_byte * 128 + bonus;
}

// Sorts f into quarters for Determine_AI: 0..1024, 1025..2048, 2049..3071 and 3072 up give 0, 3, 1
// and 2.
i32 Get_Car_Orientation(i32 f) {
    if (f <= 1024) return 0;
    if (f <= 2048) return 3;
    if (f <= 3071) return 1;
    return 2;
}

// Turns a signed difference into the two ways round, which add up to 4096: -1000 leaves 3096 in
// diff and 1000 in out, while 1000 stays and gives 3096.
void Get_Direction_Cosines(i32* diff, i32* out) {
    const i32 a = *diff < 0 ? -*diff : *diff;
    *out = 4096 - a;
    if (*diff < 0) {
        *out = a;
        *diff += 4096;
    }
}

namespace {

// A rate of 0: the larger the turn still wanted, the slower the steering moves.
i32 steering_rate(i32 limit, i32 rate) {
    // A limit of 0 gives 66, 1024 gives 66 - 45 = 21. final_step passes rate 0 only for turns up
    // to 1024, so the steering keeps moving at 21 or more per tick.
    return rate != 0 ? rate : 66 - ((rsin(limit / 2) * 64) >> 12);
}

} // namespace

// Lowers the steering by one tick's rate, within the full lock of -512. limit is the turn still
// wanted, so callers that add the steering to the heading never swing past their aim.
void Interpolate_Direction_Vectors_Left(Handling_Data* handling, i32 limit, i32 rate) {
    const i32 old = handling->steering;
    i32 s = old - steering_rate(limit, rate);
    if (s < -512) s = -512;
    // With steering 0, rate 64 and limit 10 the result is -10, not -64; a limit of 0 leaves the
    // steering as it was.
    if (s < old - limit) s = old - limit;
    handling->steering = s;
}

void Interpolate_Direction_Vectors_Right(Handling_Data* handling, i32 limit, i32 rate) {
    const i32 old = handling->steering;
    i32 s = old + steering_rate(limit, rate);
    if (s > 512) s = 512;
    if (s > old + limit) s = old + limit;
    handling->steering = s;
}

// Strips forward from one to the other across the lap's end: with 200 strips, 190 to 5 is 200 -
// 190 + 5 = 15.
i32 Strip_Distance(i32 from, i32 to) {
    const i32 d = to - from;
    return d < 0 ? num_strips - from + to : d;
}

i32 Resultant_Direction(i32 a, i32 b) {
    return 4096 - Arc_Tan(a, b);
}

namespace {

// Lies beyond any car number, so bowl_driver has to test for it before it uses bowl_target as an
// index.
constexpr i32 BACKING_OFF = 100; // bowl_target while a bowl driver backs off
constexpr i32 CHOOSE_TICKS = 175, STRIP_AIM_TICKS = 125;
constexpr i32 BOWL_TARGET_TICKS = 125, BOWL_BACK_OFF_TICKS = 40;
constexpr i32 AVOID_TICKS = 75;
// The pursuit's lead, in 20.12 world units either way: far beyond any bowl.
constexpr i64 LEAD_LIMIT = (i64)65536 * 4096;

// An angle difference e (-4096..4095) as f = e, or e + 4096 when negative, and g = 4096 - f.
// f < 2048: the target lies on the side where the driver steers left.
struct Turn {
    i32 f, g;
};
// Example: e = -100 gives f = 3996 and g = 100, so the short way is 100 to the right. e = 0 gives
// f = 0 and g = 4096.
Turn turn_of(i32 e) {
    const i32 f = e >= 0 ? e : e + 4096;
    return {f, 4096 - f};
}

// A strip heading or lane direction byte as the reversed heading of a car facing along it.
i32 track_angle(i32 byte) {
    // Scales a byte by 16 and adds a quarter turn: byte 64 becomes 1024 + 1024 = 2048, and byte
    // 192 wraps round to 0.
    return (byte * 16 + 1024) & 0xFFF;
}

// The reversed heading of a car, 1..4096.
i32 reversed_heading(i32 c) {
    // A heading of 0 comes out as 4096, so callers mask the result before they subtract an angle
    // from it.
    return Get_Car_Angle(car[c].angles.vy & 0xFFF);
}

bool off_surface(const Strip_Cell* cell) {
    return (cell->surface & 6) != 0;
}

// The cell of a column; a column outside the strip is taken at its nearest edge.
const Strip_Cell* cell_of(Track_Strip* s, i32 column) {
    // The upper bound is applied first, so that the second test catches the -1 a strip of width 0
    // would give.
    if (column >= s->width) column = s->width - 1;
    if (column < 0) column = 0;
    return &Strip_Cells(s)[column];
}

// A column beside the car that it may be steered into: on the strip and on the surface.
bool open_column(Track_Strip* s, i32 column) {
    return column >= 0 && column < s->width && !off_surface(&Strip_Cells(s)[column]);
}

bool driving(i32 c) {
    return car_handling[c].motion_mode == MOTION_DRIVE && !car_handling[c].wrecked;
}

// ai_list keeps the start of the list to identify it while ai_command moves through it. The
// countdown makes command_mode put off further barrier hits for 175 ticks.
void choose_list(Handling_Data* h, const i32* list) {
    h->ai_list = h->ai_command = list;
    h->ai_countdown = CHOOSE_TICKS;
}

// The general steer, or its reverse when that general steer was the last list chosen.
void steer_or_reverse(Handling_Data* h, const i32* steer, const i32* reverse) {
    // A second barrier hit during a general steer therefore tries reversing. AI_OP_END clears
    // ai_list, so a list that ran to its end is not remembered.
    choose_list(h, h->ai_list == steer ? reverse : steer);
}

// A reverse, unless it runs already.
void reverse(Handling_Data* h, const i32* list) {
    // Choosing it again would rewind the list and restart the countdown, and the car might never
    // get through it.
    if (h->ai_list != list) choose_list(h, list);
}

} // namespace

// Picks the list that brings the car back in line from its turn (f or g), its lane and the strip's
// width. The lists only start here; run_opcode carries them out from the next opcode on.
i32 Determine_AI(Handling_Data* h, i32 f, i32 g, i32 lane, i32 right, i32 left, i32 middle,
                 i32 width) {
    const i32* GSR = AI_CommandListGeneral_Steer_Right;
    const i32* GSL = AI_CommandListGeneral_Steer_Left;
    const i32* SRR = AI_CommandListSharp_Reverse_Right;
    const i32* SRL = AI_CommandListSharp_Reverse_Left;
    const i32 orientation = Get_Car_Orientation(f);
    switch (orientation) {
    case 0: // slightly off line, to the left
        // 128 is about 11 degrees. A car on the edge lane with more than that to turn reverses at
        // once instead of first trying to drive round.
        if (lane == left && f > 128)
            reverse(h, SRR);
        else
            steer_or_reverse(h, GSL, SRR);
        break;
    case 1: // facing backwards, turned to the right
        // Strips of six or more columns leave room to turn round driving forward, so reversing is
        // kept for narrower ones.
        if (lane == left || (lane <= middle && width >= 6))
            steer_or_reverse(h, GSR, SRL);
        else if (lane <= middle)
            reverse(h, SRR);
        else if (lane == right && g > 1920)
            steer_or_reverse(h, GSL, SRR);
        else if (lane == right)
            reverse(h, SRL);
        else if (width >= 6)
            steer_or_reverse(h, GSL, SRR);
        else
            reverse(h, SRL);
        break;
    case 2: // slightly off line, to the right
        if (lane == right && g > 128)
            reverse(h, SRL);
        else
            steer_or_reverse(h, GSR, SRL);
        break;
    default: // facing backwards, turned to the left
        // f is 1025..2048 in this case, so above 1920 the car points almost straight back.
        if (lane == left && f > 1920)
            steer_or_reverse(h, GSR, SRL);
        else if (lane == left)
            reverse(h, SRR);
        else if (lane == right)
            steer_or_reverse(h, GSL, SRR);
        else if (lane <= middle)
            reverse(h, SRR);
        else
            reverse(h, SRL);
        break;
    }
    return orientation;
}

// Finds the nearest car ahead in the same lane and section and returns the heading that passes it,
// valid only when found is set. It can also brake, start a swerve and set avoiding or avoid_timer,
// even when found stays 0, so the caller has to set the throttle before the call.
i32 Obstacle_Ahead(i32 c, i32 lane, i32 right, i32 left, i32 middle, i32* found) {
    *found = 0;
    Handling_Data& h = car_handling[c];
    const i32 s = car_fd[c].strip_number;
    const i32 lim = s + 24;
    // Strips past the lap's end: with 200 strips and s = 190, lim is 214 and wrap 14, so strips
    // 190..199 and 0..13 count as ahead.
    const i32 wrap = lim > num_strips ? lim - num_strips : 0;
    i32 best = num_strips - 1, o = -1;
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        if (i == c) continue;
        const Handling_Data& other = car_handling[i];
        if (other.section != h.section || other.lane != lane) continue;
        const i32 si = car_fd[i].strip_number;
        if (!(si < wrap || (s <= si && si < lim))) continue;
        i32 d = si - s;
        if (d < 0) d += num_strips;
        // The strict comparison keeps the lower car index when two cars are equally near.
        if (d < best) {
            best = d;
            o = i;
        }
    }
    if (o < 0) return 0;
    const Handling_Data& ahead = car_handling[o];
    // Much faster and facing the right way: it draws away.
    if (h.speed + 120 < ahead.speed && ahead.wrong_way == 0) return 0;
    if (h.personality & AI_PERSONALITY_IGNORES_CROSSED) {
        // strip_heading near 1024 or 3072 means the car ahead stands across the track. In the
        // second range it is ignored only beyond four strips.
        const i32 a = ahead.strip_heading;
        if (a > 512 && a < 1536) return 0;
        if (a > 2560 && a < 3608 && best > 4) return 0;
    }
    i32 dv = h.speed - ahead.speed;
    // The swerve starts only at exactly eight strips and only if the last tick was not already
    // spent avoiding. The new list takes over on the next tick; this one goes on with lane
    // following.
    if (best == 8 && dv >= 400 && h.avoiding == 0 &&
        (h.personality & AI_PERSONALITY_PANIC_SWERVE)) {
        h.ai_command = h.ai_list =
            middle >= lane ? AI_CommandListPanic_Swerve_Left : AI_CommandListPanic_Swerve_Right;
        return 0;
    }
    if (best < 8 && dv >= 360 && (h.personality & AI_PERSONALITY_BRAKES)) h.throttle = -4096;
    h.avoiding = 1;
    if (h.personality & AI_PERSONALITY_AVOID_TIMER) h.avoid_timer = AVOID_TICKS;

    // Relies on surfai holding this car's column, which circuit_driver sets before it calls
    // steering_mode.
    const i32 d0 = track_angle(cell_of(Strip_At(car_fd[c].strip), surfai)->lane_direction);
    // The closing speed becomes the angle of the swerve: at least 64, about 6 degrees, even when
    // not closing, and at most 512, an eighth of a turn.
    if (dv < 64) dv = 64;
    if (dv > 512) dv = 512;
    const u16 o_strip = car_fd[o].strip_number;
    // Whether the neighbouring lanes beside the car ahead are taken; that car itself is in this
    // lane and sets neither.
    bool up = false, down = false;
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        if (car_fd[i].strip_number != o_strip) continue;
        if (car_handling[i].lane == lane + 1) up = true;
        if (car_handling[i].lane == lane - 1) down = true;
    }
    // The lane direction beside the car ahead, at this car's column or o's last.
    const i32 b = 16 * cell_of(Strip_At(car_fd[o].strip), surfai)->lane_direction;
    i32 aim;
    // Subtracting from the aim goes with moving to a higher lane number, adding with a lower one.
    // The edge lanes can only go inward; elsewhere a free neighbouring lane decides, and with both
    // taken the half of the strip does.
    if (lane == right)
        aim = b + dv;
    else if (lane == left)
        aim = b - dv;
    else if (lane <= middle && !up)
        aim = b - dv;
    else if (lane > left && !down)
        aim = b + dv;
    else
        aim = lane < middle ? b - dv : b + dv;
    aim = (aim + 1024) & 0xFFF;
    // Cars on the same strip have a distance of 0, which the division below can't take.
    if (best < 1) return 0;
    // The closer the car ahead, the further the aim turns from the lane direction; the turn
    // is taken the short way round.
    i32 turn = (aim - d0) & 0xFFF;
    // Folds the difference into -2048..2047: 3900 becomes -196.
    if (turn >= 2048) turn -= 4096;
    *found = 1;
    // A turn of 512 counts as 128 at four strips and in full at one strip.
    return (turn / best + d0) & 0xFFF;
}

namespace {

// The lanes of the car's strip.
struct Lanes {
    i32 lane, left, right, middle, width;
};

// Restarts the driver on the Determine list after a turn of more than a quarter off its aim.
void restart(Handling_Data& h) {
    // Steering and throttle are left alone, so the caller can still steer in the tick that
    // restarts the list.
    h.ai_list = h.ai_command = AI_CommandListDetermine;
    h.ai_countdown = 0;
    h.avoiding = 0;
}

// Moves the steering by at most step toward goal.
void steer_toward(Handling_Data& h, i32 goal, i32 step) {
    if (h.steering < goal)
        h.steering = h.steering + step < goal ? h.steering + step : goal;
    else if (h.steering > goal)
        h.steering = h.steering - step > goal ? h.steering - step : goal;
}

// Runs the opcode at ai_command: true to go on with the next in the same tick.
bool run_opcode(Handling_Data& h, i32 R, i32 D, const Lanes& l) {
    // Every branch that returns true first moves ai_command on, which is what ends the loop in
    // command_mode.
    const i32* p = h.ai_command;
    switch (p[0]) {
    case AI_OP_BRAKE_TO_STOP: {
        // Works out as 32 times the speed, against the motion: 500 gives -16000. Slower cars get
        // at least 10000, so 100 gives -10000 instead of -3200.
        i32 t = (i32)((i64)-h.fwd_speed * 16384 / 512);
        if (t > -10000 && t < 0) t = -10000;
        if (t > 0 && t < 10000) t = 10000;
        h.throttle = t;
        if (h.speed >= 35) return false;
        h.throttle = 0;
        h.fwd_speed = 0;
        h.ai_command = p + 1;
        return true;
    }
    case AI_OP_DETERMINE: {
        const Turn t = turn_of(((R + h.steering) & 0xFFF) - D);
        // Determine_AI points ai_command at the new list itself, so it is not advanced here.
        Determine_AI(&h, t.f, t.g, l.lane, l.right, l.left, l.middle, l.width);
        return false;
    }
    case AI_OP_THROTTLE:
        h.throttle = p[1];
        h.ai_command = p + 2;
        return true;
    case AI_OP_DRIVE_ALIGN: {
        // The throttle carries over between ticks: below speed 50 it builds up by 100 a tick from
        // 5000, and after a tick of -5000 for overspeed it starts from 5000 again.
        if (h.throttle < 5000) h.throttle = 5000;
        if (h.fwd_speed < 50)
            h.throttle += 100;
        else if (h.fwd_speed > h.ai_speed_limit)
            h.throttle = -5000;
        const Turn t = turn_of((R & 0xFFF) - D);
        // The body's own heading decides when the car is in line (within 256, a sixteenth of a
        // turn); the steering angle is added only to work out the wheel movement below.
        if (t.f < 256 || t.g < 256) {
            h.ai_command = p + 1;
            return true;
        }
        const Turn s = turn_of(((R + h.steering) & 0xFFF) - D);
        if (s.g < 2048)
            Interpolate_Direction_Vectors_Right(&h, s.g, 48);
        else
            Interpolate_Direction_Vectors_Left(&h, s.f, 48);
        return false;
    }
    case AI_OP_REVERSE_RIGHT:
    case AI_OP_REVERSE_LEFT: {
        // Speed and limit are negative here, so below the limit means reversing too fast and the
        // throttle is raised.
        if (h.fwd_speed > -50)
            h.throttle -= 100;
        else if (h.fwd_speed < h.ai_speed_limit)
            h.throttle += 2000;
        const Turn t = turn_of((R & 0xFFF) - D);
        if (t.f >= 64 && t.g >= 64) {
            // Reversing swings the car the other way, so the turn f, which is steered left when
            // driving forward, is taken with positive steering here.
            i32 goal;
            if (p[0] == AI_OP_REVERSE_RIGHT)
                goal = t.f > 256 ? 512 : t.f;
            else
                goal = -(t.g > 256 ? 512 : t.g < 32 ? 32 : t.g);
            steer_toward(h, goal, 32);
            return false;
        }
        // Within 64 of the track direction: the backward speed is dropped at once so that the car
        // pulls away forward.
        h.throttle = 10000;
        h.fwd_speed = 0;
        h.ai_command = p + 1;
        return true;
    }
    case AI_OP_HOLD:
        // The 8 marks a hold for command_mode, which counts ai_count[1] down to 0 and ends that
        // tick too: an operand of 2 holds for three ticks.
        h.ai_count[1] = p[1];
        h.ai_count[0] = 8;
        h.ai_command = p + 2;
        return true;
    case AI_OP_LOCK_RIGHT:
    case AI_OP_LOCK_LEFT: {
        const i32 lock = p[0] == AI_OP_LOCK_RIGHT ? 512 : -512;
        // At 32 a tick full lock takes 16 ticks from straight ahead; only then does the wait for a
        // speed of 48 or less begin.
        if (h.steering != lock) {
            steer_toward(h, lock, 32);
            return false;
        }
        if (h.fwd_speed > 48) return false;
        h.throttle = 0;
        h.ai_command = p + 1;
        return true;
    }
    case AI_OP_SPEED_LIMIT:
        h.ai_speed_limit = p[1];
        h.ai_command = p + 2;
        return true;
    case AI_OP_END:
        // A null ai_command hands the car back to steering_mode on the next tick, which then aims
        // along the strip, not the lane, for 125 ticks.
        h.ai_list = h.ai_command = nullptr;
        h.ai_count[2] = STRIP_AIM_TICKS;
        return false;
    default: // 2 and 12 wait here; nothing else moves on
        return false;
    }
}

// A circuit driver running a command list. D: the track direction at the car.
void command_mode(Handling_Data& h, i32 R, i32 D, const Lanes& l) {
    for (;;) {
        // A hit during the countdown stays pending in barrier_hit and is dealt with once the
        // countdown reaches 0. This comes before the hold test, so it can replace a list that is
        // holding.
        if (h.barrier_hit && h.ai_countdown == 0) {
            h.barrier_hit = 0;
            const Turn t = turn_of(((R + h.steering) & 0xFFF) - D);
            Determine_AI(&h, t.f, t.g, l.lane, l.right, l.left, l.middle, l.width);
        }
        if (h.ai_count[0] == 8) {
            if (h.ai_count[1]-- == 0) h.ai_count[0] = 0;
            return;
        }
        if (!run_opcode(h, R, D, l)) return;
    }
}

// The turn toward an aim, and a restart when it is more than a quarter turn off.
void final_step(Handling_Data& h, i32 e) {
    const Turn t = turn_of(e);
    // f = 3500 means 596 to the right at the sliding rate; f = 2500 is 1596 to the right, so the
    // driver restarts and steers at a fixed 64.
    if (t.f > 2048) {
        if (t.f < 3072) {
            restart(h);
            Interpolate_Direction_Vectors_Right(&h, t.g, 64);
        } else {
            Interpolate_Direction_Vectors_Right(&h, t.g, 0);
        }
    } else if (t.f > 1024) {
        restart(h);
        Interpolate_Direction_Vectors_Left(&h, t.f, 64);
    } else {
        Interpolate_Direction_Vectors_Left(&h, t.f, 0);
    }
}

// Too fast in a marked corner: the wheels locked to the corner's side.
void wheel_lock(Handling_Data& h, i32 lock) {
    if (lock == 1) h.steering = -512;
    if (lock == 2) h.steering = 512;
}

// The lane offset of the lane rules: the slower the car, the harder it is turned.
i32 lane_rule_offset(i32 fwd_speed) {
    // Counted in direction bytes: 16 at standstill, 8 at speed 256, and 4 from 384 up.
    const i32 v = 16 - (fwd_speed * 16) / 512;
    return v > 4 ? v : 4;
}

// A circuit driver following its lane: the strip's speed, the marked corners, blocking the
// player's car, passing a car ahead, the lane rules and the aim.
void steering_mode(i32 c, Handling_Data& h, i32 R, Track_Strip* s, i32 col, const Lanes& l) {
    const Strip_Cell* cell = cell_of(s, col);
    // Stuck against a barrier: the list starts next tick, and the rest of this tick still steers
    // by the lane.
    if (h.fwd_speed < 10 && h.barrier_hit) h.ai_list = h.ai_command = AI_CommandListDetermine;

    // The upper bits mean a table entry when bit 4 is set but a lane number for bits 1 and 8.
    // Flags of 0x24 on the Ultimate circuit pick entry 2: corner speed 360, lock type 2, lock
    // above 360.
    const i32 corner = s->corner_flags, n = corner >> 4;
    // ai_scratch is a growing throttle penalty for taking a corner too fast on the wrong side of
    // lane n: 256 more each tick, so -1024 after four. It ends here or once the car is down to the
    // corner speed.
    if (corner & 2) h.ai_scratch = 0;
    if ((corner & 4) && n < corner_count) {
        h.ai_corner = crnrdat[n];
        h.ai_steer_state = trcktpe[n];
        h.target_state = n;
    }
    i32 lock = 0;
    // target_state and ai_steer_state stay from the last marked strip, so the lock holds on the
    // unmarked strips after it.
    if (h.fwd_speed > whllck[h.target_state] && h.ai_steer_state == 1) lock = 1;
    if (h.fwd_speed > whllck[h.target_state] && h.ai_steer_state == 2) lock = 2;
    if (corner & 1) {
        if (h.fwd_speed > h.ai_corner) {
            if (n < l.lane) h.ai_scratch -= 256;
        } else {
            h.ai_scratch = 0;
        }
    } else if (corner & 8) {
        if (h.fwd_speed > h.ai_corner) {
            if (n > l.lane) h.ai_scratch -= 256;
        } else {
            h.ai_scratch = 0;
        }
    }
    h.throttle = Recommended_Acceleration(s->speed, h.speed, h.handicap + h.ai_scratch);

    // Blocking the player's car when close behind it.
    i32 B = 0;
    if (h.personality & (AI_PERSONALITY_BLOCKS | AI_PERSONALITY_BLOCKS_HARD)) {
        // Furthest distance ahead of car 0, in strips, at which this car still blocks.
        const i32 w = (h.personality & AI_PERSONALITY_SHORT_BLOCK) ? 3 : 8;
        const i32 s0 = car_fd[0].strip_number, sc = car_fd[c].strip_number;
        i32 d = sc - s0;
        if (d < 0) d += num_strips;
        // A car nearer to car 0 takes the blocking over from one further ahead.
        const i32 k = car0_being_obstructed;
        if (d <= w && car_handling[0].fwd_speed - h.fwd_speed > -80 &&
            (k == 0 || Strip_Distance(s0, car_fd[k].strip_number) >= Strip_Distance(s0, sc))) {
            const i32 lane0 = car_handling[0].lane;
            // B is in direction bytes and grows as car 0 closes in: two strips ahead with w = 8
            // gives -6, or -12 for a hard blocker. It leans toward car 0's lane only if the next
            // column is usable.
            if (lane0 > l.lane && h.ai_steer_state != 2 && open_column(s, col + 1)) {
                B = d - w;
                car0_being_obstructed = c;
            } else if (lane0 < l.lane && h.ai_steer_state != 1 && open_column(s, col - 1)) {
                B = w - d;
                car0_being_obstructed = c;
            }
            if (h.personality & AI_PERSONALITY_BLOCKS_HARD) B *= 2;
        }
    }

    // Passing a car ahead.
    const Turn t0 = turn_of((R & 0xFFF) - track_angle(cell->lane_direction));
    // Passing is tried only while the car points within an eighth of a turn of its lane, and not
    // on strips that set bits 2 or 4.
    if ((s->lane_flags & 6) == 0 && (t0.f < 512 || t0.g < 512)) {
        i32 found = 0;
        const i32 O = Obstacle_Ahead(c, l.lane, l.right, l.left, l.middle, &found);
        // While a car blocks car 0 the passing heading is dropped, though the braking and timers
        // set by Obstacle_Ahead remain.
        if (found && car0_being_obstructed == 0) {
            final_step(h, ((R + h.steering) & 0xFFF) - O);
            wheel_lock(h, lock);
            return;
        }
    }

    // Following the lane.
    h.avoiding = 0;
    // Aim offset in direction bytes. Later rules replace earlier ones: lane rules over leaving the
    // surface, and that over a barrier hit; weaving is added on top.
    i32 L = 0;
    if (h.barrier_hit) {
        if (l.lane == l.right)
            L = h.ai_steer_state != 0 ? 20 : 8;
        else if (l.lane == l.left)
            L = h.ai_steer_state != 0 ? -20 : -8;
    }
    if (off_surface(cell)) L = l.lane >= l.middle ? 12 : -12;
    if (h.avoid_timer != 0) h.avoid_timer--;
    // The lane rules rest while avoid_timer runs, so that they don't pull a passing car straight
    // back.
    if (h.avoid_timer == 0) {
        // Bit 1 keeps cars at or above this lane, bit 8 at or below it.
        const i32 lanes = s->lane_flags, edge = l.left + (lanes >> 4);
        if ((lanes & 1) && l.lane < edge) L = -lane_rule_offset(h.fwd_speed);
        if ((lanes & 8) && l.lane > edge) L = lane_rule_offset(h.fwd_speed);
    }
    if ((h.personality & AI_PERSONALITY_WEAVES) && (h.pos.vx & 8))
        L += (current_frame & 0x20) ? -(current_frame & 15) : (current_frame & 15);
    i32 aim;
    if (h.ai_count[2] != 0) {
        aim = s->heading;
        h.ai_count[2]--;
    } else if ((current_level == LEVEL_BLACK_SAIL_VALLEY && h.prev_section == 4) ||
               (current_level == LEVEL_ULTIMATE_VUVOVIVADOZ && h.prev_section == 3)) {
        aim = s->heading;
    } else {
        aim = cell->lane_direction;
    }
    // Offsets are scaled along with the byte: L = -12 turns the aim by -192. The mask also wraps a
    // negative sum.
    const i32 target = ((L + B + aim) * 16 + 1024) & 0xFFF;
    final_step(h, ((R + h.steering) & 0xFFF) - target);
    // Comes after final_step because it overwrites the steering set there.
    wheel_lock(h, lock);
}

void circuit_driver(i32 c) {
    Handling_Data& h = car_handling[c];
    Track_Strip* s = Strip_At(car_fd[c].strip);
    i32 col = car_fd[c].column;
    if (col >= s->width) col = s->width - 1;
    if (col < 0) col = 0;
    // Has to be set before steering_mode, whose call to Obstacle_Ahead reads it.
    surfai = col;
    Lanes l;
    l.lane = h.lane;
    l.width = s->width;
    l.left = s->column_origin;
    l.right = l.left + l.width - 1;
    // A strip of origin 2 and width 4 has lanes 2..5 and middle 3, so an even width splits into
    // equal halves. The origin keeps lane numbers comparable between strips.
    l.middle = l.right - l.width / 2;
    const i32 R = reversed_heading(c);
    if (h.ai_command != nullptr) {
        if (h.ai_countdown != 0) h.ai_countdown--;
        const Strip_Cell* cell = cell_of(s, col);
        // Off the surface the cell's lane direction is passed over for the heading of the whole
        // strip.
        const i32 D = track_angle(off_surface(cell) ? s->heading : cell->lane_direction);
        command_mode(h, R, D, l);
    } else {
        steering_mode(c, h, R, s, col, l);
    }
}

// A random-looking candidate target from the low bits of two positions (20.12, so noise):
// car index + 1; one beyond this race's cars becomes car 0.
i32 candidate_target(i32 x, i32 z) {
    // Both low parts are 0..15: a sum of 15 gives 5, which is car index 4. Sums up to 11 all give
    // 1, so car 0 is picked more often than the others.
    i32 t = (x & 15) + (z & 15) - 10;
    if (t < 1) t = 1;
    if (t > num_cars) t = 1;
    return t;
}

void choose_target(i32 c, Handling_Data& h) {
    if (race_type == RACE_TYPE_TOTAL_VUVOVIVADOZ) {
        h.bowl_target = 1;
    } else {
        i32 t = candidate_target(car_handling[0].pos.vx, car_handling[0].pos.vz);
        // If the first pick can't drive, a second is drawn from other positions, and then the
        // stack supplies a car known to be driving; an empty stack gives car 0.
        if (!driving(t - 1)) t = candidate_target(car_handling[1].pos.vx, car_handling[2].pos.vz);
        if (!driving(t - 1)) t = bowlptr > bowl_cars ? *--bowlptr : 1;
        h.bowl_target = t;
    }
    if (h.bowl_target - 1 == c) h.bowl_target = 1;
    // The line above sends a car that picked itself to car 0; car 0 itself goes to car 1 instead.
    if (c == 0 && h.bowl_target == 1) h.bowl_target = 2;
    h.throttle = 4096;
    h.ai_countdown = BOWL_TARGET_TICKS;
}

i32 abs32(i32 v) {
    return v < 0 ? -v : v;
}

void bowl_driver(i32 c) {
    Handling_Data& h = car_handling[c];
    if (h.barrier_hit) {
        // Moving in its attacking direction, which is backward once nearly wrecked, the car backs
        // off for 40 ticks. Otherwise the zero countdown makes it choose a new target once clear
        // of the barrier.
        if ((h.fwd_speed > 0 && !h.nearly_wrecked) || (h.fwd_speed < 0 && h.nearly_wrecked)) {
            h.ai_countdown = BOWL_BACK_OFF_TICKS;
            h.bowl_target = BACKING_OFF;
        } else {
            h.ai_countdown = 0;
        }
        return;
    }
    if (h.ai_countdown == 0) {
        choose_target(c, h);
        return;
    }
    h.ai_countdown--;
    // Handled before the target is looked up, since 100 is no car number and would index past the
    // car arrays.
    if (h.bowl_target == BACKING_OFF) {
        h.throttle = h.nearly_wrecked ? 16384 : -16384;
        h.steering = 0;
        return;
    }
    const i32 t = h.bowl_target - 1;
    // This car has a running hit on its target, so it draws back for another run instead of
    // pushing on.
    if (PointyBits[t].attacker == c && PointyBits[t].timer != 0) {
        h.ai_countdown = BOWL_BACK_OFF_TICKS;
        h.bowl_target = BACKING_OFF;
        return;
    }
    const Handling_Data& T = car_handling[t];
    const i32 R = reversed_heading(c);
    // Positions are 20.12, so their difference can exceed 32 bits.
    const i64 dx = (i64)T.pos.vx - h.pos.vx, dz = (i64)T.pos.vz - h.pos.vz;
    if (!h.nearly_wrecked) {
        // Drive at where the target will be when this car gets there.
        const i64 hx = dx >> 13, hz = dz >> 13;
        const i64 d2 = hx * hx + hz * hz;
        // Distance in steps of two world units, capped to what the 32-bit root takes.
        const i32 d = SquareRoot0(d2 > INT32_MAX ? INT32_MAX : (i32)d2);
        // Whole multiples of the target's velocity: d = 3000 at speed 200 looks 15 ahead. Closer
        // than one step, or at standstill, the aim is the target's present position.
        const i64 lead = h.fwd_speed != 0 ? d / h.fwd_speed : 0;
        i64 lx = T.vel.vx * lead, lz = T.vel.vz * lead;
        lx = lx > LEAD_LIMIT ? LEAD_LIMIT : lx < -LEAD_LIMIT ? -LEAD_LIMIT : lx;
        lz = lz > LEAD_LIMIT ? LEAD_LIMIT : lz < -LEAD_LIMIT ? -LEAD_LIMIT : lz;
        const i32 a = Arc_Tan((i32)((dx + lx) >> 12), (i32)((dz + lz) >> 12));
        const Turn e = turn_of(((R + h.steering) & 0xFFF) - (4096 - a));
        i32 used;
        if (e.f < e.g) {
            Interpolate_Direction_Vectors_Left(&h, e.f, 64);
            // Full 32768 when straight on target, down to 32768 - 7 * 4096 = 4096 at a quarter
            // turn. Beyond that the throttle of the last tick stays.
            if (e.f <= 1024) h.throttle = 32768 - 7 * rsin(e.f);
            used = e.f;
        } else {
            Interpolate_Direction_Vectors_Right(&h, e.g, 64);
            if (e.g <= 1024) h.throttle = 32768 - 7 * rsin(e.g);
            used = e.g;
        }
        if (h.fwd_speed < 100)
            h.throttle += 1024;
        else if (used > 512 && h.fwd_speed > 260)
            h.throttle = 4096;
        if (h.throttle > 32768) h.throttle = 32768;
    } else {
        // Nearly wrecked: ram the target in reverse.
        const i32 a = Arc_Tan((i32)(dx >> 12), (i32)(dz >> 12));
        const Turn e = turn_of((R & 0xFFF) - (4096 - a));
        // A target straight behind has f = 2048 and needs no steering; f = 2200 gives 152.
        i32 steer = e.f - 2048;
        steer = steer > 512 ? 512 : steer < -512 ? -512 : steer;
        h.steering = steer;
        // Doubling maps full lock, 512, to a quarter turn, so the throttle runs from -32768
        // straight back to -4096 at full lock.
        h.throttle = -(32768 - 7 * rsin(2 * abs32(steer)));
        if (h.fwd_speed > -100)
            h.throttle -= 1024;
        else if (abs32(steer) == 512 && h.fwd_speed < -260)
            h.throttle = -4096;
        if (h.throttle < -32768) h.throttle = -32768;
    }
}

} // namespace

void AI_Fetch_Current_Status() {
    if (current_level >= FIRST_BOWL_LEVEL) {
        // Rebuilt from empty each tick, so the stack holds each driving car at most once and fits
        // bowl_cars.
        bowlptr = bowl_cars;
        for (i32 i = 0; i < num_cars && i < MAX_CARS; i++)
            if (driving(i)) *bowlptr++ = (u8)(i + 1);
        return;
    }
    car0_being_obstructed = 0;
    // Only this race's cars: the follow records of the others may be left from another track.
    for (i32 i = 0; i < num_cars && i < MAX_CARS; i++) {
        Handling_Data& h = car_handling[i];
        const Track_Strip* s = Strip_At(car_fd[i].strip);
        h.lane = car_fd[i].column + s->column_origin;
        // 0 when the car points along the strip, 2048 when straight back; more than a quarter turn
        // either way counts as the wrong way.
        h.strip_heading = turn_of((reversed_heading(i) & 0xFFF) - track_angle(s->heading)).f;
        h.wrong_way = h.strip_heading >= 1025 && h.strip_heading <= 3071 ? 1 : 0;
        // Only strips with bit 1 set name a section; on the others the car keeps the one it last
        // entered.
        if (s->section & 1) {
            const u8 section = (u8)(s->section >> 1);
            // prev_section moves only on a real change, so several marked strips of one section
            // don't overwrite it.
            if (section != h.section) {
                h.prev_section = h.section;
                h.section = section;
            }
        }
    }
}

void AI_Com_Server(i32 c) {
    Handling_Data& h = car_handling[c];
    if (h.wrecked || h.motion_mode == MOTION_GROUNDED) {
        h.steering = h.throttle = 0;
        return;
    }
    if (current_level >= FIRST_BOWL_LEVEL)
        bowl_driver(c);
    else
        circuit_driver(c);
}

namespace {

constexpr i32 MAX_POINTS = 999;

void pay(i32 car, i32 award) {
    u16& points = car_info[car].points;
    // The cap is applied before narrowing to 16 bits: 990 plus 25 gives 999.
    points = (u16)(points + award < MAX_POINTS ? points + award : MAX_POINTS);
}

} // namespace

// Follows each recently hit car until its timer ends and pays the attacker: 25 for a wreck and 50
// for a full spin, both at once, or at the end 25 for half a turn and 10 for a quarter.
void CheckPointScoring() {
    // Only the cars of this race: a record of a car beyond them could be left from another.
    for (i32 v = 0; v < num_cars && v < MAX_CARS; v++) {
        Hit_Record& r = PointyBits[v];
        if (r.timer == 0) continue;
        const i32 a = r.attacker;
        r.timer--;
        // The turn since the last tick, taken the shorter way.
        const i32 heading = Get_Car_Angle(car[v].angles.vy) & 0xFFF;
        // From 4000 to 100, f is 196 and is added; from 100 to 4000, f is 3900, so g = 196 is
        // subtracted. Spinning back thus cancels out.
        i32 f = heading - r.last_heading;
        if (f < 0) f += 4096;
        const i32 g = 4096 - f;
        if (f < g)
            r.spin += f;
        else
            r.spin -= g;
        r.last_heading = heading;

        // A wrecked attacker earns nothing, but the timer and the spin still run on.
        if (car_handling[a].wrecked) continue;
        if (car_handling[v].wrecked) {
            r.timer = 0;
            car_info[a].kills++;
            pay(a, 25);
            continue;
        }
        // The flags keep the largest turn reached, so a car that swings back before the timer ends
        // still pays.
        if (r.spin >= 2048 || r.spin <= -2048)
            r.spin_flags |= 0x40;
        else if (r.spin >= 1024 || r.spin <= -1024)
            r.spin_flags |= 0x20;
        if (r.spin >= 4096 || r.spin <= -4096) {
            r.timer = 0;
            pay(a, 50);
        } else if (r.timer == 0) {
            if (r.spin_flags & 0x40)
                pay(a, 25);
            else if (r.spin_flags & 0x20)
                pay(a, 10);
        }
    }
}

// The race-start state of a driver.
void InitialiseAI(i32 c) {
    Handling_Data& h = car_handling[c];
    // A season beyond the fourth drives as the fourth.
    const i32 season = current_season >= 0 && current_season <= 3 ? current_season : 3;
    // Car 1 in the first season: -1756 + 2012 / 4 = -1253; in the fourth the full difference gives
    // 256.
    h.handicap = BaseHandicaps[c] + ((TopHandicaps[c] - BaseHandicaps[c]) * (season + 1)) / 4;
    static const i32* const season_personality[4] = {Level1_Personality, Level2_Personality,
                                                     Level3_Personality, Level4_Personality};
    h.personality = race_mode != RACE_MODE_WRECKING_RACING ? Race_Personality[c]
                                                           : season_personality[season][c];
    h.grip = Car_Friction[c];
    car0_being_obstructed = 0;
    h.section = h.prev_section = 0;
    // The circuit inputs AI_Fetch_Current_Status gathers each tick: a bowl, which gathers none,
    // would keep those of the last circuit race.
    h.lane = h.strip_heading = h.wrong_way = 0;
    if (current_level >= FIRST_BOWL_LEVEL) {
        // Pairs each car with the one half the field away, so the pack spreads at the start: of 20
        // cars, index 3 gets number 14 and index 15 gets 6.
        h.bowl_target =
            race_type == RACE_TYPE_TOTAL_VUVOVIVADOZ ? 1 : (c + num_cars / 2) % num_cars + 1;
        if (h.bowl_target - 1 == c) h.bowl_target = c == 0 ? 2 : 1;
        h.ai_countdown = BOWL_TARGET_TICKS;
    } else {
        h.ai_countdown = 0;
        h.bowl_target = 0; // no target left from a bowl race
    }
    h.target_state = h.ai_steer_state = h.ai_scratch = 0;
    // No marked corner yet: the corner speed of entry 0, not one left from the last race.
    h.ai_corner = 0;
    h.ai_count[0] = h.ai_count[1] = h.ai_count[2] = 0;
    h.ai_speed_limit = 0;
    h.barrier_hit = 0;
    h.avoiding = h.avoid_timer = 0;
    // Circuit drivers therefore start the race in command mode, and only reach lane following when
    // a list ends.
    h.ai_list = h.ai_command = AI_CommandListDetermine;
    PointyBits[c].attacker = 0;
    PointyBits[c].timer = 0;
    car_info[c].points = 0;
    for (i32& d : h.damage)
        d = 0;
    // The tables are shared by all cars, so each call sets the same pointers again; a bowl leaves
    // the last circuit's in place.
    if (current_level >= 1 && current_level < FIRST_BOWL_LEVEL) {
        const Corner_Tables& t = corner_tables[current_level];
        crnrdat = t.speed;
        trcktpe = t.type;
        whllck = t.lock;
        corner_count = t.count;
    }
}
