#include "game/handling/carclsn.h"
#include "engine/libs/libgte.h"
#include "game/debris/debris.h"
#include "game/denting/denting.h"
#include "game/game.h"
#include "game/graphics/drawcar.h"
#include "game/handling/ai.h"
#include "game/handling/handling.h"
#include "game/handling/suspensn.h"
#include "game/pits/pit.h"
#include "game/sound/soundfx.h"

#include <bit>
#include <initializer_list>

Hit_Record PointyBits[MAX_CARS];
Clsn_Slot clsn_slot[2];
Clsn_Point clsn_contact[2][4];

namespace {

// Products are formed in 64 bits; a value is cut to 32 bits where it is kept.
inline i32 w32(i64 v) {
    return (i32)(u32)(u64)v;
}

inline i32 abs32(i32 v) {
    return w32(v < 0 ? -(i64)v : v);
}

// Opposite signs, zero counting as positive.
inline bool opposite(i32 a, i32 b) {
    return (a ^ b) < 0;
}

// The sides of a car in the impulse solvers.
enum { SIDE_LEFT = 0, SIDE_RIGHT = 1, SIDE_REAR = 2, SIDE_FRONT = 3 };

// The removals an impact on a zone or a corner may cause.
enum { REMOVE_WHEEL = 1, REMOVE_BONNET, REMOVE_BOOT };

// A zone of the body: the damage words it raises (-1 none), the drawn wheel whose loss lets
// each reach 4096 (-1: always), the words copied from them, the divisor of the impulse, the
// denting side, the removal of a single-corner impact on it with its wheel removal index,
// whether an impact rolls (flanks) or flips the car, and the directions of the single- and
// multi-corner starts.
struct Zone {
    i8 word[2], cap[2], copy[2];
    i32 divisor;
    i8 dent_side;
    i8 removal, wheel;
    bool roll;
    i8 single_direction, multi_direction;
};
constexpr Zone zones[4] = {
    {{9, -1}, {DRAWN_FRONT_LEFT, -1}, {-1, -1}, 2048, 2, REMOVE_WHEEL, 2, true, 0, 1},
    {{4, -1}, {DRAWN_FRONT_RIGHT, -1}, {-1, -1}, 2048, 3, REMOVE_WHEEL, 0, true, 1, 0},
    {{5, 7}, {DRAWN_REAR_RIGHT, DRAWN_REAR_LEFT}, {6, 8}, 4096, 1, REMOVE_BOOT, -1, false, 1, 1},
    {{0, 2}, {-1, -1}, {1, 3}, 4096, 0, REMOVE_BONNET, -1, false, 0, 0},
};

// The corner of car b that entered a's rectangle: its word, cap and copy, its removals (the
// lid first, then the wheel with its removal index) and its denting side.
struct Corner_Hit {
    i8 word, cap, copy;
    i8 part, wheel;
    i8 dent_side;
};
constexpr Corner_Hit corner_hits[4] = {
    {0, -1, 1, REMOVE_BONNET, -1, 0},
    {2, -1, 3, REMOVE_BONNET, -1, 0},
    {5, DRAWN_REAR_RIGHT, 6, REMOVE_BOOT, 1, 1},
    {7, DRAWN_REAR_LEFT, 8, REMOVE_BOOT, 3, 1},
};

// Roll and flip starts by the face the car rests on (row 5: on its wheels): roll with
// direction != 0, roll with 0, flip with != 0, flip with 0; {Motion_Mode, edge_state}, mode -1
// for none.
constexpr i8 tip_table[6][4][2] = {
    {{MOTION_2PT, 4}, {MOTION_DRIVE_2PT, 0}, {-1, 0}, {-1, 0}},
    {{MOTION_DRIVE_2PT, 1}, {MOTION_2PT, 5}, {-1, 0}, {-1, 0}},
    {{-1, 0}, {-1, 0}, {MOTION_2PT, 6}, {MOTION_2PT, 2}},
    {{-1, 0}, {-1, 0}, {MOTION_2PT, 3}, {MOTION_2PT, 7}},
    {{MOTION_2PT, 5}, {MOTION_2PT, 4}, {-1, 0}, {-1, 0}},
    {{MOTION_DRIVE_2PT, 0}, {MOTION_DRIVE_2PT, 1}, {MOTION_2PT, 2}, {MOTION_2PT, 3}},
};

// turned_side[q][k]: of a car heading q quarter turns above the mean heading, the side that
// faces where side k of a car on the mean heading faces.
constexpr i8 turned_side[4][4] = {{SIDE_LEFT, SIDE_RIGHT, SIDE_REAR, SIDE_FRONT},
                                  {SIDE_FRONT, SIDE_REAR, SIDE_LEFT, SIDE_RIGHT},
                                  {SIDE_RIGHT, SIDE_LEFT, SIDE_FRONT, SIDE_REAR},
                                  {SIDE_REAR, SIDE_FRONT, SIDE_RIGHT, SIDE_LEFT}};

// Rectangle corners in the car frame, in the order of the corner mask.
constexpr i32 rect_corners[4][2] = {{-CAR_HALF_WIDTH, -CAR_HALF_LENGTH},
                                    {CAR_HALF_WIDTH, -CAR_HALF_LENGTH},
                                    {CAR_HALF_WIDTH, CAR_HALF_LENGTH},
                                    {-CAR_HALF_WIDTH, CAR_HALF_LENGTH}};

void add_damage(Handling_Data& h, i32 word, i32 cap, i32 amount, i32 copy) {
    i32& d = h.damage[word];
    d = add32(d, amount);
    if (d > 4096) d = cap < 0 || h.wheel_gone[cap] == 1 ? 4096 : 4095;
    if (copy >= 0) h.damage[copy] = d;
}

void dent(i32 c, i32 side) {
    Handling_Data& h = car_handling[c];
    if (c == current_player_car)
        GenerateDenting(&car_object[c][0], &h, side, 0, c);
    else
        GenerateDenting(&car_object[c][1], &h, side, 11, c);
}

void remove_part(i32 c, i32 part) {
    if (part == REMOVE_BONNET)
        Check_Bonnet_Removal(c);
    else if (part == REMOVE_BOOT)
        Check_Boot_Removal(c);
}

// An impact of impulse H on a zone of car c; single: the single-corner impact on the car
// whose rectangle was entered (with its removals), else the multi-corner impact.
void zone_hit(i32 c, i32 side, i32 H, bool single) {
    const Zone& z = zones[side];
    Handling_Data& h = car_handling[c];
    const i32 amount = abs32(H / z.divisor), impulse = abs32(H);
    for (i32 k = 0; k < 2; k++)
        if (z.word[k] >= 0) add_damage(h, z.word[k], z.cap[k], amount, z.copy[k]);
    if (single) {
        if (z.removal == REMOVE_WHEEL && impulse > CLSN_WHEEL_IMPULSE)
            Check_Wheel_Removal(c, z.wheel);
        if (z.removal != REMOVE_WHEEL && impulse > CLSN_PART_IMPULSE) remove_part(c, z.removal);
    }
    const i32 direction = single ? z.single_direction : z.multi_direction;
    if (z.roll)
        Start_Roll(c, impulse, direction);
    else
        Start_Flip(c, impulse, direction);
    dent(c, z.dent_side);
}

void corner_hit(i32 c, i32 corner, i32 H) {
    const Corner_Hit& k = corner_hits[corner];
    Handling_Data& h = car_handling[c];
    const i32 impulse = abs32(H);
    add_damage(h, k.word, k.cap, abs32(H / 2048), k.copy);
    if (impulse > CLSN_PART_IMPULSE) remove_part(c, k.part);
    if (k.wheel >= 0 && impulse > CLSN_WHEEL_IMPULSE) Check_Wheel_Removal(c, k.wheel);
    dent(c, k.dent_side);
}

// Debris from the contact point (px, pz) of a's frame (cs, sn), and the crash sound.
void debris_and_sound(i32 a, i32 b, i32 H, i32 px, i32 pz, i32 cs, i32 sn) {
    const Handling_Data& ha = car_handling[a];
    const i32 n = abs32(H) / 65536;
    const i32 count = n < 12 ? n : 12;
    Vector at = {w32(((i64)px * cs - (i64)pz * sn) / 4096 + ha.pos.vx / 4096),
                 ha.pos.vy / 4096 + 130,
                 w32(ha.pos.vz / 4096 - ((i64)px * sn + (i64)pz * cs) / 4096), 0};
    if (car[a].on_screen) {
        Vector at_a = at, vel = car_handling[a].vel;
        Setup_Debris(&at_a, &vel, count, a);
    }
    if (car[b].on_screen) {
        Vector at_b = at, vel = car_handling[b].vel;
        Setup_Debris(&at_b, &vel, count, b);
    }
    if (a == 0 || b == 0) Allocate_Sound_Effect(SFX_CAR_CRASH, 2500, &car[a].position.vx);
}

// A velocity in the frame (cs, sn), with the truncation of the rotation.
inline i32 frame_x(const Vector& v, i32 cs, i32 sn) {
    return w32(((i64)(v.vx >> 4) * cs - (i64)(v.vz >> 4) * sn) >> 8);
}
inline i32 frame_z(const Vector& v, i32 cs, i32 sn) {
    return w32(((i64)(v.vz >> 4) * cs + (i64)(v.vx >> 4) * sn) >> 8);
}

// One car of the pose update: the old motion taken back over t, the new rates and velocities
// rotated back into the world, the new motion applied over t. w and nw are the negated old
// and new yaw rates; the heading moves by them, as the rates are negated.
void move_back_and_on(i32 c, i32 t, i32 cs, i32 sn, i32 w, i32 nw, i32 vx, i32 vz) {
    Handling_Data& h = car_handling[c];
    h.ang.vy = w32(h.ang.vy - (i64)(w / 4096) * t);
    h.pos.vx = w32(h.pos.vx - (i64)(h.vel.vx / 4096) * t);
    h.pos.vz = w32(h.pos.vz - (i64)(h.vel.vz / 4096) * t);
    h.ang_vel.vy = w32(-(i64)nw);
    h.vel.vx = w32(((i64)cs * (vx >> 4) + (i64)sn * (vz >> 4)) >> 8);
    h.vel.vz = w32(((i64)cs * (vz >> 4) - (i64)sn * (vx >> 4)) >> 8);
    h.ang.vy = w32(h.ang.vy + (i64)(nw / 4096) * t);
    h.pos.vx = w32(h.pos.vx + (i64)(h.vel.vx / 4096) * t);
    h.pos.vz = w32(h.pos.vz + (i64)(h.vel.vz / 4096) * t);
    Car_Pose& pose = car[c];
    pose.angles.vy = (i16)(h.ang.vy / 4096);
    pose.position.vx = h.pos.vx / 4096;
    pose.position.vz = h.pos.vz / 4096;
}

// The velocities after an impulse P along one axis of the frame.
inline i32 pushed(i32 self, i32 other, i32 P) {
    return w32(((i64)other + P + self + (i64)(other - (i64)self) / 3) / 2);
}
inline i32 pushed_back(i32 self, i32 other, i32 P) {
    return w32(((i64)other - P + self + (i64)(other - (i64)self) / 3) / 2);
}

// Both cars' drivers rethink; both hit records open unless already running.
void after_effects(i32 a, i32 b) {
    for (i32 c : {a, b}) {
        Handling_Data& h = car_handling[c];
        if (h.ai_command != nullptr) h.ai_command = h.ai_list = AI_CommandListDetermine;
    }
    if (car_handling[a].motion_mode == MOTION_GROUNDED ||
        car_handling[b].motion_mode == MOTION_GROUNDED)
        return;
    for (i32 c : {a, b}) {
        Hit_Record& r = PointyBits[c];
        if (r.timer != 0 || car_handling[c].wrecked) continue;
        r.last_heading = Get_Car_Angle(car[c].angles.vy) & 0xFFF;
        r.timer = CLSN_HIT_TICKS;
        r.attacker = (u8)(c == a ? b : a);
        r.spin_flags = r.spare = 0;
        r.spin = 0;
    }
}

void tip(i32 c, i32 impulse, i32 direction, bool roll) {
    Handling_Data& h = car_handling[c];
    i32 row;
    if (h.motion_mode == MOTION_DRIVE)
        row = 5;
    else if (h.motion_mode == MOTION_GROUNDED)
        row = h.rest_face;
    else
        return;
    if (impulse <= (roll ? CLSN_WHEEL_IMPULSE : CLSN_FLIP_IMPULSE) || (game_frame & 7) != 0) return;
    const SVector& angles = car[c].angles;
    h.ang.vx = angles.vx * 4096;
    h.ang.vy = angles.vy * 4096;
    h.ang.vz = angles.vz * 4096;
    const i8* entry = tip_table[row][(roll ? 0 : 2) + (direction != 0 ? 0 : 1)];
    if (entry[0] < 0) return;
    if (roll) {
        const i32 rate = 102400 + impulse / 2;
        h.ang_vel.vz = direction != 0 ? -rate : rate;
    } else {
        const i32 k = impulse / 16;
        h.ang_vel.vx = direction != 0 ? 102400 + k : -102400 - k;
    }
    h.motion_mode = entry[0];
    h.edge_state = entry[1];
}

// Moves both scratch copies by the given steps, backwards (sign 1) or forwards (-1).
void step_scratch(const i32 yaw[2], const i32 x[2], const i32 z[2], i32 sign) {
    for (i32 s = 0; s < 2; s++) {
        clsn_slot[s].heading -= sign * yaw[s];
        clsn_slot[s].x -= sign * x[s];
        clsn_slot[s].z -= sign * z[s];
    }
}

i32 contact_mask(i32 a, i32 b) {
    return 16 * Check_2D_Car_Collision(b, a, clsn_contact[1], 1) +
           Check_2D_Car_Collision(a, b, clsn_contact[0], 0);
}

} // namespace

