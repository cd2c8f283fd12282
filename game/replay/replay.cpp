#include "game/replay/replay.h"
#include "game/game.h"
#include "game/handling/handling.h"

#include <algorithm>
#include <cstring>

i32 Replay_Mode = 0;
i32 Replay_Padd = PAD_KEYBOARD;
i32 Replay_Sync = 0;
i32 Replay_Level = 0;
u16 Replay_Script[REPLAY_SCRIPT_WORDS];
i32 Replay_Ended_At = 0;
i32 Replay_Script_Ptr = -1;
i32 Replay_Action_Repeat = 0;
i32 FirstTime = 0;
i32 Replay_Word_Closed = 0;

void Init_Replay() {
    if (Replay_Mode) {
        Replay_Script_Ptr = -1;
    } else {
        std::memset(Replay_Script, 0, sizeof Replay_Script);
        Replay_Script_Ptr = 0;
    }
    Replay_Action_Repeat = 0;
    FirstTime = 0;
    Replay_Sync = 0;
    Replay_Word_Closed = 0;
    Replay_Level = current_level;
}

// Keyboard steering for one tick: 32 a tick up to 256, 64 up to 511 when fast, else back to
// the centre by 32.
static void keyboard_steer(i32& s, bool left, bool right, bool fast) {
    const i32 step = fast ? 64 : 32, limit = fast ? 511 : 256;
    if (left) s = std::max(s - step, -limit);
    if (right) s = std::min(s + step, limit);
    if (!left && !right) {
        if (s >= -32 && s <= 32)
            s = 0;
        else
            s += s > 0 ? -32 : 32;
    }
}

// Ends the replay: quit_flag once, the controls left as they are.
static void end_replay() {
    if (!FirstTime) quit_flag = 1;
    FirstTime = 1;
}

static void play_replay_tick(Handling_Data& h) {
    // An end word that is not in the script (a damaged save) leaves the script's end as the end.
    const bool end_in_script = Replay_Ended_At >= 0 && Replay_Ended_At < REPLAY_SCRIPT_WORDS;
    if (FirstTime || (end_in_script && Replay_Script_Ptr == Replay_Ended_At)) {
        end_replay();
        return;
    }
    if (Replay_Action_Repeat <= 0) {
        if (Replay_Script_Ptr + 1 >= REPLAY_SCRIPT_WORDS) {
            end_replay();
            return;
        }
        const u16 w = Replay_Script[++Replay_Script_Ptr];
        Replay_Action_Repeat = Replay_Padd == PAD_KEYBOARD ? w & 0x7FF : w >> 8;
        // A word with no count (a demo's cleared first word, a damaged save) plays one tick.
        if (Replay_Action_Repeat == 0) Replay_Action_Repeat = 1;
    }
    Replay_Action_Repeat--;
    const u16 w = Replay_Script[Replay_Script_Ptr];
    if (Replay_Padd == PAD_KEYBOARD) {
        keyboard_steer(h.steering, w & 0x8000, w & 0x4000, w & 0x2000);
        h.throttle = w & 0x1000 ? 32768 : w & 0x0800 ? -32768 : 0;
    } else {
        h.steering = (i32)((i8)(u8)(w << 2) >> 2) * 16;
        h.throttle = w & 0x80 ? 32768 : w & 0x40 ? -32768 : 0;
    }
    Replay_Sync = 1;
}

void Control_Car_Replay(i32 car, PadInfo* pad) {
    Handling_Data& h = car_handling[car];
    // A replay being watched is driven by its script, never by the pad.
    if (Replay_Mode) {
        play_replay_tick(h);
        return;
    }
    const u16 keys = pad->mapped;
    u16 event = 0;
    i32& s = h.steering;
    if (pad->type == PAD_KEYBOARD) {
        Replay_Padd = PAD_KEYBOARD;
        const bool left = keys & PAD_LEFT, right = keys & PAD_RIGHT;
        const bool fast = keys & (PAD_L1 | PAD_R1);
        keyboard_steer(s, left, right, fast);
        if (left) event |= 0x8000;
        if (right) event |= 0x4000;
        if (fast && (left || right)) event |= 0x2000;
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

void Record_Event(u16 event, PadInfo* pad) {
    // The last run word is full: nothing more is recorded, the end word still fits after it.
    if (FirstTime || Replay_Script_Ptr < 0 || Replay_Script_Ptr > REPLAY_LAST_RUN_WORD) {
        FirstTime = 1;
        return;
    }
    const bool keyboard = pad->type == PAD_KEYBOARD;
    const u16 flags_mask = keyboard ? 0xF800 : 0x00FF;
    const i32 shift = keyboard ? 0 : 8, limit = keyboard ? 2047 : 255;
    u16& w = Replay_Script[Replay_Script_Ptr];
    const i32 count = (w & ~flags_mask) >> shift;
    const bool same = (w & flags_mask) == event;
    // Until the first control tick the current word is taken over whatever its controls (the
    // cleared first word); either way a full word is never extended.
    if ((!Replay_Sync || (same && !Replay_Word_Closed)) && count < limit) {
        w = (u16)(event | (count + 1) << shift);
    } else if (Replay_Script_Ptr < REPLAY_LAST_RUN_WORD) {
        Replay_Script[++Replay_Script_Ptr] = (u16)(event | 1 << shift);
    } else {
        FirstTime = 1;
    }
    Replay_Word_Closed = 0;
    Replay_Ended_At = Replay_Script_Ptr;
}

static u16 end_word(const PadInfo* pad) {
    return pad->type == PAD_KEYBOARD ? REPLAY_END_KEYBOARD : REPLAY_END_JOYSTICK;
}

void Terminate_Replay(PadInfo* pad) {
    const i32 at = std::min(Replay_Script_Ptr + 1, REPLAY_SCRIPT_WORDS - 1);
    Replay_Script[at] = end_word(pad);
    Replay_Script_Ptr = Replay_Ended_At = at;
}

u32 Replay_End_Offset() {
    return (u32)Replay_Ended_At * 2;
}

void Replay_End_From_Offset(u32 offset) {
    const bool fits = offset % 2 == 0 && offset < sizeof Replay_Script;
    Replay_Ended_At = fits ? (i32)(offset / 2) : REPLAY_SCRIPT_WORDS;
}

void Terminate_Replay_Bodge(PadInfo* pad) {
    Replay_Script[0] = end_word(pad);
    Replay_Script_Ptr = Replay_Ended_At = 0;
}
