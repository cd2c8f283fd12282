// Key redefinition: the five racing actions a player may give keys of their own (left, right,
// fast steer on L1 and R1, accelerate on cross, brake on square), on a working copy of the
// racing key map that only an accepted redefinition stores.
#pragma once

#include "engine/padstuff/p_remap.h"
#include "engine/types.h"

constexpr i32 KEY_STEPS = 5;
constexpr i32 KEY_NAME_BYTES = 16;

// The working copy and the step reached (0..5; 5 when every key is set).
extern PadMap key_working_map;
extern i32 key_step;
// Per virtual-key code: the key was down at its last look by Read_Key.
extern u8 key_was_down[256];

// The page; 1 when new keys were accepted (the keyboard becomes the control method), 0 when
// cancelled (nothing stored).
i32 Select_Keyboard();
// Reprints the page and the prompts up to step with the keys already given.
void Show_Key_Prompts(i32 step);
// Gives key to step's actions in the working copy: -1 refused (a key of an earlier step, or
// one the map keeps for an action not redefined here), 0 stored, 1 stored and finished.
i32 Assign_Key(i32 step, i32 key);
// The virtual-key code of a newly pressed key among A to Z, 0 to 9, space and the left and
// right arrows, scanned in that order; 0 when none.
i32 Read_Key();
// The printable name of a key ("%JL%T/A", "%JL%T/Space", ...), empty for other codes.
void Key_Name(char (&buffer)[KEY_NAME_BYTES], i32 key);
