// A melee for whole bowl races on the headless host: every car steered at the bowl's centre with
// full throttle. Car 0 is driven through the pad keys once per drawn frame; the others get the
// same keys every tick, turned into their controls by the keyboard's rule, as a pad would.
#pragma once

#include "tools/drive_pad.h"

namespace melee_pad {

// The keys that steer car c at the centre, throttle down.
inline u16 keys(i32 c) {
    const Vector& p = car[c].position;
    const i32 off = drive_pad::wrap(Arc_Tan(-p.vx, -p.vz) - car[c].angles.vy);
    const i32 target = std::clamp(-off * 3, -256, 256), s = car_handling[c].steering;
    const u16 turn = s > target + 16 ? PAD_LEFT : s < target - 16 ? PAD_RIGHT : 0;
    return (u16)(turn | PAD_CROSS);
}

} // namespace melee_pad

// Once per tick between the drivers and the cars' movement (race_controls_probe): cars 1 and up
// steered 32 a tick up to 256 either way, back toward straight ahead without a key, at full
// throttle.
inline void Melee_Controls() {
    for (i32 c = 1; c < num_cars && c < MAX_CARS; c++) {
        Handling_Data& h = car_handling[c];
        const u16 k = melee_pad::keys(c);
        i32& s = h.steering;
        if (k & PAD_LEFT)
            s = std::max(s - 32, -256);
        else if (k & PAD_RIGHT)
            s = std::min(s + 32, 256);
        else if (s >= -32 && s <= 32)
            s = 0;
        else
            s += s > 0 ? -32 : 32;
        h.throttle = 32768;
    }
}

// Once per drawn frame: car 0's keys for the next ticks.
inline void Melee_Pad_Frame(Drive_Pad* d) {
    drive_pad::press(d, melee_pad::keys(0));
}
