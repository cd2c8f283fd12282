// Keyboard and joystick mapped to the pad word: key messages set one held byte per button
// through padmap; Read_Controller builds the word from them once per drawn frame.
#include "engine/padstuff/p_remap.h"
#include "host/host.h"

// The codes stand in the byte order of PadMap::key, which differs from the lookup order of
// search_order; a slot is tied to its button by map_byte alone.
PadMap padmap = {
    {0x20, 0x0D, 0x26, 0x27, 0x28, 0x25, 0x70, 0x71, 0x72, 0x73, 0x57, 0x53, 0x5A, 0x41}, 0, 0};
PadInfo padinfo = {};
// The word of the previous read; Read_Controller compares against it to find new presses.
u16 old_padd = 0;

u8 _pad_select = 0, _pad_start = 0, _pad_i = 0, _pad_j = 0;
u8 _pad_lup = 0, _pad_ldown = 0, _pad_lleft = 0, _pad_lright = 0;
u8 _pad_l1 = 0, _pad_l2 = 0, _pad_r1 = 0, _pad_r2 = 0;
u8 _pad_rup = 0, _pad_rdown = 0, _pad_rleft = 0, _pad_rright = 0;
u8 _pad_steer = 0;
u8 _pad_type = 0;

i32 joystickID = -1;
i32 use_joystick = 0;
u32 joyxmin = 0, joyxmax = 0, joyymin = 0, joyymax = 0;
u32 joyxmid = 0, joyymid = 0;

namespace {

struct Key_Slot {
    u8 map_byte; // index into padmap.key
    u8* held;
};

// The order in which a key is looked up: the first entry with the key wins.
const Key_Slot search_order[14] = {
    {0, &_pad_select}, {1, &_pad_start},   {2, &_pad_lup},    {3, &_pad_lright}, {4, &_pad_ldown},
    {5, &_pad_lleft},  {8, &_pad_l1},      {6, &_pad_l2},     {9, &_pad_r1},     {7, &_pad_r2},
    {10, &_pad_rup},   {11, &_pad_rright}, {12, &_pad_rdown}, {13, &_pad_rleft},
};

struct Held_Bit {
    const u8* held;
    u16 bit;
};

// _pad_i and _pad_j share PAD_IJ, so either one sets it.
const Held_Bit word_bits[16] = {
    {&_pad_select, PAD_SELECT}, {&_pad_start, PAD_START},  {&_pad_i, PAD_IJ},
    {&_pad_j, PAD_IJ},          {&_pad_lup, PAD_UP},       {&_pad_ldown, PAD_DOWN},
    {&_pad_lleft, PAD_LEFT},    {&_pad_lright, PAD_RIGHT}, {&_pad_l1, PAD_L1},
    {&_pad_l2, PAD_L2},         {&_pad_r1, PAD_R1},        {&_pad_r2, PAD_R2},
    {&_pad_rup, PAD_TRIANGLE},  {&_pad_rdown, PAD_CROSS},  {&_pad_rleft, PAD_SQUARE},
    {&_pad_rright, PAD_CIRCLE},
};

} // namespace

void Init_Controller() {
    _pad_type = 0;
    joystickID = -1;
}

void Setup_Controller() {
    Init_Controller();
}

// Takes the first of joysticks 0 and 1 that answers. On failure _pad_type is left alone, so
// Init_Controller has to run first to give keyboard mode.
void Setup_Joystick() {
    Host_Joy_State state;
    joystickID = -1;
    for (i32 id = 0; id < 2; id++) {
        if (Host_Joystick_Position(id, &state)) {
            joystickID = id;
            break;
        }
    }
    if (joystickID < 0) return;
    Host_Joy_Caps caps;
    // An empty x range would divide by zero when the steering value is formed.
    if (!Host_Joystick_Caps(joystickID, &caps) || caps.xmax <= caps.xmin) {
        joystickID = -1;
        return;
    }
    joyxmin = caps.xmin;
    joyxmax = caps.xmax;
    joyymin = caps.ymin;
    joyymax = caps.ymax;
    joyxmid = (joyxmax - joyxmin) / 2;
    joyymid = (joyymax - joyymin) / 2;
    // Set last, once the ranges that Read_Joystick divides by are known.
    _pad_type = 1;
}

void Translate_Keypress(u32 vk, i32 flags) {
    // Bit 31 of a Windows key message is set on release. Auto-repeat messages have it clear and
    // just store 1 again.
    u8 down = ((u32)flags & 0x80000000u) ? 0 : 1;
    for (const Key_Slot& slot : search_order) {
        if (padmap.key[slot.map_byte] == vk) {
            *slot.held = down;
            // Stopping here means a key mapped to two buttons moves only the one listed first.
            return;
        }
    }
}

void Read_Controller() {
    if (_pad_type == 0) {
        padinfo.type = PAD_KEYBOARD;
    } else if (_pad_type == 1) {
        padinfo.type = PAD_JOYSTICK;
    } else {
        padinfo.type = PAD_NONE;
        padinfo.direct = padinfo.dirnew = padinfo.mapped = padinfo.mapnew = 0;
        padinfo.steer = 0;
        return;
    }
    u16 word = 0;
    for (const Held_Bit& b : word_bits)
        if (*b.held) word |= b.bit;
    if (_pad_type == 1 && use_joystick) Read_Joystick(&word);
    // New presses are the bits set now and clear before: old 0x4000 and word 0x4010 give 0x0010.
    // This must come before old_padd is replaced, and a second read in the same frame would
    // already find no new presses.
    padinfo.dirnew = padinfo.mapnew = (u16)(word & ~old_padd);
    padinfo.direct = padinfo.mapped = word;
    padinfo.steer = _pad_type == 0 ? 0 : _pad_steer;
    old_padd = word;
}

void Read_Joystick(u16* word) {
    if (joystickID == -1) return;
    Host_Joy_State state;
    if (!Host_Joystick_Position(joystickID, &state)) return;
    u32 x = state.x;
    // With a range of 0..65535 the middle is 32767 and the quarter 16383: left is x below 16384,
    // right is x above 49150, and between them neither bit is set.
    if (x < joyxmid - (joyxmax >> 2)) *word |= PAD_LEFT;
    if (x > joyxmid + (joyxmax >> 2)) *word |= PAD_RIGHT;
    if (state.buttons & 1) *word |= PAD_CROSS;
    if (state.buttons & 2) *word |= PAD_SQUARE;
    // Scales the range to one byte: for 0..65535, x = 32768 gives 127 and x = 65535 gives 255.
    // Setup_Joystick refuses an empty range, so the divisor is not zero.
    _pad_steer = (u8)((x * 255u) / (joyxmax - joyxmin));
}
