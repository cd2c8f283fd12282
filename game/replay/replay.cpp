#include "game/replay/replay.h"
#include "game/handling/handling.h"

#include <algorithm>

i32 Replay_Mode = 0;
i32 Replay_Padd = PAD_KEYBOARD;
i32 Replay_Sync = 0;
i32 Replay_Level = 0;
u16 Replay_Script[REPLAY_SCRIPT_WORDS];
i32 Replay_Ended_At = 0;

void Init_Replay() {}

void Control_Car_Replay(i32 car, PadInfo* pad) {
    // A replay being watched is driven by its script, never by the pad.
    if (Replay_Mode) return;
    Handling_Data& h = car_handling[car];
    const u16 keys = pad->mapped;
    u16 event = 0;
    i32& s = h.steering;
    if (pad->type == PAD_KEYBOARD) {
        Replay_Padd = PAD_KEYBOARD;
        const bool left = keys & PAD_LEFT, right = keys & PAD_RIGHT;
        if (keys & (PAD_L1 | PAD_R1)) {
            if (left) {
                s = std::max(s - 64, -511);
                event |= 0x8000 | 0x2000;
            }
            if (right) {
                s = std::min(s + 64, 511);
                event |= 0x4000 | 0x2000;
            }
        } else {
            if (left) {
                s = std::max(s - 32, -256);
                event |= 0x8000;
            }
            if (right) {
                s = std::min(s + 32, 256);
                event |= 0x4000;
            }
        }
        if (!left && !right) {
            // Back toward straight ahead.
            if (s >= -32 && s <= 32)
                s = 0;
            else
                s += s > 0 ? -32 : 32;
        }
    } else if (pad->type == 2 || pad->type == 3) {
        Replay_Padd = pad->type;
        const i32 d = (i32)pad->steer - 128;
        s = (d & ~3) * 4;
        event |= (u16)((d >> 2) & 63);
    }
    const bool keyboard = pad->type == PAD_KEYBOARD;
    if (keys & PAD_SQUARE) {
        h.throttle = -32768;
        event |= keyboard ? 0x0800 : 0x40;
    } else if (keys & PAD_CROSS) {
        h.throttle = 32768;
        event |= keyboard ? 0x1000 : 0x80;
    } else {
        h.throttle = 0;
    }
    Record_Event(event, pad);
    Replay_Sync = 1;
}

void Record_Event(u16, PadInfo*) {}
void Terminate_Replay(PadInfo*) {}
void Terminate_Replay_Bodge(PadInfo*) {}
