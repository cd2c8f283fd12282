// A pad controller for whole races on the headless host: once per drawn frame it presses and
// releases the keys that drive car 0, chosen from car 0's pose, speed and the strip it is on.
// On a circuit it steers at the middle of the road a little ahead and keeps to a speed the
// bends ahead allow; in a bowl it circles the centre. It reads nothing the game hides from a
// player but the track itself.
#pragma once

#include "engine/libs/libgte.h"
#include "engine/padstuff/p_remap.h"
#include "engine/system/system.h"
#include "game/game.h"
#include "game/follow/follow.h"
#include "game/handling/handling.h"
#include "game/racetype.h"
#include "host/headless/headless.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

struct Drive_Pad {
    bool steer = true; // false: full throttle, straight ahead
    u16 held = 0;      // pad buttons held now
    i32 stuck = 0;     // ticks of standing still with the throttle down
    i32 reverse = 0;   // ticks left of backing away
};

namespace drive_pad {

inline i32 wrap(i32 a) {
    a &= 4095;
    return a >= 2048 ? a - 4096 : a;
}

// Heading of travel along a strip.
inline i32 strip_heading(const Track_Strip* s) {
    return ((192 - s->heading) & 255) * 16;
}

// The middle of the road where a strip begins: at forks and merges the middle of the
// columns before the branch.
inline Vector road_middle(const Track_Strip* s) {
    i32 w = s->width;
    if ((s->type == STRIP_FORK || s->type == STRIP_MERGE) && s->fork_column > 0 &&
        s->fork_column < w)
        w = s->fork_column;
    const i32 row = s->first_vertex + strip_row0_offset[s->type];
    const Track_Vertex& a = strip_vertex[row];
    const Track_Vertex& b = strip_vertex[row + w];
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2, 0};
}

inline i64 distance(const Vector& a, const Vector& b) {
    const i64 dx = a.vx - b.vx, dz = a.vz - b.vz;
    return (i64)std::sqrt((double)(dx * dx + dz * dz));
}

// LEFT or RIGHT toward a steering in proportion to the heading error (positive steering turns
// right, toward a falling heading).
inline u16 steer_keys(i32 off) {
    const i32 target = std::clamp(-off * 3, -256, 256), s = car_handling[0].steering;
    return s > target + 16 ? PAD_LEFT : s < target - 16 ? PAD_RIGHT : 0;
}

// Buttons for car 0 on a circuit.
inline u16 circuit(Drive_Pad* d) {
    const Handling_Data& h = car_handling[0];
    const Vector& p = car[0].position;
    const i32 speed = std::max(h.fwd_speed, 0);
    // Aim at the road some way ahead, further at speed.
    const i64 aim_at = 1800 + speed * 6, look_to = 2500 + (i64)speed * speed / 12;
    u32 offset = car_fd[0].strip;
    const i32 here = strip_heading(Strip_At(offset));
    Vector aim = road_middle(Strip_At(offset));
    bool aimed = false;
    i32 bend = 0;
    for (i32 k = 0; k < 60; k++) {
        offset = Strip_At(offset)->next;
        const Track_Strip* s = Strip_At(offset);
        const Vector m = road_middle(s);
        const i64 far = distance(m, p);
        if (!aimed) {
            aim = m;
            aimed = far >= aim_at;
        }
        if (far <= look_to) bend = std::max(bend, std::abs(wrap(strip_heading(s) - here)));
        if (aimed && far > look_to) break;
    }
    const i32 want = Arc_Tan(aim.vx - p.vx, aim.vz - p.vz);
    const i32 off = wrap(want - car[0].angles.vy);
    u16 keys = steer_keys(off);

    const i32 limit = std::max(120, 440 - bend / 3 - std::abs(off) / 2);
    if (d->reverse > 0) {
        // Back away from what holds the car, steering the other way.
        d->reverse--;
        keys = (u16)((keys & PAD_LEFT ? PAD_RIGHT : keys & PAD_RIGHT ? PAD_LEFT : 0) | PAD_SQUARE);
        return keys;
    }
    if (speed < limit)
        keys |= PAD_CROSS;
    else if (speed > limit + 24)
        keys |= PAD_SQUARE;
    d->stuck = (keys & PAD_CROSS) && h.speed < 3 && Race_On <= 0 ? d->stuck + 1 : 0;
    if (d->stuck > 60) {
        d->stuck = 0;
        d->reverse = 50;
    }
    return keys;
}

// Buttons for car 0 in a bowl: round the centre at about 8000.
inline u16 bowl() {
    const Handling_Data& h = car_handling[0];
    const Vector& p = car[0].position;
    const i32 a = Arc_Tan(p.vx, p.vz) + 400;
    const Vector aim = {rsin(a) * 8000 / 4096, 0, rcos(a) * 8000 / 4096, 0};
    u16 keys = steer_keys(wrap(Arc_Tan(aim.vx - p.vx, aim.vz - p.vz) - car[0].angles.vy));
    if (h.fwd_speed < 200) keys |= PAD_CROSS;
    return keys;
}

// The key of one pad button in the starting key map.
inline u8 key_of(u16 button) {
    for (i32 i = 0; i < 16; i++)
        if (button == (1u << i)) {
            static const i8 index[16] = {0, -1, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
            return index[i] < 0 ? 0 : padmap.key[index[i]];
        }
    return 0;
}

inline void press(Drive_Pad* d, u16 keys) {
    for (u16 b : {PAD_LEFT, PAD_RIGHT, PAD_CROSS, PAD_SQUARE}) {
        if ((keys & b) && !(d->held & b)) Headless_Push_Key(key_of(b), 1);
        if (!(keys & b) && (d->held & b)) Headless_Push_Key(key_of(b), 0);
    }
    d->held = keys;
    Handle_Messages();
}

} // namespace drive_pad

// Once per drawn frame: the keys for the next ticks.
inline void Drive_Pad_Frame(Drive_Pad* d) {
    u16 keys = PAD_CROSS;
    if (d->steer)
        keys = current_level >= FIRST_BOWL_LEVEL ? drive_pad::bowl() : drive_pad::circuit(d);
    drive_pad::press(d, keys);
}

// Every key up, for the end of a race.
inline void Drive_Pad_Release(Drive_Pad* d) {
    drive_pad::press(d, 0);
}