void Do_Car_Collisions() {
    i16 box[MAX_CARS][6];
    const i32 first = PIT_IN != 0 ? 1 : 0;
    for (i32 i = first; i < num_cars; i++) {
        const Vector& p = car[i].position;
        const i32 at[3] = {p.vx, p.vy, p.vz};
        for (i32 k = 0; k < 3; k++) {
            box[i][k] = (i16)(((i64)at[k] - CLSN_BOX_HALF) / 16);
            box[i][k + 3] = (i16)(((i64)at[k] + CLSN_BOX_HALF) / 16);
        }
    }
    for (i32 i = first; i < num_cars; i++)
        for (i32 j = i + 1; j < num_cars; j++) {
            bool overlap = true;
            for (i32 k = 0; k < 3 && overlap; k++)
                overlap = box[j][k + 3] > box[i][k] && box[j][k] < box[i][k + 3];
            if (!overlap) continue;
            if (car_handling[i].motion_mode != MOTION_FLY &&
                car_handling[j].motion_mode != MOTION_FLY)
                Check_Ground_Car_Collision(i, j);
            else
                Check_Space_Car_Collision(i, j);
        }
}

void Check_Space_Car_Collision(i32 a, i32 b) {
    Handling_Data& ha = car_handling[a];
    Handling_Data& hb = car_handling[b];
    Vector d = {sub32(car[a].position.vx, car[b].position.vx),
                sub32(car[a].position.vy, car[b].position.vy),
                sub32(car[a].position.vz, car[b].position.vz), 0};
    Vector n;
    if (VectorNormal(&d, &n) >= CLSN_SPHERE_DIST2) return;
    const i32 s = w32(((i64)(sub32(ha.vel.vx, hb.vel.vx) / 4096) * n.vx +
                       (i64)(sub32(ha.vel.vy, hb.vel.vy) / 4096) * n.vy +
                       (i64)(sub32(ha.vel.vz, hb.vel.vz) / 4096) * n.vz) /
                      4096);
    if (s >= 0) return;
    const i32 k = s + s / 16;
    ha.vel.vx = w32(ha.vel.vx - (i64)n.vx * k);
    ha.vel.vy = w32(ha.vel.vy - (i64)n.vy * k);
    ha.vel.vz = w32(ha.vel.vz - (i64)n.vz * k);
    hb.vel.vx = w32(hb.vel.vx + (i64)n.vx * k);
    hb.vel.vy = w32(hb.vel.vy + (i64)n.vy * k);
    hb.vel.vz = w32(hb.vel.vz + (i64)n.vz * k);
    after_effects(a, b);
}

