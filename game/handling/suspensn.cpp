/*
 * Moves the suspension of a car's four wheels, shifts the body points above them, and detaches
 * wheels, bonnet and boot. The Calc and Drop functions each treat all four wheels in one call and
 * keep the displacement in car_handling. The Check functions request a flying object and, when it
 * is granted, mark the part gone and launch it. A lost wheel passes between the two groups through
 * wheel_sink: Check_Wheel_Removal sets 1, spring_step lowers the displacement over later calls,
 * then sets 2 and holds it at the lower limit.
 */
#include "game/handling/suspensn.h"
#include "engine/libs/libgte.h"
#include "engine/sound/sound.h"
#include "game/debris/debris.h"
#include "game/graphics/drawcar.h"
#include "game/handling/carstuff.h"
#include "game/handling/handling.h"
#include "game/sound/soundfx.h"

const Wheel_Numbering wheel_numbering[4] = {{3, 2, 9}, {1, 3, 7}, {2, 0, 4}, {0, 1, 5}};
const i32 wheel_arch_points[4][4] = {
    {99, 94, 97, 88}, {71, 90, 69, 93}, {96, 89, 98, 95}, {68, 92, 70, 91}};
const i32 wheel_lost_points[4][4] = {
    {99, 94, 97, 88}, {71, 90, 69, 93}, {96, 89, 98, 95}, {68, 92, 79, 91}};

i32 permission = 0;

i32 Wheel_Of_Slot(i32 slot) {
    for (i32 w = 0; w < 4; w++)
        if (wheel_numbering[w].slot == slot) return w;
    return -1;
}

i32 Wheel_Of_Removal(i32 n) {
    for (i32 w = 0; w < 4; w++)
        if (wheel_numbering[w].removal == n) return w;
    return -1;
}

namespace {

// Three units of 4096 per call: from displacement 0 a wheel passes the limit on the 11th call, at
// -135168.
constexpr i32 SINK_STEP = 12288;

void spring_step(i32 car, i32 w) {
    Handling_Data& h = car_handling[car];
    switch (h.wheel_sink[w]) {
    case 0: {
        const SVector& arm = wheel_positions[car][w];
        const i32 a0 = add32(mul32(arm.vx, h.dvel.vx), mul32(arm.vz, h.dvel.vz)) / 4096;
        const i32 s = add32(h.susp_disp[w], h.susp_vel[w]);
        // The pull uses the new displacement s, the damping an eighth of the old velocity. With a0
        // at 0, displacement 40960 at rest gets velocity -6400; the next call gives 34560 and
        // -11000.
        h.susp_vel[w] =
            add32(h.susp_vel[w], sub32(sub32(mul32(a0, 16384) / 4096, mul32(s, 640) / 4096),
                                       mul32(h.susp_vel[w], 512) / 4096));
        h.susp_disp[w] = s;
        // At either stop the velocity is cleared too, otherwise the wheel would keep pressing
        // against the limit on the next calls.
        if (s > SUSPENSION_LIMIT) {
            h.susp_disp[w] = SUSPENSION_LIMIT;
            h.susp_vel[w] = 0;
        } else if (s < -SUSPENSION_LIMIT) {
            h.susp_disp[w] = -SUSPENSION_LIMIT;
            h.susp_vel[w] = 0;
        }
        break;
    }
    case 1:
        h.susp_disp[w] -= SINK_STEP;
        if (h.susp_disp[w] < -SUSPENSION_LIMIT) {
            h.wheel_sink[w] = 2;
            Wheel_Lost_Geometry(car, w);
        }
        if (h.wheel_sink[w] != 2) break;
        [[fallthrough]];
    case 2:
        h.susp_vel[w] = 0;
        h.susp_disp[w] = -SUSPENSION_LIMIT;
        break;
    default:
        break;
    }
    Adjust_Wheel_Arch_Vertices(car, w);
}

// The wheels of the side in the air hang down toward the limit.
void drop_wheel(Handling_Data& h, i32 w) {
    // Covers a quarter of the remaining gap per call: from 0 to 31744, then 55552. susp_vel stays
    // as it was, and the arch points are left to the caller.
    h.susp_disp[w] += (SUSPENSION_LIMIT - h.susp_disp[w]) / 4;
}

void commentary(i32 car, i32 sample, i32 busy) {
    // A non-zero commentating blocks further voices, so of two removals close together only the
    // first is spoken.
    if (car != current_player_car || commentating != 0) return;
    Play_Sound(CHANNEL_VOICE, sample_bank, sample, 4095, 4095, 0);
    commentating = busy;
}

void set_layout(Handling_Data& h, i32 layout, i32 factor, i32 pull) {
    h.drive_layout = layout;
    h.drive_factor = factor;
    h.steer_pull = pull;
}

void set_point(SVector& p, i32 x, i32 y, i32 z) {
    p.vx = (i16)x;
    p.vy = (i16)y;
    p.vz = (i16)z;
}

} // namespace

