// Keyboard and joystick mapped to the pad word.
#pragma once

#include "engine/types.h"

// Bits of the 16-bit pad word; 0x0004 is never set.
enum Pad_Button : u16 {
    PAD_SELECT = 0x0001,
    PAD_IJ = 0x0002,
    PAD_START = 0x0008,
    PAD_UP = 0x0010,
    PAD_RIGHT = 0x0020,
    PAD_DOWN = 0x0040,
    PAD_LEFT = 0x0080,
    PAD_L2 = 0x0100,
    PAD_R2 = 0x0200,
    PAD_L1 = 0x0400,
    PAD_R1 = 0x0800,
    PAD_TRIANGLE = 0x1000,
    PAD_CIRCLE = 0x2000,
    PAD_CROSS = 0x4000,
    PAD_SQUARE = 0x8000,
};

enum Pad_Type : i8 { PAD_NONE = 0, PAD_KEYBOARD = 1, PAD_JOYSTICK = 2 };

#pragma pack(push, 1)
// A key map: one Windows virtual-key code per button, in the byte order select, start, up,
// right, down, left, l2, r2, l1, r1, triangle, circle, cross, square. Saved as is.
struct PadMap {
    u8 key[14];
    i16 centre;
    i16 limits;
};

struct PadInfo {
    u16 direct; // buttons held
    u16 dirnew; // held now and not at the previous read
    u16 mapped; // = direct
    u16 mapnew; // = dirnew
    u8 steer;   // joystick 0..255; 0 with the keyboard alone
    i8 type;    // Pad_Type
    u16 reserved;
};
#pragma pack(pop)

static_assert(sizeof(PadMap) == 18);
static_assert(sizeof(PadInfo) == 12);

extern PadMap padmap;
extern PadInfo padinfo;
extern u16 old_padd;

// Held bytes, 1 while the button's key is down. _pad_i and _pad_j have no key.
extern u8 _pad_select, _pad_start, _pad_i, _pad_j;
extern u8 _pad_lup, _pad_ldown, _pad_lleft, _pad_lright;
extern u8 _pad_l1, _pad_l2, _pad_r1, _pad_r2;
extern u8 _pad_rup, _pad_rdown, _pad_rleft, _pad_rright;
extern u8 _pad_steer;
extern u8 _pad_type; // 0 keyboard, 1 keyboard and joystick

extern i32 joystickID; // -1: none
extern i32 use_joystick;
extern u32 joyxmin, joyxmax, joyymin, joyymax;
extern u32 joyxmid, joyymid;

void Init_Controller();
void Setup_Controller();
void Setup_Joystick();
void Translate_Keypress(u32 vk, i32 flags);
void Read_Controller();
void Read_Joystick(u16* word);