i32 Check_2D_Car_Collision(i32, i32, Clsn_Point* out, i32 slot) {
    const Clsn_Slot& s = clsn_slot[slot];
    const Clsn_Slot& o = clsn_slot[1 - slot];
    const i64 dx = (i64)s.x - o.x, dz = (i64)s.z - o.z;
    const i32 dh = w32((i64)s.heading - o.heading);
    const i64 cd = rcos(dh), sd = rsin(dh), cs = rcos(s.heading), sn = rsin(s.heading);
    const i64 X0 = dx * cs - dz * sn, Z0 = dx * sn + dz * cs;
    constexpr i64 HW = (i64)CAR_HALF_WIDTH * 4096, HL = (i64)CAR_HALF_LENGTH * 4096;
    i32 mask = 0;
    for (i32 k = 0; k < 4; k++) {
        const i64 cx = rect_corners[k][0], cz = rect_corners[k][1];
        const i64 X = X0 + cx * cd - cz * sd, Z = Z0 + cx * sd + cz * cd;
        if (X < -HW || X > HW || Z < -HL || Z > HL) continue;
        mask |= 1 << k;
        out[k] = {w32(X >> 12), w32(Z >> 12)};
    }
    return mask;
}

void Check_Ground_Car_Collision(i32 a, i32 b) {
    clsn_slot[0] = {car[a].angles.vy, car[a].position.vx, car[a].position.vz};
    clsn_slot[1] = {car[b].angles.vy, car[b].position.vx, car[b].position.vz};
    i32 mask = contact_mask(a, b);
    if (mask == 0) return;

    // Half-tick steps of both cars; the copies go back one step, then two bisection passes.
    const Handling_Data& ha = car_handling[a];
    const Handling_Data& hb = car_handling[b];
    i32 yaw[2] = {(i16)(ha.ang_vel.vy / 8192), (i16)(hb.ang_vel.vy / 8192)};
    i32 x[2] = {ha.vel.vx / 8192, hb.vel.vx / 8192};
    i32 z[2] = {ha.vel.vz / 8192, hb.vel.vz / 8192};
    step_scratch(yaw, x, z, 1);
    i32 t = 2048, step = 2048;
    for (i32 pass = 0; pass < 2; pass++) {
        for (i32 s = 0; s < 2; s++) {
            yaw[s] /= 2;
            x[s] /= 2;
            z[s] /= 2;
        }
        step /= 2;
        const i32 m = contact_mask(a, b);
        if (m != 0) {
            mask = m;
            step_scratch(yaw, x, z, 1);
            t += step;
        } else {
            step_scratch(yaw, x, z, -1);
            t -= step;
        }
    }

    // One corner: the single-corner impulse on the car whose rectangle it entered.
    const bool one = (mask & (mask - 1)) == 0;
    const i32 k = std::countr_zero((u32)mask) & 3;
    if (one && mask < 16)
        Calc_Clsn_Dynamics(a, b, t, -clsn_slot[0].heading, (i16)clsn_contact[0][k].x,
                           clsn_contact[0][k].z, 0, k);
    else if (one)
        Calc_Clsn_Dynamics(b, a, t, -clsn_slot[1].heading, (i16)clsn_contact[1][k].x,
                           clsn_contact[1][k].z, 1, k);
    else
        Calc_Head_On_Clsn_Dynamics(a, b, t);
    after_effects(a, b);
}