void Calc_Suspension_4wheel(i32 car) {
    for (i32 w = 0; w < 4; w++)
        spring_step(car, w);
}

void Calc_Suspension_Left_Wheels(i32 car) {
    spring_step(car, WHEEL_FRONT_LEFT);
    spring_step(car, WHEEL_REAR_LEFT);
    drop_wheel(car_handling[car], WHEEL_FRONT_RIGHT);
    drop_wheel(car_handling[car], WHEEL_REAR_RIGHT);
}

void Calc_Suspension_Right_Wheels(i32 car) {
    spring_step(car, WHEEL_FRONT_RIGHT);
    spring_step(car, WHEEL_REAR_RIGHT);
    drop_wheel(car_handling[car], WHEEL_FRONT_LEFT);
    drop_wheel(car_handling[car], WHEEL_REAR_LEFT);
}

void Calc_Null_Suspension(i32 car) {
    Handling_Data& h = car_handling[car];
    for (i32 w = 0; w < 4; w++) {
        // Integer division ends the decay once the displacement is within 3 of zero.
        h.susp_disp[w] -= h.susp_disp[w] / 4;
        Adjust_Wheel_Arch_Vertices(car, w);
    }
}

void Drop_Suspension(i32 car) {
    for (i32 w = 0; w < 4; w++) {
        drop_wheel(car_handling[car], w);
        Adjust_Wheel_Arch_Vertices(car, w);
    }
}

void Adjust_Wheel_Arch_Vertices(i32 car, i32 w) {
    if (car == current_player_car) return;
    // Since 126976 / 4096 is 31, y runs from -159 at the positive limit to -97 at the negative
    // one.
    const i32 y = -128 - car_handling[car].susp_disp[w] / 4096;
    for (i32 p : wheel_arch_points[w])
        car_vertices[car][p].vy = (i16)y;
}

void Wheel_Lost_Geometry(i32 car, i32 w) {
    if (car == current_player_car) return;
    // The same height that Adjust_Wheel_Arch_Vertices computes at -SUSPENSION_LIMIT, where the
    // lost wheel is held.
    for (i32 p : wheel_lost_points[w])
        car_vertices[car][p].vy = -97;
}

void Boot_Lost_Geometry(i32 car) {
    if (car == current_player_car) {
        // The player's car is drawn with its own high model: its boot lid opens there.
        Shape* shape = car_object[car][0].sub[0].shape;
        if (shape == nullptr || shape->num_points < 6) return;
        SVector* p = Shape_Points(shape);
        // Points 3 and 4 end up in one place, as do 2 and 5, so the edge between each pair shrinks
        // to nothing. Index 5 is why the shape needs six points.
        set_point(p[3], 141, 26, -414);
        set_point(p[4], 141, 26, -414);
        set_point(p[2], -141, 26, -414);
        set_point(p[5], -141, 26, -414);
        return;
    }
    SVector* p = car_vertices[car];
    set_point(p[50], -130, 27, -407);
    set_point(p[51], -130, 27, -407);
    set_point(p[44], 152, 27, -414);
    set_point(p[49], 152, 27, -414);
}