void Calc_Clsn_Dynamics(i32 a, i32 b, i32 t, i32 minus_heading, i16 px, i32 pz, i32 slot,
                        i32 corner) {
    Handling_Data& ha = car_handling[a];
    Handling_Data& hb = car_handling[b];
    const i32 cs = rcos(-minus_heading), sn = rsin(-minus_heading);
    const i32 wa = -ha.ang_vel.vy, wb = -hb.ang_vel.vy;
    const i32 ax = frame_x(ha.vel, cs, sn), az = frame_z(ha.vel, cs, sn);
    const i32 bx = frame_x(hb.vel, cs, sn), bz = frame_z(hb.vel, cs, sn);

    // The side of a that was hit: the edge nearest the contact point.
    const i32 U = abs32(186 - px), V = abs32(px + 186);
    const i32 W = abs32(450 - pz), A = abs32(pz + 450);
    i32 side;
    if (U < V)
        side = W < A ? (U < W ? SIDE_RIGHT : SIDE_REAR) : (U < A ? SIDE_RIGHT : SIDE_FRONT);
    else
        side = W < A ? (V < W ? SIDE_LEFT : SIDE_REAR) : (V < A ? SIDE_LEFT : SIDE_FRONT);

    const Clsn_Slot& s = clsn_slot[slot];
    const Clsn_Slot& o = clsn_slot[1 - slot];
    const i64 dx = (i64)s.x - o.x, dz = (i64)s.z - o.z;
    const i32 r1 = w32((cs * dx - sn * dz) / 4096), r2 = w32((cs * dz + sn * dx) / 4096);
    const i32 Nx = px - r1, Q = pz - r2;

    i32 H, Fa, Gb, ax2 = ax, az2 = az, bx2 = bx, bz2 = bz;
    if (side == SIDE_RIGHT || side == SIDE_LEFT) {
        H = w32((i64)bx - ax + ((i64)Q * wb - (i64)pz * wa) / CLSN_YAW_DIVISOR);
        if (opposite(r1, H)) return;
        Fa = w32(wa + (i64)pz * (H / 512));
        Gb = w32(wb - (i64)Q * H / 512);
        const i32 P = w32(((i64)Q * Gb - (i64)pz * Fa) / CLSN_YAW_DIVISOR + H / 4);
        ax2 = pushed(ax, bx, P);
        bx2 = pushed_back(bx, ax, P);
    } else {
        H = w32((i64)bz - az + ((i64)px * wa - (i64)Nx * wb) / CLSN_YAW_DIVISOR);
        if (opposite(r2, H)) return;
        Fa = w32(wa - (i64)px * (H / 512));
        Gb = w32(wb + (i64)(H / 512) * Nx);
        const i32 P = w32(((i64)px * Fa - (i64)Nx * Gb) / CLSN_YAW_DIVISOR + H / 4);
        az2 = pushed(az, bz, P);
        bz2 = pushed_back(bz, az, P);
    }

    if (abs32(H) > CLSN_DAMAGE_IMPULSE) {
        corner_hit(b, corner, H);
        zone_hit(a, side, H, true);
        debris_and_sound(a, b, H, px, pz, cs, sn);
    }
    move_back_and_on(a, t, cs, sn, wa, Fa, ax2, az2);
    move_back_and_on(b, t, cs, sn, wb, Gb, bx2, bz2);
    total_collisions++;
}