// Takes off a wheel once its damage word reaches 3890, up to two per car. A refusal leaves the
// car's state as it was, so a later call with the same damage tries again.
void Check_Wheel_Removal(i32 car, i32 n) {
    const i32 w = Wheel_Of_Removal(n);
    if (w < 0) return;
    Handling_Data& h = car_handling[car];
    const i32 slot = wheel_numbering[w].slot;
    i32& word = h.damage[wheel_numbering[w].damage_word];
    if (word < 3890 || h.wheel_gone[slot] == 1) return;
    permission = Request_Flying_Object(FLYING_WHEEL);
    // Below 4001 a wheel comes off only on ticks where the 20.12 x position is a multiple of 4.
    if ((h.pos.vx & 3) != 0 && word <= 4000) return;
    if (h.wheels_lost == 2 || permission != 1) return;

    if (h.wheels_lost == 1) {
        // Marked before the pair tests below, which rely on it, and taken back if the opposite
        // wheel is gone. XOR with 3 pairs slot 0 with 3 and 1 with 2: rear-right with front-left,
        // rear-left with front-right.
        h.wheel_gone[slot] = 1;
        if (h.wheel_gone[slot ^ 3] == 1) { // never two diagonally opposite wheels
            h.wheel_gone[slot] = 0;
            return;
        }
        h.wheel_sink[w] = 1;
        h.wheels_lost = 2;
        word = 4096;
        Setup_Flying_Objects(FLYING_WHEEL, &h.vel, slot, car);
        const i32* g = h.wheel_gone;
        i32 voice = -1;
        // With diagonals excluded, exactly one of these four pairs holds, and its layout replaces
        // the one set for the first wheel. Losing both wheels of one side plays no voice.
        if (g[DRAWN_REAR_RIGHT] && g[DRAWN_REAR_LEFT]) {
            set_layout(h, 2, 512, 0);
            voice = VOICE_SECOND_WHEEL_A;
        }
        if (g[DRAWN_REAR_RIGHT] && g[DRAWN_FRONT_RIGHT]) {
            set_layout(h, 1, 1024, 128);
            voice = -1;
        }
        if (g[DRAWN_REAR_LEFT] && g[DRAWN_FRONT_LEFT]) {
            set_layout(h, 1, 1024, -128);
            voice = -1;
        }
        if (g[DRAWN_FRONT_RIGHT] && g[DRAWN_FRONT_LEFT]) {
            set_layout(h, 0, 2048, 0);
            voice = VOICE_SECOND_WHEEL_B;
        }
        if (voice >= 0) commentary(car, voice, 50);
        return;
    }

    h.wheel_gone[slot] = 1;
    h.wheel_sink[w] = 1;
    h.wheels_lost = 1;
    Setup_Flying_Objects(FLYING_WHEEL, &h.vel, slot, car);
    word = 4096;
    // Indexed by drawn slot. The pull is positive for right wheels and negative for left ones, and
    // twice as large for a rear wheel as for a front one.
    static const struct {
        i32 layout, factor, pull, voice, busy;
    } first[4] = {
        {2, 2048, 128, VOICE_FIRST_WHEEL_A, 55},
        {2, 2048, -128, VOICE_FIRST_WHEEL_A, 55},
        {1, 3072, 64, VOICE_FIRST_WHEEL_B, 50},
        {1, 3072, -64, VOICE_FIRST_WHEEL_B, 50},
    };
    set_layout(h, first[slot].layout, first[slot].factor, first[slot].pull);
    commentary(car, first[slot].voice, first[slot].busy);
}

void Check_Bonnet_Removal(i32 car) {
    Handling_Data& h = car_handling[car];
    // permission is refreshed even when the bonnet is already gone; bonnet_gone makes the rest
    // happen once.
    permission = Request_Flying_Object(FLYING_BONNET);
    if (h.bonnet_gone != 0 || permission != 1) return;
    h.bonnet_timer = 100;
    h.bonnet_gone = 1;
    Vector vel = h.vel;
    Setup_Flying_Objects(FLYING_BONNET, &vel, 0, car);
    Change_Bonnet_Clut(car, bonnetoff_index);
}

void Check_Boot_Removal(i32 car) {
    Handling_Data& h = car_handling[car];
    permission = Request_Flying_Object(FLYING_BOOT);
    if (h.boot_gone != 0 || permission != 1) return;
    Boot_Lost_Geometry(car);
    h.boot_gone = 1;
    Vector vel = h.vel;
    Setup_Flying_Objects(FLYING_BOOT, &vel, 0, car);
    Change_Boot_Clut(car, bootoff_index);
}