void Calc_Head_On_Clsn_Dynamics(i32 a, i32 b, i32 t) {
    Handling_Data& ha = car_handling[a];
    Handling_Data& hb = car_handling[b];
    const i32 h0 = clsn_slot[0].heading, h1 = clsn_slot[1].heading;
    const i32 m = w32(h0 + (i64)((((h1 - (i64)h0 + 512) & 1023) - 512) / 2));
    const i32 cs = rcos(m), sn = rsin(m);
    const i32 wa = -ha.ang_vel.vy, wb = -hb.ang_vel.vy;
    const i32 ax = frame_x(ha.vel, cs, sn), az = frame_z(ha.vel, cs, sn);
    const i32 bx = frame_x(hb.vel, cs, sn), bz = frame_z(hb.vel, cs, sn);

    // b's centre in the frame of the mean heading.
    const i64 dx = (i64)clsn_slot[1].x - clsn_slot[0].x, dz = (i64)clsn_slot[1].z - clsn_slot[0].z;
    const i32 rx = w32((dx * cs - dz * sn) / 4096), rz = w32((dx * sn + dz * cs) / 4096);
    const i32 d = (h0 - h1) & 0xFFF;
    const bool parallel = d < 512 || (d >= 1536 && d < 2560) || d >= 3584;
    const i64 arx = abs32(rx), arz = abs32(rz);
    const bool along = parallel ? arz * 186 > arx * 450 : arx < arz;

    i32 H, wa2, wb2, pxa, pza, side_a, side_b;
    i32 ax2 = ax, az2 = az, bx2 = bx, bz2 = bz;
    if (!along) {
        const i32 e = parallel ? 450 : 186;
        i32 pzb;
        if (rz < 1) {
            pza = (450 - e - rz) / 2;
            pzb = (450 - e + rz) / 2;
        } else {
            pza = (e - 450 - rz) / 2;
            pzb = (rz - 450 + e) / 2;
        }
        if (rx < 1) {
            side_a = SIDE_RIGHT;
            side_b = SIDE_LEFT;
            pxa = 186;
        } else {
            side_a = SIDE_LEFT;
            side_b = SIDE_RIGHT;
            pxa = -186;
        }
        H = w32((i64)bx - ax + ((i64)pzb * wb - (i64)pza * wa) / CLSN_YAW_DIVISOR);
        if (opposite(-rx, H)) return;
        wa2 = arz <= e ? -wa / 2 : w32(wa + (i64)(H / 512) * pza);
        wb2 = arz < 451 ? -wb / 2 : w32(wb - (i64)(H / 512) * pzb);
        const i32 P = w32(((i64)pzb * wb2 - (i64)pza * wa2) / CLSN_YAW_DIVISOR + H / 4);
        ax2 = pushed(ax, bx, P);
        bx2 = pushed_back(bx, ax, P);
    } else {
        const i32 e = parallel ? 186 : 450;
        i32 pxb;
        if (rx < 1) {
            pxa = (186 - e - rx) / 2;
            pxb = (186 - e + rx) / 2;
        } else {
            pxa = (e - 186 - rx) / 2;
            pxb = (rx - 186 + e) / 2;
        }
        if (rz < 1) {
            side_a = SIDE_REAR;
            side_b = SIDE_FRONT;
            pza = 450;
        } else {
            side_a = SIDE_FRONT;
            side_b = SIDE_REAR;
            pza = -450;
        }
        H = w32((i64)bz - az + ((i64)pxa * wa - (i64)pxb * wb) / CLSN_YAW_DIVISOR);
        if (opposite(-rz, H)) return;
        wa2 = arx <= e ? -wa / 2 : w32(wa - (i64)(H / 512) * pxa);
        wb2 = arx < 187 ? -wb / 2 : w32(wb + (i64)(H / 512) * pxb);
        const i32 P = w32(((i64)pxa * wa2 - (i64)pxb * wb2) / CLSN_YAW_DIVISOR + H / 4);
        az2 = pushed(az, bz, P);
        bz2 = pushed_back(bz, az, P);
    }

    if (abs32(H) > CLSN_DAMAGE_IMPULSE) {
        // side_b is the side facing a for a car pointing the mean way; b turned by quarter
        // turns against it takes the impact on the side that really faces a.
        side_b = turned_side[((h1 - m + 512) & 4095) >> 10][side_b];
        zone_hit(a, side_a, H, false);
        zone_hit(b, side_b, H, false);
        debris_and_sound(a, b, H, pxa, pza, cs, sn);
    }
    move_back_and_on(a, t, cs, sn, wa, wa2, ax2, az2);
    move_back_and_on(b, t, cs, sn, wb, wb2, bx2, bz2);
    total_collisions++;
}

void Start_Roll(i32 car, i32 impulse, i32 direction) {
    tip(car, impulse, direction, true);
}

void Start_Flip(i32 car, i32 impulse, i32 direction) {
    tip(car, impulse, direction, false);
}
